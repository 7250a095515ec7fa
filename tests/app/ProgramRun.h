#pragma once

#include "BoxAnswerer.h"

#include "app/Form1.h"
#include "app/Program.h"

#include <QApplication>
#include <QTimer>

#include <functional>

inline bool anyWindowShown()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [](QWidget* w) { return w->isVisible(); });
}

struct RunResult
{
    int code = -1;
    bool hung = false;
    bool windowLeft = false;
};

// The program from construction to the end of its event loop, as main() runs
// it, on the data folder `data` with the single-instance key `key`;
// `whileRunning` is called once the loop runs. A watchdog ends a loop that
// would never end.
inline RunResult runProgram(const QString& data, const QString& key, BoxAnswerer& boxes,
                            const std::function<void(TForm1&)>& whileRunning = {})
{
    RunResult result;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, &watchdog, [&] {
        result.hung = true;
        QCoreApplication::exit(99);
    });
    watchdog.start(20000);
    {
        TForm1 form(data, key);
        if (whileRunning)
            QTimer::singleShot(0, &form, [&] { whileRunning(form); });
        result.code = runMainWindow(form);
        result.windowLeft = anyWindowShown();
        // Whatever closes the window after an end (a desktop logout, a
        // stray event) neither asks nor writes.
        const qsizetype asked = boxes.boxes().size();
        form.close();
        if (boxes.boxes().size() != asked)
            result.windowLeft = true;
    }
    return result;
}
