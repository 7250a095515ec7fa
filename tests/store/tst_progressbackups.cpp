// Backups of the progress files: pairs named after their time, the newest ten
// kept, a failed backup leaving nothing half done, the newest backup that
// loads found, and restores that keep the replaced file beside it.
#include "FailingSaveSteps.h"
#include "TreeHelpers.h"

#include "store/ProgressBackups.h"
#include "store/ProtectedTreeFile.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

using namespace Qt::Literals::StringLiterals;
using namespace xc;
using File = ProgressBackups::File;

namespace {

// Key handed both to writeProgress for the favorites file and to every ProgressBackups built by
// backups(); the topic file is encoded with an empty key instead, so each file loads only with its
// own key.
const QByteArray FavoritesKey = "key";
// Base time for the backups; the tests move it with addDays or addYears, and
// backUp(Noon.addDays(n)) names its pair after the date n days later at twelve o'clock, which is
// what the stamp strings compared below spell out.
const QDateTime Noon(QDate(2026, 12, 13), QTime(12, 0, 0));

// Builds a tree of one top-level node carrying the caption and encodes it under the key, so
// sessions with different captions give different file bytes; that difference is what makes a
// backup count as changed.
QByteArray treeBytes(const QByteArray& caption, const QByteArray& key)
{
    TopicTree tree;
    tree.appendTopLevelNode().setCaption(caption);
    return ProtectedTreeFile::encode(tree, key);
}

// Flips one bit of the middle byte, so the result keeps its length but fails the encoded file's
// checks; for a 17-byte input, byte 8 changes. The argument is taken by value, so the caller's
// bytes stay as they were. Expects non-empty bytes.
QByteArray damaged(QByteArray bytes)
{
    bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x20);
    return bytes;
}

// Opens of every path holding `part` fail: one file of several can fail.
class FailingOpenOf : public SaveSteps
{
public:
    explicit FailingOpenOf(QByteArray part)
        : m_part(std::move(part))
    {
    }
    // Paths without the part go on to the normal open; a matching path fails as the system call
    // would, returning -1 with errno set to ENOSPC, which is why the tests expect "No space left
    // on device" in the messages.
    int open(const QByteArray& path) override
    {
        if (!path.contains(m_part))
            return SaveSteps::open(path);
        errno = ENOSPC;
        return -1;
    }

private:
    // Searched for anywhere in the path, so "scj-" hits only the backup copies of the favorites
    // file and "/.scj.txt.saving-" only the hidden saving files of scj.txt.
    QByteArray m_part;
};

} // namespace

// Each test runs in a fresh temporary folder holding both progress files as session "0" left them;
// the backups go into its backup subfolder, and every check reads the disk directly.
class TestProgressBackups : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QString path(const QString& name) const { return m_dir->filePath(name); }
    QString topicFile() const { return path(u"tbh.txt"_s); }
    QString favoritesFile() const { return path(u"scj.txt"_s); }
    // A new ProgressBackups for every call, built from the two paths and the key, so one call sees
    // only what earlier calls left on disk.
    ProgressBackups backups() const { return ProgressBackups(topicFile(), favoritesFile(), FavoritesKey); }

    // The progress files as a session leaves them: `caption` names the session.
    void writeProgress(const QByteArray& caption)
    {
        // Topic file without a key, favorites file under FavoritesKey; both captions carry the
        // session name, so files of different sessions never match byte for byte.
        QVERIFY(test::writeBytes(topicFile(), treeBytes("topic " + caption, QByteArray())));
        QVERIFY(test::writeBytes(favoritesFile(), treeBytes("favorites " + caption, FavoritesKey)));
    }

    // Stamps in the order list() gives them; the tests compare this with lists built by prepend,
    // so list() is expected newest first.
    QStringList stamps() const
    {
        QStringList s;
        for (const ProgressBackups::Backup& b : backups().list())
            s << b.stamp;
        return s;
    }

    // Lists only the folder's own entries, hidden files and subfolders included, sorted by name; a
    // leftover temporary or half-written file therefore shows up when a listing from before is
    // compared with one from after.
    QStringList everyFileUnder(const QString& folder) const
    {
        QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot);
        files.sort();
        return files;
    }

