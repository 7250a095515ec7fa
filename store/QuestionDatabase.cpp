/*
 * Reads and writes the question database, a SQLCipher file whose tables are keyed by the text
 * field BH. QuestionDatabase::open checks the file's size, opens it read-only, keys the connection
 * and reads the schema so a wrong password fails at once, and can also check every page.
 * QuestionTable uses that connection: its open checks the table, its BH index and the index's
 * binary collation, then prepares three statements that walk the keys in byte order, and first,
 * next and locate set a current rowid that readField reads through one cached statement per field.
 * writeQuestionDatabase builds the three tables into a ".part" file in one transaction and renames
 * it over the target.
 */
#include "store/QuestionDatabase.h"

#include <sqlcipher/sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <algorithm>
#include <filesystem>

using namespace Qt::Literals::StringLiterals;

namespace questiondb {

QByteArray indexNameInFile(QByteArrayView table, QByteArrayView index)
{
    // Example: table "kgt" and index "BH" give "kgt_BH"; the writer names its index this way and
    // QuestionTable::open looks it up by the same name.
    return table.toByteArray() + '_' + index.toByteArray();
}

void StatementDeleter::operator()(sqlite3_stmt* statement) const
{
    // Lets Statement own a prepared statement; sqlite3_finalize does nothing for a null pointer.
    sqlite3_finalize(statement);
}

namespace {

QString sqliteMessage(sqlite3* db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

bool exec(sqlite3* db, const char* sql, QString* error)
{
    char* message = nullptr;
    // sqlite3_exec runs each statement of the text in turn and stops at the first failure; the
    // message it allocates is released by sqlite3_free, which does nothing for null.
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK && error)
        *error = QString::fromUtf8(message ? message : sqlite3_errstr(rc));
    sqlite3_free(message);
    return rc == SQLITE_OK;
}

// Identifiers come from the program or from the file's own schema, never from
// a user; quoting still keeps any name from being read as SQL.
QByteArray quoted(QByteArrayView identifier)
{
    // Doubles each embedded quote: ab"c becomes "ab""c".
    QByteArray out = "\"";
    for (char c : identifier) {
        out += c;
        if (c == '"')
            out += '"';
    }
    return out + '"';
}

bool bindText(sqlite3_stmt* statement, int index, QByteArrayView text)
{
    // Keys are bound as TEXT: a BLOB compares greater than every TEXT value
    // and would never match a key.
    return sqlite3_bind_text(statement, index, text.isEmpty() ? "" : text.data(), int(text.size()), SQLITE_TRANSIENT)
           == SQLITE_OK;
}

bool bindBlob(sqlite3_stmt* statement, int index, const QByteArray& blob)
{
    // A null pointer would store NULL instead of an empty blob.
    return sqlite3_bind_blob(statement, index, blob.isEmpty() ? "" : blob.constData(), int(blob.size()),
                             SQLITE_TRANSIENT)
           == SQLITE_OK;
}

QByteArray columnBytes(sqlite3_stmt* statement, int column)
{
    // sqlite3_column_blob returns TEXT values unconverted, so GBK text comes
    // back byte for byte.
    const void* data = sqlite3_column_blob(statement, column);
    const int size = sqlite3_column_bytes(statement, column);
    // A NULL column or a zero-length value gives an empty QByteArray.
    return data ? QByteArray(static_cast<const char*>(data), size) : QByteArray();
}

} // namespace

bool keyConnection(sqlite3* db, QByteArrayView password, QString* error)
{
    // SQLCipher takes an empty key for "no encryption at all".
    if (password.isEmpty()) {
        if (error)
            *error = u"the password is empty"_s;
        return false;
    }
    // The key must be set before anything reads the file.
    if (sqlite3_key(db, password.data(), int(password.size())) != SQLITE_OK) {
        if (error)
            *error = sqliteMessage(db);
        return false;
    }
    // writeQuestionDatabase keys its connection through this same function, so the files it writes
    // carry these settings and open reads them with the same ones.
    const QByteArray settings = "PRAGMA cipher_page_size = " + QByteArray::number(CipherPageSize)
                                + "; PRAGMA kdf_iter = " + QByteArray::number(KdfIterations)
                                + "; PRAGMA cipher_use_hmac = " + (CipherUseHmac ? "ON" : "OFF") + ";";
    return exec(db, settings.constData(), error);
}

} // namespace questiondb

