#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>

class QIODevice;
struct sqlite3;
struct sqlite3_stmt;

// The question database gwygk.docx: an SQLCipher file with the tables kgt,
// ydtTG and ydt, each keyed by BH and opened on its index "BHSY". The program
// only reads it; qbank writes it with writeQuestionDatabase(). Field values
// are GBK bytes. Schema, cipher settings and lookups: docs/database.md.

namespace questiondb {

// Cipher settings, set explicitly whenever a file is written or opened so
// that it opens the same way under any SQLCipher release told these values,
// whatever that release's defaults are.
inline constexpr int CipherPageSize = 4096;
inline constexpr int KdfIterations = 64000;
inline constexpr bool CipherUseHmac = true;

// The key field and the name the program opens every table's index by. SQLite
// index names are global to a file, so the index itself is named after its
// table: indexNameInFile("kgt", "BHSY") is "kgt_BHSY".
inline constexpr char KeyField[] = "BH";
inline constexpr char KeyIndex[] = "BHSY";
QByteArray indexNameInFile(QByteArrayView table, QByteArrayView index);

// Keys a fresh connection with the password and the settings above; must run
// before anything reads the file.
bool keyConnection(sqlite3* db, QByteArrayView password, QString* error);

enum class Error {
    None,
    FileMissing,   // no file at the path
    WrongPassword, // the first page does not decrypt: a wrong password, or that page is damaged
    Damaged,       // a page fails its check, the file is cut short, or its structure is broken
    MissingTable,
    MissingIndex,
    Failed, // anything else SQLite reports (unreadable file, out of memory, ...)
};

struct StatementDeleter
{
    void operator()(sqlite3_stmt* statement) const;
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

} // namespace questiondb

// Stands for the engine's database object: one read-only connection to the
// file, keyed with the password. Open tables on it with QuestionTable; the
// database must outlive its tables.
class QuestionDatabase
{
public:
    using Error = questiondb::Error;

    QuestionDatabase() = default;
    ~QuestionDatabase();
    QuestionDatabase(const QuestionDatabase&) = delete;
    QuestionDatabase& operator=(const QuestionDatabase&) = delete;

    // Whether open() reads every page once (a damaged file fails there rather
    // than in the middle of a sheet) or only the first page and the schema,
    // leaving the whole-file check to checkPages() on a connection of its own
    // (the program runs it beside its first frames; its cost grows with the file).
    enum class PageCheck { AtOpen, Later };

    // Opens the file read-only with the password.
    bool open(const QString& path, QByteArrayView password, PageCheck check = PageCheck::AtOpen);
    // Opens the file on a connection of its own and reads every page once:
    // true when every page passes its check and the structure is sound.
    static bool checkPages(const QString& path, QByteArrayView password, QString* error);
    void close();
    bool isOpen() const { return m_db != nullptr; }

    Error error() const { return m_error; }
    const QString& errorString() const { return m_errorString; }

private:
    friend class QuestionTable;
    bool fail(Error error, QString message);

    sqlite3* m_db = nullptr;
    Error m_error = Error::None;
    QString m_errorString;
};

// Stands for the engine's table object: a table opened on its key index, with
// a cursor on one record at a time. Every lookup goes through the index with
// the key bound as a parameter.
class QuestionTable
{
public:
    using Error = questiondb::Error;

    explicit QuestionTable(QuestionDatabase& database);
    ~QuestionTable();
    QuestionTable(const QuestionTable&) = delete;
    QuestionTable& operator=(const QuestionTable&) = delete;

    // Opens `table` on the index `index` (the program always asks for
    // "BHSY"): fails when the table is missing, or has no such index on BH in
    // byte order. Opening the table that is already open changes nothing.
    bool open(QByteArrayView table, QByteArrayView index = questiondb::KeyIndex);
    bool isOpen() const { return m_open; }
    const QByteArray& tableName() const { return m_table; }

    // Cursor moves in the order of the index; false (and no record) when
    // there is none, or on a read error (then error() says so).
    bool first();
    bool next();
    // Partial-key locate: the first record in byte order of BH whose BH
    // begins with `key`, case-sensitively. A BH equal to `key` therefore comes
    // before every longer one.
    bool locate(QByteArrayView key);
    bool hasRecord() const { return m_hasRecord; }
    const QByteArray& key() const { return m_key; }

    // Fields of the current record, as stored (GBK text, stored documents).
    // Empty when there is no current record or the field does not exist.
    QByteArray stringField(QByteArrayView field);
    QByteArray blobField(QByteArrayView field);
    // Writes the field's bytes into the stream at its current position; the
    // caller rewinds the stream before handing it on.
    bool copyBlobField(QByteArrayView field, QIODevice& stream);

    qint64 recordCount();
    // EXPLAIN QUERY PLAN of every statement the table runs, one line each:
    // shows that the lookups search the index instead of scanning.
    QStringList queryPlan();

    Error error() const { return m_error; }
    const QString& errorString() const { return m_errorString; }

private:
    bool fail(Error error, QString message);
    bool failFromSqlite(const char* what);
    bool prepare(const QByteArray& sql, questiondb::Statement& statement, bool isLookup = true);
    bool moveTo(sqlite3_stmt* statement, QByteArrayView key, bool keyIsPrefix);
    bool readField(QByteArrayView field, QByteArray& value);

    QuestionDatabase& m_database;
    bool m_open = false;
    QByteArray m_table;
    QByteArray m_index;
    QList<QByteArray> m_columns;
    questiondb::Statement m_first;
    questiondb::Statement m_next;
    questiondb::Statement m_locate;
    std::map<QByteArray, questiondb::Statement> m_fieldReaders; // by field name
    QList<QByteArray> m_sql; // the text of every lookup statement, for queryPlan()

    bool m_hasRecord = false;
    qint64 m_rowid = 0;
    QByteArray m_key;

    Error m_error = Error::None;
    QString m_errorString;
};

// One question of kgt or ydt, and one passage of ydtTG, as qbank writes them.
struct QuestionRecord
{
    QByteArray key;         // BH
    QByteArray answer;      // DA
    QByteArray content;     // NR
    QByteArray explanation; // FX
};

struct PassageRecord
{
    QByteArray key;     // BH
    QByteArray content; // NR
};

struct QuestionDatabaseContent
{
    QList<QuestionRecord> objective; // kgt
    QList<PassageRecord> passages;   // ydtTG
    QList<QuestionRecord> reading;   // ydt
};

// Writes a new database file with the three tables and their indexes, keyed
// with the password and the pinned cipher settings. The file at `path` is
// replaced only once the new one is complete. A key twice in one table is an
// error.
bool writeQuestionDatabase(const QString& path, QByteArrayView password, const QuestionDatabaseContent& content,
                           QString* error);
