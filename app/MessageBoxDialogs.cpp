/*
 * Shows each xc::MessageBoxRequest as a modal QMessageBox and maps the pressed button back to an
 * xc::MessageResult. The request sets the icon, the buttons and the stay-on-top flag, and English
 * labels on the standard buttons are replaced by Chinese ones. With XINGCE_ANSWER_BOXES set, the
 * box is also logged to standard error and clicked by a timer after AnswerDelayMs. The answers
 * listed in the variable are used up in order, one per Yes/No box, during the life of this object.
 */
#include "app/MessageBoxDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

// Long enough for the box to be laid out and shown, short enough for tests.
constexpr int AnswerDelayMs = 200;

// Tests for a character in the CJK Unified Ideographs block, U+4E00 to U+9FFF, so a label Qt's
// translation already gave, such as 是, counts as Chinese, while "&Yes" does not.
bool hasChinese(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF; });
}

} // namespace

// The flag is true even when the variable is set but empty; SkipEmptyParts turns "yes,,no" into
// the two answers yes and no.
MessageBoxDialogs::MessageBoxDialogs()
    : m_answerBoxes(qEnvironmentVariableIsSet("XINGCE_ANSWER_BOXES"))
    , m_answers(qEnvironmentVariable("XINGCE_ANSWER_BOXES").split(u',', Qt::SkipEmptyParts))
{
}

xc::MessageResult MessageBoxDialogs::message(const xc::MessageBoxRequest& request)
{
    // Parented to the active window, so it is modal to it; with no active window the box has no
    // parent.
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(request.caption);
    box.setText(request.text);
    // Plain text, so a caption or message holding '<' is never read as rich text.
    box.setTextFormat(Qt::PlainText);
    switch (request.icon) {
    case xc::MessageIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case xc::MessageIcon::Information: box.setIcon(QMessageBox::Information); break;
    case xc::MessageIcon::Question: box.setIcon(QMessageBox::Question); break;
    case xc::MessageIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case xc::MessageIcon::Error: box.setIcon(QMessageBox::Critical); break;
    }
    // Enter gives Yes and Escape or the close button gives No.
    if (request.buttons == xc::MessageButtons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    if (request.topMost)
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // Without Qt's Chinese translation the standard buttons would read Yes / No / OK.
    const std::pair<QMessageBox::StandardButton, QString> chinese[] = {
        {QMessageBox::Yes, u"是(&Y)"_s}, {QMessageBox::No, u"否(&N)"_s}, {QMessageBox::Ok, u"确定"_s}};
    // Only labels without a Chinese character are replaced, so a loaded Qt translation keeps its
    // own wording.
    for (const auto& [which, text] : chinese) {
        QAbstractButton* button = box.button(which);
        if (button && !hasChinese(button->text()))
            button->setText(text);
    }

    if (m_answerBoxes) {
        std::fprintf(stderr, "xingce: box %s: %s\n", qUtf8Printable(request.caption), qUtf8Printable(request.text));
        std::fflush(stderr);
        QMessageBox::StandardButton answer = QMessageBox::Ok;
        // Each Yes/No box takes the next answer; an answer other than "yes" after trimming, or an
        // empty list, gives No. Boxes with only OK consume no answer.
        if (request.buttons == xc::MessageButtons::YesNo)
            answer = !m_answers.isEmpty() && m_answers.takeFirst().trimmed() == u"yes"_s ? QMessageBox::Yes
                                                                                       : QMessageBox::No;
        // The line after the click tells that the box stayed up until answered.
        const char* word = answer == QMessageBox::Yes ? "yes" : answer == QMessageBox::No ? "no" : "ok";
        // The box is the timer's context, so the slot never runs once the box is gone; the
        // isVisible() check leaves a box already closed some other way alone.
        QTimer::singleShot(AnswerDelayMs, &box, [&box, answer, word] {
            if (QAbstractButton* button = box.button(answer); button && box.isVisible()) {
                std::fprintf(stderr, "xingce: answered %s\n", word);
                std::fflush(stderr);
                button->click();
            }
        });
    }

    // exec() returns the value of the standard button that was pressed.
    const int pressed = box.exec();
    // Anything but Yes counts as No, including a close by Escape.
    if (request.buttons == xc::MessageButtons::YesNo)
        return pressed == QMessageBox::Yes ? xc::MessageResult::Yes : xc::MessageResult::No;
    return xc::MessageResult::Ok;
}