private slots:
    // The previous test's folder is removed when the unique_ptr takes the new one, so no backup
    // carries over from one test to the next.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        writeProgress("0");
    }

    // Rows pair a stamp with the local time it names; an invalid QDateTime marks text that timeOf
    // must refuse, such as an impossible day, month 13, hour 24, a wrong separator, a sign, or a
    // length other than fifteen characters.
    void stampsNameTheLocalTimeToTheSecond_data()
    {
        QTest::addColumn<QString>("stamp");
        QTest::addColumn<QDateTime>("time"); // invalid: not a stamp
        QTest::newRow("a stamp") << u"20261213-153000"_s << QDateTime(QDate(2026, 12, 13), QTime(15, 30, 0));
        QTest::newRow("last second of a year") << u"20261231-235959"_s
                                               << QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59));
        QTest::newRow("leap day") << u"20280229-000000"_s << QDateTime(QDate(2028, 2, 29), QTime(0, 0, 0));
        QTest::newRow("no such day") << u"20270229-000000"_s << QDateTime();
        QTest::newRow("month 13") << u"20261313-153000"_s << QDateTime();
        QTest::newRow("hour 24") << u"20261213-240000"_s << QDateTime();
        QTest::newRow("underscore") << u"20261213_153000"_s << QDateTime();
        QTest::newRow("sign inside") << u"2026121+-153000"_s << QDateTime();
        QTest::newRow("short") << u"20261213-15300"_s << QDateTime();
        QTest::newRow("long") << u"20261213-1530000"_s << QDateTime();
        QTest::newRow("empty") << QString() << QDateTime();
    }

    // Every row checks timeOf; only rows with a valid time also check that stampOf gives the same
    // text back, so the two conversions undo each other.
    void stampsNameTheLocalTimeToTheSecond()
    {
        QFETCH(QString, stamp);
        QFETCH(QDateTime, time);
        QCOMPARE(ProgressBackups::timeOf(stamp), time);
        if (time.isValid())
            QCOMPARE(ProgressBackups::stampOf(time), stamp);
    }

    void aBackupIsAPairOfTheFilesAsTheyAreNamedAfterItsTime()
    {
        // Both files are read before the backup so that the copies can be compared with them byte
        // for byte.
        const QByteArray topic = test::readBytes(topicFile());
        const QByteArray favorites = test::readBytes(favoritesFile());
        const QString stamp = backups().backUp(Noon);
        // The stamp spells out the date and the time to the second, and each copy is named after
        // its file's base name, a dash, that stamp and the .txt suffix.
        QCOMPARE(stamp, u"20261213-120000"_s);
        QCOMPARE(test::readBytes(path(u"backup/tbh-20261213-120000.txt"_s)), topic);
        QCOMPARE(test::readBytes(path(u"backup/scj-20261213-120000.txt"_s)), favorites);
        // Exactly the two copies and nothing else, so a backup that succeeds leaves no temporary
        // file behind.
        QCOMPARE(everyFileUnder(path(u"backup"_s)),
                 (QStringList{u"scj-20261213-120000.txt"_s, u"tbh-20261213-120000.txt"_s}));
        const QList<ProgressBackups::Backup> list = backups().list();
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.first().time, Noon);
        QCOMPARE(list.first().topicFile, path(u"backup/tbh-20261213-120000.txt"_s));
        QCOMPARE(list.first().favoritesFile, path(u"backup/scj-20261213-120000.txt"_s));
    }

    void theEleventhBackupRemovesTheOldestAndNothingElse()
    {
        // The folder is made first so that the foreign files are in place before the first backup.
        QVERIFY(QDir().mkpath(path(u"backup"_s)));
        // Files of other names, and one like ours but of a day that does not exist.
        const QStringList foreign{u"notes.txt"_s, u"tbh-20261213-120000.txt.bak"_s, u"tbh-20260230-120000.txt"_s,
                                  u"tbh-20261213-1200.txt"_s, u"abc-20251213-120000.txt"_s};
        for (const QString& name : foreign)
            QVERIFY(test::writeBytes(path(u"backup/"_s + name), "mine"));

        QStringList made;
        // Ten sessions on ten days in turn, each with new content so that none is skipped as
        // unchanged; prepend keeps made newest first, like stamps().
        for (int exit = 1; exit <= 10; ++exit) {
            writeProgress(QByteArray::number(exit));
            made.prepend(backups().backUp(Noon.addDays(exit)));
        }
        QCOMPARE(stamps(), made);
        // The topic copy of the oldest pair, the first session's, kept to show later that this is
        // the pair that went.
        const QByteArray oldest = test::readBytes(backups().list().last().topicFile);

        writeProgress("11");
        // The eleventh backup takes the count past KeptPairs, so exactly one pair must go.
        made.prepend(backups().backUp(Noon.addDays(11)));
        // made now holds eleven stamps, newest first; its first KeptPairs are the pairs that must
        // remain.
        QCOMPARE(stamps(), made.first(ProgressBackups::KeptPairs));
        QCOMPARE(stamps().last(), u"20261215-120000"_s); // the first exit's went
        // Both halves of the first session's pair, taken at Noon plus one day, are gone.
        QVERIFY(!QFileInfo::exists(path(u"backup/tbh-20261214-120000.txt"_s)));
        QVERIFY(!QFileInfo::exists(path(u"backup/scj-20261214-120000.txt"_s)));
        // The newest holds the files as the eleventh backup found them.
        QCOMPARE(test::readBytes(backups().list().first().topicFile), test::readBytes(topicFile()));
        QVERIFY(test::readBytes(backups().list().last().topicFile) != oldest);
        for (const QString& name : foreign)
            QCOMPARE(test::readBytes(path(u"backup/"_s + name)), QByteArray("mine"));
        // With ten pairs kept, 2 × 10 copies plus the 5 foreign names make 25 entries, so nothing
        // else was removed or added.
        QCOMPARE(everyFileUnder(path(u"backup"_s)).size(), 2 * ProgressBackups::KeptPairs + foreign.size());
    }

    // A second backup at the same time moves on one second; the file put by hand at the following
    // second claims that second too, so the third backup lands two seconds further and the
    // hand-made file keeps its content.
    void aTimeTakenAlreadyGivesTheNextFreeSecond()
    {
        QCOMPARE(backups().backUp(Noon), u"20261213-120000"_s);
        // New content so that this backup is not skipped as unchanged; writeProgress("2") below
        // does the same for the third.
        writeProgress("1");
        QCOMPARE(backups().backUp(Noon), u"20261213-120001"_s);
        // Half a pair left by hand also takes its time.
        QVERIFY(test::writeBytes(path(u"backup/scj-20261213-120002.txt"_s), "kept by hand"));
        writeProgress("2");
        QCOMPARE(backups().backUp(Noon), u"20261213-120003"_s);
        QCOMPARE(test::readBytes(path(u"backup/scj-20261213-120002.txt"_s)), QByteArray("kept by hand"));
    }

    // Ten backups are taken four years ahead; the eleventh, at Noon, is older by its stamp than
    // all of them, yet pruning keeps it and drops the oldest of the earlier ten.
    void theNewPairStaysWhenTheClockWasSetBack()
    {
        for (int i = 0; i < ProgressBackups::KeptPairs; ++i) {
            writeProgress(QByteArray::number(i + 1));
            backups().backUp(Noon.addYears(4).addDays(i));
        }
        writeProgress("set back");
        const QString stamp = backups().backUp(Noon);
        QCOMPARE(stamps().size(), ProgressBackups::KeptPairs);
        QVERIFY(stamps().contains(stamp));
        QVERIFY(!stamps().contains(ProgressBackups::stampOf(Noon.addYears(4)))); // the oldest of the others went
    }

    // Each row names the save step that FailingSaveSteps makes fail and the errno it reports; the
    // disk-full row fails through a short write and reports errno 0.
    void aFailingBackupLeavesNoPartOfItsPair_data()
    {
        using Step = FailingSaveSteps::Step;
        QTest::addColumn<Step>("step");
        QTest::addColumn<int>("error");
        QTest::newRow("read-only") << Step::Open << EROFS;
        QTest::newRow("disk full") << Step::ShortWrite << 0;
        QTest::newRow("write fails") << Step::Write << EIO;
        QTest::newRow("sync fails") << Step::Sync << EIO;
        QTest::newRow("close fails") << Step::Close << EDQUOT;
        QTest::newRow("rename fails") << Step::Rename << EBUSY;
        QTest::newRow("folder sync fails") << Step::SyncFolder << EIO;
    }

    void aFailingBackupLeavesNoPartOfItsPair()
    {
        QFETCH(FailingSaveSteps::Step, step);
        QFETCH(int, error);
        // One good backup first, so the folder already exists and holds a pair that the failed
        // attempt must leave alone.
        backups().backUp(Noon);
        const QStringList before = everyFileUnder(path(u"backup"_s));
        // New content so that the next backup is really attempted instead of being skipped as
        // unchanged.
        writeProgress("1");

        FailingSaveSteps failing(step, error);
        QString message;
        {
            // The failing steps apply only inside these braces, so the listing below runs without
            // them.
            ScopedSaveSteps scope(&failing);
            message = test::failureOf([&] { backups().backUp(Noon.addDays(1)); });
        }
        // The message names the topic copy of the later pair followed by the error, so the topic
        // file is copied first.
        QVERIFY2(message.contains(u"backup/tbh-20261214-120000.txt: "_s), qPrintable(message));
        // The folder is exactly as before: no copy and no temporary file, hidden ones included.
        QCOMPARE(everyFileUnder(path(u"backup"_s)), before);
    }

    void anUnchangedPairIsNotBackedUpAgain()
    {
        // Opening and closing without work must not push older states out.
        const QString first = backups().backUp(Noon);
        // Nothing changed since the first backup, so backUp returns that backup's stamp and writes
        // no new pair, whatever the new time.
        QCOMPARE(backups().backUp(Noon.addDays(1)), first);
        QCOMPARE(stamps(), QStringList{first});
        // One file changed is a new pair.
        QVERIFY(test::writeBytes(favoritesFile(), treeBytes("favorites changed", FavoritesKey)));
        // A change in only one of the two files makes a new pair, stamped from the time passed,
        // Noon plus two days.
        QCOMPARE(backups().backUp(Noon.addDays(2)), u"20261215-120000"_s);
        QCOMPARE(stamps().size(), 2);
    }

    // Only the favorites copy fails to open; the topic copy, written first, must be removed again,
    // so the folder ends up empty.
    void aPairWhoseSecondFileFailsIsRemovedWhole()
    {
        FailingOpenOf failing("scj-");
        QString message;
        {
            ScopedSaveSteps scope(&failing);
            message = test::failureOf([&] { backups().backUp(Noon); });
        }
        QVERIFY2(message.contains(u"scj-20261213-120000.txt: No space left on device"_s), qPrintable(message));
        QCOMPARE(everyFileUnder(path(u"backup"_s)), QStringList());
    }

    void aFileThatDoesNotLoadIsNotBackedUp_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("tbh.txt") << u"tbh.txt"_s;
        QTest::newRow("scj.txt") << u"scj.txt"_s;
    }

    // After one good backup, the named file is damaged in place; the next backup refuses, naming
    // the file and the decode failure, and the list still holds only the first stamp.
    void aFileThatDoesNotLoadIsNotBackedUp()
    {
        QFETCH(QString, file);
        backups().backUp(Noon);
        QVERIFY(test::writeBytes(path(file), damaged(test::readBytes(path(file)))));
        const QString message = test::failureOf([&] { backups().backUp(Noon.addDays(1)); });
        QVERIFY2(message.contains(file + u": does not load (Veriy Failed!)"_s), qPrintable(message));
        QCOMPARE(stamps(), QStringList{u"20261213-120000"_s});
    }

    // newestLoadable looks at each file's copies on their own and returns the newest one that
    // decodes with that file's key, or no value.
    void theNewestBackupThatLoadsIsFoundForEachFile()
    {
        QCOMPARE(backups().newestLoadable(File::Topic).has_value(), false); // no folder yet
        for (int day = 1; day <= 3; ++day) {
            writeProgress(QByteArray::number(day));
            // Three pairs, at Noon plus one, two and three days.
            backups().backUp(Noon.addDays(day));
        }
        // The newest topic tree backup is damaged; the newest favorites backup
        // was written with another key (the topic tree's).
        const QString newest = u"20261216-120000"_s;
        const ProgressBackups b = backups();
        QVERIFY(test::writeBytes(b.backupFile(File::Topic, newest),
                                 damaged(test::readBytes(b.backupFile(File::Topic, newest)))));
        QVERIFY(test::writeBytes(b.backupFile(File::Favorites, newest), treeBytes("favorites 3", QByteArray())));
        // Both fall back to the pair of the day before: a damaged copy and a copy under the wrong
        // key are skipped alike.
        QCOMPARE(b.newestLoadable(File::Topic)->stamp, u"20261215-120000"_s);
        QCOMPARE(b.newestLoadable(File::Favorites)->stamp, u"20261215-120000"_s);

        // A lone topic tree file is a backup of that file.
        QVERIFY(QFile::remove(b.backupFile(File::Favorites, u"20261215-120000"_s)));
        QCOMPARE(b.newestLoadable(File::Topic)->stamp, u"20261215-120000"_s);
        // With the favorites copy of that pair gone, the favorites search drops to the pair
        // before, while the lone topic copy still counts.
        QCOMPARE(b.newestLoadable(File::Favorites)->stamp, u"20261214-120000"_s);

        // Overwriting the two older topic copies, the newest being damaged already, leaves no
        // topic copy that decodes, so the result is empty.
        for (const QString& stamp : {u"20261214-120000"_s, u"20261215-120000"_s})
            QVERIFY(test::writeBytes(b.backupFile(File::Topic, stamp), "not a tree file"));
        QCOMPARE(b.newestLoadable(File::Topic).has_value(), false);
    }

    void aRestoreKeepsTheDamagedFileBesideItAndPutsTheBackupInPlace()
    {
        const QByteArray good = test::readBytes(topicFile());
        const QString stamp = backups().backUp(Noon);
        const QByteArray bad = damaged(good);
        QVERIFY(test::writeBytes(topicFile(), bad));
        const QByteArray favorites = test::readBytes(favoritesFile());

        const QDateTime later = Noon.addDays(1);
        // The replaced file goes beside the original, named after it with a dot, the marker, a
        // dash and the stamp of the time given, here Noon plus one day; the backup's bytes then
        // take its place.
        const QString aside = backups().restore(File::Topic, stamp, ProgressBackups::DamagedMarker, later);
        QCOMPARE(aside, path(u"tbh.txt.damaged-20261214-120000"_s));
        QCOMPARE(test::readBytes(topicFile()), good);
        QCOMPARE(test::readBytes(aside), bad);
        // Restoring one file leaves the other progress file untouched.
        QCOMPARE(test::readBytes(favoritesFile()), favorites);

        // Again in the same second: the first kept file stays as it is.
        QVERIFY(test::writeBytes(topicFile(), "damaged again"));
        // The same time again: that aside name is taken, so the next second is used, as for
        // backups.
        const QString second = backups().restore(File::Topic, stamp, ProgressBackups::DamagedMarker, later);
        QCOMPARE(second, path(u"tbh.txt.damaged-20261214-120001"_s));
        QCOMPARE(test::readBytes(second), QByteArray("damaged again"));
        QCOMPARE(test::readBytes(aside), bad);
        QCOMPARE(test::readBytes(topicFile()), good);
        // The backup itself is still there.
        QCOMPARE(stamps(), QStringList{stamp});
    }

    void aMissingFileIsRestoredWithNothingToKeep()
    {
        const QByteArray good = test::readBytes(favoritesFile());
        const QString stamp = backups().backUp(Noon);
        QVERIFY(QFile::remove(favoritesFile()));
        // The favorites file is missing, so there is nothing to set aside and restore returns an
        // empty string, while the backup is still put in place.
        QCOMPARE(backups().restore(File::Favorites, stamp, ProgressBackups::DamagedMarker, Noon), QString());
        QCOMPARE(test::readBytes(favoritesFile()), good);
    }

    // Each row names how the restore is made to fail and a piece of the message expected; "disk
    // full" fails the hidden saving file for tbh.txt, "aside fails" the file that would keep the
    // old one.
    void aRestoreThatCannotBeDoneChangesNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("message");
        QTest::newRow("no such time") << u"unknown stamp"_s << u"no backup of tbh.txt taken at 20991213-120000"_s;
        QTest::newRow("backup damaged") << u"damaged backup"_s << u"does not load (Veriy Failed!)"_s;
        QTest::newRow("disk full") << u"disk full"_s << u"tbh.txt: No space left on device"_s;
        QTest::newRow("no room to keep the file") << u"aside fails"_s << u"No space left on device"_s;
    }

    void aRestoreThatCannotBeDoneChangesNothing()
    {
        QFETCH(QString, how);
        QFETCH(QString, message);
        // The stamp of the one good backup; the unknown-stamp row swaps it for one that no backup
        // has.
        QString stamp = backups().backUp(Noon);
        if (how == u"unknown stamp"_s)
            stamp = u"20991213-120000"_s;
        if (how == u"damaged backup"_s) {
            const QString copy = backups().backupFile(File::Topic, stamp);
            QVERIFY(test::writeBytes(copy, damaged(test::readBytes(copy))));
        }
        // The file that the restore would replace, different from the backup.
        QVERIFY(test::writeBytes(topicFile(), "damaged"));
        // The progress folder's own entries after all setup, so any aside or temporary file left
        // by the failed restore would show.
        const QStringList before = everyFileUnder(m_dir->path());

        // Opens fail for paths holding the part chosen per row; "(none)" is in no path here, so
        // the other two rows fail for their own reasons.
        FailingOpenOf failing(how == u"disk full"_s ? QByteArray("/.tbh.txt.saving-")
                              : how == u"aside fails"_s ? QByteArray("damaged-") : QByteArray("(none)"));
        QString failure;
        {
            ScopedSaveSteps scope(&failing);
            failure = test::failureOf(
                [&] { backups().restore(File::Topic, stamp, ProgressBackups::DamagedMarker, Noon); });
        }
        QVERIFY2(failure.contains(message), qPrintable(failure));
        // tbh.txt keeps its damaged content in every row.
        QCOMPARE(test::readBytes(topicFile()), QByteArray("damaged"));
        QCOMPARE(everyFileUnder(m_dir->path()), before);
    }

    void aPairIsRestoredWholeOrNotAtAll()
    {
        // Session "old" is backed up and session "new" written over it, so a restore changes both
        // files.
        writeProgress("old");
        const QByteArray oldTopic = test::readBytes(topicFile());
        const QByteArray oldFavorites = test::readBytes(favoritesFile());
        const QString stamp = backups().backUp(Noon);
        writeProgress("new");
        const QByteArray newTopic = test::readBytes(topicFile());
        const QByteArray newFavorites = test::readBytes(favoritesFile());
        const QStringList before = everyFileUnder(m_dir->path());

        // The favorites file cannot be written: the topic tree file goes back.
        FailingOpenOf failing("/.scj.txt.saving-");
        QString failure;
        {
            ScopedSaveSteps scope(&failing);
            failure = test::failureOf(
                [&] { backups().restorePair(stamp, ProgressBackups::ReplacedMarker, Noon.addDays(1)); });
        }
        // The message names the favorites failure and says that the topic file was put back.
        QVERIFY2(failure.contains(u"scj.txt: No space left on device"_s), qPrintable(failure));
        QVERIFY2(failure.contains(u"was put back"_s), qPrintable(failure));
        QCOMPARE(test::readBytes(topicFile()), newTopic);
        QCOMPARE(test::readBytes(favoritesFile()), newFavorites);
        // No aside or temporary file stays behind.
        QCOMPARE(everyFileUnder(m_dir->path()), before);

        // Without the failing steps, the same call succeeds and returns the aside paths, topic
        // first, with the replaced marker and the stamp of Noon plus one day.
        const QStringList kept = backups().restorePair(stamp, ProgressBackups::ReplacedMarker, Noon.addDays(1));
        QCOMPARE(kept, (QStringList{path(u"tbh.txt.replaced-20261214-120000"_s),
                                    path(u"scj.txt.replaced-20261214-120000"_s)}));
        QCOMPARE(test::readBytes(topicFile()), oldTopic);
        QCOMPARE(test::readBytes(favoritesFile()), oldFavorites);
        QCOMPARE(test::readBytes(kept[0]), newTopic);
        QCOMPARE(test::readBytes(kept[1]), newFavorites);
    }

    void aPairWithAFileThatDoesNotLoadIsNotRestored()
    {
        // Session "0" is backed up and session "new" written, so a restore would change the files.
        const QString stamp = backups().backUp(Noon);
        writeProgress("new");
        const QStringList before = everyFileUnder(m_dir->path());
        const QString copy = backups().backupFile(File::Favorites, stamp);
        // A damaged favorites copy makes the whole pair refused before anything is replaced, the
        // topic file included.
        QVERIFY(test::writeBytes(copy, damaged(test::readBytes(copy))));
        const QString failure =
            test::failureOf([&] { backups().restorePair(stamp, ProgressBackups::ReplacedMarker, Noon); });
        QVERIFY2(failure.contains(u"does not load"_s), qPrintable(failure));
        QCOMPARE(everyFileUnder(m_dir->path()), before);
        // Compared with a fresh encoding of the same tree, which works because encoding one tree
        // twice gives the same bytes.
        QCOMPARE(test::readBytes(topicFile()), treeBytes("topic new", QByteArray()));
    }
};

QTEST_GUILESS_MAIN(TestProgressBackups)
#include "tst_progressbackups.moc"
