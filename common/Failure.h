#pragma once

#include <QString>

#include <exception>

namespace xc {

// A failure the handler that raised it cannot recover from. It carries the
// program's own message ("Veriy Failed!", "Floating point overflow", ...)
// up to the one guard that shows it in the error box.
class Failure : public std::exception
{
public:
    explicit Failure(QString message);

    const QString& message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

} // namespace xc
