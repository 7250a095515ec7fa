#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <stdexcept>

// Argument handling shared by the qbank commands.
namespace qbank {

enum ExitCode { Success = 0, Failed = 1, UsageError = 2 };

// Wrong arguments: reported with the command's synopsis, exit code 2.
class UsageFailure : public std::runtime_error
{
public:
    explicit UsageFailure(const QString& message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// Positional arguments and the options of one command.
struct ParsedArgs
{
    QStringList positional;
    QByteArray key; // GBK bytes of --key; empty when not given
};

// Splits `args` into positional arguments and `--key KEY` / `--key=KEY`.
// The key is given in UTF-8 and used as its GBK bytes, at most 32 of them.
// Throws UsageFailure for an unknown option, a bad key or a wrong number of
// positional arguments.
ParsedArgs parseArgs(const QStringList& args, qsizetype positionalCount);

// Writes text to standard output or standard error as UTF-8.
void printOut(const QString& text);
void printError(const QString& text);

} // namespace qbank
