/*
 * Keeps the study history in one SQLite file and reads figures back from it. open checks the path
 * and opens the file, as an immutable URI when the file is marked read-only. It then checks the
 * header, the version and the pages, refuses layouts it cannot use, runs the pending layout steps
 * and prepares the statements that write reuses; each failure closes again, so m_db is null
 * whenever open returns false. write stores one event with its answers, and its sheet on first
 * use, in one IMMEDIATE transaction and decides there which answers count. Every failure sets the
 * error and message through fail or failFromSqlite and returns false.
 */
#include "store/StudyRecord.h"

#include <sqlcipher/sqlite3.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QUrl>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace xc {

namespace {

// How long a write waits for another program that holds the file before the
// record gives up (and pauses): short, as the waiting blocks the window.
constexpr int BusyTimeoutMs = 250;

// The layouts, one step each; step i brings a file from version i to i + 1.
// A fresh file goes through every step.
const char* const Migrations[] = {
    // 1: sheets, their events and the answers of each event.
    "CREATE TABLE sheets("
    " id INTEGER PRIMARY KEY,"
    " opened_at INTEGER NOT NULL,"
    " topic_index INTEGER NOT NULL,"
    " topic TEXT NOT NULL,"
    " part TEXT NOT NULL,"
    " kind TEXT NOT NULL,"
    " practice INTEGER NOT NULL,"
    " status_filter TEXT NOT NULL,"
    " questions INTEGER NOT NULL);"
    "CREATE TABLE events("
    " id INTEGER PRIMARY KEY,"
    " sheet_id INTEGER NOT NULL REFERENCES sheets(id),"
    " at INTEGER NOT NULL,"
    " type TEXT NOT NULL,"
    " seconds REAL);"
    "CREATE INDEX events_sheet ON events(sheet_id);"
    "CREATE TABLE answers("
    " event_id INTEGER NOT NULL REFERENCES events(id),"
    " position INTEGER NOT NULL,"
    " number TEXT NOT NULL,"
    " choice TEXT,"
    " correct INTEGER,"
    " seconds REAL,"
    " counted INTEGER NOT NULL);"
    "CREATE INDEX answers_event ON answers(event_id);",
    // 2: every answer carries its sheet and the local day it was given on,
    // and one index holds what the figures sum over the counted answers, so
    // they are summed in one pass over that index without a join. Answers
    // from before get the day of their event's time in this time zone.
    "ALTER TABLE answers ADD COLUMN sheet_id INTEGER;"
    "ALTER TABLE answers ADD COLUMN day TEXT;"
    "UPDATE answers SET sheet_id = (SELECT e.sheet_id FROM events e WHERE e.id = answers.event_id),"
    " day = (SELECT date(e.at / 1000, 'unixepoch', 'localtime') FROM events e WHERE e.id = answers.event_id);"
    "CREATE INDEX answers_figures ON answers(sheet_id, day, correct, seconds) WHERE counted = 1;",
};
// migrate runs Migrations[v] for each v below SchemaVersion, so a step added without raising
// SchemaVersion, or the reverse, stops the build here.
static_assert(std::size(Migrations) == StudyRecord::SchemaVersion);

// Finalizes a statement when its Statement goes out of scope, which covers the early returns in
// open and in the reads.
struct Finalizer
{
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalizer>;

// Write permission for nobody in the mode bits: the file (or folder) is
// marked read-only. Honoured even where the process could write anyway (as
// root); WriteUser would say what this process may do, not what was meant.
bool markedReadOnly(const QFileInfo& info)
{
    // Example: a file with mode 0444 and a process running as root: isWritable is true, but no
    // write bit is set, so the file counts as read-only.
    constexpr QFile::Permissions Write = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    return !info.isWritable() || !(info.permissions() & Write);
}

void bindText(sqlite3_stmt* statement, int index, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, because utf8 is destroyed when
    // the function returns.
    sqlite3_bind_text(statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void bindOptional(sqlite3_stmt* statement, int index, const std::optional<double>& value)
{
    // An empty value binds NULL, which count(seconds) in statistics skips, so untimed answers do
    // not lower the average.
    if (value)
        sqlite3_bind_double(statement, index, *value);
    else
        sqlite3_bind_null(statement, index);
}

QString columnText(sqlite3_stmt* statement, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    // A NULL column gives a null pointer and so a null QString; the byte count is read after the
    // text, so it is the UTF-8 length.
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(statement, column)) : QString();
}

const char* typeName(RecordedEventType type)
{
    switch (type) {
    case RecordedEventType::Choice:
        return "choice";
    case RecordedEventType::HandIn:
        return "handin";
    case RecordedEventType::Save:
        return "save";
    }
    return "choice";
}

} // namespace

void AnswerFigures::add(const AnswerFigures& other)
{
    answered += other.answered;
    right += other.right;
    seconds += other.seconds;
    timed += other.timed;
}

struct StudyRecord::Statements
{
    Statement insertSheet;
    Statement insertEvent;
    Statement insertAnswer;
    Statement earlierChoice;
    Statement supersede;
};

StudyRecord::StudyRecord(QString path)
    : m_path(std::move(path))
{
}

StudyRecord::~StudyRecord()
{
    close();
}

QString StudyRecord::dayOf(qint64 atMs)
{
    // Uses the local time zone and formats as yyyy-MM-dd, like SQLite's date(..., 'localtime') in
    // layout step 2, so days filled in by that step and days written here compare equal.
    return QDateTime::fromMSecsSinceEpoch(atMs).date().toString(Qt::ISODate);
}

void StudyRecord::close()
{
    // The statements are finalized first, so the connection has none open when it is closed.
    m_statements.reset();
    // The last connection to close folds the WAL back into the file.
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_writable = false;
    m_version = 0;
}

bool StudyRecord::fail(Error error, QString message)
{
    m_error = error;
    m_errorString = std::move(message);
    return false;
}

bool StudyRecord::failFromSqlite(const char* what)
{
    // & 0xff reduces an extended result code to its primary code, e.g. SQLITE_BUSY_SNAPSHOT to
    // SQLITE_BUSY; with no connection the code is taken as SQLITE_CANTOPEN.
    const int code = m_db ? (sqlite3_errcode(m_db) & 0xff) : SQLITE_CANTOPEN;
    const QString message = u"%1: %2 (%3)"_s.arg(m_path, QString::fromUtf8(what),
                                                  m_db ? QString::fromUtf8(sqlite3_errmsg(m_db))
                                                       : QString::fromUtf8(sqlite3_errstr(code)));
    switch (code) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return fail(Error::Locked, message);
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return fail(Error::Damaged, message);
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return fail(Error::ReadOnly, message);
    default:
        return fail(Error::Failed, message);
    }
}

bool StudyRecord::exec(const char* sql)
{
    return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool StudyRecord::open(bool create)
{
    close();
    m_error = Error::None;
    m_errorString.clear();

    const QFileInfo info(m_path);
    bool readOnly = false;
    // The path is checked before SQLite sees it, so a missing file, a missing folder and a
    // read-only folder each get their own error.
    if (!info.exists()) {
        if (!create)
            return fail(Error::Missing, u"%1: no such file"_s.arg(m_path));
        const QFileInfo folder(info.absolutePath());
        if (!folder.isDir())
            return fail(Error::Failed, u"%1: the folder does not exist"_s.arg(m_path));
        if (markedReadOnly(folder))
            return fail(Error::FolderReadOnly, u"%1: the folder is read-only"_s.arg(m_path));
    } else {
        if (!info.isFile())
            return fail(Error::Damaged, u"%1: not a file"_s.arg(m_path));
        readOnly = markedReadOnly(info);
    }

    // A read-only file is read as it stands: as immutable, SQLite takes no
    // locks and leaves no -wal or -shm file beside it.
    const QByteArray name = readOnly
        ? QUrl::fromLocalFile(info.absoluteFilePath()).toEncoded() + "?immutable=1"
        : QFile::encodeName(m_path);
    // SQLITE_OPEN_URI goes only with the immutable name, so a plain path is never parsed as a URI;
    // QUrl::fromLocalFile percent-encodes the path for that form.
    const int flags = readOnly ? (SQLITE_OPEN_READONLY | SQLITE_OPEN_URI)
                               : (SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0));
    // SQLite can return a connection even when opening fails, so its message is read before the
    // connection is closed. If there was no file before, the failure is reported as
    // FolderReadOnly, since the new file could not be made there.
    if (sqlite3_open_v2(name.constData(), &m_db, flags, nullptr) != SQLITE_OK) {
        const bool existed = info.exists();
        failFromSqlite("cannot open");
        close();
        if (!existed)
            m_error = Error::FolderReadOnly;
        return false;
    }
    sqlite3_busy_timeout(m_db, BusyTimeoutMs);
    // sqlite3_db_readonly gives 1 when SQLite opened the file for reading only although read-write
    // was asked, so that case cannot write either.
    m_writable = !readOnly && sqlite3_db_readonly(m_db, "main") == 0;

    const auto readInt = [this](const char* sql, int& value) {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &raw, nullptr) != SQLITE_OK)
            return false;
        const Statement statement(raw);
        if (sqlite3_step(raw) != SQLITE_ROW)
            return false;
        value = sqlite3_column_int(raw, 0);
        return true;
    };
    // The table count tells a new empty file (0 tables, version 0) from another program's database
    // (tables, but version 0).
    int tables = 0;
    // The first read checks the header: a file that is not a database fails here.
    if (!readInt("SELECT count(*) FROM sqlite_master", tables) || !readInt("PRAGMA user_version", m_version)) {
        failFromSqlite("cannot read");
        close();
        return false;
    }
    // Every page once, so that a broken file is found before anything is
    // written into it.
    {
        // quick_check(1) yields one row: "ok", or the first problem found, which goes into the
        // Damaged message with its whitespace collapsed.
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(m_db, "PRAGMA quick_check(1)", -1, &raw, nullptr) != SQLITE_OK) {
            failFromSqlite("cannot check");
            close();
            return false;
        }
        const Statement check(raw);
        if (sqlite3_step(raw) != SQLITE_ROW) {
            failFromSqlite("cannot check");
            close();
            return false;
        }
        const QString verdict = columnText(raw, 0);
        if (verdict != u"ok") {
            fail(Error::Damaged, u"%1: damaged (%2)"_s.arg(m_path, verdict.simplified()));
            close();
            return false;
        }
    }
    // The checks refuse, in this order, a newer layout, a database with tables but no version, and
    // an older layout in a file that cannot be written. A fresh file (0 tables, version 0) passes
    // all three, and migrate then runs both steps.
    const int version = m_version;
    if (version > SchemaVersion) {
        fail(Error::NewerVersion, u"%1: layout %2 is newer than this program's %3"_s.arg(m_path).arg(version).arg(
                                      SchemaVersion));
        close();
        return false;
    }
    if (version == 0 && tables > 0) {
        fail(Error::Damaged, u"%1: a database, but not a study record"_s.arg(m_path));
        close();
        return false;
    }
    if (version < SchemaVersion && !m_writable) {
        fail(Error::ReadOnly, u"%1: read-only, and of an older layout (%2)"_s.arg(m_path).arg(version));
        close();
        return false;
    }
    if (m_writable) {
        // WAL: a write appends to the log without waiting for the disk, and
        // a reader never blocks the writer. The mode stays with the file.
        exec("PRAGMA journal_mode = WAL");
        exec("PRAGMA synchronous = NORMAL");
    }
    // At SchemaVersion migrate does nothing, so a read-only file opens as well; its insert
    // statements are prepared, but write refuses before using them.
    if (!migrate() || !prepareStatements()) {
        close();
        return false;
    }
    return true;
}

