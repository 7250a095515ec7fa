/*
 * Collects errors and warnings in the order they are reported and formats each one like a compiler
 * message. Only errors count toward errorCount and hasErrors.
 */
#include "tools/qbank/Diagnostics.h"

using namespace Qt::Literals::StringLiterals;

QString Problem::toString() const
{
    const QString where = line > 0 ? u"%1:%2"_s.arg(file).arg(line) : file;
    return warning ? u"%1: warning: %2"_s.arg(where, message) : u"%1: %2"_s.arg(where, message);
}

void Diagnostics::error(const QString& file, int line, const QString& message)
{
    m_problems.append({file, line, message, false});
    ++m_errors;
}

void Diagnostics::warning(const QString& file, int line, const QString& message)
{
    m_problems.append({file, line, message, true});
}
