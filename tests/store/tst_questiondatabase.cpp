/*
 * Checks QuestionDatabase and QuestionTable against a committed encrypted fixture, and against
 * damaged copies and hand-built schemas in a temporary folder. The fixture is opened once and
 * shared. Each test wraps it or a fresh database in a QuestionTable, opens a named table with an
 * index, then moves with first, next or locate and reads fields of the current record. Failures
 * are reported through error() and errorString(), for opening a file, opening a table and reading
 * a field. The last tests write a database with writeQuestionDatabase and open the fixture
 * directly through SQLCipher.
 */
#include "DatabaseFixture.h"

#include "store/QuestionDatabase.h"

#include <sqlcipher/sqlite3.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using Error = questiondb::Error;

// Registers Error as a metatype so it can serve as a QTest data column.
Q_DECLARE_METATYPE(questiondb::Error)

namespace {

const QString FixturePath = QStringLiteral(XINGCE_TEST_DATA "/db/fixture.docx");

// Returns an empty array when the file cannot be opened, so a missing file and an empty file read
// the same.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // Succeeds only when every byte was written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray flipped(QByteArray bytes, qsizetype at)
{
    // Toggles bit 0x20 of the single byte at position at. The argument is taken by value, so the
    // caller's good copy stays intact.
    bytes[at] = char(bytes[at] ^ 0x20);
    return bytes;
}

// Creates a keyed database from SQL, for schemas the writer never makes.
bool makeDatabase(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    QString error;
    const bool ok = sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK
                    && questiondb::keyConnection(db, dbfixture::Password, &error)
                    && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

QList<QuestionRecord> sortedByKey(QList<QuestionRecord> records)
{
    // QByteArray's operator< compares bytes, which matches the order the index walk uses.
    std::sort(records.begin(), records.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
    return records;
}

} // namespace

class TestQuestionDatabase : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void committedFixtureHoldsTheGeneratorsContent();
    void locateFindsTheFirstKeyWithThePrefix_data();
    void locateFindsTheFirstKeyWithThePrefix();
    void readsTheFieldsOfTheLocatedRecord();
    void copiesABlobIntoAStream();
    void reopeningAnOpenTableKeepsItsRecord();
    void lookupsSearchTheIndex();
    void openingFails_data();
    void openingFails();
    void openingATableFails_data();
    void openingATableFails();
    void writerRefusesAKeyTwiceAndKeepsTheOldFile();
    void writtenFileNeedsThePinnedSettings();

private:
    // One folder serves the whole class. Tests name their files after the data tag, so rows do not
    // collide.
    QTemporaryDir m_dir;
    // Opened once in initTestCase and only read by later tests.
    QuestionDatabase m_fixture; // the committed fixture, opened once
};

void TestQuestionDatabase::initTestCase()
{
    // If this fails, QtTest runs none of the other tests.
    QVERIFY2(m_fixture.open(FixturePath, dbfixture::Password), qPrintable(m_fixture.errorString()));
}

void TestQuestionDatabase::committedFixtureHoldsTheGeneratorsContent()
{
    QuestionDatabase& db = m_fixture;
    const QuestionDatabaseContent expected = dbfixture::content();

    // DA and FX are read only for question tables. Passage tables are walked for NR alone. A table
    // that fails to open gives an empty list.
    const auto walk = [&](const char* name, bool isQuestion) {
        QuestionTable table(db);
        QList<QuestionRecord> records;
        if (!table.open(name))
            return records;
        for (bool more = table.first(); more; more = table.next())
            records.append({table.key(), isQuestion ? table.stringField("DA") : QByteArray(), table.blobField("NR"),
                            isQuestion ? table.blobField("FX") : QByteArray()});
        return records;
    };
    // Joins the keys with commas, so one comparison checks both the order and the membership of
    // the walk.
    const auto walked = [](const QList<QuestionRecord>& records) {
        QByteArrayList keys;
        for (const auto& r : records)
            keys.append(r.key);
        return keys.join(',');
    };

    const QList<QuestionRecord> objective = walk("kgt", true);
    // first/next follow the index: byte order of BH, upper case before lower.
    QCOMPARE(walked(objective), QByteArray("12,123,13,2,Ab1,ab2"));
    QCOMPARE(objective.size(), expected.objective.size());
    // The generator's records are sorted the same way, so index i lines up with the walked order.
    const auto expectedObjective = sortedByKey(expected.objective);
    for (qsizetype i = 0; i < objective.size(); ++i) {
        QCOMPARE(objective[i].answer, expectedObjective[i].answer);
        QCOMPARE(objective[i].content, expectedObjective[i].content);
        QCOMPARE(objective[i].explanation, expectedObjective[i].explanation);
    }
    const QList<QuestionRecord> reading = walk("ydt", true);
    QCOMPARE(walked(reading), QByteArray("123,124,200"));
    // Index 2 is key 200, the last in that walk.
    QCOMPARE(reading[2].content, dbfixture::document("reading 200"));
    const QList<QuestionRecord> passages = walk("ydtTG", false);
    QCOMPARE(walked(passages), QByteArray("8203,8301"));
    QCOMPARE(passages[1].content, dbfixture::document("passage 8301"));
}

void TestQuestionDatabase::locateFindsTheFirstKeyWithThePrefix_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QByteArray>("key");
    // For key "1", the table holds 12, 123 and 13; locate lands on 12, the first in byte order.
    // For "14", it finds nothing even though later keys exist, because no key begins with "14".
    // For "12" in ydt, which has no exact 12, it finds 123.
    QTest::addColumn<QByteArray>("found"); // empty: nothing found

