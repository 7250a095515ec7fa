#include "app/Program.h"

#include "app/Form1.h"

#include <QApplication>

namespace {

bool g_mainLoopRunning = false;

} // namespace

bool mainLoopRunning()
{
    return g_mainLoopRunning;
}

int runMainWindow(TForm1& form)
{
    if (!form.endRequested())
        form.show(); // the first show opens the database, which may end the program
    if (form.endRequested()) {
        form.hide();
        return form.exitCode();
    }
    g_mainLoopRunning = true;
    const int code = QApplication::exec();
    g_mainLoopRunning = false;
    form.hide();
    return code;
}