using namespace questiondb;

// ---------------------------------------------------------------- database

QuestionDatabase::~QuestionDatabase()
{
    close();
}

bool QuestionDatabase::fail(Error error, QString message)
{
    // Closing here means a failed open never leaves a connection behind; the error kind and
    // message stay for the caller, and the false result lets callers return this call directly.
    close();
    m_error = error;
    m_errorString = std::move(message);
    return false;
}

void QuestionDatabase::close()
{
    // close_v2 waits for statements that tables still hold.
    if (m_db)
        sqlite3_close_v2(m_db);
    // Cleared so a second close, or the destructor after a failed open, does nothing.
    m_db = nullptr;
}

bool QuestionDatabase::open(const QString& path, QByteArrayView password, PageCheck pages)
{
    // Each open begins with no connection and no error.
    close();
    m_error = Error::None;
    m_errorString.clear();

    const QFileInfo info(path);
    if (!info.exists())
        return fail(Error::FileMissing, u"%1: file not found"_s.arg(path));
    if (!info.isFile())
        return fail(Error::Failed, u"%1: not a file"_s.arg(path));
    // SQLite would take an empty file for an empty database, and a file cut
    // inside a page may otherwise pass until that page is read.
    if (info.size() < CipherPageSize || info.size() % CipherPageSize != 0)
        return fail(Error::Damaged, u"%1: damaged (%2 bytes is not a whole number of %3-byte pages)"_s.arg(path)
                                        .arg(info.size())
                                        .arg(CipherPageSize));

    // encodeName converts the path to the local 8-bit form that SQLite expects.
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite may hand back a connection even when opening fails; fail() closes it.
        const QString message = m_db ? sqliteMessage(m_db) : QString::fromUtf8(sqlite3_errstr(rc));
        return fail(Error::Failed, u"%1: %2"_s.arg(path, message));
    }
    QString error;
    if (!keyConnection(m_db, password, &error))
        return fail(password.isEmpty() ? Error::WrongPassword : Error::Failed, u"%1: %2"_s.arg(path, error));

    // The schema lives on the first page: a wrong key fails its check here.
    // So does a damaged first page; SQLCipher cannot tell the two apart.
    if (!exec(m_db, "SELECT count(*) FROM sqlite_master", &error)) {
        const int code = sqlite3_errcode(m_db);
        if (code == SQLITE_NOTADB)
            return fail(Error::WrongPassword, u"%1: wrong password, or the file is damaged at its start"_s.arg(path));
        if (code == SQLITE_CORRUPT)
            return fail(Error::Damaged, u"%1: damaged (%2)"_s.arg(path, error));
        return fail(Error::Failed, u"%1: %2"_s.arg(path, error));
    }

    // With Later, a damaged page surfaces only when a table reads it, as a Damaged error from
    // failFromSqlite.
    if (pages == PageCheck::Later)
        return true;

    // Every page carries its own check (HMAC); reading them all once finds a
    // damaged page now.
    sqlite3_stmt* raw = nullptr;
    // quick_check(1) stops at the first problem; a sound file gives a single row "ok".
    if (sqlite3_prepare_v2(m_db, "PRAGMA quick_check(1)", -1, &raw, nullptr) != SQLITE_OK)
        return fail(Error::Failed, u"%1: %2"_s.arg(path, sqliteMessage(m_db)));
    // The statement is finalized on every return; close_v2 in fail() defers closing until then.
    const Statement check(raw);
    const int step = sqlite3_step(raw);
    if (step != SQLITE_ROW)
        return fail(Error::Damaged, u"%1: damaged (%2)"_s.arg(path, sqliteMessage(m_db)));
    const QByteArray verdict = columnBytes(raw, 0);
    // Any other text describes the first problem; simplified() puts it on one line.
    if (verdict != "ok")
        return fail(Error::Damaged, u"%1: damaged (%2)"_s.arg(path, QString::fromUtf8(verdict).simplified()));
    return true;
}

bool QuestionDatabase::checkPages(const QString& path, QByteArrayView password, QString* error)
{
    // A database of its own, closed by its destructor on return; its message is copied out first.
    QuestionDatabase db;
    if (db.open(path, password, PageCheck::AtOpen))
        return true;
    if (error)
        *error = db.errorString();
    return false;
}

// ------------------------------------------------------------------- table