    QTest::newRow("exact before longer") << QByteArray("kgt") << QByteArray("12") << QByteArray("12");
    QTest::newRow("exact longer") << QByteArray("kgt") << QByteArray("123") << QByteArray("123");
    QTest::newRow("prefix of several") << QByteArray("kgt") << QByteArray("1") << QByteArray("12");
    QTest::newRow("prefix when exact absent") << QByteArray("ydt") << QByteArray("12") << QByteArray("123");
    QTest::newRow("no key begins with it") << QByteArray("kgt") << QByteArray("14") << QByteArray();
    QTest::newRow("longer than every key") << QByteArray("kgt") << QByteArray("1234") << QByteArray();
    QTest::newRow("past the last key") << QByteArray("kgt") << QByteArray("b") << QByteArray();
    QTest::newRow("case sensitive lower") << QByteArray("kgt") << QByteArray("ab") << QByteArray("ab2");
    QTest::newRow("case sensitive upper") << QByteArray("kgt") << QByteArray("A") << QByteArray("Ab1");
    QTest::newRow("no case folding") << QByteArray("kgt") << QByteArray("AB") << QByteArray();
    QTest::newRow("empty key finds the first") << QByteArray("ydtTG") << QByteArray() << QByteArray("8203");
    // The key is matched as a value, so SQL text inside it matches nothing.
    QTest::newRow("quote in key stays a value") << QByteArray("kgt") << QByteArray("1' OR '1'='1") << QByteArray();
}

void TestQuestionDatabase::locateFindsTheFirstKeyWithThePrefix()
{
    QFETCH(QByteArray, table);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, found);

    QuestionTable t(m_fixture);
    QVERIFY2(t.open(table), qPrintable(t.errorString()));
    // first() gives the table a record before locate runs, so the next check shows that a failed
    // locate leaves no current record.
    QVERIFY(t.first());
    QCOMPARE(t.locate(key), !found.isEmpty());
    QCOMPARE(t.hasRecord(), !found.isEmpty());
    // Not finding a key is not an error.
    QCOMPARE(t.error(), Error::None);
    if (!found.isEmpty())
        QCOMPARE(t.key(), found);
}