bool StudyRecord::migrate()
{
    // Each step is its own transaction that also sets user_version, so a failed step leaves the
    // file at the previous version and the next open resumes there. Example: a file at version 1
    // runs only Migrations[1] and ends at 2.
    for (int version = m_version; version < SchemaVersion; ++version) {
        // IMMEDIATE takes the write lock at once, waiting up to BusyTimeoutMs for another writer.
        if (!exec("BEGIN IMMEDIATE"))
            return failFromSqlite("cannot update the layout");
        const QByteArray setVersion = "PRAGMA user_version = " + QByteArray::number(version + 1);
        if (!exec(Migrations[version]) || !exec(setVersion.constData()) || !exec("COMMIT")) {
            failFromSqlite("cannot update the layout");
            exec("ROLLBACK");
            return false;
        }
        m_version = version + 1;
    }
    return true;
}

bool StudyRecord::prepareStatements()
{
    // The set moves into m_statements only when all five are prepared; on failure the partial set
    // is freed and open closes the connection.
    auto statements = std::make_unique<Statements>();
    // earlierChoice finds any answer at the same position in another choice event of the sheet;
    // supersede clears counted on every other hand-in of the sheet. Both leave out the event being
    // written.
    const std::pair<Statement*, const char*> sql[] = {
        {&statements->insertSheet,
         "INSERT INTO sheets(opened_at, topic_index, topic, part, kind, practice, status_filter, questions)"
         " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)"},
        {&statements->insertEvent, "INSERT INTO events(sheet_id, at, type, seconds) VALUES(?1, ?2, ?3, ?4)"},
        {&statements->insertAnswer,
         "INSERT INTO answers(event_id, position, number, choice, correct, seconds, counted, sheet_id, day)"
         " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)"},
        {&statements->earlierChoice,
         "SELECT 1 FROM answers a JOIN events e ON e.id = a.event_id"
         " WHERE e.sheet_id = ?1 AND e.type = 'choice' AND a.position = ?2 AND e.id <> ?3 LIMIT 1"},
        {&statements->supersede,
         "UPDATE answers SET counted = 0 WHERE counted = 1 AND event_id IN"
         " (SELECT id FROM events WHERE sheet_id = ?1 AND type = 'handin' AND id <> ?2)"},
    };
    for (const auto& [statement, text] : sql) {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(m_db, text, -1, &raw, nullptr) != SQLITE_OK)
            return failFromSqlite("cannot prepare");
        statement->reset(raw);
    }
    m_statements = std::move(statements);
    return true;
}

