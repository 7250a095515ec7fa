// The built program on a real X server (Xvfb), used as a candidate uses it:
// mouse clicks on the window, message boxes answered with the keyboard, and
// the progress files checked with qbank tree-dump after the program ended.
// A screenshot of every step is kept in the build folder when a run fails.
#include "resources/Resources.h"
#include "xingce/Settings.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString Executable = QStringLiteral(XINGCE_BINARY_DIR "/bin/xingce");
const QString Qbank = QStringLiteral(XINGCE_BINARY_DIR "/bin/qbank");
const QString BuiltData = QStringLiteral(XINGCE_BINARY_DIR "/bin/data");
const QString Shots = QStringLiteral(XINGCE_BINARY_DIR "/e2e-screenshots");

// Places on the window (client coordinates), fixed by the frame's layout and
// the sheet bar's right-aligned buttons.
const QPoint PracticeModule(119, 61);
const QPoint CloseButton(866, 10);
const QPoint FirstTopicRow(125, 168); // the first topic under the first part, all parts expanded
const QPoint HandIn(677, 119);
const QPoint Save(761, 119);
const QRect SheetArea(220, 135, 640, 520);
// From the answer-mark picture's top left to the middle of option A, and of "收藏".
const QPoint ToOptionA(37 + 16, 2 + 16);
const QPoint ToFavorite(262 + 16, 0 + 16);

QString run(const QString& program, const QStringList& args, const QProcessEnvironment& env, int* code = nullptr)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    p.waitForFinished(20000);
    if (code)
        *code = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

bool hasTool(const QString& tool)
{
    return !QStandardPaths::findExecutable(tool).isEmpty();
}

} // namespace

class TestEndToEnd : public QObject
{
    Q_OBJECT

    QProcess m_xvfb;
    QProcessEnvironment m_env;
    QTemporaryDir m_dir{QStringLiteral(XINGCE_BINARY_DIR "/e2e-XXXXXX")};
    QProcess m_program;
    QPoint m_window;
    int m_shot = 0;
    QImage m_mark;

    QString data() const { return m_dir.path() + u"/data"_s; }

    QString xdotool(const QStringList& args) { return run(u"xdotool"_s, args, m_env); }

    QImage screenshot(const QString& name)
    {
        const QString file = m_dir.path() + u"/%1-%2.png"_s.arg(++m_shot, 2, 10, QChar(u'0')).arg(name);
        QProcess xwd;
        xwd.setProcessEnvironment(m_env);
        xwd.setStandardOutputFile(m_dir.path() + u"/shot.xwd"_s);
        xwd.start(u"xwd"_s, {u"-root"_s, u"-silent"_s});
        xwd.waitForFinished(10000);
        run(u"convert"_s, {u"xwd:"_s + m_dir.path() + u"/shot.xwd"_s, file}, m_env);
        return QImage(file).convertToFormat(QImage::Format_RGB32);
    }

    void click(QPoint client)
    {
        const QPoint at = m_window + client;
        xdotool({u"mousemove"_s, QString::number(at.x()), QString::number(at.y()), u"click"_s, u"1"_s});
        QThread::msleep(400);
    }

    // Waits for a message box, then answers it with Return (its default button).
    bool answerBox(const QString& caption)
    {
        for (int i = 0; i < 50; ++i) {
            const QString id = xdotool({u"search"_s, u"--onlyvisible"_s, u"--name"_s, caption}).section(u'\n', -1);
            if (!id.isEmpty()) {
                QThread::msleep(300);
                screenshot(u"box"_s);
                xdotool({u"windowfocus"_s, id});
                xdotool({u"key"_s, u"Return"_s});
                // Answered: the box goes away.
                for (int j = 0; j < 50; ++j) {
                    if (xdotool({u"search"_s, u"--onlyvisible"_s, u"--name"_s, caption}).isEmpty())
                        return true;
                    QThread::msleep(100);
                }
                return false;
            }
            QThread::msleep(100);
        }
        return false;
    }