void TestQuestionDatabase::readsTheFieldsOfTheLocatedRecord()
{
    QuestionTable kgt(m_fixture);
    QVERIFY(kgt.open("kgt", "BHSY"));
    QVERIFY(kgt.locate("12"));
    QCOMPARE(kgt.stringField("DA"), QByteArray("B"));
    const QByteArray content = kgt.blobField("NR");
    // The non-ASCII bytes in the content pass through unchanged into the parsed document's text.
    QCOMPARE(content, dbfixture::document("twelve \xBC\xD7"));
    StoredDocumentReader reader;
    const auto doc = reader.read(content);
    QVERIFY2(doc.has_value(), qPrintable(reader.errorString()));
    QCOMPARE(doc->items.value(0).text, QByteArray("twelve \xBC\xD7"));

    // Answers are kept as written; the sheets grade by the first letter.
    QVERIFY(kgt.locate("13"));
    QCOMPARE(kgt.stringField("DA"), QByteArray("DA"));
    // An empty FX field reads as an empty array and does not set an error.
    QCOMPARE(kgt.blobField("FX"), QByteArray());
    QCOMPARE(kgt.error(), Error::None);

    QVERIFY(kgt.stringField("XX").isEmpty());
    // Asking for an unknown field fails but keeps the current record.
    QCOMPARE(kgt.error(), Error::Failed);
    QVERIFY(kgt.errorString().contains(u"no field XX"_s));
    QVERIFY(kgt.hasRecord());

    QVERIFY(!kgt.locate("9"));
    // After a failed locate, every field read returns empty and reports that there is no current
    // record.
    QVERIFY(kgt.stringField("DA").isEmpty());
    QVERIFY(kgt.errorString().contains(u"no current record"_s));
}

void TestQuestionDatabase::copiesABlobIntoAStream()
{
    QuestionTable passages(m_fixture);
    QVERIFY(passages.open("ydtTG"));
    QVERIFY(passages.locate("8301"));
    QBuffer stream;
    QVERIFY(stream.open(QIODevice::ReadWrite));
    // The copy leaves the buffer's position at its end, so the stream is rewound before reading.
    QVERIFY(passages.copyBlobField("NR", stream));
    QCOMPARE(stream.pos(), stream.size());
    stream.seek(0);
    QCOMPARE(stream.readAll(), dbfixture::document("passage 8301"));

    QBuffer closed;
    // The expected warning must be printed, which shows the copy tried to write to the closed
    // buffer and then reported failure.
    QTest::ignoreMessage(QtWarningMsg, "QIODevice::write (QBuffer): device not open");
    QVERIFY(!passages.copyBlobField("NR", closed));
    QCOMPARE(passages.error(), Error::Failed);
}

void TestQuestionDatabase::reopeningAnOpenTableKeepsItsRecord()
{
    QuestionTable t(m_fixture);
    QVERIFY(t.open("ydt", "BHSY"));
    // locate("2") lands on 200, the first key with that prefix.
    QVERIFY(t.locate("2"));
    // Reopening the same table with the same index keeps the current record.
    QVERIFY(t.open("ydt", "BHSY"));
    QVERIFY(t.hasRecord());
    QCOMPARE(t.key(), QByteArray("200"));
    QVERIFY(t.first());
    QCOMPARE(t.key(), QByteArray("123"));
    QCOMPARE(t.recordCount(), 3);
}

void TestQuestionDatabase::lookupsSearchTheIndex()
{
    QuestionTable t(m_fixture);
    QVERIFY(t.open("kgt"));
    QVERIFY(t.locate("12"));
    QVERIFY(!t.stringField("DA").isEmpty());
    QVERIFY(!t.blobField("NR").isEmpty());
    // The plan is the query-plan text of the five statements the table has run. Each line must
    // show an index search, a rowid lookup, or, only for the statement with no WHERE that orders
    // by BH and takes one row, a scan of the covering index. No line may use a temporary B-tree,
    // which would mean sorting at run time.
    const QStringList plan = t.queryPlan();
    QCOMPARE(plan.size(), 5); // first, next, locate, and the two field readers
    for (const QString& line : plan) {
        const bool walksFromTheStart = line.contains(u" ORDER BY \"BH\" LIMIT 1 =>"_s) && !line.contains(u"WHERE"_s);
        const bool found = line.contains(u"SEARCH TABLE kgt USING COVERING INDEX kgt_BHSY (BH>?)"_s)
                           || line.contains(u"SEARCH TABLE kgt USING INTEGER PRIMARY KEY (rowid=?)"_s)
                           || (walksFromTheStart && line.endsWith(u"SCAN TABLE kgt USING COVERING INDEX kgt_BHSY"_s));
        QVERIFY2(found, qPrintable(line));
        QVERIFY2(!line.contains(u"TEMP B-TREE"_s), qPrintable(line));
    }
}

