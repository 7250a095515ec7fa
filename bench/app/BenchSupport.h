#pragma once

#include <time.h>

#include "app/Fonts.h"
#include "app/Form1.h"
#include "common/Dialogs.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

// Answers every box with its default, so a stray box cannot hang a run.
class SilentDialogs final : public xc::Dialogs
{
public:
    xc::MessageResult message(const xc::MessageBoxRequest& request) override
    {
        std::fprintf(stderr, "box: %s\n", qPrintable(request.text));
        return request.buttons == xc::MessageButtons::YesNo ? xc::MessageResult::No : xc::MessageResult::Ok;
    }
};

// What the program sets up before its window, with boxes answered silently.
// The harness never runs the main loop, so an end the program requests stays a flag.
class BenchEnvironment
{
public:
    BenchEnvironment()
    {
        installFontSubstitutions();
        xc::installDialogs(&m_dialogs);
    }
    ~BenchEnvironment() { xc::installDialogs(nullptr); }

private:
    SilentDialogs m_dialogs;
};

// A data folder with the built question database.
inline bool prepareDataFolder(const QTemporaryDir& dir)
{
    return QFile::copy(QStringLiteral(XINGCE_BINARY_DIR "/bin/data/gwygk.docx"), dir.path() + QStringLiteral("/gwygk.docx"));
}

// CPU time of the calling thread: what the GUI thread itself spends, steady
// on a machine that other work keeps busy (wall time is not).
class ThreadCpuTimer
{
public:
    ThreadCpuTimer() { restart(); }
    void restart() { m_start = now(); }
    double elapsedMs() const { return (now() - m_start) / 1e6; }

private:
    static qint64 now()
    {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
    }
    qint64 m_start = 0;
};

inline double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0.0 : values.at(values.size() / 2);
}
