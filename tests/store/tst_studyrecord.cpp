/*
 * Exercises StudyRecord, an SQLite store of sheets, events and answers, against files that the
 * tests prepare or inspect directly through RecordSql. Each test gets its own file path inside one
 * temporary folder, and cleanup restores permissions so that file and folder can be removed. The
 * helpers build sheets, answers and choice events pinned to a fixed local day, so the per-day
 * figures are predictable. Tests cover creating files, which answers count, statistics, upgrading
 * the version 1 layout, and leaving newer, damaged, read-only or locked files untouched.
 */
#include "RecordSql.h"

#include "store/StudyRecord.h"

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using xc::RecordedAnswer;
using xc::RecordedEvent;
using xc::RecordedEventType;
using xc::RecordedSheet;
using xc::StudyRecord;

namespace {

// Noon of a fixed local day, so that "today" and the days before it do not
// depend on when the test runs.
const QDate Today(2024, 3, 20);
// Gives epoch milliseconds for noon plus minute, local time, daysBefore days before Today; at(3,
// 5) is five past noon three days earlier.
qint64 at(int daysBefore, int minute = 0)
{
    return QDateTime(Today.addDays(-daysBefore), QTime(12, minute)).toMSecsSinceEpoch();
}

// Builds a browse sheet opened today with 20 questions; the tests expect its id to be filled by
// the first successful write.
RecordedSheet sheet(qsizetype index, const QString& topic, const QString& part, const QString& kind = u"objective"_s,
                    bool practice = false)
{
    RecordedSheet s;
    s.openedAtMs = at(0);
    s.topicIndex = index;
    s.topic = topic;
    s.part = part;
    s.kind = kind;
    s.practice = practice;
    s.statusFilter = u"0"_s;
    s.questions = 20;
    return s;
}

// The question number is derived from the position, e.g. position 3 becomes "1003", so numbers
// stay distinct and can be matched in SQL.
RecordedAnswer answer(int position, bool right, std::optional<double> seconds = 30.0, const QString& choice = u"A"_s)
{
    return {position, QString::number(1000 + position), choice, right, seconds};
}

// A choice event has no event-level seconds and exactly one answer.
RecordedEvent choice(qint64 when, const RecordedAnswer& a)
{
    return {RecordedEventType::Choice, when, std::nullopt, {a}};
}

// Gives a record `right` and `wrong` first choices on one browse sheet of the topic.
void fill(StudyRecord& record, RecordedSheet& s, int right, int wrong, int daysBefore = 0, double seconds = 30)
{
    // Positions run from 0 to right+wrong-1, so every answer is a first choice and counts, and the
    // first `right` of them are correct; minute i % 60 keeps every time on the same day. fill(r,
    // s, 6, 2) gives six right then two wrong.
    for (int i = 0; i < right + wrong; ++i)
        QVERIFY(record.write(s, choice(at(daysBefore, i % 60), answer(i, i < right, seconds))));
}

// The older layout as the first program that kept a record wrote it.
void writeVersion1(const QString& path)
{
    // Version 1 answers link only to their event, with no sheet id and no day; the upgrade test
    // expects both to be filled in.
    RecordSql sql(path, true);
    QVERIFY(sql.exec("CREATE TABLE sheets(id INTEGER PRIMARY KEY, opened_at INTEGER NOT NULL,"
                     " topic_index INTEGER NOT NULL, topic TEXT NOT NULL, part TEXT NOT NULL, kind TEXT NOT NULL,"
                     " practice INTEGER NOT NULL, status_filter TEXT NOT NULL, questions INTEGER NOT NULL);"
                     "CREATE TABLE events(id INTEGER PRIMARY KEY, sheet_id INTEGER NOT NULL REFERENCES sheets(id),"
                     " at INTEGER NOT NULL, type TEXT NOT NULL, seconds REAL);"
                     "CREATE INDEX events_sheet ON events(sheet_id);"
                     "CREATE TABLE answers(event_id INTEGER NOT NULL REFERENCES events(id), position INTEGER NOT NULL,"
                     " number TEXT NOT NULL, choice TEXT, correct INTEGER, seconds REAL, counted INTEGER NOT NULL);"
                     "CREATE INDEX answers_event ON answers(event_id);"
                     "PRAGMA user_version = 1;"));
    // One practice sheet from three days ago with one hand-in: two counted answers, right in 100 s
    // and wrong in 120 s, and one unanswered row that does not count.
    const QByteArray insert = "INSERT INTO sheets VALUES(1, " + QByteArray::number(at(3)) + ", 9, '数字推理', '数量关系', "
                              "'objective', 1, '0', 3);"
                              "INSERT INTO events VALUES(1, 1, " + QByteArray::number(at(3, 5)) + ", 'handin', 300);"
                              "INSERT INTO answers VALUES(1, 0, '30201', 'B', 1, 100, 1);"
                              "INSERT INTO answers VALUES(1, 1, '30202', 'C', 0, 120, 1);"
                              "INSERT INTO answers VALUES(1, 2, '30203', NULL, NULL, NULL, 0);";
    QVERIFY(sql.exec(insert));
}

// A record at the current layout with a few hundred rows, closed.
void writeCurrent(const QString& path)
{
    // The record closes when it goes out of scope; 150 right and 150 wrong answers make the file
    // large enough for the damaged-page case.
    StudyRecord record(path);
    QVERIFY(record.open(true));
    RecordedSheet s = sheet(9, u"数字推理"_s, u"数量关系"_s);
    fill(record, s, 150, 150);
}

} // namespace

