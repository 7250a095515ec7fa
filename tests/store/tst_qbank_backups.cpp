// Runs the built qbank: "backups DATA" lists the progress backups with their
// counts, "restore DATA WHEN" puts a pair back and keeps what it replaced.
#include "QbankRun.h"
#include "TreeHelpers.h"

#include "store/ProgressBackups.h"
#include "store/ProtectedTreeFile.h"
#include "xingce/Settings.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace xc;
using namespace xc::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// The outcome of one qbank process, with standard output already turned into text so tests can
// compare it with string literals.
struct Run
{
    // Stays -1 unless a finished run fills it in.
    int exitCode = -1;
    QString out;
    QString err;
};

// Decodes runQbank's output bytes as UTF-8 and copies the error text across unchanged.
Run qbank(const QStringList& args)
{
    const QbankRun run = runQbank(args);
    return {run.exitCode, QString::fromUtf8(run.out), run.err};
}

// A topic tree of two nodes whose first holds `notDone` not-done numbers, one
// right and two wrong; a favorites tree of the same shape with `favorites` numbers.
QByteArray topicBytes(int notDone)
{
    TopicTree tree;
    TopicNode& node = tree.appendTopLevelNode();
    for (int i = 0; i < notDone; ++i)
        node.NotDoneList().append(QByteArray::number(100 + i));
    node.RightList() = {"4"};
    node.WrongList() = {"5", "6"};
    // Runs only after all three lists are set, so whatever it derives from them sees their final
    // contents.
    node.rebuildListTexts();
    // The empty second node is why every listing reports "2 nodes".
    node.appendChild(std::make_unique<TopicNode>());
    // The topic file is encoded with an empty key, while the favorites file uses
    // settings::favoritesKey(), the key that backups() passes to ProgressBackups.
    return ProtectedTreeFile::encode(tree, QByteArray());
}

QByteArray favoritesBytes(int favorites)
{
    TopicTree tree;
    TopicNode& node = tree.appendTopLevelNode();
    // Favorite numbers start at 200, so favorites 5 adds "200" through "204".
    for (int i = 0; i < favorites; ++i)
        node.FavoriteList().append(QByteArray::number(200 + i));
    node.appendChild(std::make_unique<TopicNode>());
    // This key must match the one given to ProgressBackups in backups(). Otherwise the favorites
    // file and its backups would not load.
    return ProtectedTreeFile::encode(tree, settings::favoritesKey());
}

} // namespace

class TestQbankBackups : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // This is only a path. provision() or the test itself creates the folder, so a test that
    // creates nothing sees it absent.
    QString data() const { return m_dir->filePath(u"data"_s); }
    QString path(const QString& name) const { return data() + u'/' + name; }
    // Builds a fresh ProgressBackups on every call, over the in-use pair in data() and the key the
    // favorites file needs.
    ProgressBackups backups() const
    {
        return ProgressBackups(path(u"tbh.txt"_s), path(u"scj.txt"_s), settings::favoritesKey());
    }

    // Files in use with 3 not done and 1 favorite; two backups before them.
    void provision()
    {
        QVERIFY(QDir().mkpath(data()));
        QVERIFY(writeBytes(path(u"tbh.txt"_s), topicBytes(1)));
        QVERIFY(writeBytes(path(u"scj.txt"_s), favoritesBytes(0)));
        // Each backUp copies the pair in use at that moment, so the older backup keeps 1 not done
        // and 0 favorites, the newer one 2 not done and 5 favorites, and the files left in use
        // hold 3 and 1. The times passed here become the stamps, in yyyyMMdd-hhmmss form, that the
        // tests give as WHEN.
        backups().backUp(QDateTime(QDate(2026, 12, 12), QTime(20, 15, 0)));
        QVERIFY(writeBytes(path(u"tbh.txt"_s), topicBytes(2)));
        QVERIFY(writeBytes(path(u"scj.txt"_s), favoritesBytes(5)));
        backups().backUp(QDateTime(QDate(2026, 12, 13), QTime(8, 0, 0)));
        QVERIFY(writeBytes(path(u"tbh.txt"_s), topicBytes(3)));
        QVERIFY(writeBytes(path(u"scj.txt"_s), favoritesBytes(1)));
    }

    // Takes a sorted snapshot of every file in data() and its backup folder. Each entry is the
    // file's name and its first 8 bytes as 16 hex digits, so a refused restore can be shown to
    // have added, removed or rewritten nothing there. A folder that does not exist simply adds no
    // entries.
    QStringList everyFile() const
    {
        QStringList files;
        for (const QString& folder : {data(), data() + u"/backup"_s}) {
            for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden))
                files << f.fileName() + u' ' + QString::fromLatin1(readBytes(f.filePath()).toHex().left(16));
        }
        files.sort();
        return files;
    }

