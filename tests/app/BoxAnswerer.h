#pragma once

#include "app/MessageBoxDialogs.h"
#include "common/Dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

// The real message boxes (MessageBoxDialogs, QMessageBox with its own event
// loop), answered the way a user answers them: a box is clicked only after it
// has stayed on screen for a few looks of a timer. Every box the program asks
// for is recorded, and whether a click answered it: a box that closed itself
// (its loop left by someone else) counts as shown but not answered.
class BoxAnswerer final : public xc::Dialogs
{
public:
    struct Box
    {
        xc::MessageBoxRequest request;
        bool answered = false;
        QStringList buttons; // the texts of its buttons, as shown
    };

    BoxAnswerer()
    {
        m_timer.setInterval(15);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { look(); });
        m_timer.start();
    }

    // Answers for the next question boxes (Yes or No), in order; No after the list.
    void answerNext(QMessageBox::StandardButton answer) { m_script.append(answer); }

    xc::MessageResult message(const xc::MessageBoxRequest& request) override
    {
        m_boxes.append({request, false, {}});
        m_current = m_boxes.size() - 1;
        m_looks = 0;
        const xc::MessageResult result = m_real.message(request);
        m_current = -1;
        return result;
    }

    const QList<Box>& boxes() const { return m_boxes; }
    QStringList texts() const
    {
        QStringList t;
        for (const Box& b : m_boxes)
            t << b.request.text;
        return t;
    }
    bool allAnswered() const
    {
        return std::all_of(m_boxes.begin(), m_boxes.end(), [](const Box& b) { return b.answered; });
    }

private:
    void look()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (m_current < 0 || !box || !box->isVisible())
            return;
        if (++m_looks < 3) // on screen for a while before the "user" reads and clicks
            return;
        QStringList texts;
        for (QAbstractButton* b : box->buttons())
            texts << b->text();
        texts.sort();
        m_boxes[m_current].buttons = texts;
        QMessageBox::StandardButton answer = QMessageBox::Ok;
        if (box->button(QMessageBox::Yes))
            answer = m_script.isEmpty() ? QMessageBox::No : m_script.takeFirst();
        if (QAbstractButton* button = box->button(answer)) {
            m_boxes[m_current].answered = true;
            button->click();
        }
    }

    MessageBoxDialogs m_real;
    QTimer m_timer;
    QList<Box> m_boxes;
    QList<QMessageBox::StandardButton> m_script;
    qsizetype m_current = -1;
    int m_looks = 0;
};