    // Starts the program and waits for its window; empty when it appeared,
    // else why not, with what the program wrote.
    QString start()
    {
        m_program.setProcessEnvironment(m_env);
        m_program.start(m_dir.path() + u"/xingce"_s, {});
        // Up to 30 s: an instrumented build beside other tests on two busy
        // cores has taken more than 10 s to show its window.
        for (int i = 0; i < 300; ++i) {
            const QString id = xdotool({u"search"_s, u"--class"_s, u"xingce"_s}).section(u'\n', -1);
            const QString geometry = id.isEmpty() ? QString() : xdotool({u"getwindowgeometry"_s, u"--shell"_s, id});
            if (geometry.contains(u"WIDTH=889"_s)) {
                int x = 0, y = 0;
                for (const QString& line : geometry.split(u'\n')) {
                    if (line.startsWith(u"X="_s))
                        x = line.mid(2).toInt();
                    if (line.startsWith(u"Y="_s))
                        y = line.mid(2).toInt();
                }
                m_window = QPoint(x, y);
                QThread::msleep(800); // the first frames and the database
                return {};
            }
            if (m_program.waitForFinished(0) || m_program.state() == QProcess::NotRunning)
                return u"the program ended (exit %1) before its window appeared:\n%2"_s.arg(m_program.exitCode())
                    .arg(QString::fromUtf8(m_program.readAllStandardError().right(4000)));
            QThread::msleep(100);
        }
        return u"no window in 30 s; the program wrote:\n%1"_s.arg(QString::fromUtf8(m_program.readAllStandardError().right(4000)));
    }

    // Closes the window with Yes; empty when the program then ended cleanly,
    // else what went wrong.
    QString closeWithYes()
    {
        click(CloseButton);
        if (!answerBox(u"系统提示"_s))
            return u"no exit question"_s;
        if (!m_program.waitForFinished(30000))
            return u"the program did not end"_s;
        if (m_program.exitStatus() != QProcess::NormalExit || m_program.exitCode() != 0)
            return u"exit code %1: %2"_s.arg(m_program.exitCode())
                .arg(QString::fromUtf8(m_program.readAllStandardError().right(2000)));
        return {};
    }

    // The answer-mark pictures (the plain page) on the screen: where each
    // question's option group begins.
    QList<QPoint> findQuestions(const QImage& screen)
    {
        QList<QPoint> found;
        QList<QPoint> opaque;
        for (int y = 0; y < m_mark.height(); ++y)
            for (int x = 0; x < m_mark.width(); ++x)
                if (qAlpha(m_mark.pixel(x, y)) == 255)
                    opaque.append(QPoint(x, y));
        const QRect area = SheetArea.translated(m_window);
        auto close = [](QRgb a, QRgb b) {
            return std::abs(qRed(a) - qRed(b)) < 12 && std::abs(qGreen(a) - qGreen(b)) < 12
                   && std::abs(qBlue(a) - qBlue(b)) < 12;
        };
        for (int y = area.top(); y < area.bottom() - m_mark.height(); ++y) {
            for (int x = area.left(); x < area.left() + 60; ++x) {
                bool match = true;
                for (const QPoint& p : std::as_const(opaque)) {
                    if (!close(screen.pixel(x + p.x(), y + p.y()), m_mark.pixel(p))) {
                        match = false;
                        break;
                    }
                }
                if (match) {
                    found.append(QPoint(x, y) - m_window);
                    y += m_mark.height();
                    break;
                }
            }
        }
        return found;
    }

    QJsonObject topicNode(const QString& file, const QString& key, int part, int row)
    {
        QStringList args{u"tree-dump"_s, file};
        if (!key.isEmpty())
            args << u"--key"_s << key;
        const QJsonArray tree = QJsonDocument::fromJson(run(Qbank, args, m_env).toUtf8()).array();
        return tree.at(part).toObject()[u"children"_s].toArray().at(row).toObject();
    }

private slots:
    void initTestCase()
    {
        for (const QString& tool : {u"Xvfb"_s, u"xdotool"_s, u"xwd"_s, u"convert"_s})
            QVERIFY2(hasTool(tool), qPrintable(tool + u" is missing: tools/install-deps installs it"_s));
        m_mark = QImage(xc::res::markPicture(0)).convertToFormat(QImage::Format_ARGB32);
        QVERIFY(!m_mark.isNull());

        // A display of our own, and a server that answers on it: its socket
        // can be there before it answers, or be another server's (then ours
        // gives up, and the next number is tried).
        int display = 100 + int(::getpid() % 800);
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.remove(u"QT_QPA_PLATFORM"_s);
        bool answering = false;
        for (int attempt = 0; attempt < 10 && !answering; ++attempt, ++display) {
            while (QFileInfo::exists(u"/tmp/.X%1-lock"_s.arg(display)))
                ++display;
            m_xvfb.start(u"Xvfb"_s, {u":%1"_s.arg(display), u"-screen"_s, u"0"_s, u"1280x800x24"_s, u"-nolisten"_s,
                                     u"tcp"_s});
            m_env.insert(u"DISPLAY"_s, u":%1"_s.arg(display));
            for (int i = 0; i < 100 && !answering; ++i) {
                if (m_xvfb.waitForFinished(100))
                    break; // it could not take the display
                int code = -1;
                run(u"xdotool"_s, {u"getdisplaygeometry"_s}, m_env, &code);
                answering = code == 0;
            }
            if (!answering && m_xvfb.state() != QProcess::NotRunning) {
                m_xvfb.kill();
                m_xvfb.waitForFinished(5000);
            }
        }
        QVERIFY2(answering, "no X server of our own answered");
        const QString runtime = m_dir.path() + u"/runtime"_s;
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_env.insert(u"XDG_RUNTIME_DIR"_s, runtime);

        // The program beside a data folder of its own.
        const QString target = m_dir.path() + u"/xingce"_s;
        if (::link(QFile::encodeName(Executable).constData(), QFile::encodeName(target).constData()) != 0)
            QVERIFY(QFile::copy(Executable, target));
        QVERIFY(QDir().mkpath(data()));
        QVERIFY(QFile::copy(BuiltData + u"/gwygk.docx"_s, data() + u"/gwygk.docx"_s));
    }