class TestStudyRecord : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_path;

private slots:
    void init()
    {
        // The milliseconds in the name give each test a file name not used before in the shared
        // folder.
        m_path = m_dir.filePath(u"history-%1.db"_s.arg(QDateTime::currentMSecsSinceEpoch()));
    }
    void cleanup()
    {
        // The -wal and -shm companions appear in WAL mode; write permission is restored first
        // because some tests leave the file or the folder read-only.
        for (const QString& suffix : {u""_s, u"-wal"_s, u"-shm"_s}) {
            QFile::setPermissions(m_path + suffix, QFile::ReadOwner | QFile::WriteOwner);
            QFile::remove(m_path + suffix);
        }
        QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void aFreshFileTakesTheCurrentLayoutInWalMode()
    {
        StudyRecord record(m_path);
        QVERIFY(record.open(true));
        QVERIFY(record.isWritable());
        QCOMPARE(record.schemaVersion(), StudyRecord::SchemaVersion);
        RecordSql sql(m_path);
        QCOMPARE(sql.count("PRAGMA user_version"), StudyRecord::SchemaVersion);
        // The journal mode is read through a separate connection, so WAL must be the setting
        // stored in the file.
        QCOMPARE(sql.value("PRAGMA journal_mode").toString(), u"wal"_s);
        QCOMPARE(sql.count("SELECT count(*) FROM sheets"), 0);
    }

    void aMissingFileIsNotMadeForReading()
    {
        StudyRecord record(m_path);
        // Opening only for reading must fail with Missing rather than create an empty file.
        QVERIFY(!record.open(false));
        QCOMPARE(record.error(), StudyRecord::Error::Missing);
        QVERIFY(!QFile::exists(m_path));
    }

    void aSheetGoesInWithItsFirstEventAndEachEventIsOneRowSet()
    {
        StudyRecord record(m_path);
        QVERIFY(record.open(true));
        RecordedSheet s = sheet(9, u"数字推理"_s, u"数量关系"_s);
        QVERIFY(record.write(s, choice(at(0, 1), answer(0, false, 12.5, u"C"_s))));
        // The first write stores the sheet and sets its id; later writes reuse it, so all three
        // events share one sheet row.
        QVERIFY(s.id > 0);
        const qint64 id = s.id;
        QVERIFY(record.write(s, choice(at(0, 2), answer(0, true, 4.0, u"B"_s))));
        QVERIFY(record.write(s, choice(at(0, 3), answer(1, true, 20.0, u"D"_s))));
        QCOMPARE(s.id, id);

        RecordSql sql(m_path);
        QCOMPARE(sql.rows("SELECT topic_index, topic, part, kind, practice, status_filter, questions FROM sheets"),
                 (QList<QVariantList>{{qint64(9), u"数字推理"_s, u"数量关系"_s, u"objective"_s, qint64(0), u"0"_s,
                                       qint64(20)}}));
        // Each answer carries the local day of its event as ISO text; the second row has counted 0
        // because position 0 already had a choice.
        QCOMPARE(sql.rows("SELECT e.type, a.day, a.position, a.number, a.choice, a.correct, a.seconds, a.counted"
                          " FROM answers a JOIN events e ON e.id = a.event_id ORDER BY e.id"),
                 (QList<QVariantList>{
                     {u"choice"_s, u"2024-03-20"_s, qint64(0), u"1000"_s, u"C"_s, qint64(0), 12.5, qint64(1)},
                     // Trying another option after a cross is recorded but does not count.
                     {u"choice"_s, u"2024-03-20"_s, qint64(0), u"1000"_s, u"B"_s, qint64(1), 4.0, qint64(0)},
                     {u"choice"_s, u"2024-03-20"_s, qint64(1), u"1001"_s, u"D"_s, qint64(1), 20.0, qint64(1)},
                 }));
    }

    void onlyTheLastHandInOfASheetCounts()
    {
        StudyRecord record(m_path);
        QVERIFY(record.open(true));
        RecordedSheet s = sheet(9, u"数字推理"_s, u"数量关系"_s, u"objective"_s, true);
        // With no choice, result or seconds it is stored with NULLs and never counted.
        const RecordedAnswer unanswered{2, u"1002"_s, QString(), std::nullopt, std::nullopt};
        QVERIFY(record.write(s, {RecordedEventType::HandIn, at(0, 10), 600.0,
                                 {answer(0, true), answer(1, false), unanswered}}));
        QVERIFY(record.write(s, {RecordedEventType::HandIn, at(0, 12), 720.0,
                                 {answer(0, true), answer(1, true), answer(2, false)}}));
        QVERIFY(record.write(s, {RecordedEventType::Save, at(0, 13), std::nullopt,
                                 {answer(0, true, std::nullopt), answer(1, true, std::nullopt),
                                  answer(2, false, std::nullopt)}}));

        RecordSql sql(m_path);
        QCOMPARE(sql.rows("SELECT type, seconds FROM events ORDER BY id"),
                 (QList<QVariantList>{{u"handin"_s, 600.0}, {u"handin"_s, 720.0}, {u"save"_s, QVariant()}}));
        // The unanswered question is there, without choice or result.
        QCOMPARE(sql.rows("SELECT choice, correct, seconds, counted FROM answers WHERE number = '1002' ORDER BY rowid"),
                 (QList<QVariantList>{{QVariant(), QVariant(), QVariant(), qint64(0)},
                                      {u"A"_s, qint64(0), 30.0, qint64(1)},
                                      {u"A"_s, qint64(0), QVariant(), qint64(0)}}));
        // Only event 2, the second hand-in, has counted answers: the first hand-in's answers stop
        // counting once it is followed, and the save counts none.
        QCOMPARE(sql.rows("SELECT e.id, count(*) FROM answers a JOIN events e ON e.id = a.event_id"
                          " WHERE a.counted = 1 GROUP BY e.id"),
                 (QList<QVariantList>{{qint64(2), qint64(3)}}));

        // Totals come only from counted rows: right, right, wrong gives 3 answered and 2 right,
        // not the six answers of both hand-ins.
        const auto stats = record.statistics(Today);
        QVERIFY(stats);
        QCOMPARE(stats->total.answered, 3);
        QCOMPARE(stats->total.right, 2);
    }

    void aFailedWriteLeavesNothingBehind()
    {
        StudyRecord record(m_path);
        QVERIFY(record.open(true));
        {
            RecordSql sql(m_path);
            // A trigger added through another connection aborts the insert of the refused answer
            // partway through the write; the braces close that connection before the write.
            QVERIFY(sql.exec("CREATE TRIGGER refuse BEFORE INSERT ON answers WHEN NEW.number = 'refused'"
                             " BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
        }
        RecordedSheet s = sheet(9, u"数字推理"_s, u"数量关系"_s, u"objective"_s, true);
        RecordedAnswer refused = answer(1, true);
        refused.number = u"refused"_s;
        // The whole write is rolled back, including the sheet, so the sheet id is left at 0.
        QVERIFY(!record.write(s, {RecordedEventType::HandIn, at(0), 60.0, {answer(0, true), refused}}));
        QCOMPARE(s.id, 0);
        QCOMPARE(record.error(), StudyRecord::Error::Failed);

        RecordSql sql(m_path);
        QCOMPARE(sql.count("SELECT count(*) FROM sheets"), 0);
        QCOMPARE(sql.count("SELECT count(*) FROM events"), 0);
        QCOMPARE(sql.count("SELECT count(*) FROM answers"), 0);
        // The next write goes through.
        QVERIFY(record.write(s, {RecordedEventType::HandIn, at(0), 60.0, {answer(0, true)}}));
        QCOMPARE(sql.count("SELECT count(*) FROM answers"), 1);
    }

    void theFiguresPerPartTopicAndDay()
    {
        StudyRecord record(m_path);
        QVERIFY(record.open(true));
        RecordedSheet numbers = sheet(9, u"数字推理"_s, u"数量关系"_s);
        // Topic 9: six right and two wrong today at 20 s each, then one right and one wrong
        // yesterday at 50 s.
        fill(record, numbers, 6, 2, 0, 20);
        RecordedSheet numbersAgain = sheet(9, u"数字推理"_s, u"数量关系"_s);
        fill(record, numbersAgain, 1, 1, 1, 50);
        RecordedSheet logic = sheet(15, u"逻辑判断"_s, u"判断推理"_s);
        fill(record, logic, 3, 0, 29, 40);
        // Outside the last 30 days: in the totals, not in the days.
        RecordedSheet law = sheet(1, u"政治与法律常识"_s, u"常识判断"_s);
        fill(record, law, 1, 3, 30, 10);

        const auto stats = record.statistics(Today);
        QVERIFY(stats);
        // 17 = 8 + 2 + 3 + 4 answers and 11 = 6 + 1 + 3 + 1 right, with the law sheet included.
        QCOMPARE(stats->total.answered, 17);
        QCOMPARE(stats->total.right, 11);

        QCOMPARE(stats->parts.size(), 3);
        QCOMPARE(stats->parts[0].part, u"常识判断"_s); // in the order of the tree
        QCOMPARE(stats->parts[1].part, u"数量关系"_s);
        QCOMPARE(stats->parts[1].answered, 10);
        QCOMPARE(stats->parts[1].right, 7);
        // Weighted by answers: (8 × 20 + 2 × 50) / 10 = 26 seconds.
        QCOMPARE(*stats->parts[1].averageSeconds(), (8 * 20 + 2 * 50) / 10.0);
        QCOMPARE(stats->parts[2].part, u"判断推理"_s);

        // The two sheets of topic 9 merge into one topic entry.
        QCOMPARE(stats->topics.size(), 3);
        QCOMPARE(stats->topics[1].topic, u"数字推理"_s);
        QCOMPARE(stats->topics[1].topicIndex, 9);
        QCOMPARE(stats->topics[1].answered, 10);

        // Thirty days ending with Today, oldest first: index 28 is yesterday with 2 answers and
        // index 0 is 29 days ago with 3.
        QCOMPARE(stats->days.size(), 30);
        QCOMPARE(stats->days.first().day, Today.addDays(-29));
        QCOMPARE(stats->days.last().day, Today);
        QCOMPARE(stats->days.last().answered, 8);
        QCOMPARE(stats->days.last().right, 6);
        QCOMPARE(stats->days[28].answered, 2);
        QCOMPARE(stats->days.first().answered, 3);
        int inDays = 0;
        for (const xc::DayFigures& d : stats->days)
            inDays += d.answered;
        // 13 = 17 minus the 4 law answers from 30 days ago.
        QCOMPARE(inDays, 13);
    }

    void theWeakestTopicsHaveEnoughAnswersAndAreNotReading()
    {
        StudyRecord record(m_path);
        QVERIFY(record.open(true));
        struct Topic
        {
            qsizetype index;
            QString caption;
            QString kind;
            int right;
            int wrong;
        };
        // The expected list runs from the lowest share right upward, with ties broken by more
        // answers first (G before H), and has five entries; C with only 9 answers and the reading
        // topic D are left out, as are the best two, A and I.
        const Topic topics[] = {
            {1, u"A"_s, u"objective"_s, 9, 1},  // 90 %
            {2, u"B"_s, u"objective"_s, 2, 8},  // 20 %
            {3, u"C"_s, u"objective"_s, 1, 8},  // 11 %, but only 9 answers
            {4, u"D"_s, u"reading"_s, 0, 12},   // reading: no wrong-question sheet
            {5, u"E"_s, u"favorites"_s, 5, 5},  // 50 %
            {6, u"F"_s, u"objective"_s, 4, 6},  // 40 %
            {7, u"G"_s, u"objective"_s, 6, 14}, // 30 %
            {8, u"H"_s, u"objective"_s, 3, 7},  // 30 %, fewer answers than G
            {9, u"I"_s, u"objective"_s, 7, 3},  // 70 %
        };
        for (const Topic& t : topics) {
            RecordedSheet s = sheet(t.index, t.caption, u"P"_s, t.kind);
            fill(record, s, t.right, t.wrong);
        }
        const auto stats = record.statistics(Today);
        QVERIFY(stats);
        QStringList weakest;
        for (const xc::TopicFigures& t : stats->weakest)
            weakest << t.topic;
        QCOMPARE(weakest, (QStringList{u"B"_s, u"G"_s, u"H"_s, u"F"_s, u"E"_s}));
    }

    void anEmptyRecordHasNoFigures()
    {
        StudyRecord record(m_path);
        QVERIFY(record.open(true));
        const auto stats = record.statistics(Today);
        QVERIFY(stats);
        QVERIFY(stats->isEmpty());
        QVERIFY(stats->parts.isEmpty());
        // Even with no answers the day list has all 30 entries.
        QCOMPARE(stats->days.size(), 30);
    }

    void theLastPractiseOfEachTopic()
    {
        StudyRecord record(m_path);
        QVERIFY(record.open(true));
        RecordedSheet a = sheet(9, u"数字推理"_s, u"数量关系"_s);
        QVERIFY(record.write(a, choice(at(2), answer(0, true))));
        RecordedSheet b = sheet(9, u"数字推理"_s, u"数量关系"_s, u"favorites"_s);
        QVERIFY(record.write(b, choice(at(1), answer(0, true))));
        RecordedSheet c = sheet(15, u"逻辑判断"_s, u"判断推理"_s, u"objective"_s, true);
        // A save with no answers still counts as practising topic 15.
        QVERIFY(record.write(c, {RecordedEventType::Save, at(5), std::nullopt, {}}));
        QList<xc::TopicActivity> activity = record.lastPractised();
        // The order of lastPractised is not asserted, so it is sorted by topic index; topic 9
        // reports its later sheet, one day ago, whatever the sheet kind.
        std::sort(activity.begin(), activity.end(), [](auto& l, auto& r) { return l.topicIndex < r.topicIndex; });
        QCOMPARE(activity.size(), 2);
        QCOMPARE(activity[0].topic, u"数字推理"_s);
        QCOMPARE(activity[0].lastMs, at(1));
        QCOMPARE(activity[1].lastMs, at(5));
    }

    void anOlderLayoutIsBroughtUpToDateKeepingItsRows()
    {
        writeVersion1(m_path);
        StudyRecord record(m_path);
        // Opening for writing upgrades the version 1 file in place.
        QVERIFY2(record.open(true), qPrintable(record.errorString()));
        QCOMPARE(record.schemaVersion(), 2);

        RecordSql sql(m_path);
        QCOMPARE(sql.count("PRAGMA user_version"), 2);
        // The old answers got their sheet and the local day of their event's time.
        QCOMPARE(sql.rows("SELECT DISTINCT sheet_id, day FROM answers"),
                 (QList<QVariantList>{{qint64(1), Today.addDays(-3).toString(Qt::ISODate)}}));
        // The upgrade also creates an index named answers_figures.
        QCOMPARE(sql.count("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = 'answers_figures'"), 1);
        QCOMPARE(sql.count("SELECT count(*) FROM answers"), 3);

        // Its answers are in the figures, and new events join them.
        RecordedSheet s = sheet(9, u"数字推理"_s, u"数量关系"_s);
        QVERIFY(record.write(s, choice(at(0), answer(0, true))));
        const auto stats = record.statistics(Today);
        QVERIFY(stats);
        // The two counted old answers (one right) plus the new right one give 3 answered and 2
        // right; the unanswered old row stays out.
        QCOMPARE(stats->total.answered, 3);
        QCOMPARE(stats->total.right, 2);
        // Index 26 is three days before Today, where the old hand-in's two counted answers fall.
        QCOMPARE(stats->days[26].answered, 2);
        // (100 + 120 + 30) / 3: the old answers keep their seconds and the new one has the default
        // 30.
        QCOMPARE(*stats->topics.first().averageSeconds(), (100.0 + 120 + 30) / 3);
    }

    void anOpenedCurrentFileIsNotChangedByOpening()
    {
        writeCurrent(m_path);
        // Opening a file already at the current layout and reading its figures must leave its
        // bytes the same.
        const QByteArray before = fileHash(m_path);
        {
            StudyRecord record(m_path);
            QVERIFY(record.open(true));
            QVERIFY(record.statistics(Today));
        }
        QCOMPARE(fileHash(m_path), before);
    }

    void unusableFilesAreLeftAsTheyAre_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<int>("error");
        // Each row names how the file is spoiled and the error that open must report.
        QTest::newRow("not a database") << u"text"_s << int(StudyRecord::Error::Damaged);
        QTest::newRow("another program's database") << u"foreign"_s << int(StudyRecord::Error::Damaged);
        QTest::newRow("a broken page") << u"page"_s << int(StudyRecord::Error::Damaged);
        QTest::newRow("a newer layout") << u"newer"_s << int(StudyRecord::Error::NewerVersion);
        QTest::newRow("an older layout, read-only") << u"old-readonly"_s << int(StudyRecord::Error::ReadOnly);
    }

    void unusableFilesAreLeftAsTheyAre()
    {
        QFETCH(QString, damage);
        QFETCH(int, error);
        if (damage == u"text") {
            QFile f(m_path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Plain text of some length, not a database.
            f.write(QByteArray("my notes, not a database\n").repeated(400));
        } else if (damage == u"foreign") {
            RecordSql sql(m_path, true);
            QVERIFY(sql.exec("CREATE TABLE notes(text TEXT); INSERT INTO notes VALUES('keep me');"));
        } else if (damage == u"page") {
            writeCurrent(m_path);
            QFile f(m_path);
            // The check makes sure the 4096 filler bytes written at offset 2 × 4096 fall inside
            // the file rather than extend it.
            QVERIFY(f.size() > 4 * 4096);
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.seek(2 * 4096);
            f.write(QByteArray(4096, '\x5a'));
        } else if (damage == u"newer") {
            writeCurrent(m_path);
            RecordSql sql(m_path);
            // A user_version above what StudyRecord knows must give NewerVersion.
            QVERIFY(sql.exec("PRAGMA user_version = 99"));
        } else if (damage == u"old-readonly") {
            writeVersion1(m_path);
            // An old layout needs an upgrade, which a read-only file cannot take, so open must
            // fail with ReadOnly.
            QVERIFY(QFile::setPermissions(m_path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        }
        const QByteArray before = fileHash(m_path);
        // The hash and the folder listing taken before opening show afterwards that nothing was
        // changed in the file or added beside it.
        const QStringList filesBefore = QDir(m_dir.path()).entryList(QDir::Files);

        StudyRecord record(m_path);
        QVERIFY(!record.open(true));
        QCOMPARE(int(record.error()), error);
        QVERIFY(!record.errorString().isEmpty());
        QVERIFY(!record.isOpen());
        RecordedSheet s = sheet(9, u"数字推理"_s, u"数量关系"_s);
        // After a failed open, writes and statistics fail as well.
        QVERIFY(!record.write(s, choice(at(0), answer(0, true))));
        QVERIFY(!record.statistics(Today));

        QCOMPARE(fileHash(m_path), before);
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), filesBefore);
    }

    void aReadOnlyFileIsReadButNeverWritten()
    {
        writeCurrent(m_path);
        QVERIFY(QFile::setPermissions(m_path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        const QByteArray before = fileHash(m_path);
        const QStringList filesBefore = QDir(m_dir.path()).entryList(QDir::Files);

        StudyRecord record(m_path);
        // A current-layout file without write permission still opens, but only for reading.
        QVERIFY(record.open(true));
        QVERIFY(!record.isWritable());
        const auto stats = record.statistics(Today);
        QVERIFY(stats);
        QCOMPARE(stats->total.answered, 300);
        RecordedSheet s = sheet(9, u"数字推理"_s, u"数量关系"_s);
        QVERIFY(!record.write(s, choice(at(0), answer(0, true))));
        QCOMPARE(record.error(), StudyRecord::Error::ReadOnly);
        // The record is closed before comparing, so the check also covers what closing does.
        record.close();
        QCOMPARE(fileHash(m_path), before);
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), filesBefore);
    }

    void aReadOnlyFolderGetsNoFile()
    {
        // The folder loses write permission, so no file can be created in it; cleanup gives it
        // back.
        QVERIFY(QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
                                                        | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
        StudyRecord record(m_path);
        QVERIFY(!record.open(true));
        QCOMPARE(record.error(), StudyRecord::Error::FolderReadOnly);
        QVERIFY(!QFile::exists(m_path));
    }

    void aFileHeldByAnotherProgramRefusesTheWrite()
    {
        StudyRecord record(m_path);
        QVERIFY(record.open(true));
        RecordedSheet s = sheet(9, u"数字推理"_s, u"数量关系"_s);
        QVERIFY(record.write(s, choice(at(0), answer(0, true))));
        {
            RecordSql other(m_path);
            // A second connection takes the write lock and holds it, so the record's next write
            // cannot get it.
            QVERIFY(other.exec("BEGIN IMMEDIATE"));
            QVERIFY(!record.write(s, choice(at(0, 1), answer(1, true))));
            QCOMPARE(record.error(), StudyRecord::Error::Locked);
            QVERIFY(other.exec("ROLLBACK"));
        }
        // Nothing of the refused event is in the file; the next write goes through.
        QVERIFY(record.write(s, choice(at(0, 2), answer(2, true))));
        RecordSql sql(m_path);
        // Position 1 from the refused event is absent: only positions 0 and 2 are stored.
        QCOMPARE(sql.rows("SELECT position FROM answers ORDER BY rowid"),
                 (QList<QVariantList>{{qint64(0)}, {qint64(2)}}));
    }
};

QTEST_GUILESS_MAIN(TestStudyRecord)
#include "tst_studyrecord.moc"
