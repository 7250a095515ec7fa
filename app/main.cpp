#include "app/Fonts.h"
#include "app/Form1.h"
#include "app/MessageBoxDialogs.h"
#include "app/Program.h"
#include "app/Translations.h"

#include "common/Dialogs.h"

#include <QApplication>
#include <QFontDatabase>

#include <thread>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // Qt's font database (a fontconfig scan of every installed font) fills
    // beside the window's construction; the window waits for it only when it
    // first lays out text. QFontDatabase is thread-safe.
    std::thread fonts([] { QFontDatabase::families(); });
    installFontSubstitutions();
    installQtTranslation();
    MessageBoxDialogs dialogs;
    xc::installDialogs(&dialogs);

    TForm1 form;
    const int code = runMainWindow(form);
    fonts.join();
    return code;
}
