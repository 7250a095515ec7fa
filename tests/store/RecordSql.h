/*
 * Gives a test its own SQLite connection (the SQLCipher build) to a study record file, separate
 * from StudyRecord, for reading the file with plain SQL and, in fixtures, writing it. RecordSql
 * opens the file in its constructor and closes it in its destructor, so one object owns one
 * connection and cannot be copied. exec runs statements, rows returns every result row as
 * QVariants, and value and count build on rows to take the first cell. fileHash gives a SHA-256
 * hex digest of a file's bytes, so a test can tell whether a file changed.
 */
#pragma once

#include <sqlcipher/sqlite3.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QString>
#include <QVariant>

// A connection of the test's own to a study record file, for looking at it
// (and, for fixtures, writing it) with plain SQL, independently of StudyRecord.
class RecordSql
{
public:
    explicit RecordSql(const QString& path, bool create = false)
    {
        // Without create the file must already exist; SQLITE_OPEN_CREATE lets a fixture make a new
        // one.
        const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr) != SQLITE_OK)
            qWarning("cannot open %s", qPrintable(path));
        // Waits up to 2000 ms for a lock held by another connection, instead of failing at once
        // with SQLITE_BUSY.
        sqlite3_busy_timeout(m_db, 2000);
    }
    ~RecordSql() { sqlite3_close_v2(m_db); }
    RecordSql(const RecordSql&) = delete;
    RecordSql& operator=(const RecordSql&) = delete;

    bool exec(const QByteArray& sql)
    {
        char* message = nullptr;
        // sqlite3_exec may run several statements separated by semicolons; SQLite allocates the
        // error text, and it is freed below whether or not it was set.
        const bool ok = sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, &message) == SQLITE_OK;
        if (!ok)
            qWarning("%s: %s", sql.constData(), message);
        sqlite3_free(message);
        return ok;
    }

    // The first column of the first row; an invalid value when there is none.
    QVariant value(const QByteArray& sql)
    {
        const QList<QVariantList> all = rows(sql);
        // No rows, or a statement that failed to prepare, gives an invalid QVariant, which count
        // turns into 0.
        return all.isEmpty() || all.first().isEmpty() ? QVariant() : all.first().first();
    }
    int count(const QByteArray& sql) { return value(sql).toInt(); }

    QList<QVariantList> rows(const QByteArray& sql)
    {
        QList<QVariantList> result;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
            qWarning("%s: %s", sql.constData(), sqlite3_errmsg(m_db));
            return result;
        }
        // Stepping stops at the first result that is not a row, so an error partway through
        // returns the rows read so far, with no warning.
        while (sqlite3_step(st) == SQLITE_ROW) {
            QVariantList row;
            // Each cell becomes a QVariant of its storage class: integers as qint64, reals as
            // double, NULL as an invalid value; text and blobs both fall to the default case and
            // are read as UTF-8 text.
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                switch (sqlite3_column_type(st, c)) {
                case SQLITE_INTEGER:
                    row << QVariant(qint64(sqlite3_column_int64(st, c)));
                    break;
                case SQLITE_FLOAT:
                    row << QVariant(sqlite3_column_double(st, c));
                    break;
                case SQLITE_NULL:
                    row << QVariant();
                    break;
                default:
                    row << QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c))));
                }
            }
            result << row;
        }
        sqlite3_finalize(st);
        return result;
    }

    sqlite3* db() const { return m_db; }

private:
    sqlite3* m_db = nullptr;
};

// An unreadable file hashes as no bytes, which gives the digest of empty input rather than an
// error.
inline QByteArray fileHash(const QString& path)
{
    QFile f(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (f.open(QIODevice::ReadOnly))
        hash.addData(&f);
    return hash.result().toHex();
}
