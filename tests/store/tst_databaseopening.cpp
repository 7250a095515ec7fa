// The question database opened off the GUI thread: what the opening refuses at
// once, and what only the later check of every page finds.
#include "DatabaseFixture.h"

#include "store/DatabaseOpening.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString FixturePath = QStringLiteral(XINGCE_TEST_DATA "/db/fixture.docx");

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray flipped(QByteArray bytes, qsizetype at)
{
    bytes[at] = char(bytes[at] ^ 0x01);
    return bytes;
}

} // namespace

class TestDatabaseOpening : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void opensAtOnceAndChecksEveryPageLater_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<bool>("opens");      // the tables open
        QTest::addColumn<bool>("pagesSound"); // the later check of every page passes

        const QByteArray good = readAll(FixturePath);
        const int page = questiondb::CipherPageSize;
        QVERIFY(good.size() >= 3 * page);
        const QByteArray password = dbfixture::Password;
        QTest::newRow("sound") << good << password << true << true;
        QTest::newRow("wrong password") << good << QByteArray("qtrmbQTRMB") << false << false;
        QTest::newRow("first page damaged") << flipped(good, 1000) << password << false << false;
        QTest::newRow("cut inside a page") << good.first(good.size() - 100) << password << false << false;
        // The schema lives on the first page: a damaged later page opens, and
        // only reading every page finds it.
        QTest::newRow("last page damaged") << flipped(good, good.size() - page / 2) << password << true << false;
        QTest::newRow("second page damaged") << flipped(good, page + 100) << password << true << false;
    }

    void opensAtOnceAndChecksEveryPageLater()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, password);
        QFETCH(bool, opens);
        QFETCH(bool, pagesSound);

        const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_'));
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
        out.close();

        DatabaseOpening opening(path, password);
        DatabaseOpening::Tables tables = opening.take();
        QCOMPARE(tables.isOpen(), opens);
        if (!opens) {
            QVERIFY(tables.error.startsWith(path) || tables.error.contains(u"table"_s));
            return;
        }
        QVERIFY(tables.kgt->isOpen() && tables.ydtTG->isOpen() && tables.ydt->isOpen());
        QVERIFY(!opening.pageCheckResult()); // not started yet
        opening.startPageCheck();
        const std::optional<QString> verdict = opening.waitForPageCheck();
        QVERIFY(verdict);
        QCOMPARE(verdict->isEmpty(), pagesSound);
        if (!pagesSound)
            QVERIFY2(verdict->startsWith(path), qPrintable(*verdict));
        // The verdict stays; asking again changes nothing.
        QCOMPARE(opening.pageCheckResult(), verdict);
    }

    void aLaterOpeningReadsTheFileOnlyWhenStarted_data()
    {
        QTest::addColumn<bool>("startFirst"); // start() and ready(), or take() alone
        QTest::newRow("start") << true;
        QTest::newRow("take alone") << false;
    }

    void aLaterOpeningReadsTheFileOnlyWhenStarted()
    {
        QFETCH(bool, startFirst);
        const QString path = m_dir.filePath(u"later-%1.docx"_s.arg(startFirst));
        DatabaseOpening opening(path, dbfixture::Password, DatabaseOpening::Start::Later);
        // Nothing is read yet: the file that appears now is the one opened.
        QVERIFY(!opening.ready());
        QVERIFY(QFile::copy(FixturePath, path));
        if (startFirst) {
            opening.start();
            opening.start(); // once
            QTRY_VERIFY_WITH_TIMEOUT(opening.ready(), 10000);
        }
        const DatabaseOpening::Tables tables = opening.take();
        QVERIFY2(tables.isOpen(), qPrintable(tables.error));
        QVERIFY(tables.kgt->isOpen() && tables.ydtTG->isOpen() && tables.ydt->isOpen());
    }

    void aMissingFileIsReportedWithItsName()
    {
        const QString path = m_dir.filePath(u"nowhere.docx"_s);
        DatabaseOpening opening(path, dbfixture::Password);
        const DatabaseOpening::Tables tables = opening.take();
        QVERIFY(!tables.isOpen());
        QVERIFY(tables.error.contains(path));
        // Taken once only.
        QVERIFY(!opening.take().isOpen());
    }
};

QTEST_GUILESS_MAIN(TestDatabaseOpening)
#include "tst_databaseopening.moc"