QuestionTable::QuestionTable(QuestionDatabase& database)
    : m_database(database)
{
}

QuestionTable::~QuestionTable() = default;

bool QuestionTable::fail(Error error, QString message)
{
    // Unlike the database's fail(), this leaves the connection open.
    m_error = error;
    m_errorString = std::move(message);
    return false;
}

bool QuestionTable::failFromSqlite(const char* what)
{
    sqlite3* db = m_database.m_db;
    const int code = db ? sqlite3_errcode(db) : SQLITE_MISUSE;
    // CORRUPT and NOTADB mean a damaged page, for example one not checked at open; everything else
    // is Failed, as is a missing connection, through SQLITE_MISUSE.
    const Error error = (code == SQLITE_CORRUPT || code == SQLITE_NOTADB) ? Error::Damaged : Error::Failed;
    return fail(error, u"%1 %2: %3"_s.arg(QString::fromLatin1(what), QString::fromUtf8(m_table),
                                          db ? sqliteMessage(db) : u"database not open"_s));
}

bool QuestionTable::prepare(const QByteArray& sql, Statement& statement, bool isLookup)
{
    sqlite3_stmt* raw = nullptr;
    // On failure the statement is left as it was; the caller reports the connection's message.
    if (sqlite3_prepare_v2(m_database.m_db, sql.constData(), int(sql.size()), &raw, nullptr) != SQLITE_OK)
        return false;
    statement.reset(raw);
    // Only lookups are listed for queryPlan; recordCount passes false so its count is left out.
    if (isLookup)
        m_sql.append(sql);
    return true;
}

bool QuestionTable::open(QByteArrayView table, QByteArrayView index)
{
    // Reopening the same table and index keeps the prepared statements and the current record.
    if (m_open && table == m_table && index == m_index)
        return true;
    // Everything of the previous table is dropped before any check, so a failed open leaves the
    // table closed with no statement of another table.
    m_open = false;
    m_hasRecord = false;
    m_first.reset();
    m_next.reset();
    m_locate.reset();
    m_fieldReaders.clear();
    m_sql.clear();
    m_columns.clear();
    m_table = table.toByteArray();
    m_index = index.toByteArray();
    m_error = Error::None;
    m_errorString.clear();

    sqlite3* db = m_database.m_db;
    if (!db)
        return fail(Error::Failed, u"table %1: the database is not open"_s.arg(QString::fromUtf8(m_table)));
    const QString tableText = QString::fromUtf8(m_table);

    // The table's columns; PRAGMA takes no parameters, hence the quoting.
    Statement columns;
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, ("PRAGMA table_info(" + quoted(m_table) + ")").constData(), -1, &raw, nullptr) != SQLITE_OK)
        return failFromSqlite("open");
    columns.reset(raw);
    // One row per column with its name in column 1; a missing table gives no rows, hence the empty
    // test below.
    while (sqlite3_step(raw) == SQLITE_ROW)
        m_columns.append(columnBytes(raw, 1));
    if (m_columns.isEmpty())
        return fail(Error::MissingTable, u"table %1 does not exist"_s.arg(tableText));
    if (!m_columns.contains(QByteArrayView(KeyField)))
        return fail(Error::MissingTable, u"table %1 has no field %2"_s.arg(tableText, QLatin1StringView(KeyField)));

    // The index must exist under the table's own name for it and lead with BH.
    const QByteArray indexName = indexNameInFile(m_table, m_index);
    const QString indexText = QString::fromUtf8(m_index);
    if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ?1 AND name = ?2",
                           -1, &raw, nullptr)
        != SQLITE_OK)
        return failFromSqlite("open");
    Statement lookup(raw);
    bindText(raw, 1, m_table);
    bindText(raw, 2, indexName);
    // No row means no index of that name on this table.
    if (sqlite3_step(raw) != SQLITE_ROW)
        return fail(Error::MissingIndex, u"table %1 has no index %2"_s.arg(tableText, indexText));
    if (sqlite3_prepare_v2(db, ("PRAGMA index_info(" + quoted(indexName) + ")").constData(), -1, &raw, nullptr) != SQLITE_OK)
        return failFromSqlite("open");
    lookup.reset(raw);
    // The first row of index_info is the index's leading column; column 2 holds its name, which
    // must be BH.
    if (sqlite3_step(raw) != SQLITE_ROW || columnBytes(raw, 2) != KeyField)
        return fail(Error::MissingIndex, u"index %1 of table %2 is not on %3"_s.arg(indexText, tableText,
                                                                                      QLatin1StringView(KeyField)));
    // Partial keys rely on byte order; an index in another collation would
    // still serve ORDER BY with a sort, but not the lookups.
    if (sqlite3_prepare_v2(db, ("PRAGMA index_xinfo(" + quoted(indexName) + ")").constData(), -1, &raw, nullptr)
        != SQLITE_OK)
        return failFromSqlite("open");
    lookup.reset(raw);
    // Column 4 of the first index_xinfo row is the leading column's collation; only BINARY gives
    // the byte order that prefix lookups need.
    if (sqlite3_step(raw) != SQLITE_ROW || columnBytes(raw, 4) != "BINARY")
        return fail(Error::MissingIndex, u"index %1 of table %2 does not order %3 byte by byte"_s.arg(
                                             indexText, tableText, QLatin1StringView(KeyField)));
    lookup.reset();

    // INDEXED BY makes a statement fail to prepare rather than fall back to a
    // scan, e.g. when the index does not order BH byte by byte.
    const QByteArray from = " FROM " + quoted(m_table) + " INDEXED BY " + quoted(indexName);
    const QByteArray key = quoted(KeyField);
    const QByteArray select = "SELECT rowid, " + key + from;
    // m_first finds the smallest key, m_next the first key after a value, m_locate the first key
    // at or after a value; each returns at most one row of rowid and BH.
    if (!prepare(select + " ORDER BY " + key + " LIMIT 1", m_first)
        || !prepare(select + " WHERE " + key + " > ?1 ORDER BY " + key + " LIMIT 1", m_next)
        || !prepare(select + " WHERE " + key + " >= ?1 ORDER BY " + key + " LIMIT 1", m_locate))
        return fail(Error::MissingIndex, u"index %1 of table %2 cannot order %3: %4"_s.arg(
                                             indexText, tableText, QLatin1StringView(KeyField), sqliteMessage(db)));
    m_open = true;
    return true;
}