bool StudyRecord::write(RecordedSheet& sheet, const RecordedEvent& event)
{
    if (!isOpen())
        return fail(Error::Failed, u"%1: not open"_s.arg(m_path));
    if (!m_writable)
        return fail(Error::ReadOnly, u"%1: read-only"_s.arg(m_path));
    if (!exec("BEGIN IMMEDIATE"))
        return failFromSqlite("cannot write");

    // Id 0 means the sheet is not in the record yet; the insert below sets it, and abandon puts 0
    // back.
    const bool newSheet = sheet.id == 0;
    // The statement is reset right after its step so it can run again and holds no lock; its
    // bindings stay until they are cleared.
    const auto run = [](sqlite3_stmt* statement) {
        const int rc = sqlite3_step(statement);
        sqlite3_reset(statement);
        return rc == SQLITE_DONE;
    };
    // The error is taken before ROLLBACK so it names the failing step; the rollback also drops any
    // sheet row this call inserted, hence the id reset.
    const auto abandon = [&](const char* what) {
        failFromSqlite(what);
        exec("ROLLBACK");
        if (newSheet)
            sheet.id = 0;
        return false;
    };

    Statements& s = *m_statements;
    if (newSheet) {
        sqlite3_stmt* st = s.insertSheet.get();
        sqlite3_clear_bindings(st);
        sqlite3_bind_int64(st, 1, sheet.openedAtMs);
        sqlite3_bind_int64(st, 2, sheet.topicIndex);
        bindText(st, 3, sheet.topic);
        bindText(st, 4, sheet.part);
        bindText(st, 5, sheet.kind);
        sqlite3_bind_int(st, 6, sheet.practice ? 1 : 0);
        bindText(st, 7, sheet.statusFilter);
        sqlite3_bind_int(st, 8, sheet.questions);
        if (!run(st))
            return abandon("cannot write the sheet");
        sheet.id = sqlite3_last_insert_rowid(m_db);
    }

    sqlite3_stmt* ev = s.insertEvent.get();
    sqlite3_clear_bindings(ev);
    sqlite3_bind_int64(ev, 1, sheet.id);
    sqlite3_bind_int64(ev, 2, event.atMs);
    sqlite3_bind_text(ev, 3, typeName(event.type), -1, SQLITE_STATIC);
    bindOptional(ev, 4, event.seconds);
    if (!run(ev))
        return abandon("cannot write the event");
    const qint64 eventId = sqlite3_last_insert_rowid(m_db);

    const QString day = dayOf(event.atMs);

    // Only the last hand-in of a sheet counts: the earlier ones were graded again.
    if (event.type == RecordedEventType::HandIn) {
        // This runs before the answers of this hand-in go in and skips its id, so among the
        // sheet's hand-ins only this one's answers stay counted.
        sqlite3_stmt* st = s.supersede.get();
        sqlite3_bind_int64(st, 1, sheet.id);
        sqlite3_bind_int64(st, 2, eventId);
        if (!run(st))
            return abandon("cannot write the hand-in");
    }

    for (const RecordedAnswer& answer : event.answers) {
        // counted stays false for an unanswered question and for every answer of a Save; a hand-in
        // counts each answered question.
        bool counted = false;
        if (answer.right) {
            if (event.type == RecordedEventType::HandIn) {
                counted = true;
            } else if (event.type == RecordedEventType::Choice) {
                // Only the first judged choice of a question counts: trying the
                // other options after a cross is not knowing the answer.
                sqlite3_stmt* st = s.earlierChoice.get();
                // Example: position 3 is chosen wrong, then right in a later choice event: the
                // query finds the earlier row and returns SQLITE_ROW, and the right choice is
                // stored with counted 0. Only SQLITE_DONE counts; any other code fails the write.
                sqlite3_bind_int64(st, 1, sheet.id);
                sqlite3_bind_int(st, 2, answer.position);
                sqlite3_bind_int64(st, 3, eventId);
                const int rc = sqlite3_step(st);
                sqlite3_reset(st);
                if (rc != SQLITE_ROW && rc != SQLITE_DONE)
                    return abandon("cannot write the answer");
                counted = rc == SQLITE_DONE;
            }
        }
        sqlite3_stmt* st = s.insertAnswer.get();
        // Cleared bindings are NULL, so an empty choice or an unanswered right is stored as NULL
        // instead of the previous answer's value.
        sqlite3_clear_bindings(st);
        sqlite3_bind_int64(st, 1, eventId);
        sqlite3_bind_int(st, 2, answer.position);
        bindText(st, 3, answer.number);
        if (!answer.choice.isEmpty())
            bindText(st, 4, answer.choice);
        if (answer.right)
            sqlite3_bind_int(st, 5, *answer.right ? 1 : 0);
        bindOptional(st, 6, answer.seconds);
        sqlite3_bind_int(st, 7, counted ? 1 : 0);
        sqlite3_bind_int64(st, 8, sheet.id);
        bindText(st, 9, day);
        if (!run(st))
            return abandon("cannot write the answer");
    }

    if (!exec("COMMIT"))
        return abandon("cannot write");
    return true;
}

