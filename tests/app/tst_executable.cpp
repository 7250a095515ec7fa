// The real executable, started as a user starts it, on a data folder that
// cannot be used: it shows its box until the box is answered, then ends by
// itself with a failure code, and the data folder is as it was.
#include "DataFolder.h"

#include "store/QuestionDatabase.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Both paths come from the build folder given by XINGCE_BINARY_DIR, so the test runs the build's
// own binary and its carried data.
const QString Executable = QStringLiteral(XINGCE_BINARY_DIR "/bin/xingce");
const QString BuiltData = QStringLiteral(XINGCE_BINARY_DIR "/bin/data");

// The defaults describe a process that never reported back: not finished, code -1, a crash exit
// and no error text.
struct Outcome
{
    bool finished = false;
    int code = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    QString stderrText;
};

} // namespace

class TestExecutable : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QTemporaryDir> m_first; // holds the provisioned folder
    QString m_provisioned; // a data folder as the program leaves it after its first start

    // The data folder always sits inside the test's temporary folder, beside the placed
    // executable.
    QString data() const { return m_dir->path() + u"/data"_s; }

    // The program beside its own data folder: the executable's folder decides where the data is.
    void placeExecutable()
    {
        // A hard link is tried first because it costs no copy; when link() fails, for instance
        // across file systems, the binary is copied instead.
        const QString target = m_dir->path() + u"/xingce"_s;
        if (::link(QFile::encodeName(Executable).constData(), QFile::encodeName(target).constData()) != 0)
            QVERIFY(QFile::copy(Executable, target));
    }

    void launch(QProcess& process, const QString& answers)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the program build its window and boxes with no display
        // present.
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        // The answers string reaches the program through this variable; the tests pass "yes" so
        // boxes get answered, or an empty string.
        env.insert(u"XINGCE_ANSWER_BOXES"_s, answers);
        const QString runtime = runtimeFolder();
        QDir().mkpath(runtime);
        // The runtime folder is made owner-only, since XDG_RUNTIME_DIR is expected to be private
        // to its user; each test's folder also keeps lock files apart.
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert(u"XDG_RUNTIME_DIR"_s, runtime);
        process.setProcessEnvironment(env);
        // The program is started from the placed copy, not from the build folder, so it finds the
        // test's data folder beside it.
        process.start(m_dir->path() + u"/xingce"_s, {});
    }

    QString runtimeFolder() const { return m_dir->path() + u"/runtime"_s; }

    Outcome start(const QString& answers = QString())
    {
        QProcess process;
        launch(process, answers);
        Outcome outcome;
        // Each run gets at most 20 s; a program still running then is killed, so no stray process
        // outlives the test and finished stays false.
        outcome.finished = process.waitForFinished(20000);
        if (!outcome.finished) {
            process.kill();
            process.waitForFinished();
        }
        outcome.code = process.exitCode();
        outcome.status = process.exitStatus();
        // Standard error is read only after the process has ended, so it holds everything the
        // program wrote, box lines included.
        outcome.stderrText = QString::fromUtf8(process.readAllStandardError());
        return outcome;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(QFileInfo::exists(Executable), "build the xingce target first");
        m_dir = std::make_unique<QTemporaryDir>(QStringLiteral(XINGCE_BINARY_DIR "/tst_executable-XXXXXX"));
        placeExecutable();
        // Without a database it writes the tree files from its carried copies, then ends.
        QVERIFY(QDir().mkpath(data()));
        // The first start on an empty data folder writes tbh.txt and scj.txt and then exits with
        // code 1, which is why the database is copied in afterwards.
        QCOMPARE(start().code, 1);
        QVERIFY(QFileInfo::exists(data() + u"/tbh.txt"_s));
        QVERIFY(QFileInfo::exists(data() + u"/scj.txt"_s));
        QVERIFY(QFile::copy(BuiltData + u"/gwygk.docx"_s, data() + u"/gwygk.docx"_s));
        m_provisioned = m_dir->path() + u"/provisioned"_s;
        // The complete folder is renamed to provisioned and serves as the clean source that every
        // later test copies from.
        QVERIFY(QDir().rename(data(), m_provisioned));
        // m_dir moves into m_first so the provisioned folder stays alive after init() replaces
        // m_dir with a fresh folder for each test.
        m_first = std::move(m_dir);
    }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>(QStringLiteral(XINGCE_BINARY_DIR "/tst_executable-XXXXXX"));
        placeExecutable();
    }

    void aDamagedDataFolderEndsTheProgramByItself_data()
    {
        QTest::addColumn<QString>("file");     // damaged; "-" for no data folder
        QTest::addColumn<QByteArray>("bytes"); // its content; "(remove)" or "(password)"
        QTest::addColumn<QString>("box");      // the box line on standard error

        // Rows whose box is only this prefix match any message, because the test checks the line
        // with startsWith.
        const QString title = u"xingce: box Xingce: "_s;
        const QString database = u"xingce: box 系统提示: 数据文件丢失或损坏!"_s;
        const QByteArray topic = readFile(m_provisioned + u"/tbh.txt"_s);
        const QByteArray favorites = readFile(m_provisioned + u"/scj.txt"_s);
        const QByteArray db = readFile(m_provisioned + u"/gwygk.docx"_s);
        QTest::newRow("tbh.txt empty") << u"tbh.txt"_s << QByteArray() << title + u"Veriy Failed!"_s;
        QTest::newRow("tbh.txt truncated") << u"tbh.txt"_s << topic.left(100) << title;
        QTest::newRow("tbh.txt one byte flipped") << u"tbh.txt"_s << flipped(topic, 50) << title + u"Veriy Failed!"_s;
        QTest::newRow("scj.txt empty") << u"scj.txt"_s << QByteArray() << title + u"Veriy Failed!"_s;
        QTest::newRow("scj.txt truncated") << u"scj.txt"_s << favorites.left(100) << title;
        QTest::newRow("scj.txt one byte flipped") << u"scj.txt"_s << flipped(favorites, 7)
                                                  << title + u"Veriy Failed!"_s;
        QTest::newRow("no data folder") << u"-"_s << QByteArray() << title + u"Cannot create file"_s;
        QTest::newRow("gwygk.docx missing") << u"gwygk.docx"_s << QByteArray("(remove)") << database;
        // Keeping one third of the bytes, for instance 3000 of 9000, leaves a file that starts
        // correctly but ends early.
        QTest::newRow("gwygk.docx truncated") << u"gwygk.docx"_s << db.left(db.size() / 3) << database;
        QTest::newRow("gwygk.docx last page damaged") << u"gwygk.docx"_s << flipped(db, db.size() - 2000) << database;
        // "(password)" writes a well-formed database whose password differs, so only the key is
        // wrong.
        QTest::newRow("gwygk.docx wrong password") << u"gwygk.docx"_s << QByteArray("(password)") << database;
    }

    void aDamagedDataFolderEndsTheProgramByItself()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, box);

        // For "-" no data folder is made at all, and the row expects the program not to create
        // one.
        if (file != u"-"_s) {
            QVERIFY(QDir().mkpath(data()));
            // All three files are copied first and only the named one is then removed or
            // rewritten, so each row damages exactly one file.
            for (const QString& name : {u"tbh.txt"_s, u"scj.txt"_s, u"gwygk.docx"_s})
                QVERIFY(QFile::copy(m_provisioned + u'/' + name, data() + u'/' + name));
            QVERIFY(QFile::remove(data() + u'/' + file));
            if (bytes == "(password)") {
                QuestionDatabaseContent content;
                content.objective.append({"10101", "A", QByteArray("x"), QByteArray("y")});
                QString error;
                QVERIFY2(writeQuestionDatabase(data() + u'/' + file, "not the password", content, &error),
                         qPrintable(error));
            } else if (bytes != "(remove)") {
                QVERIFY(writeFile(data() + u'/' + file, bytes));
            }
        }
        // The folder is snapshotted before the run; the program must leave it byte for byte
        // unchanged, with nothing repaired or written.
        const auto before = snapshotFolder(data());

        const Outcome outcome = start(u"yes"_s);
        QVERIFY2(outcome.finished, "the program did not end by itself");
        QCOMPARE(outcome.status, QProcess::NormalExit);
        QCOMPARE(outcome.code, 1);
        // Only the program's own "xingce: " lines are kept, which drops any other messages Qt
        // writes to standard error.
        const QStringList lines = outcome.stderrText.split(u'\n', Qt::SkipEmptyParts).filter(u"xingce: "_s);
        // One box, shown until the "user" pressed OK; no exit question.
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[0].startsWith(box), qPrintable(lines[0]));
        QCOMPARE(lines[1], u"xingce: answered ok"_s);
        QCOMPARE(snapshotFolder(data()), before);
        // For the "-" row the folder must still be missing, so the program did not create a data
        // folder while failing.
        QCOMPARE(QFileInfo::exists(data()), file != u"-"_s);
    }

    void aSecondCopyEndsByItself()
    {
        // The second copy runs on valid data, so its ending comes only from the first copy's lock.
        QVERIFY(QDir().mkpath(data()));
        for (const QString& name : {u"tbh.txt"_s, u"scj.txt"_s, u"gwygk.docx"_s})
            QVERIFY(QFile::copy(m_provisioned + u'/' + name, data() + u'/' + name));
        const auto before = snapshotFolder(data());
        QProcess first;
        // The first copy gets no answers, so it keeps running with its window until the test kills
        // it.
        launch(first, QString());
        // The first copy holds its lock once its window is being made.
        QTRY_VERIFY_WITH_TIMEOUT(!QDir(runtimeFolder()).entryList({u"xingce-*.lock"_s}, QDir::Files).isEmpty(), 10000);

        const Outcome second = start();
        QVERIFY(second.finished);
        // Code 2 tells a second copy apart from the code 1 used for a damaged data folder.
        QCOMPARE(second.code, 2);
        const QStringList lines = second.stderrText.split(u'\n', Qt::SkipEmptyParts).filter(u"xingce: "_s);
        QCOMPARE(lines, (QStringList{u"xingce: box 系统提示: 本程序已经打开过了!"_s, u"xingce: answered ok"_s}));
        // The first copy must still be running, so the second one neither stopped nor disturbed
        // it.
        QCOMPARE(first.state(), QProcess::Running);
        first.kill();
        first.waitForFinished();
        // The snapshot is compared only after the first copy has been killed, so neither copy may
        // change the data folder.
        QCOMPARE(snapshotFolder(data()), before);
    }
};

QTEST_GUILESS_MAIN(TestExecutable)
#include "tst_executable.moc"
