// Progress backups on the real program: each confirmed exit keeps the files it
// replaces in data/backup (the newest ten pairs), a failed backup never stops
// the saving, and a damaged tree file with a backup that loads asks whether to
// restore it. Run with the real event loop, the real message boxes and the
// real end path of main(), the data folder hashed before and after.
#include "BoxAnswerer.h"
#include "DataFolder.h"
#include "ProgramRun.h"
#include "store/FailingSaveSteps.h"

#include "app/Fonts.h"
#include "app/SingleInstance.h"
#include "common/ErrorGuard.h"
#include "common/Failure.h"
#include "common/Gbk.h"
#include "store/ProgressBackups.h"
#include "store/ProtectedTreeFile.h"
#include "xingce/Settings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

using namespace Qt::Literals::StringLiterals;
using File = xc::ProgressBackups::File;

namespace {

// Caption of the node whose right, wrong and favorite lists the tests change and then read back.
const QString Topic = u"数字推理"_s;
// The stamp the backup gets and the time shown in the restore question both come from this value.
const QDateTime BackupTime(QDate(2001, 6, 1), QTime(15, 30, 0)); // before any run of the tests

QString builtDatabase()
{
    return QStringLiteral(XINGCE_BINARY_DIR "/bin/data/gwygk.docx");
}

// Only the favorites file is keyed, so the loader message for a damaged file is rebuilt with the
// key the program uses for it.
QByteArray keyOf(const QString& file)
{
    return file == u"scj.txt"_s ? xc::settings::favoritesKey() : QByteArray();
}

// First node in absolute order whose GBK caption decodes to the text; nullptr when none does.
xc::TopicNode* nodeOf(xc::TopicTree& tree, const QString& caption)
{
    xc::TopicNode* found = nullptr;
    tree.forEachNode([&](xc::TopicNode& n) {
        if (!found && xc::gbk::decode(n.Caption()) == caption)
            found = &n;
    });
    return found;
}

// The topic's right and wrong lists and its favorites, as "right|wrong|favorites".
QString listsIn(xc::TopicTree& topic, const xc::TopicTree& favorites)
{
    xc::TopicNode* node = nodeOf(topic, Topic);
    // The favorites node sharing the topic node's absolute index is the one holding that topic's
    // favorites.
    const xc::TopicNode* favorite = favorites.nodeAt(topic.absoluteIndexOf(node));
    return QStringList{QString::fromLatin1(node->RightList().join(',')), QString::fromLatin1(node->WrongList().join(',')),
                       QString::fromLatin1(favorite->FavoriteList().join(','))}
        .join(u'|');
}

// The same in the files' bytes.
QString listsIn(const QByteArray& topicBytes, const QByteArray& favoritesBytes)
{
    xc::TopicTree topic, favorites;
    xc::ProtectedTreeFile::decode(topic, topicBytes, QByteArray());
    xc::ProtectedTreeFile::decode(favorites, favoritesBytes, xc::settings::favoritesKey());
    // A decode leaves RightList and WrongList empty, so they are filled from the stored texts
    // here; FavoriteList needs no step since it is the node's Lines.
    topic.forEachNode([](xc::TopicNode& n) { n.fillListsFromTexts(); });
    return listsIn(topic, favorites);
}

// A session's work, then the close.
void answerRightAndClose(TForm1& form)
{
    xc::TopicNode* node = nodeOf(form.topicTree(), Topic);
    node->RightList() = {"30105"};
    // Rebuilds the stored list texts from the list just set, so the node carries the same progress
    // in both forms when the exit saves it.
    node->rebuildListTexts();
    // Closing asks the exit question; the test's script answers it.
    form.close();
}

QByteArray hashOf(const QByteArray& bytes)
{
    // Same SHA-256 hex form as snapshotFolder's digests, so a file's bytes can be compared with a
    // snapshot entry.
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

} // namespace

// Each test function gets its own data folder and single-instance key from init, all under one
// temporary folder.
class TestBackups : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_data;
    QString m_key;

    QString path(const QString& name) const { return m_data + u'/' + name; }
    // A new ProgressBackups on this test's two tree files on each call; list() gives the newest
    // backup first.
    xc::ProgressBackups backups() const
    {
        return xc::ProgressBackups(path(u"tbh.txt"_s), path(u"scj.txt"_s), xc::settings::favoritesKey());
    }
    QStringList stamps() const
    {
        QStringList s;
        for (const auto& b : backups().list())
            s << b.stamp;
        return s;
    }

