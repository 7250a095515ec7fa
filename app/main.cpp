#include "app/Fonts.h"
#include "app/Form1.h"
#include "app/MessageBoxDialogs.h"
#include "app/Program.h"
#include "app/Translations.h"

#include "common/Dialogs.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    installFontSubstitutions();
    installQtTranslation();
    MessageBoxDialogs dialogs;
    xc::installDialogs(&dialogs);

    TForm1 form;
    return runMainWindow(form);
}
