#pragma once

#include "sheets/SheetController.h"
#include "store/StudyRecord.h"

#include <QHash>
#include <QObject>

#include <optional>

namespace xc {
class TopicTree;
}

// Keeps the study record from what the sheets report: every judged choice,
// every hand-in and every save, with the time each answer took. The record
// is opened at its first use and the file made then. When it cannot be used
// (the folder or the file read-only, the file damaged, locked, or of a newer
// layout) the recorder says so once, then records nothing more in this run;
// sheets, saves and the exit go on as if it were not there.
class StudyRecorder : public QObject
{
    Q_OBJECT

public:
    StudyRecorder(const QString& file, const xc::TopicTree& topicTree, QObject* parent = nullptr);
    ~StudyRecorder() override;

    xc::StudyRecord& record() { return m_record; }
    // Recording stopped after a failure.
    bool isPaused() const { return m_paused; }

    // When the topic (absolute index, caption in GBK) was last practised, ms
    // since the epoch; 0 for never, or when the record cannot be read.
    qint64 lastPractised(qsizetype topicIndex, const QByteArray& caption);
    // The figures for the statistics view as of `today`; nothing, with
    // problem() saying why, when the record cannot be read. A record that
    // does not exist yet has empty figures.
    std::optional<xc::StudyStatistics> statistics(QDate today);
    QString problem() const;

    // The message shown once when recording stops.
    static QString failureMessage(xc::StudyRecord::Error error, const QString& file);

public slots:
    void sheetOpened(SheetController::SheetType type, qsizetype topicIndex, bool practice,
                     const QString& statusFilter, int questions);
    void sheetClosed();
    void choiceMade(int position, const QByteArray& number, int choice);
    void choiceJudged(int position, const QByteArray& number, int choice, bool right);
    void handedIn(const QList<SheetController::GradedQuestion>& questions);
    void saved(qsizetype topicIndex, const QList<QByteArray>& right, const QList<QByteArray>& wrong);

private:
    struct OpenSheet
    {
        xc::RecordedSheet sheet;
        qint64 builtSteadyMs = 0;
        qint64 lastAnswerSteadyMs = 0;
        // Practice: the seconds spent on each question, by position: each
        // stretch between two choices belongs to the question chosen at its end.
        QHash<int, double> secondsByPosition;
        // The last hand-in, by number: a save moves those numbers.
        QHash<QByteArray, xc::RecordedAnswer> handedIn;
    };

    // Seconds since the build or the previous answer, and the clock moved on.
    double secondsSinceLastAnswer();
    void write(const xc::RecordedEvent& event);
    bool openForWriting();
    void pause();
    void loadActivity();

    xc::StudyRecord m_record;
    const xc::TopicTree& m_topicTree;
    std::optional<OpenSheet> m_sheet;
    bool m_paused = false;
    bool m_readTried = false;
    bool m_activityLoaded = false;
    QHash<std::pair<qsizetype, QString>, qint64> m_activity;
};