    RunResult run(BoxAnswerer& boxes, const std::function<void(TForm1&)>& whileRunning = {})
    {
        return runProgram(m_data, m_key, boxes, whileRunning);
    }

    // A data folder as the program leaves it: database and both tree files.
    void provision()
    {
        QVERIFY(QDir().mkpath(m_data));
        QVERIFY(QFile::copy(builtDatabase(), path(u"gwygk.docx"_s)));
        writeFreshTrees();
    }

    // The tree files as the first start writes them.
    void writeFreshTrees()
    {
        // The bundled resources are the tree files a first start writes: the topic tree unkeyed,
        // the favorites tree keyed.
        QVERIFY(writeFile(path(u"tbh.txt"_s), readFile(u":/FILE1/SRC1"_s)));
        QVERIFY(writeFile(path(u"scj.txt"_s), readFile(u":/FILE2/SRC2"_s)));
    }

    // A backup taken at BackupTime of a session that had done some work
    // (30101 right, 30102 wrong, 30107 a favorite); the files themselves are
    // left as a fresh start writes them.
    void provisionWithBackup()
    {
        provision();
        xc::TopicTree topic, favorites;
        // The trees are loaded, changed and saved so that the backup taken next holds progress the
        // fresh files lack.
        xc::ProtectedTreeFile::LoadFromProtectedFile(topic, path(u"tbh.txt"_s), QByteArray());
        xc::ProtectedTreeFile::LoadFromProtectedFile(favorites, path(u"scj.txt"_s), xc::settings::favoritesKey());
        xc::TopicNode* node = nodeOf(topic, Topic);
        node->RightList() = {"30101"};
        node->WrongList() = {"30102"};
        node->rebuildListTexts();
        favorites.nodeAt(topic.absoluteIndexOf(node))->FavoriteList().append("30107");
        xc::ProtectedTreeFile::SaveToProtectedFile(topic, path(u"tbh.txt"_s), QByteArray());
        xc::ProtectedTreeFile::SaveToProtectedFile(favorites, path(u"scj.txt"_s), xc::settings::favoritesKey());
        QCOMPARE(backups().backUp(BackupTime), u"20010601-153000"_s);
        // The working files go back to fresh, so a restore is seen only through the lists of the
        // restored file.
        writeFreshTrees();
    }

    // The file made unreadable by one flipped byte; returns its new bytes.
    QByteArray damage(const QString& file)
    {
        // One changed bit is enough for the loader to reject the file, which every damaged-file
        // test relies on.
        const QByteArray bytes = flipped(readFile(path(file)), 40);
        writeFile(path(file), bytes);
        return bytes;
    }

private slots:
    void initTestCase() { installFontSubstitutions(); }

    void init()
    {
        QVERIFY(m_dir.isValid());
        // A fresh folder per test keeps one test's backups and kept damaged files out of the next.
        m_data = m_dir.path() + u"/data-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
        // A fresh key keeps each run from seeing another test's copy as already running.
        m_key = u"xingce-test-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
    }

