#pragma once

#include <QList>
#include <QString>

// Problems found in the bank's source, each with its file and line, printed
// the way compilers print them so that editors can jump to them.
struct Problem
{
    QString file;
    int line = 0; // 1-based; 0 when the problem concerns the whole file
    QString message;
    bool warning = false;

    // "file:line: message", or "file:line: warning: message".
    QString toString() const;
};

class Diagnostics
{
public:
    void error(const QString& file, int line, const QString& message);
    void warning(const QString& file, int line, const QString& message);

    const QList<Problem>& problems() const { return m_problems; }
    int errorCount() const { return m_errors; }
    bool hasErrors() const { return m_errors > 0; }

private:
    QList<Problem> m_problems;
    int m_errors = 0;
};
