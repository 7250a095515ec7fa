#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

struct sqlite3;

namespace xc {

// A sheet as the study record keeps it. It enters the record with its first
// event, so a sheet opened and closed without an answer leaves no trace.
struct RecordedSheet
{
    qint64 id = 0; // 0 until the record holds it
    qint64 openedAtMs = 0;
    qsizetype topicIndex = -1; // absolute index in the topic tree
    QString topic;             // the topic's caption
    QString part;              // the caption of the part of the examination above it
    QString kind;              // "objective", "reading" or "favorites"
    bool practice = false;
    QString statusFilter; // "0" not done, "1" done right, "2" done wrong
    int questions = 0;
};

// One question of an event: a judged choice, a question of a hand-in, a
// number moved by a save.
struct RecordedAnswer
{
    int position = 0; // zero-based, on the sheet
    QString number;
    QString choice;            // "A" to "D"; empty when unanswered
    std::optional<bool> right; // none when unanswered
    std::optional<double> seconds;
};

enum class RecordedEventType { Choice, HandIn, Save };

struct RecordedEvent
{
    RecordedEventType type = RecordedEventType::Choice;
    qint64 atMs = 0;
    std::optional<double> seconds; // a hand-in: from the sheet's build
    QList<RecordedAnswer> answers;
};

// Answers and their outcome over some stretch of the record.
struct AnswerFigures
{
    int answered = 0;
    int right = 0;
    double seconds = 0; // summed over the answers that have a time
    int timed = 0;

    double accuracy() const { return answered > 0 ? double(right) / answered : 0.0; }
    std::optional<double> averageSeconds() const
    {
        return timed > 0 ? std::optional<double>(seconds / timed) : std::nullopt;
    }
    void add(const AnswerFigures& other);
};

struct TopicFigures : AnswerFigures
{
    qsizetype topicIndex = -1;
    QString topic;
    QString part;
    bool reading = false; // answered on a reading sheet, which has no "做错" sheet
};

struct PartFigures : AnswerFigures
{
    QString part;
};

struct DayFigures : AnswerFigures
{
    QDate day;
};

// What the statistics view shows. An answer counts once: the first judged
// choice of a question on a browse, reading or favorites sheet, and each
// answered question of a practice sheet's last hand-in. Saves count nothing
// (they repeat a hand-in).
struct StudyStatistics
{
    static constexpr int WeakestTopics = 5;
    static constexpr int WeakestMinimumAnswers = 10;

    AnswerFigures total;
    QList<PartFigures> parts;   // in the order of the topic tree
    QList<TopicFigures> topics; // in the order of the topic tree
    QList<DayFigures> days;     // the last days up to today, oldest first, every day present
    // The lowest accuracy among topics with enough answers, lowest first;
    // reading topics are left out.
    QList<TopicFigures> weakest;

    bool isEmpty() const { return total.answered == 0; }
};

// When each topic was last practised: the latest event on one of its sheets.
struct TopicActivity
{
    qsizetype topicIndex = -1;
    QString topic;
    qint64 lastMs = 0;
};

// data/history.db: a plain SQLite database (the SQLCipher library opens an
// unkeyed file as plain SQLite), in WAL mode, its layout versioned by
// PRAGMA user_version and brought up to date step by step. Every write is
// one transaction. The file is never deleted, and nothing is written to a
// file that is damaged, of a newer layout, or marked read-only. Layout,
// migrations and failures: docs/statistics.md.
class StudyRecord
{
public:
    static constexpr int SchemaVersion = 2;

    enum class Error {
        None,
        Missing,        // no file, and none was to be created
        FolderReadOnly, // no file, and the folder cannot take one
        ReadOnly,       // the file cannot be written
        Locked,         // another program holds the file
        Damaged,        // not a database, not a study record, or broken
        NewerVersion,   // written by a newer program
        Failed,         // anything else (disk full, ...)
    };

    explicit StudyRecord(QString path);
    ~StudyRecord();
    StudyRecord(const StudyRecord&) = delete;
    StudyRecord& operator=(const StudyRecord&) = delete;

    const QString& path() const { return m_path; }

    // Opens the file; with `create` a missing file is made. A writable file
    // of an older layout is brought up to date. A file that is marked
    // read-only (no write permission for anyone) is opened for reading only,
    // even where the process could write it anyway.
    bool open(bool create);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    bool isWritable() const { return m_db != nullptr && m_writable; }
    int schemaVersion() const { return m_version; }

    Error error() const { return m_error; }
    const QString& errorString() const { return m_errorString; }

    // Writes one event in one transaction; a sheet that the record does not
    // hold yet goes in first and gets its id. Nothing is written on failure.
    bool write(RecordedSheet& sheet, const RecordedEvent& event);

    QList<TopicActivity> lastPractised();
    // The figures up to `today` (local time), with the last `days` days.
    std::optional<StudyStatistics> statistics(QDate today, int days = 30);

    // The local calendar day of a moment, as the record files it.
    static QString dayOf(qint64 atMs);

private:
    struct Statements;

    bool fail(Error error, QString message);
    bool failFromSqlite(const char* what);
    bool exec(const char* sql);
    bool migrate();
    bool prepareStatements();

    QString m_path;
    sqlite3* m_db = nullptr;
    bool m_writable = false;
    int m_version = 0;
    std::unique_ptr<Statements> m_statements;
    Error m_error = Error::None;
    QString m_errorString;
};

} // namespace xc
