#pragma once

#include "common/Dialogs.h"

#include <QList>

#include <functional>

namespace xc {

// Test double: records every box and answers Yes/No boxes from a script.
// Boxes with only an OK button are answered Ok without using the script.
class ScriptedDialogs final : public Dialogs
{
public:
    MessageResult message(const MessageBoxRequest& request) override;

    // Answers for the next Yes/No boxes, in order.
    void answerNext(MessageResult answer) { m_script.append(answer); }
    // Answer once the script is used up (No unless set).
    void setDefaultAnswer(MessageResult answer) { m_default = answer; }
    // Called while a box is "open" (after recording, before answering), so a
    // test can look at the program's state at that moment.
    void onShow(std::function<void(const MessageBoxRequest&)> hook) { m_hook = std::move(hook); }

    const QList<MessageBoxRequest>& shown() const { return m_shown; }
    QStringList texts() const;
    int count() const { return int(m_shown.size()); }
    const MessageBoxRequest& last() const { return m_shown.constLast(); }
    int pendingAnswers() const { return int(m_script.size()); }
    void clear();

private:
    QList<MessageBoxRequest> m_shown;
    QList<MessageResult> m_script;
    MessageResult m_default = MessageResult::No;
    std::function<void(const MessageBoxRequest&)> m_hook;
};

} // namespace xc