private slots:
    // QtTest calls init before each test function and each data row, so every run starts with an
    // empty temporary folder.
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }

    void helpListsTheCommands()
    {
        const Run run = qbank({u"--help"_s});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.contains(u"backups DATA"_s));
        QVERIFY(run.out.contains(u"restore DATA WHEN"_s));
        // The help text must also warn the user to close xingce before running these commands.
        QVERIFY(run.out.contains(u"close xingce first"_s));
    }

    void backupsListsTheFilesInUseAndEachTimeNewestFirst()
    {
        provision();
        // The older favorites backup no longer loads.
        const QString old = backups().backupFile(ProgressBackups::File::Favorites, u"20261212-201500"_s);
        QByteArray bytes = readBytes(old);
        // Flipping bit 0x20 of byte 5 damages only the older favorites backup. The listing must
        // still give counts for the topic backup of the same time.
        bytes[5] = char(bytes[5] ^ 0x20);
        QVERIFY(writeBytes(old, bytes));

        const Run run = qbank({u"backups"_s, data()});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        // The in-use pair comes first, then the backups newest first. The empty last element is
        // there because the output ends with a newline.
        QCOMPARE(run.out.split(u'\n'),
                 (QStringList{
                     u"in use                                tbh.txt: 2 nodes, 3 not done, 1 right, 2 wrong; "
                     u"scj.txt: 2 nodes, 1 favorites"_s,
                     u"20261213-080000  2026-12-13 08:00:00  tbh.txt: 2 nodes, 2 not done, 1 right, 2 wrong; "
                     u"scj.txt: 2 nodes, 5 favorites"_s,
                     u"20261212-201500  2026-12-12 20:15:00  tbh.txt: 2 nodes, 1 not done, 1 right, 2 wrong; "
                     u"scj.txt: does not load (Veriy Failed!)"_s,
                     QString()}));
    }

    void backupsWithoutAnySaysSo()
    {
        QVERIFY(QDir().mkpath(data()));
        // No scj.txt and no backups exist, and the listing must still succeed with exit code 0.
        QVERIFY(writeBytes(path(u"tbh.txt"_s), topicBytes(3)));
        const Run run = qbank({u"backups"_s, data()});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains(u"scj.txt: missing"_s), qPrintable(run.out));
        // The path of the backup folder is printed with native separators.
        QVERIFY2(run.out.endsWith(u"No backups in %1.\n"_s.arg(QDir::toNativeSeparators(data() + u"/backup"_s))),
                 qPrintable(run.out));
        QVERIFY(!QFileInfo::exists(data() + u"/backup"_s)); // listing creates nothing
    }

    void restorePutsThePairBackAndKeepsTheFilesItReplaced()
    {
        provision();
        const QByteArray topicInUse = readBytes(path(u"tbh.txt"_s));
        const QByteArray favoritesInUse = readBytes(path(u"scj.txt"_s));
        // One second earlier, because the stamp in a replaced file's name holds only whole seconds
        // and could otherwise compare earlier than the current moment.
        const QDateTime started = QDateTime::currentDateTime().addSecs(-1);

        const Run run = qbank({u"restore"_s, data(), u"20261212-201500"_s});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        // Compares with freshly encoded bytes. This relies on encode giving the same bytes for the
        // same tree and key.
        QCOMPARE(readBytes(path(u"tbh.txt"_s)), topicBytes(1));
        QCOMPARE(readBytes(path(u"scj.txt"_s)), favoritesBytes(0));
        // Sorting by name puts "scj.txt.replaced-…" first and "tbh.txt.replaced-…" second, which
        // the two checks on kept[0] and kept[1] depend on.
        const QStringList kept = QDir(data()).entryList({u"*.replaced-*"_s}, QDir::Files, QDir::Name);
        QCOMPARE(kept.size(), 2);
        QVERIFY(kept[1].startsWith(u"tbh.txt.replaced-"_s));
        QCOMPARE(readBytes(path(kept[1])), topicInUse);
        QCOMPARE(readBytes(path(kept[0])), favoritesInUse);
        // "tbh.txt.replaced-" is 17 characters long, so mid(17) leaves just the time stamp for
        // timeOf.
        QVERIFY(ProgressBackups::timeOf(kept[1].mid(17)) >= started);
        QVERIFY2(run.out.startsWith(u"Restored tbh.txt and scj.txt from the backup of 2026-12-12 20:15:00.\n"_s),
                 qPrintable(run.out));
        QVERIFY2(run.out.contains(QDir::toNativeSeparators(path(kept[1]))), qPrintable(run.out));
        // The backups themselves stay.
        QCOMPARE(backups().list().size(), 2);
    }

    // The rows refer to paths and damage by placeholders. The test function swaps them for real
    // paths in the folder made for that run, after provision(). Exit code 1 means the data was
    // refused; exit code 2 means the command line was.
    void restoreRefusesWithoutChangingAFile_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        const QString data = u"(data)"_s;
        QTest::newRow("no such time") << QStringList{data, u"20261212-201501"_s} << 1
                                      << u"no backup taken at 20261212-201501"_s;
        // Appending a byte to the newest topic backup must give the same "does not load" refusal
        // as damage inside the file.
        QTest::newRow("a backup that does not load") << QStringList{data, u"(damaged)"_s} << 1
                                                     << u"tbh-20261213-080000.txt: does not load (Veriy Failed!)"_s;
        // The newest backup loses its favorites file, so only one half of that pair remains.
        QTest::newRow("half a pair") << QStringList{data, u"(half)"_s} << 1
                                     << u"the backup taken at 20261213-080000 has no scj.txt"_s;
        QTest::newRow("not a time") << QStringList{data, u"yesterday"_s} << 2 << u"WHEN is a time"_s;
        // Day 32 gives no valid time, so the refusal is a usage error, like a word that is not a
        // time.
        QTest::newRow("no such day") << QStringList{data, u"20261232-080000"_s} << 2 << u"WHEN is a time"_s;
        QTest::newRow("an option") << QStringList{data, u"20261213-080000"_s, u"--key=x"_s} << 2
                                   << u"unknown option --key=x"_s;
        QTest::newRow("no time") << QStringList{data} << 2 << u"expected 2 arguments, got 1"_s;
        QTest::newRow("not a folder") << QStringList{u"(missing)"_s, u"20261213-080000"_s} << 1
                                      << u"not a folder"_s;
    }

    void restoreRefusesWithoutChangingAFile()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        provision();
        const QString newest = u"20261213-080000"_s;
        // The loop takes each argument by reference, so placeholders are replaced in place.
        for (QString& arg : args) {
            if (arg == u"(data)"_s)
                arg = data();
            if (arg == u"(missing)"_s)
                arg = data() + u"/missing"_s;
            if (arg == u"(damaged)"_s) {
                const QString copy = backups().backupFile(ProgressBackups::File::Topic, newest);
                QVERIFY(writeBytes(copy, readBytes(copy) + "x"));
                arg = newest;
            }
            if (arg == u"(half)"_s) {
                QVERIFY(QFile::remove(backups().backupFile(ProgressBackups::File::Favorites, newest)));
                arg = newest;
            }
        }
        // The snapshot is taken after any damage is applied, so only the restore's own effect is
        // compared.
        const QStringList before = everyFile();
        const Run run = qbank(QStringList{u"restore"_s} + args);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        // A refusal writes only to standard error.
        QCOMPARE(run.out, QString());
        QCOMPARE(everyFile(), before);
    }
};

QTEST_GUILESS_MAIN(TestQbankBackups)
#include "tst_qbank_backups.moc"