    void theEleventhExitRemovesTheOldestBackup()
    {
        provision();
        // Ten exits long ago.
        // Ten exits long ago, each with other progress (an unchanged pair is
        // not backed up twice).
        const QDateTime longAgo(QDate(2001, 1, 1), QTime(15, 30, 0));
        // The provisioned topic file, kept to be written back after the ten backups.
        const QByteArray today = readFile(path(u"tbh.txt"_s));
        for (int day = 0; day < xc::ProgressBackups::KeptPairs; ++day) {
            xc::TopicTree tree;
            xc::ProtectedTreeFile::decode(tree, today, QByteArray());
            // A distinct caption on each day makes every pair differ from the one before, so each
            // backUp call keeps a new pair.
            tree.firstNode()->setCaption("day " + QByteArray::number(day));
            QVERIFY(writeFile(path(u"tbh.txt"_s), xc::ProtectedTreeFile::encode(tree, QByteArray())));
            backups().backUp(longAgo.addDays(day));
        }
        QVERIFY(writeFile(path(u"tbh.txt"_s), today));
        const QByteArray topicBefore = readFile(path(u"tbh.txt"_s));
        const QByteArray favoritesBefore = readFile(path(u"scj.txt"_s));

        BoxAnswerer boxes;
        xc::ScopedDialogs scope(&boxes);
        // The only question this run asks is the exit question; Yes confirms it.
        boxes.answerNext(QMessageBox::Yes);
        // Backup times carry whole seconds only, so a backup taken in this same second may read
        // earlier than now; one second back keeps the comparison fair.
        const QDateTime started = QDateTime::currentDateTime().addSecs(-1);
        const RunResult result = run(boxes, answerRightAndClose);
        QVERIFY(!result.hung);
        QCOMPARE(result.code, 0);
        QCOMPARE(boxes.texts(), QStringList{u"您确定要退出吗？"_s});
        QVERIFY(boxes.allAnswered());

        const QList<xc::ProgressBackups::Backup> list = backups().list();
        // Eleven backups existed for a moment; keeping ten removes the first day's pair, leaving
        // the second day's as the oldest.
        QCOMPARE(list.size(), xc::ProgressBackups::KeptPairs);
        QVERIFY(!stamps().contains(u"20010101-153000"_s)); // the oldest went
        QCOMPARE(stamps().last(), u"20010102-153000"_s);
        // The newest pair is the files as this exit found them, named after its time.
        QVERIFY2(list.first().time >= started, qPrintable(list.first().stamp));
        // The backup holds the files as they were before the exit, not the trees it then writes.
        QCOMPARE(readFile(list.first().topicFile), topicBefore);
        QCOMPARE(readFile(list.first().favoritesFile), favoritesBefore);
        // And then the trees were written.
        QCOMPARE(listsIn(readFile(path(u"tbh.txt"_s)), readFile(path(u"scj.txt"_s))), u"30105||"_s);
    }

    void aFailedBackupIsToldAndTheProgressIsStillSaved()
    {
        provision();
        // A file where the backup folder should be.
        QVERIFY(writeFile(path(u"backup"_s), "not a folder"));
        BoxAnswerer boxes;
        xc::ScopedDialogs scope(&boxes);
        boxes.answerNext(QMessageBox::Yes);
        const RunResult result = run(boxes, answerRightAndClose);
        QVERIFY(!result.hung);
        QCOMPARE(result.code, 0);
        QVERIFY(!result.windowLeft);
        // The exit question, then the notice of the failed backup.
        QCOMPARE(boxes.boxes().size(), 2);
        const xc::MessageBoxRequest& told = boxes.boxes().at(1).request;
        QVERIFY2(told.text.startsWith(u"备份进度文件失败："_s) && told.text.contains(u"backup"_s),
                 qPrintable(told.text));
        QCOMPARE(told.caption, u"系统提示"_s);
        QCOMPARE(told.icon, xc::MessageIcon::Information);
        QCOMPARE(told.buttons, xc::MessageButtons::Ok);
        QVERIFY(boxes.allAnswered());
        QCOMPARE(listsIn(readFile(path(u"tbh.txt"_s)), readFile(path(u"scj.txt"_s))), u"30105||"_s);
        // The failed backup leaves the file in its way as it was.
        QCOMPARE(readFile(path(u"backup"_s)), QByteArray("not a folder"));
    }

