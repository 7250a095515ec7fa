#pragma once

#include "common/Dialogs.h"

#include <QStringList>

// Message boxes as the user sees them: QMessageBox, modal to the active window.
//
// For tests of the real executable, the environment variable
// XINGCE_ANSWER_BOXES makes every box also print one line to standard error
// ("xingce: box <caption>: <text>") and be answered by a click on one of its
// buttons once it has been shown for a moment: the listed answers ("yes",
// "no", comma separated) go to the question boxes in order, "no" after the
// list; a box with only OK gets OK. The box runs its own event loop as always.
class MessageBoxDialogs final : public xc::Dialogs
{
public:
    MessageBoxDialogs();
    xc::MessageResult message(const xc::MessageBoxRequest& request) override;

private:
    bool m_answerBoxes = false;
    QStringList m_answers;
};
