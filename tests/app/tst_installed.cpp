// The real executable in an installed layout: a scratch prefix with
// bin/xingce and share/xingce/gwygk.docx, and a temporary home. It reads the
// shared database, keeps progress in the user's data folder and touches
// nothing of the prefix; --help and --version say so without a display.
#include "DataFolder.h"

#include "xingce/Settings.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString Executable = QStringLiteral(XINGCE_BINARY_DIR "/bin/xingce");
const QString BuiltDatabase = QStringLiteral(XINGCE_BINARY_DIR "/bin/data/gwygk.docx");
// The tree files the program carries, as the bank's build made them.
const QString CarriedTopicTree = QStringLiteral(XINGCE_BINARY_DIR "/bank/tbh.txt");
const QString CarriedFavoritesTree = QStringLiteral(XINGCE_BINARY_DIR "/bank/scj.txt");
// AppId is the last part of the user folder path built by userFolder.
const QString AppId = QString::fromUtf8(xc::settings::ApplicationId);

// One run's outcome; code and status keep their defaults (-1, CrashExit) until start fills them.
struct Run
{
    bool finished = false;
    int code = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    QString out;
    QString err;
};

} // namespace

class TestInstalled : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    QString prefix() const { return m_dir->path() + u"/prefix"_s; }
    QString bin() const { return prefix() + u"/bin"_s; }
    QString share() const
    {
        // cleanPath collapses the joined path so it matches, text for text, the share folder the
        // program prints and logs.
        return QDir::cleanPath(bin() + u'/' + QString::fromUtf8(xc::settings::InstalledDataFromExecutable));
    }
    QString home() const { return m_dir->path() + u"/home"_s; }
    QString dataHome() const { return m_dir->path() + u"/xdg-data"_s; }

    // The program's environment: a temporary home and runtime folder; the
    // user's data folder below XDG_DATA_HOME, or below HOME without it.
    QProcessEnvironment environment(bool withDataHome) const
    {
        // Starts from the caller's environment and overrides only what the test controls.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the window show and paint with no display.
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        env.insert(u"HOME"_s, home());
        // Removing these keeps the caller's logging rules and box answers out of runs that do not
        // set them.
        env.remove(u"QT_LOGGING_RULES"_s);
        env.remove(u"XINGCE_ANSWER_BOXES"_s);
        if (withDataHome)
            env.insert(u"XDG_DATA_HOME"_s, dataHome());
        else
            env.remove(u"XDG_DATA_HOME"_s);
        const QString runtime = m_dir->path() + u"/runtime"_s;
        QDir().mkpath(runtime);
        // The runtime folder is limited to its owner before it is handed to the program as
        // XDG_RUNTIME_DIR.
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert(u"XDG_RUNTIME_DIR"_s, runtime);
        return env;
    }

    QString userFolder(bool withDataHome) const
    {
        // Without XDG_DATA_HOME the folder is <temp>/home/.local/share/<AppId>; with it,
        // <temp>/xdg-data/<AppId>.
        return (withDataHome ? dataHome() : home() + u"/.local/share"_s) + u'/' + AppId;
    }

    Run start(const QProcessEnvironment& env, const QStringList& args = {})
    {
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(bin() + u"/xingce"_s, args);
        Run run;
        // Waits at most 30 s; on a timeout the process is killed and reaped, so the exit values
        // and output read below come from the killed run.
        run.finished = process.waitForFinished(30000);
        if (!run.finished) {
            process.kill();
            process.waitForFinished();
        }
        run.code = process.exitCode();
        run.status = process.exitStatus();
        run.out = QString::fromUtf8(process.readAllStandardOutput());
        run.err = QString::fromUtf8(process.readAllStandardError());
        return run;
    }

    // Runs until the window's first frame is painted, then leaves by itself.
    Run startUntilShown(QProcessEnvironment env)
    {
        env.insert(u"XINGCE_FIRST_FRAME"_s, u"exit"_s);
        return start(env);
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(QFileInfo::exists(Executable), "build the xingce target first");
        QVERIFY(QFileInfo::exists(BuiltDatabase));
        QVERIFY(QFileInfo::exists(CarriedTopicTree));
    }

    void init()
    {
        // init runs before every test slot, so each slot gets a new prefix, home and data home;
        // replacing the pointer deletes the previous folder.
        m_dir = std::make_unique<QTemporaryDir>(QStringLiteral(XINGCE_BINARY_DIR "/tst_installed-XXXXXX"));
        QVERIFY(m_dir->isValid());
        QVERIFY(QDir().mkpath(bin()));
        QVERIFY(QDir().mkpath(share()));
        QVERIFY(QDir().mkpath(home()));
        const QString target = bin() + u"/xingce"_s;
        // A hard link avoids copying the binary; a copy is used when the link fails.
        if (::link(QFile::encodeName(Executable).constData(), QFile::encodeName(target).constData()) != 0)
            QVERIFY(QFile::copy(Executable, target));
        // The database goes where the installed layout expects it relative to bin.
        QVERIFY(QFile::copy(BuiltDatabase, share() + u"/gwygk.docx"_s));
    }

    void theFirstStartProvisionsTheUserFolder_data()
    {
        QTest::addColumn<bool>("withDataHome");
        QTest::newRow("XDG_DATA_HOME") << true;
        QTest::newRow("HOME alone") << false;
    }

    void theFirstStartProvisionsTheUserFolder()
    {
        QFETCH(bool, withDataHome);
        const auto prefixBefore = snapshotFolder(prefix());
        QVERIFY(!QFileInfo::exists(userFolder(withDataHome)));

        // The program exits after its first frame, so a run that never shows a window hits the 30
        // s limit and fails here.
        const Run run = startUntilShown(environment(withDataHome));
        QVERIFY2(run.finished, "the program did not show its window and leave");
        QCOMPARE(run.status, QProcess::NormalExit);
        QVERIFY2(run.code == 0, qPrintable(run.err));
        QVERIFY2(run.err.contains(u"xingce: first frame "_s), qPrintable(run.err));

        // The carried tree files, byte for byte, in the user's folder; the
        // installation is read only: no data/ beside the program, nothing changed.
        QCOMPARE(readFile(userFolder(withDataHome) + u"/tbh.txt"_s), readFile(CarriedTopicTree));
        QCOMPARE(readFile(userFolder(withDataHome) + u"/scj.txt"_s), readFile(CarriedFavoritesTree));
        // A snapshot of the prefix equal to the one taken before proves the start wrote nothing
        // into the installation.
        QCOMPARE(snapshotFolder(prefix()), prefixBefore);
    }

    void progressIsReadFromTheUserFolder()
    {
        // A damaged topic tree there is what the program reads, and reports.
        const QString folder = userFolder(true);
        QVERIFY(QDir().mkpath(folder));
        // These bytes are not a valid tree file, so the start has to report them rather than
        // replace them.
        QVERIFY(writeFile(folder + u"/tbh.txt"_s, QByteArray("not a tree file, sixteen+")));
        QVERIFY(QFile::copy(CarriedFavoritesTree, folder + u"/scj.txt"_s));
        const auto before = snapshotFolder(folder);
        const auto prefixBefore = snapshotFolder(prefix());

        QProcessEnvironment env = environment(true);
        // With XINGCE_ANSWER_BOXES set, the run finishes unattended, and the test expects exit
        // code 1 and a box line on stderr.
        env.insert(u"XINGCE_ANSWER_BOXES"_s, u"yes"_s);
        const Run run = start(env);
        QVERIFY(run.finished);
        QCOMPARE(run.code, 1);
        const QStringList lines = run.err.split(u'\n', Qt::SkipEmptyParts).filter(u"xingce: "_s);
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[0].startsWith(u"xingce: box Xingce: "_s), qPrintable(lines[0]));
        // The damaged file and its neighbour keep their exact state, so a failed load does not
        // overwrite progress.
        QCOMPARE(snapshotFolder(folder), before);
        QCOMPARE(snapshotFolder(prefix()), prefixBefore);
    }

    void aUserFolderThatCannotBeMadeEndsTheStart()
    {
        // XDG_DATA_HOME is a file: no folder below it, even for root.
        QVERIFY(writeFile(dataHome(), QByteArray("a file")));
        const auto prefixBefore = snapshotFolder(prefix());

        QProcessEnvironment env = environment(true);
        env.insert(u"XINGCE_ANSWER_BOXES"_s, u"yes"_s);
        const Run run = start(env);
        QVERIFY(run.finished);
        QCOMPARE(run.code, 1);
        const QStringList lines = run.err.split(u'\n', Qt::SkipEmptyParts).filter(u"xingce: "_s);
        QCOMPARE(lines.size(), 2);
        // The first line must quote the exact tbh.txt path the program tried to create.
        QVERIFY2(lines[0].startsWith(u"xingce: box Xingce: Cannot create file \"%1/tbh.txt\""_s.arg(userFolder(true))),
                 qPrintable(lines[0]));
        // The file standing in for the data home keeps its content.
        QCOMPARE(readFile(dataHome()), QByteArray("a file"));
        QCOMPARE(snapshotFolder(prefix()), prefixBefore);
    }

    void aDataFolderBesideTheProgramWins()
    {
        // A portable copy inside an installed prefix: its own folder, the user's untouched.
        const QString data = bin() + u"/data"_s;
        // A data folder beside bin holding the database is used instead of the user folder.
        QVERIFY(QDir().mkpath(data));
        QVERIFY(QFile::copy(BuiltDatabase, data + u"/gwygk.docx"_s));

        const Run run = startUntilShown(environment(true));
        QVERIFY(run.finished);
        QVERIFY2(run.code == 0, qPrintable(run.err));
        QCOMPARE(readFile(data + u"/tbh.txt"_s), readFile(CarriedTopicTree));
        QVERIFY(QFileInfo::exists(data + u"/scj.txt"_s));
        // The data home is never created when the data folder beside the program is used.
        QVERIFY(!QFileInfo::exists(dataHome()));
    }

    void theLocationsAreLoggedOnRequest_data()
    {
        QTest::addColumn<QString>("rules");
        QTest::addColumn<bool>("logged");
        // Only the xingce.data category prints location lines; no rules or another category print
        // none.
        QTest::newRow("off by default") << QString() << false;
        QTest::newRow("xingce.data=true") << u"xingce.data=true"_s << true;
        QTest::newRow("another category") << u"xingce.other=true"_s << false;
    }

    void theLocationsAreLoggedOnRequest()
    {
        QFETCH(QString, rules);
        QFETCH(bool, logged);
        QProcessEnvironment env = environment(true);
        if (!rules.isEmpty())
            env.insert(u"QT_LOGGING_RULES"_s, rules);
        const Run run = startUntilShown(env);
        QVERIFY(run.finished);
        QVERIFY2(run.code == 0, qPrintable(run.err));
        // Keeps only lines of the xingce.data category, in the order they were logged.
        const QStringList lines = run.err.split(u'\n', Qt::SkipEmptyParts).filter(u"xingce.data: "_s);
        if (!logged) {
            QCOMPARE(lines, QStringList());
            return;
        }
        // Three lines are expected: the mode, the read-only database in share() and the user
        // progress folder.
        QCOMPARE(lines, (QStringList{u"xingce.data: Data: installed"_s,
                                     u"xingce.data: question database: %1/gwygk.docx (read only)"_s.arg(share()),
                                     u"xingce.data: progress files:    %1"_s.arg(userFolder(true))}));
    }

    void helpAndVersionNeedNoDisplay_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("firstLine");
        const QString version = u"xingce "_s + QString::fromUtf8(xc::settings::Version);
        QTest::newRow("--version") << u"--version"_s << version;
        QTest::newRow("-v") << u"-v"_s << version;
        QTest::newRow("--help") << u"--help"_s << u"Usage: "_s;
        QTest::newRow("-h") << u"-h"_s << u"Usage: "_s;
    }

    void helpAndVersionNeedNoDisplay()
    {
        QFETCH(QString, option);
        QFETCH(QString, firstLine);
        // The X11 platform without a display would abort any window system start.
        QProcessEnvironment env = environment(true);
        // xcb with DISPLAY and WAYLAND_DISPLAY removed makes any window-system start fail, so exit
        // code 0 proves these options never start one.
        env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        env.remove(u"DISPLAY"_s);
        env.remove(u"WAYLAND_DISPLAY"_s);
        const auto before = snapshotFolder(m_dir->path());

        const Run run = start(env, {option});
        QVERIFY(run.finished);
        QCOMPARE(run.status, QProcess::NormalExit);
        QVERIFY2(run.code == 0, qPrintable(run.err));
        QVERIFY2(run.out.startsWith(firstLine), qPrintable(run.out));
        // The printed locations use the same paths as the logged ones, each on its own line.
        QVERIFY2(run.out.contains(u"Data: installed\n"
                                  u"  question database: %1/gwygk.docx (read only)\n"
                                  u"  progress files:    %2\n"_s.arg(share(), userFolder(true))),
                 qPrintable(run.out));
        // Saying where progress goes creates nothing there.
        QCOMPARE(snapshotFolder(m_dir->path()), before);
    }

    void argumentsNotOursAreRefused_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("complaint");
        QTest::newRow("unknown option") << QStringList{u"--frobnicate"_s} << u"frobnicate"_s;
        QTest::newRow("a file") << QStringList{u"questions.txt"_s} << u"questions.txt"_s;
        // Qt options such as -platform are accepted, and only --nope is refused.
        QTest::newRow("Qt's own options are taken, the rest is not")
            << QStringList{u"-platform"_s, u"offscreen"_s, u"--nope"_s} << u"nope"_s;
    }

    void argumentsNotOursAreRefused()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, complaint);
        const QProcessEnvironment env = environment(true);
        const auto before = snapshotFolder(m_dir->path());
        const Run run = start(env, args);
        QVERIFY(run.finished);
        // Refused arguments must end the run with code 64 and a message naming the argument and
        // pointing to --help.
        QCOMPARE(run.code, 64);
        QVERIFY2(run.err.contains(complaint) && run.err.contains(u"--help"_s), qPrintable(run.err));
        // A refused start creates nothing anywhere under the temporary folder.
        QCOMPARE(snapshotFolder(m_dir->path()), before);
    }
};

// The test process itself needs no GUI; only the program it starts may show a window.
QTEST_GUILESS_MAIN(TestInstalled)
#include "tst_installed.moc"
