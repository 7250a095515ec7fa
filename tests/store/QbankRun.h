#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// One run of the built qbank and what it printed.
struct QbankRun
{
    int exitCode = -1; // -1: it did not end normally within a minute
    QByteArray out;
    QString err;
};

inline QbankRun runQbank(const QStringList& args)
{
    QProcess process;
    process.start(QStringLiteral(XINGCE_BINARY_DIR "/bin/qbank"), args);
    QbankRun run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}