void TestQuestionDatabase::openingFails_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<Error>("error");

    const QByteArray good = readAll(FixturePath);
    // The file must be at least three pages long, so every flip and cut below falls inside it.
    QVERIFY(good.size() >= 3 * questiondb::CipherPageSize);
    const QByteArray password = dbfixture::Password;
    const int page = questiondb::CipherPageSize;

    // Damage in the first page, including the salt at offset 3, cannot be told from a wrong
    // password and is reported as one. Damage or a cut anywhere after the first page is reported
    // as Damaged. A page of plain text fails like a wrong password, but a real first page alone
    // counts as damaged.
    QTest::newRow("missing file") << false << QByteArray() << password << Error::FileMissing;
    QTest::newRow("wrong password") << true << good << QByteArray("qtrmbQTRMB") << Error::WrongPassword;
    QTest::newRow("empty password") << true << good << QByteArray() << Error::WrongPassword;
    QTest::newRow("salt damaged") << true << flipped(good, 3) << password << Error::WrongPassword;
    QTest::newRow("first page damaged") << true << flipped(good, 1000) << password << Error::WrongPassword;
    QTest::newRow("second page damaged") << true << flipped(good, page + 100) << password << Error::Damaged;
    // Each page ends with its IV (16 bytes), its HMAC (20) and 12 bytes of
    // padding that nothing reads.
    QTest::newRow("page check damaged") << true << flipped(good, 2 * page - 30) << password << Error::Damaged;
    QTest::newRow("last page damaged") << true << flipped(good, good.size() - page / 2) << password << Error::Damaged;
    QTest::newRow("cut inside a page") << true << good.first(good.size() - 100) << password << Error::Damaged;
    QTest::newRow("cut by a page") << true << good.first(good.size() - page) << password << Error::Damaged;
    QTest::newRow("first page only") << true << good.first(page) << password << Error::Damaged;
    QTest::newRow("empty file") << true << QByteArray("") << password << Error::Damaged;
    QTest::newRow("text file") << true << QByteArray(page, 'x') << password << Error::WrongPassword;
}

void TestQuestionDatabase::openingFails()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, password);
    QFETCH(Error, error);

    // Spaces in the data tag become underscores in the file name. Any file left from an earlier
    // run is removed, so the missing-file row really has no file.
    const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_'));
    QFile::remove(path);
    if (exists)
        QVERIFY(writeAll(path, bytes));
    QuestionDatabase db;
    QVERIFY(!db.open(path, password));
    QCOMPARE(db.error(), error);
    // The error text starts with the path of the file that failed.
    QVERIFY(db.errorString().startsWith(path));
    QVERIFY(!db.isOpen());

    // A table of a database that failed to open fails to open too.
    QuestionTable table(db);
    QVERIFY(!table.open("kgt"));
    QVERIFY(!table.locate("12"));
}