// Gives one row per topic index and caption with its latest event time, in no set order. The list
// is empty when the record is closed; rows read before a failed step stay in it, with the error
// set.
QList<TopicActivity> StudyRecord::lastPractised()
{
    QList<TopicActivity> result;
    if (!isOpen())
        return result;
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(m_db,
                           "SELECT s.topic_index, s.topic, max(e.at) FROM events e JOIN sheets s ON s.id = e.sheet_id"
                           " GROUP BY s.topic_index, s.topic",
                           -1, &raw, nullptr)
        != SQLITE_OK) {
        failFromSqlite("cannot read");
        return result;
    }
    const Statement statement(raw);
    int rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW)
        result.append({qsizetype(sqlite3_column_int64(raw, 0)), columnText(raw, 1), sqlite3_column_int64(raw, 2)});
    if (rc != SQLITE_DONE)
        failFromSqlite("cannot read");
    return result;
}

// Returns nullopt when the record is closed or on a read error. Each counted answer goes into the
// total, its topic and its part, and into one day when its day lies in the window.
std::optional<StudyStatistics> StudyRecord::statistics(QDate today, int days)
{
    if (!isOpen())
        return std::nullopt;
    const auto prepare = [this](const char* sql) {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &raw, nullptr) != SQLITE_OK)
            failFromSqlite("cannot read");
        return Statement(raw);
    };
    // The sheets, then one pass over the index of the counted answers, summed
    // per sheet and day; parts, topics and days are put together from those.
    struct SheetTopic
    {
        qsizetype index;
        QString topic;
        QString part;
        bool reading;
    };
    // Sheets are held by id, so each sum row finds its topic, part and kind without a join; kind =
    // 'reading' comes back as 0 or 1.
    QHash<qint64, SheetTopic> sheets;
    {
        const Statement st = prepare("SELECT id, topic_index, topic, part, kind = 'reading' FROM sheets");
        if (!st)
            return std::nullopt;
        int rc;
        while ((rc = sqlite3_step(st.get())) == SQLITE_ROW)
            sheets.insert(sqlite3_column_int64(st.get(), 0),
                          {qsizetype(sqlite3_column_int64(st.get(), 1)), columnText(st.get(), 2),
                           columnText(st.get(), 3), sqlite3_column_int(st.get(), 4) != 0});
        if (rc != SQLITE_DONE) {
            failFromSqlite("cannot read");
            return std::nullopt;
        }
    }
    // total() is 0.0 over NULLs, so unanswered and untimed answers add nothing to right or
    // seconds; count(seconds) counts only timed answers.
    const Statement sums = prepare("SELECT sheet_id, day, count(*), total(correct = 1), total(seconds), count(seconds)"
                                   " FROM answers WHERE counted = 1 GROUP BY sheet_id, day");
    if (!sums)
        return std::nullopt;
    sqlite3_stmt* raw = sums.get();

    StudyStatistics stats;
    // Example: days = 30 gives first = today - 29, with index 0 for first and 29 for today. With
    // days 0 or less the list is empty and first lies after today.
    const QDate first = today.addDays(-(days - 1));
    for (int i = 0; i < days; ++i) {
        DayFigures day;
        day.day = first.addDays(i);
        stats.days.append(day);
    }
    // The map is keyed by index and then caption, so values() comes out in topic-index order.
    QMap<std::pair<qsizetype, QString>, TopicFigures> topics;
    QMap<QString, std::pair<qsizetype, PartFigures>> parts; // with the first topic index, for the order
    int rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        AnswerFigures f;
        f.answered = sqlite3_column_int(raw, 2);
        f.right = int(sqlite3_column_double(raw, 3));
        f.seconds = sqlite3_column_double(raw, 4);
        f.timed = sqlite3_column_int(raw, 5);
        const auto sheet = sheets.constFind(sqlite3_column_int64(raw, 0));
        if (sheet == sheets.cend())
            continue;
        const qsizetype index = sheet->index;

        TopicFigures& t = topics[{index, sheet->topic}];
        t.topicIndex = index;
        t.topic = sheet->topic;
        t.part = sheet->part;
        // A topic counts as reading once any of its sheets is, which keeps it out of weakest.
        t.reading = t.reading || sheet->reading;
        t.add(f);

        auto it = parts.find(sheet->part);
        if (it == parts.end()) {
            it = parts.insert(sheet->part, {index, PartFigures()});
            it->second.part = sheet->part;
        }
        // This is the smallest topic index seen for the part, by which the parts are ordered
        // below.
        it->first = std::min(it->first, index);
        it->second.add(f);

        // A day outside the window, or one that cannot be parsed, still counts in topic, part and
        // total; inside the window, daysTo gives its index from 0.
        const QDate day = QDate::fromString(columnText(raw, 1), Qt::ISODate);
        if (day.isValid() && day >= first && day <= today)
            stats.days[first.daysTo(day)].add(f);
        stats.total.add(f);
    }
    if (rc != SQLITE_DONE) {
        failFromSqlite("cannot read");
        return std::nullopt;
    }

    stats.topics = topics.values();
    QList<std::pair<qsizetype, PartFigures>> orderedParts = parts.values();
    std::stable_sort(orderedParts.begin(), orderedParts.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [index, figures] : orderedParts)
        stats.parts.append(figures);

    for (const TopicFigures& t : std::as_const(stats.topics))
        if (!t.reading && t.answered >= StudyStatistics::WeakestMinimumAnswers)
            stats.weakest.append(t);
    std::stable_sort(stats.weakest.begin(), stats.weakest.end(), [](const TopicFigures& a, const TopicFigures& b) {
        // right/answered compared without rounding: a.right * b.answered < b.right * a.answered
        const qint64 l = qint64(a.right) * b.answered;
        const qint64 r = qint64(b.right) * a.answered;
        if (l != r)
            return l < r;
        return a.answered > b.answered;
    });
    if (stats.weakest.size() > StudyStatistics::WeakestTopics)
        stats.weakest.resize(StudyStatistics::WeakestTopics);
    return stats;
}

} // namespace xc
