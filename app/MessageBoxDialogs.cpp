#include "app/MessageBoxDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

// Long enough for the box to be laid out and shown, short enough for tests.
constexpr int AnswerDelayMs = 200;

} // namespace

MessageBoxDialogs::MessageBoxDialogs()
    : m_answerBoxes(qEnvironmentVariableIsSet("XINGCE_ANSWER_BOXES"))
    , m_answers(qEnvironmentVariable("XINGCE_ANSWER_BOXES").split(u',', Qt::SkipEmptyParts))
{
}

xc::MessageResult MessageBoxDialogs::message(const xc::MessageBoxRequest& request)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(request.caption);
    box.setText(request.text);
    box.setTextFormat(Qt::PlainText);
    switch (request.icon) {
    case xc::MessageIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case xc::MessageIcon::Information: box.setIcon(QMessageBox::Information); break;
    case xc::MessageIcon::Question: box.setIcon(QMessageBox::Question); break;
    case xc::MessageIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case xc::MessageIcon::Error: box.setIcon(QMessageBox::Critical); break;
    }
    if (request.buttons == xc::MessageButtons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    if (request.topMost)
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);

    if (m_answerBoxes) {
        std::fprintf(stderr, "xingce: box %s: %s\n", qUtf8Printable(request.caption), qUtf8Printable(request.text));
        std::fflush(stderr);
        QMessageBox::StandardButton answer = QMessageBox::Ok;
        if (request.buttons == xc::MessageButtons::YesNo)
            answer = !m_answers.isEmpty() && m_answers.takeFirst().trimmed() == u"yes"_s ? QMessageBox::Yes
                                                                                       : QMessageBox::No;
        // The line after the click tells that the box stayed up until answered.
        const char* word = answer == QMessageBox::Yes ? "yes" : answer == QMessageBox::No ? "no" : "ok";
        QTimer::singleShot(AnswerDelayMs, &box, [&box, answer, word] {
            if (QAbstractButton* button = box.button(answer); button && box.isVisible()) {
                std::fprintf(stderr, "xingce: answered %s\n", word);
                std::fflush(stderr);
                button->click();
            }
        });
    }

    const int pressed = box.exec();
    if (request.buttons == xc::MessageButtons::YesNo)
        return pressed == QMessageBox::Yes ? xc::MessageResult::Yes : xc::MessageResult::No;
    return xc::MessageResult::Ok;
}