bool QuestionTable::moveTo(sqlite3_stmt* statement, QByteArrayView key, bool keyIsPrefix)
{
    // Cleared first, so any failure leaves no current record.
    m_hasRecord = false;
    if (!m_open)
        return fail(Error::Failed, u"table %1 is not open"_s.arg(QString::fromUtf8(m_table)));
    // Clears the previous step, so the statement runs again from the start.
    sqlite3_reset(statement);
    // m_first has no parameter, so nothing is bound for first().
    if (sqlite3_bind_parameter_count(statement) > 0 && !bindText(statement, 1, key))
        return failFromSqlite("lookup in");
    const int rc = sqlite3_step(statement);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        // The error is recorded while the connection still reports this step's failure, and only
        // then is the statement reset.
        failFromSqlite("lookup in");
        sqlite3_reset(statement);
        return false;
    }
    if (rc == SQLITE_ROW) {
        const QByteArray found = columnBytes(statement, 1);
        // The first key at or after the value begins with it if any key does:
        // all keys beginning with a value follow it directly in byte order.
        if (!keyIsPrefix || found.startsWith(key)) {
            // Example: with keys "A10", "A2", "B1", locate("A1") finds "A10"; locate("A3") reaches
            // "B1", which does not begin with it, so there is no record.
            m_rowid = sqlite3_column_int64(statement, 0);
            m_key = found;
            m_hasRecord = true;
        }
    }
    sqlite3_reset(statement);
    // A lookup that finds nothing returns false with Error::None, which tells the end of the keys
    // from a failure.
    m_error = Error::None;
    m_errorString.clear();
    return m_hasRecord;
}

bool QuestionTable::first()
{
    return moveTo(m_first.get(), {}, false);
}

bool QuestionTable::next()
{
    if (!m_hasRecord)
        return false;
    // Steps from the current key; after the last key there is no record, and further calls return
    // false at once.
    return moveTo(m_next.get(), QByteArray(m_key), false);
}

bool QuestionTable::locate(QByteArrayView key)
{
    // An empty key matches the first record, since every key is at or after it and begins with it.
    return moveTo(m_locate.get(), key, true);
}

