// Atomic saves: a failure at any step leaves the previous file as it was and
// no temporary file behind; a kill at any moment leaves either the old or the
// new file, and the leftover of the interrupted save is removed at the next start.
#include "FailingSaveSteps.h"

#include "common/Failure.h"
#include "store/AtomicSave.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace Qt::Literals::StringLiterals;

namespace {

// A missing or unreadable file gives empty bytes.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // QVERIFY returns only from this helper, so after a failed open the calling test keeps
    // running, with the failure recorded.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Catches only xc::Failure, and gives "(none)" when f finishes without one.
QString failureOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const xc::Failure& failure) {
        return failure.message();
    }
    return u"(none)"_s;
}

} // namespace

class TestAtomicSave : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QString path(const QString& name) const { return m_dir->filePath(name); }
    QStringList leftovers() const
    {
        // A save's temporary file is matched by a hidden name that contains "saving", as in
        // .tbh.txt.saving-123 below; any such file still in the folder counts as a leftover.
        return QDir(m_dir->path()).entryList({u".*saving*"_s}, QDir::Files | QDir::Hidden);
    }

private slots:
    // Each test function and data row gets a fresh folder, so files from one run never reach the
    // next.
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }

    void aSaveReplacesTheFileAndLeavesNothingElse()
    {
        const QString file = path(u"tbh.txt"_s);
        writeFile(file, "old");
        xc::saveAtomically(file, "new content");
        QCOMPARE(readFile(file), QByteArray("new content"));
        QVERIFY(leftovers().isEmpty());
        // A file that did not exist yet.
        xc::saveAtomically(path(u"scj.txt"_s), "");
        QVERIFY(QFileInfo::exists(path(u"scj.txt"_s)));
    }

    void aFailureAtAnyStepKeepsTheOldFile_data()
    {
        using Step = FailingSaveSteps::Step;
        QTest::addColumn<Step>("step");
        QTest::addColumn<int>("error");
        QTest::addColumn<bool>("replaced"); // the new file is in place despite the error
        QTest::newRow("open, read-only folder") << Step::Open << EROFS << false;
        QTest::newRow("write, I/O error") << Step::Write << EIO << false;
        // The error is 0 because a short write sets no errno of its own; the expected cause is
        // then ENOSPC.
        QTest::newRow("write, disk full") << Step::ShortWrite << 0 << false;
        QTest::newRow("sync, I/O error") << Step::Sync << EIO << false;
        QTest::newRow("close, quota") << Step::Close << EDQUOT << false;
        QTest::newRow("rename, busy") << Step::Rename << EBUSY << false;
        // The rename is done: the new file is in place but may not survive a
        // power loss, which is said.
        QTest::newRow("folder sync, I/O error") << Step::SyncFolder << EIO << true;
    }

    void aFailureAtAnyStepKeepsTheOldFile()
    {
        QFETCH(FailingSaveSteps::Step, step);
        QFETCH(int, error);
        QFETCH(bool, replaced);
        const QString file = path(u"tbh.txt"_s);
        writeFile(file, "the previous progress");

        // Handed to ScopedSaveSteps so that the save below goes through these steps.
        FailingSaveSteps failing(step, error);
        xc::ScopedSaveSteps scope(&failing);
        const QString message = failureOf([&] { xc::saveAtomically(file, QByteArray(100000, 'n')); });
        // The message must begin with the file's native path and ": ", and end with the system
        // text of the error.
        QVERIFY2(message.startsWith(QDir::toNativeSeparators(file) + u": "_s), qPrintable(message));
        // For the disk-full row the error is 0, so the text expected is that of ENOSPC.
        const QString cause = error ? QString::fromLocal8Bit(std::strerror(error))
                                    : QString::fromLocal8Bit(std::strerror(ENOSPC));
        QVERIFY2(message.endsWith(cause), qPrintable(message));
        // Only the folder-sync row expects the new bytes, because the rename has already happened.
        QCOMPARE(readFile(file), replaced ? QByteArray(100000, 'n') : QByteArray("the previous progress"));
        QVERIFY2(leftovers().isEmpty(), qPrintable(leftovers().join(u' ')));

        // Once the fault is cleared, the next save goes through.
        failing.clear();
        // The same steps object, now failing nowhere: nothing the failed save left behind may
        // block the next one.
        xc::saveAtomically(file, "saved at last");
        QCOMPARE(readFile(file), QByteArray("saved at last"));
    }

    void onlyOurOwnOldLeftoversAreRemoved()
    {
        const QString file = path(u"tbh.txt"_s);
        writeFile(file, "progress");
        // Stale: hidden, named after a file passed below, with a numeric suffix, and older than
        // the start time.
        const QStringList stale{u".tbh.txt.saving-123"_s, u".scj.txt.saving-99999"_s};
        // Kept: a suffix that is not a number, no leading dot, an empty suffix, a file that is not
        // passed in, and an unrelated name.
        const QStringList kept{u".tbh.txt.saving-abc"_s, u"tbh.txt.saving-5"_s, u".tbh.txt.saving-"_s,
                               u".other.txt.saving-12"_s, u"notes.txt"_s};
        for (const QString& name : stale + kept)
            writeFile(path(name), "x");
        QThread::msleep(20); // file times are compared with the start of the program
        // A file written after this time belongs to the running program, like the .saving-777 file
        // next.
        const QDateTime started = QDateTime::currentDateTime();
        writeFile(path(u".tbh.txt.saving-777"_s), "written by the running program");

        const int removed = xc::removeStaleTemporaries({file, path(u"scj.txt"_s)}, started);
        // Exactly the two stale files are counted; none of the kept ones are.
        QCOMPARE(removed, 2);
        for (const QString& name : stale)
            QVERIFY2(!QFileInfo::exists(path(name)), qPrintable(name));
        for (const QString& name : kept + QStringList{u".tbh.txt.saving-777"_s, u"tbh.txt"_s})
            QVERIFY2(QFileInfo::exists(path(name)), qPrintable(name));
    }

    void aKillAtAnyMomentLeavesTheOldOrTheNewFile()
    {
        // XINGCE_SAVE_KILLS above 0 sets the number of rounds; unset, 0 or negative gives 60.
        const int kills = qEnvironmentVariableIntValue("XINGCE_SAVE_KILLS") > 0
            ? qEnvironmentVariableIntValue("XINGCE_SAVE_KILLS")
            : 60;
        const QString file = path(u"loop.txt"_s);
        writeFile(file, QByteArray(40000, 'a'));
        // Seeded from the clock, so each run kills at different moments.
        QRandomGenerator random{quint32(QDateTime::currentMSecsSinceEpoch())};
        int leftoversSeen = 0;
        for (int i = 0; i < kills; ++i) {
            QProcess loop;
            loop.start(QStringLiteral(XINGCE_BINARY_DIR "/tests/store/save_loop"), {file});
            // save_loop prints "saving" before its first save, so waiting for output makes the
            // kill land inside the loop and not before it starts.
            QVERIFY(loop.waitForReadyRead(10000));
            // A random pause of 0 to 19999 µs spreads the kills over every step of a save.
            QThread::usleep(random.bounded(20000u));
            loop.kill();
            loop.waitForFinished();
            const QByteArray now = readFile(file);
            // The two contents differ in size and bytes, so a mixed or cut-off file of any length
            // fails here.
            QVERIFY2(now == QByteArray(40000, 'a') || now == QByteArray(60000, 'b'),
                     qPrintable(u"kill %1: %2 bytes"_s.arg(i).arg(now.size())));
            // Counts the rounds in which the kill left a temporary file behind.
            leftoversSeen += int(!leftovers().isEmpty());
            // A start time one second ahead makes every leftover older than the program, as it is
            // at a real next start.
            xc::removeStaleTemporaries({file}, QDateTime::currentDateTime().addSecs(1));
            QVERIFY2(leftovers().isEmpty(), qPrintable(leftovers().join(u' ')));
        }
        qInfo("%d kills, %d left a temporary file that the next start removed", kills, leftoversSeen);
    }
};

QTEST_GUILESS_MAIN(TestAtomicSave)
#include "tst_atomicsave.moc"