void TestQuestionDatabase::openingATableFails_data()
{
    QTest::addColumn<QByteArray>("sql");
    QTest::addColumn<QByteArray>("index");
    QTest::addColumn<Error>("error");

    // The table definition holds the four fields the table reads. The index kgt_ followed by the
    // requested name must cover BH alone in byte order. A missing table, or a kgt without BH,
    // gives MissingTable. Any other index shape gives MissingIndex.
    const QByteArray table = "CREATE TABLE kgt (BH TEXT, DA TEXT, NR BLOB, FX BLOB);";
    QTest::newRow("no table") << QByteArray("CREATE TABLE ydt (BH TEXT); CREATE INDEX ydt_BHSY ON ydt (BH);")
                              << QByteArray("BHSY") << Error::MissingTable;
    QTest::newRow("no key field") << QByteArray("CREATE TABLE kgt (NR BLOB); CREATE INDEX kgt_BHSY ON kgt (NR);")
                                  << QByteArray("BHSY") << Error::MissingTable;
    QTest::newRow("no index") << table << QByteArray("BHSY") << Error::MissingIndex;
    QTest::newRow("another table's index")
        << table + "CREATE TABLE ydt (BH TEXT); CREATE INDEX ydt_BHSY ON ydt (BH);" << QByteArray("BHSY")
        << Error::MissingIndex;
    QTest::newRow("index of another name") << table + "CREATE INDEX kgt_BHSY ON kgt (BH);" << QByteArray("XYZ")
                                           << Error::MissingIndex;
    QTest::newRow("index on another field") << table + "CREATE INDEX kgt_BHSY ON kgt (DA, BH);" << QByteArray("BHSY")
                                            << Error::MissingIndex;
    // NOCASE ordering would break locate's byte-order prefix search, so that index is refused.
    QTest::newRow("index without byte order") << table + "CREATE INDEX kgt_BHSY ON kgt (BH COLLATE NOCASE);"
                                              << QByteArray("BHSY") << Error::MissingIndex;
    QTest::newRow("good") << table + "CREATE INDEX kgt_BHSY ON kgt (BH);" << QByteArray("BHSY") << Error::None;
}

void TestQuestionDatabase::openingATableFails()
{
    QFETCH(QByteArray, sql);
    QFETCH(QByteArray, index);
    QFETCH(Error, error);

    const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_'));
    QFile::remove(path);
    QVERIFY(makeDatabase(path, sql.constData()));
    QuestionDatabase db;
    QVERIFY2(db.open(path, dbfixture::Password), qPrintable(db.errorString()));
    QuestionTable table(db);
    QCOMPARE(table.open("kgt", index), error == Error::None);
    QCOMPARE(table.error(), error);
    QCOMPARE(table.isOpen(), error == Error::None);
    // A table that failed to open cannot locate even the empty key.
    if (error != Error::None)
        QVERIFY(!table.locate(""));
}

void TestQuestionDatabase::writerRefusesAKeyTwiceAndKeepsTheOldFile()
{
    const QString path = m_dir.filePath(u"twice.docx"_s);
    QuestionDatabaseContent content = dbfixture::content();
    QString error;
    QVERIFY2(writeQuestionDatabase(path, "pw", content, &error), qPrintable(error));
    const QByteArray before = readAll(path);

    // Key 124 is already in the reading table, so the second write must fail.
    content.reading.append({"124", "D", dbfixture::document("again"), {}});
    QVERIFY(!writeQuestionDatabase(path, "pw", content, &error));
    QVERIFY2(error.contains(u"ydt: key 124 occurs twice"_s), qPrintable(error));
    // The failed write leaves the earlier file byte for byte and removes its ".part" file.
    QCOMPARE(readAll(path), before);
    QVERIFY(!QFile::exists(path + u".part"_s));

    QuestionDatabase db;
    QVERIFY(db.open(path, "pw"));
    QuestionTable ydt(db);
    QVERIFY(ydt.open("ydt"));
    QCOMPARE(ydt.recordCount(), 3);
}

void TestQuestionDatabase::writtenFileNeedsThePinnedSettings()
{
    // Keyed but left at this SQLCipher's default page size, the file does not
    // decrypt: the settings in the file are the pinned ones, not defaults.
    sqlite3* db = nullptr;
    QVERIFY(sqlite3_open_v2(QFile::encodeName(FixturePath).constData(), &db, SQLITE_OPEN_READONLY, nullptr)
            == SQLITE_OK);
    // Keys the connection with the password but none of the other cipher settings.
    QVERIFY(sqlite3_key(db, dbfixture::Password, int(qstrlen(dbfixture::Password))) == SQLITE_OK);
    const int rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    QCOMPARE(rc, SQLITE_NOTADB);
}

// No QCoreApplication is created, because these tests need no event loop.
QTEST_APPLESS_MAIN(TestQuestionDatabase)
#include "tst_questiondatabase.moc"
