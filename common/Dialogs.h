#pragma once

#include <QString>

namespace xc {

enum class MessageIcon { None, Information, Question, Warning, Error };
enum class MessageButtons { Ok, YesNo };
enum class MessageResult { Ok, Yes, No };

// One modal message box as the program asks for it. The error icon doubles as
// the stop icon of the error box.
struct MessageBoxRequest
{
    QString text;
    QString caption;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
    bool topMost = false;

    friend bool operator==(const MessageBoxRequest&, const MessageBoxRequest&) = default;
};

// The single seam for message boxes: nothing calls QMessageBox directly, so
// tests can script every answer.
class Dialogs
{
public:
    virtual ~Dialogs() = default;
    virtual MessageResult message(const MessageBoxRequest& request) = 0;
};

// The process-wide implementation. Until one is installed, a box is a
// programming error and aborts with the box's text.
Dialogs& dialogs();
void installDialogs(Dialogs* implementation);

// Shorthand for the common shapes.
MessageResult showMessage(const QString& text, const QString& caption,
                          MessageIcon icon = MessageIcon::None,
                          MessageButtons buttons = MessageButtons::Ok,
                          bool topMost = false);

// Installs an implementation for a scope and restores the previous one.
class ScopedDialogs
{
public:
    explicit ScopedDialogs(Dialogs* implementation);
    ~ScopedDialogs();
    ScopedDialogs(const ScopedDialogs&) = delete;
    ScopedDialogs& operator=(const ScopedDialogs&) = delete;

private:
    Dialogs* m_previous;
};

} // namespace xc