    void aDamagedFileWithABackupIsRestoredOnYes_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("tbh.txt") << u"tbh.txt"_s;
        QTest::newRow("scj.txt") << u"scj.txt"_s;
    }

    void aDamagedFileWithABackupIsRestoredOnYes()
    {
        QFETCH(QString, file);
        provisionWithBackup();
        // Provisioning makes exactly one backup, so the first in the list is it; its copy of the
        // file about to be damaged is read before damage.
        const QByteArray backup = readFile(backups().list().first().file(file == u"tbh.txt"_s ? File::Topic : File::Favorites));
        const QByteArray damaged = damage(file);
        const QString other = file == u"tbh.txt"_s ? u"scj.txt"_s : u"tbh.txt"_s;
        const QByteArray otherBytes = readFile(path(other));
        // Taken after the damage, so the only changes a run may make are measured against the
        // damaged folder.
        const auto before = snapshotFolder(m_data);

        BoxAnswerer boxes;
        xc::ScopedDialogs scope(&boxes);
        boxes.answerNext(QMessageBox::Yes); // restore
        boxes.answerNext(QMessageBox::Yes); // exit
        QString listsWhileRunning;
        QMap<QString, QByteArray> filesWhileRunning;
        const RunResult result = run(boxes, [&](TForm1& form) {
            // Runs once the loop is running, after start-up has loaded or restored, and before the
            // close saves anything.
            listsWhileRunning = listsIn(form.topicTree(), form.favoritesTree());
            filesWhileRunning = snapshotFolder(m_data);
            form.close();
        });
        QVERIFY(!result.hung);
        QCOMPARE(result.code, 0);
        QVERIFY(!result.windowLeft);
        // Loader error, restore question, exit question, in this order and no other boxes.
        QCOMPARE(boxes.texts(), (QStringList{loaderMessage(damaged, keyOf(file)),
                                             u"是否从最近的备份恢复？\n备份时间：2001-06-01 15:30"_s,
                                             u"您确定要退出吗？"_s}));
        QCOMPARE(boxes.boxes().at(0).request.icon, xc::MessageIcon::Error);
        const xc::MessageBoxRequest& question = boxes.boxes().at(1).request;
        QCOMPARE(question.caption, u"系统提示"_s);
        QCOMPARE(question.icon, xc::MessageIcon::Question);
        QCOMPARE(question.buttons, xc::MessageButtons::YesNo);
        QVERIFY(boxes.allAnswered());

        // The lists of the restored file: the other file is the one found at start-up.
        QCOMPARE(listsWhileRunning, file == u"tbh.txt"_s ? u"30101|30102|"_s : u"||30107"_s);
        // While it ran: the file was the backup, the damaged one kept beside it,
        // nothing else changed.
        const QStringList kept = QDir(m_data).entryList({file + u".damaged-*"_s}, QDir::Files);
        QCOMPARE(kept.size(), 1);
        auto expected = before;
        // Apart from the restored file and the one kept damaged copy, every entry while running
        // must equal the snapshot taken before.
        expected[file] = filesWhileRunning.value(file);
        expected[kept.first()] = filesWhileRunning.value(kept.first());
        QCOMPARE(filesWhileRunning, expected);
        QCOMPARE(filesWhileRunning.value(file), hashOf(backup));
        // Exactly one new entry: the kept copy; no backup was made during start-up.
        QCOMPARE(filesWhileRunning.size(), before.size() + 1);
        // The kept name is the file name, then ".damaged-", then a stamp; for tbh.txt the stamp
        // starts after 7 + 9 = 16 characters.
        QVERIFY(xc::ProgressBackups::timeOf(kept.first().mid(file.size() + 9)).isValid());
        QCOMPARE(readFile(path(kept.first())), damaged);
        // The exit then kept the restored file and the other one as the newest backup.
        const xc::ProgressBackups::Backup newest = backups().list().first();
        QCOMPARE(readFile(newest.file(file == u"tbh.txt"_s ? File::Topic : File::Favorites)), backup);
        QCOMPARE(readFile(newest.file(file == u"tbh.txt"_s ? File::Favorites : File::Topic)), otherBytes);
        // The provisioned backup and the one this exit made.
        QCOMPARE(stamps().size(), 2);
    }

    void aDamagedFileEndsTheStartWithoutWritingOnNoOrAFailedRestore_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("yes");
        QTest::newRow("tbh.txt, No") << u"tbh.txt"_s << false;
        QTest::newRow("scj.txt, No") << u"scj.txt"_s << false;
        QTest::newRow("tbh.txt, Yes, restore fails") << u"tbh.txt"_s << true;
        QTest::newRow("scj.txt, Yes, restore fails") << u"scj.txt"_s << true;
    }

    void aDamagedFileEndsTheStartWithoutWritingOnNoOrAFailedRestore()
    {
        QFETCH(QString, file);
        QFETCH(bool, yes);
        provisionWithBackup();
        const QByteArray damaged = damage(file);
        const auto before = snapshotFolder(m_data);

        BoxAnswerer boxes;
        xc::ScopedDialogs scope(&boxes);
        boxes.answerNext(yes ? QMessageBox::Yes : QMessageBox::No);
        // A full disk: nothing can be written.
        FailingSaveSteps failing(yes ? FailingSaveSteps::Step::Open : FailingSaveSteps::Step::None, ENOSPC);
        xc::ScopedSaveSteps steps(&failing);
        const RunResult result = run(boxes);

        QVERIFY(!result.hung);
        // Start-up ends with the start-up failure code whether the restore was refused or failed.
        QCOMPARE(result.code, TForm1::ExitStartupFailure);
        QVERIFY2(!result.windowLeft, "a window is left, or closing it asked the exit question");
        QStringList expected{loaderMessage(damaged, keyOf(file)), u"是否从最近的备份恢复？\n备份时间：2001-06-01 15:30"_s};
        // A failed restore adds one error box after the question.
        QCOMPARE(boxes.texts().size(), expected.size() + (yes ? 1 : 0));
        QCOMPARE(boxes.texts().first(2), expected);
        if (yes) {
            // Why the restore failed: the damaged file could not be kept.
            const QString why = boxes.texts().last(); // a copy: texts() is a temporary
            QVERIFY2(why.startsWith(path(file + u".damaged-"_s)) && why.endsWith(u": No space left on device"_s),
                     qPrintable(why));
            QCOMPARE(boxes.boxes().last().request.icon, xc::MessageIcon::Error);
        }
        QVERIFY(boxes.allAnswered());
        // Not even a partial damaged copy or a backup may be left behind.
        QCOMPARE(snapshotFolder(m_data), before);
    }

    void withoutABackupOfThatFileThatLoadsNothingIsAsked_data()
    {
        QTest::addColumn<QString>("backups"); // what the backup folder holds
        QTest::newRow("no backup folder") << u"none"_s;
        QTest::newRow("an empty backup folder") << u"empty"_s;
        QTest::newRow("a damaged backup") << u"damaged"_s;
        QTest::newRow("a backup of the other file only") << u"other"_s;
        QTest::newRow("a backup under another name") << u"renamed"_s;
    }

    void withoutABackupOfThatFileThatLoadsNothingIsAsked()
    {
        QFETCH(QString, backups);
        if (backups == u"none"_s) {
            provision();
        } else {
            provisionWithBackup();
            // Every row except the first spoils only the backup of the topic file, the one that is
            // damaged below.
            const QString copy = this->backups().backupFile(File::Topic, u"20010601-153000"_s);
            // Removing both copies leaves the backup folder empty.
            if (backups == u"empty"_s) {
                QVERIFY(QFile::remove(copy));
                QVERIFY(QFile::remove(this->backups().backupFile(File::Favorites, u"20010601-153000"_s)));
            } else if (backups == u"damaged"_s) {
                QVERIFY(writeFile(copy, flipped(readFile(copy), 40)));
            } else if (backups == u"other"_s) {
                // The favorites copy stays, so there is a backup, but none of the damaged file.
                QVERIFY(QFile::remove(copy));
            } else {
                // The copy stays in the folder but under a name the backups do not recognise.
                QVERIFY(QFile::rename(copy, copy + u".old"_s));
            }
        }
        const QByteArray damaged = damage(u"tbh.txt"_s);
        const auto before = snapshotFolder(m_data);

        BoxAnswerer boxes;
        xc::ScopedDialogs scope(&boxes);
        boxes.answerNext(QMessageBox::Yes);
        const RunResult result = run(boxes);
        QVERIFY(!result.hung);
        QCOMPARE(result.code, TForm1::ExitStartupFailure);
        QVERIFY(!result.windowLeft);
        // Only the loader error: with no loadable backup of that file, the restore question never
        // appears.
        QCOMPARE(boxes.texts(), QStringList{loaderMessage(damaged, QByteArray())});
        QVERIFY(boxes.allAnswered());
        QCOMPARE(snapshotFolder(m_data), before);
    }

    void aSecondCopyOffersNoRestoreOfTheFirstsFiles()
    {
        provisionWithBackup();
        const QByteArray damaged = damage(u"tbh.txt"_s);
        // Holds the single-instance key as a running first copy would, so the run below is a
        // second copy.
        SingleInstance first(m_key);
        QVERIFY(!first.anotherIsRunning());
        const auto before = snapshotFolder(m_data);

        BoxAnswerer boxes;
        xc::ScopedDialogs scope(&boxes);
        boxes.answerNext(QMessageBox::Yes);
        const RunResult result = run(boxes);
        QVERIFY(!result.hung);
        QCOMPARE(result.code, TForm1::ExitAnotherInstance);
        // The second copy says another copy is open, then gives the loader error, but asks no
        // restore question and leaves the folder as it was.
        QCOMPARE(boxes.texts(), (QStringList{u"本程序已经打开过了!"_s, loaderMessage(damaged, QByteArray())}));
        QCOMPARE(snapshotFolder(m_data), before);
    }
};

// Creates the application the real windows and message boxes need, then runs every private slot.
QTEST_MAIN(TestBackups)
#include "tst_backups.moc"
