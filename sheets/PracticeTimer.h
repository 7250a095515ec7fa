#pragma once

#include <QObject>
#include <QTimer>

class QLabel;

// The clock of a practice sheet, a label in the sheet bar: the elapsed time
// (mm:ss) while the sheet is open, counted from its build; at the hand-in it
// stops and shows the time taken and the seconds per question beside the
// examination's pace. Time comes from xc::clock(), so tests set it.
class PracticeTimer : public QObject
{
    Q_OBJECT

public:
    // The examination's pace: 135 questions in 120 minutes, about 53 s each.
    static constexpr double ExamSecondsPerQuestion = 120.0 * 60.0 / 135.0;
    static constexpr int TickMs = 250;

    explicit PracticeTimer(QLabel* label, QObject* parent = nullptr);

    // A practice sheet of `questions` questions was built: count from now.
    void start(int questions);
    // Handed in: stop, and show the time from the build to now.
    void handIn();
    // The sheet closed (or a sheet that is not practised opened): hide.
    void stop();

    bool isTicking() const { return m_ticker.isActive(); }
    QLabel* label() const { return m_label; }
    QTimer& ticker() { return m_ticker; }

    // "mm:ss"; minutes go past 59 rather than wrap.
    static QString clockText(qint64 ms);

public slots:
    // Shows the elapsed time; the ticker calls it while the sheet is open.
    void refresh();

private:
    QLabel* m_label;
    QTimer m_ticker;
    qint64 m_startMs = 0;
    int m_questions = 0;
};