bool QuestionTable::readField(QByteArrayView field, QByteArray& value)
{
    // Cleared so that every failure yields an empty value.
    value.clear();
    if (!m_hasRecord)
        return fail(Error::Failed, u"table %1 has no current record"_s.arg(QString::fromUtf8(m_table)));
    // One prepared reader per field, kept until open() switches to another table.
    auto reader = m_fieldReaders.find(field.toByteArray());
    if (reader == m_fieldReaders.end()) {
        // Only the table's own columns reach the SQL text.
        if (!m_columns.contains(field))
            return fail(Error::Failed, u"table %1 has no field %2"_s.arg(QString::fromUtf8(m_table),
                                                                          QString::fromUtf8(field)));
        Statement statement;
        if (!prepare("SELECT " + quoted(field) + " FROM " + quoted(m_table) + " WHERE rowid = ?1", statement))
            return failFromSqlite("read from");
        reader = m_fieldReaders.emplace(field.toByteArray(), std::move(statement)).first;
    }
    sqlite3_stmt* statement = reader->second.get();
    sqlite3_reset(statement);
    // Reads the current record through its rowid, not its key.
    sqlite3_bind_int64(statement, 1, m_rowid);
    const int rc = sqlite3_step(statement);
    if (rc != SQLITE_ROW) {
        // The record stays current; only this read failed.
        failFromSqlite("read from");
        sqlite3_reset(statement);
        return false;
    }
    value = columnBytes(statement, 0);
    sqlite3_reset(statement);
    return true;
}

QByteArray QuestionTable::stringField(QByteArrayView field)
{
    // Errors show only through errorString; a NULL value and a failed read both give empty bytes.
    QByteArray value;
    readField(field, value);
    return value;
}

QByteArray QuestionTable::blobField(QByteArrayView field)
{
    // columnBytes returns the raw bytes of TEXT and BLOB alike, so both read the same way.
    return stringField(field);
}

bool QuestionTable::copyBlobField(QByteArrayView field, QIODevice& stream)
{
    QByteArray value;
    if (!readField(field, value))
        return false;
    // A short write counts as a failure.
    if (stream.write(value) != value.size())
        return fail(Error::Failed, u"cannot write field %1 into the stream: %2"_s.arg(QString::fromUtf8(field),
                                                                                      stream.errorString()));
    return true;
}

qint64 QuestionTable::recordCount()
{
    if (!m_open) {
        fail(Error::Failed, u"table %1 is not open"_s.arg(QString::fromUtf8(m_table)));
        return -1;
    }
    Statement statement;
    // Prepared anew on each call; count(*) always returns one row.
    if (!prepare("SELECT count(*) FROM " + quoted(m_table), statement, false) || sqlite3_step(statement.get()) != SQLITE_ROW) {
        failFromSqlite("count");
        return -1;
    }
    return sqlite3_column_int64(statement.get(), 0);
}

QStringList QuestionTable::queryPlan()
{
    QStringList plan;
    // Statements that no longer prepare are skipped; column 3 of EXPLAIN QUERY PLAN is its step's
    // text, which shows whether the lookups use the index.
    for (const QByteArray& sql : std::as_const(m_sql)) {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(m_database.m_db, ("EXPLAIN QUERY PLAN " + sql).constData(), -1, &raw, nullptr)
            != SQLITE_OK)
            continue;
        const Statement statement(raw);
        QStringList steps;
        while (sqlite3_step(raw) == SQLITE_ROW)
            steps.append(QString::fromUtf8(columnBytes(raw, 3)));
        plan.append(QString::fromUtf8(sql) + u" => "_s + steps.join(u"; "_s));
    }
    return plan;
}

// ------------------------------------------------------------------ writer

