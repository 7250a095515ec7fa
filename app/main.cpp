#include "app/Fonts.h"
#include "app/Form1.h"
#include "app/MessageBoxDialogs.h"
#include "app/Program.h"

#include "common/Dialogs.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    installFontSubstitutions();
    MessageBoxDialogs dialogs;
    xc::installDialogs(&dialogs);

    TForm1 form;
    return runMainWindow(form);
}