    void cleanupTestCase()
    {
        if (m_program.state() != QProcess::NotRunning) {
            m_program.kill();
            m_program.waitForFinished();
        }
        m_xvfb.terminate();
        m_xvfb.waitForFinished(5000);
        // The screenshots stay when something failed.
        if (QTest::currentTestFailed() || m_failed) {
            QDir().mkpath(Shots);
            for (const QString& shot : QDir(m_dir.path()).entryList({u"*.png"_s}))
                QFile::copy(m_dir.path() + u'/' + shot, Shots + u'/' + shot);
            qWarning("screenshots kept in %s", qPrintable(Shots));
        }
    }

    void cleanup()
    {
        if (QTest::currentTestFailed())
            m_failed = true;
    }

    void aPracticeSheetIsAnsweredHandedInSavedAndKept()
    {
        const QString notStarted = start();
        QVERIFY2(notStarted.isEmpty(), qPrintable(notStarted));
        screenshot(u"started"_s);
        click(PracticeModule);
        click(FirstTopicRow);
        QImage screen = screenshot(u"sheet"_s);
        QList<QPoint> questions = findQuestions(screen);
        QVERIFY2(!questions.isEmpty(), "no question on the screen");
        // Option A of every question in view.
        for (const QPoint& q : std::as_const(questions))
            click(q + ToOptionA);
        screenshot(u"answered"_s);
        click(HandIn);
        screenshot(u"handed-in"_s);
        click(Save);
        QVERIFY2(answerBox(u"系统提示"_s), "no box after saving");
        const QString closed = closeWithYes();
        QVERIFY2(closed.isEmpty(), qPrintable(closed));

        // The lists moved on disk: as many numbers left "not done" as were answered.
        const QJsonObject node = topicNode(data() + u"/tbh.txt"_s, QString(), 0, 0);
        const QString right = node[u"text3"_s].toString();
        const QString wrong = node[u"text4"_s].toString();
        const int graded = int((right.isEmpty() ? 0 : right.split(u',').size()) + (wrong.isEmpty() ? 0 : wrong.split(u',').size()));
        QCOMPARE(graded, questions.size());
        QCOMPARE(node[u"lines"_s].toArray().size() + graded, 21);
    }

    void aFavoriteIsAddedAndKept()
    {
        const QString notStarted = start();
        QVERIFY2(notStarted.isEmpty(), qPrintable(notStarted));
        click(FirstTopicRow); // the browse module: 收藏 is offered
        const QList<QPoint> questions = findQuestions(screenshot(u"browse"_s));
        QVERIFY2(!questions.isEmpty(), "no question on the screen");
        click(questions.first() + ToFavorite);
        QVERIFY2(answerBox(u"系统提示"_s), "no box after 收藏");
        const QString closed = closeWithYes();
        QVERIFY2(closed.isEmpty(), qPrintable(closed));

        const QJsonObject node = topicNode(data() + u"/scj.txt"_s, QString::fromUtf8(xc::settings::FavoritesKeyUtf8), 0, 0);
        QCOMPARE(node[u"lines"_s].toArray().size(), 1);
        QCOMPARE(node[u"caption"_s].toString(), u"政治与法律常识 1"_s);
    }

private:
    bool m_failed = false;
};

QTEST_GUILESS_MAIN(TestEndToEnd)
#include "tst_e2e.moc"