namespace {

struct TableShape
{
    const char* name;
    bool isQuestion; // kgt and ydt carry DA and FX, ydtTG does not
};

bool writeTable(sqlite3* db, const TableShape& shape, QList<QuestionRecord> records, QString* error)
{
    const QByteArray table = shape.name;
    // BH is declared TEXT, so keys bound as TEXT compare with it byte by byte under BINARY.
    const QByteArray columns = shape.isQuestion ? "(\"BH\" TEXT NOT NULL, \"DA\" TEXT NOT NULL, \"NR\" BLOB NOT NULL, "
                                                 "\"FX\" BLOB NOT NULL)"
                                               : "(\"BH\" TEXT NOT NULL, \"NR\" BLOB NOT NULL)";
    // The unique index gets the name QuestionTable::open looks for, and makes a second row with
    // the same key fail its insert.
    const QByteArray schema = "CREATE TABLE " + quoted(table) + ' ' + columns + "; CREATE UNIQUE INDEX "
                              + quoted(indexNameInFile(table, KeyIndex)) + " ON " + quoted(table) + " (\"BH\");";
    if (!exec(db, schema.constData(), error))
        return false;

    // Rows go in in key order, so the table's pages follow the index.
    std::stable_sort(records.begin(), records.end(),
                     [](const QuestionRecord& a, const QuestionRecord& b) { return a.key < b.key; });
    const QByteArray insert = "INSERT INTO " + quoted(table)
                              + (shape.isQuestion ? " VALUES (?1, ?2, ?3, ?4)" : " VALUES (?1, ?3)");
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, insert.constData(), -1, &raw, nullptr) != SQLITE_OK) {
        *error = sqliteMessage(db);
        return false;
    }
    const Statement statement(raw);
    for (const QuestionRecord& record : std::as_const(records)) {
        sqlite3_reset(raw);
        bool bound = bindText(raw, 1, record.key) && bindBlob(raw, 3, record.content);
        if (shape.isQuestion)
            bound = bound && bindText(raw, 2, record.answer) && bindBlob(raw, 4, record.explanation);
        if (!bound || sqlite3_step(raw) != SQLITE_DONE) {
            // The extended code tells a duplicate key from other failures.
            const bool duplicate = sqlite3_extended_errcode(db) == SQLITE_CONSTRAINT_UNIQUE;
            *error = duplicate ? u"table %1: key %2 occurs twice"_s.arg(QString::fromUtf8(table),
                                                                       QString::fromUtf8(record.key))
                               : u"table %1, key %2: %3"_s.arg(QString::fromUtf8(table),
                                                                QString::fromUtf8(record.key), sqliteMessage(db));
            return false;
        }
    }
    return true;
}

} // namespace

bool writeQuestionDatabase(const QString& path, QByteArrayView password, const QuestionDatabaseContent& content,
                           QString* error)
{
    QString ignored;
    // Every path writes a message, into the caller's string or a local one.
    QString& message = error ? *error : ignored;
    const QString part = path + u".part"_s;
    // Any existing part file is removed, so the database starts empty.
    QFile::remove(part);

    sqlite3* db = nullptr;
    // Closes the connection and deletes the part file; the target is never touched on failure.
    const auto failed = [&](const QString& why) {
        message = u"%1: %2"_s.arg(path, why);
        if (db)
            sqlite3_close_v2(db);
        QFile::remove(part);
        return false;
    };
    if (sqlite3_open_v2(QFile::encodeName(part).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr)
        != SQLITE_OK)
        return failed(db ? sqliteMessage(db) : u"cannot create the file"_s);
    QString why;
    // One transaction into a scratch file that replaces the target at the
    // end: no rollback journal is needed.
    if (!keyConnection(db, password, &why) || !exec(db, "PRAGMA journal_mode = OFF; BEGIN", &why))
        return failed(why);

    QList<QuestionRecord> passages;
    passages.reserve(content.passages.size());
    // Passages have no answer or explanation; they are written with isQuestion false, so those
    // empty fields are never bound.
    for (const PassageRecord& passage : content.passages)
        passages.append({passage.key, {}, passage.content, {}});
    // The tables go in the order kgt, ydtTG, ydt; the first failure discards the whole file.
    if (!writeTable(db, {"kgt", true}, content.objective, &why)
        || !writeTable(db, {"ydtTG", false}, passages, &why) || !writeTable(db, {"ydt", true}, content.reading, &why)
        || !exec(db, "COMMIT", &why))
        return failed(why);
    // Every statement has been finalized by now, so sqlite3_close reports any failure to close
    // instead of deferring it.
    const int rc = sqlite3_close(db);
    // Cleared so failed() does not close the connection a second time.
    db = nullptr;
    if (rc != SQLITE_OK)
        return failed(QString::fromUtf8(sqlite3_errstr(rc)));

    std::error_code code;
    // std::filesystem::rename replaces an existing target; on failure the part file is removed and
    // the target stays as it was.
    std::filesystem::rename(QFile::encodeName(part).toStdString(), QFile::encodeName(path).toStdString(), code);
    if (code)
        return failed(QString::fromStdString(code.message()));
    return true;
}
