#include "sheets/PracticeTimer.h"

#include "common/Clock.h"

#include <QLabel>

using namespace Qt::Literals::StringLiterals;

PracticeTimer::PracticeTimer(QLabel* label, QObject* parent)
    : QObject(parent)
    , m_label(label)
{
    // A short tick keeps the shown second close to the true one.
    m_ticker.setInterval(TickMs);
    connect(&m_ticker, &QTimer::timeout, this, &PracticeTimer::refresh);
    m_label->hide();
}

QString PracticeTimer::clockText(qint64 ms)
{
    const qint64 seconds = std::max<qint64>(0, ms) / 1000;
    return u"%1:%2"_s.arg(seconds / 60, 2, 10, QChar(u'0')).arg(seconds % 60, 2, 10, QChar(u'0'));
}

void PracticeTimer::start(int questions)
{
    m_startMs = xc::clock().steadyMs();
    m_questions = questions;
    m_label->setToolTip(u"本次练习已用的时间；考试节奏约每题 %1 秒（135 题 120 分钟）"_s.arg(
        qRound(ExamSecondsPerQuestion)));
    m_ticker.start();
    refresh();
    m_label->show();
}

void PracticeTimer::refresh()
{
    // A tick that arrives after the hand-in leaves the time taken alone.
    if (!m_ticker.isActive())
        return;
    const QString text = u"用时 "_s + clockText(xc::clock().steadyMs() - m_startMs);
    if (m_label->text() != text)
        m_label->setText(text);
}

void PracticeTimer::handIn()
{
    m_ticker.stop();
    const qint64 taken = xc::clock().steadyMs() - m_startMs;
    const double perQuestion = m_questions > 0 ? double(taken) / 1000.0 / m_questions : 0.0;
    const int pace = qRound(ExamSecondsPerQuestion);
    // Terse, to fit beside the practice buttons; the tooltip says it in full.
    m_label->setText(u"用时 %1 · 每题%2秒 · 考试%3秒"_s.arg(clockText(taken)).arg(qRound(perQuestion)).arg(pace));
    m_label->setToolTip(u"从出题到交卷 %1，共 %2 题，平均每题 %3 秒；考试节奏：135 题 120 分钟，约每题 %4 秒"_s
                            .arg(clockText(taken))
                            .arg(m_questions)
                            .arg(perQuestion, 0, 'f', 1)
                            .arg(ExamSecondsPerQuestion, 0, 'f', 1));
    m_label->show();
}

void PracticeTimer::stop()
{
    m_ticker.stop();
    m_label->hide();
}
