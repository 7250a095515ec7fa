/*
 * Runs the main window's event loop and reports, for start-up benchmarks, the moment the first
 * frame is painted. runMainWindow() checks the form's end request both before and after show() and
 * enters QApplication::exec() only when no end was requested. mainLoopRunning() reads a flag that
 * is set only while exec() runs.
 */
#include "app/Program.h"

#include "app/Form1.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <time.h>

namespace {

// Read by mainLoopRunning(); true only between the two assignments in runMainWindow().
bool g_mainLoopRunning = false;

void printFirstFrame()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Seconds and nanoseconds joined into one count: 12 s and 5 ns print as 12000000005.
    std::fprintf(stderr, "xingce: first frame %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fflush(stderr);
    if (qEnvironmentVariable("XINGCE_FIRST_FRAME") == QLatin1StringView("exit"))
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
}

} // namespace

bool mainLoopRunning()
{
    return g_mainLoopRunning;
}

int runMainWindow(TForm1& form)
{
    // Showing runs the window's show handling, which can itself request an end, so the flag is
    // checked again after show().
    if (!form.endRequested())
        form.show();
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

void reportFirstFrame()
{
    // Static, so the report comes at most once per process however often the window paints.
    static bool reported = false;
    if (reported || !qEnvironmentVariableIsSet("XINGCE_FIRST_FRAME"))
        return;
    reported = true;
    // Called from the window's first paint, before its children paint:
    // queued, the report comes once the whole frame is painted and flushed.
    QMetaObject::invokeMethod(qApp, &printFirstFrame, Qt::QueuedConnection);
}
