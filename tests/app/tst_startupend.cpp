// A start-up that cannot go on ends the program: its message box stays up
// until it is answered, then the event loop ends with a failure code, no
// window is left and not a byte of the data folder changes. Run with the real
// event loop, the real message boxes and the real end path of main().
#include "BoxAnswerer.h"
#include "DataFolder.h"
#include "ProgramRun.h"

#include "app/Fonts.h"
#include "app/Form1.h"
#include "app/Program.h"
#include "app/SingleInstance.h"
#include "app/Translations.h"
#include "common/ErrorGuard.h"
#include "common/Failure.h"
#include "store/ProtectedTreeFile.h"
#include "store/QuestionDatabase.h"
#include "xingce/Settings.h"

#include <QApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <functional>

#include <sqlcipher/sqlite3.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Path of the database file in the build tree. `provision()` copies it into the data folder, and
// the damage rows read its bytes as the starting point for their damaged copies.
QString builtDatabase()
{
    return QStringLiteral(XINGCE_BINARY_DIR "/bin/data/gwygk.docx");
}

// The generator is seeded with 7, so the "random bytes" row writes the same 12288 bytes (3 * 4096)
// on every run and a failure can be reproduced.
QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator random(7);
    for (char& c : bytes)
        c = char(random.bounded(256));
    return bytes;
}

// The database as it is but for one table.
bool dropTable(const QString& file, const char* table)
{
    // Opens the file read-write and keys the connection with the program's own database password.
    // It then drops the named table and reports false if the open, the keying or the statement
    // fails.
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return false;
    const bool keyed = questiondb::keyConnection(db, QByteArray(xc::settings::DatabasePasswordUtf8), nullptr);
    const QByteArray sql = QByteArray("DROP TABLE ") + table;
    // The && short-circuits, so the DROP is sent only on a connection whose keying reported
    // success.
    const bool dropped = keyed && sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    // The handle is closed whatever the drop returned, so the file is released before the program
    // under test opens it.
    sqlite3_close(db);
    return dropped;
}

} // namespace

// Every test function and every data row gets a new data folder name and a new instance key below
// one temporary directory. That directory lives as long as the test object, so the folders of
// earlier rows stay beside the new one.
class TestStartupEnd : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Only a name until `provision()` creates it, so the "no data folder" row runs against a path
    // that does not exist.
    QString m_data;
    // A fresh key per run keeps one test's single-instance check apart from another's. The
    // second-copy test holds a SingleInstance on this same key before starting the program.
    QString m_key;

    QString path(const QString& name) const { return m_data + u'/' + name; }

    // A data folder as a candidate has it after some use: database and both tree files.
    void provision()
    {
        // mkpath also creates any missing parent folders.
        QVERIFY(QDir().mkpath(m_data));
        // QFile::copy refuses to overwrite an existing file; this works because `init()` always
        // picks a new folder name.
        QVERIFY(QFile::copy(builtDatabase(), path(u"gwygk.docx"_s)));
        // Both tree files start from the resource bytes that the damage rows in the data function
        // also start from.
        QVERIFY(writeFile(path(u"tbh.txt"_s), readFile(u":/FILE1/SRC1"_s)));
        QVERIFY(writeFile(path(u"scj.txt"_s), readFile(u":/FILE2/SRC2"_s)));
    }

    // `whileRunning` is handed the form while the real event loop runs; it is left empty when the
    // program is expected to end on its own.
    RunResult run(BoxAnswerer& boxes, const std::function<void(TForm1&)>& whileRunning = {})
    {
        return runProgram(m_data, m_key, boxes, whileRunning);
    }

private slots:
    // QtTest calls this before each test function and again before each data row, so no row sees
    // another row's files or key.
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_data = m_dir.path() + u"/data-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
        m_key = u"xingce-test-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
    }

    // Runs once, before any test function.
    void initTestCase() { installFontSubstitutions(); }

    void aFailingStartEndsAfterItsBoxWithoutWriting_data()
    {
        QTest::addColumn<QString>("file");      // the file to damage; empty: no data folder
        QTest::addColumn<QByteArray>("bytes");  // its new content; empty with "!" prefix = remove
        QTest::addColumn<bool>("remove");
        QTest::addColumn<QString>("message");   // the box's text
        QTest::addColumn<int>("code");

        // The valid bytes are read here so that each damaged row is derived from a file the
        // program would load without complaint.
        const QByteArray topic = readFile(u":/FILE1/SRC1"_s);
        const QByteArray favorites = readFile(u":/FILE2/SRC2"_s);
        // Only the favorites rows pass this key to `loaderMessage`; the topic rows pass an empty
        // key.
        const QByteArray key = xc::settings::favoritesKey();
        const QByteArray database = readFile(builtDatabase());
        const QString broken = u"数据文件丢失或损坏!"_s;
        // The expected text is computed by `loaderMessage` from the same damaged bytes and key, so
        // the box is compared against what the loader reports for exactly that content.
        const auto tree = [](const char* name, const QString& file, const QByteArray& bytes, const QByteArray& k) {
            QTest::newRow(name) << file << bytes << false << loaderMessage(bytes, k) << TForm1::ExitStartupFailure;
        };
        tree("tbh.txt empty", u"tbh.txt"_s, QByteArray(), QByteArray());
        tree("tbh.txt truncated", u"tbh.txt"_s, topic.left(100), QByteArray());
        tree("tbh.txt one byte flipped", u"tbh.txt"_s, flipped(topic, 40), QByteArray());
        // `topic.size() - 1` is the file's last byte, the one this row calls the check byte.
        tree("tbh.txt check byte flipped", u"tbh.txt"_s, flipped(topic, topic.size() - 1), QByteArray());
        tree("scj.txt empty", u"scj.txt"_s, QByteArray(), key);
        tree("scj.txt truncated", u"scj.txt"_s, favorites.left(100), key);
        tree("scj.txt one byte flipped", u"scj.txt"_s, flipped(favorites, 20), key);
        // With `remove` true the bytes column is ignored and the file is deleted instead.
        QTest::newRow("gwygk.docx missing") << u"gwygk.docx"_s << QByteArray() << true << broken
                                            << TForm1::ExitStartupFailure;
        // Keeps the first half of the database file, cutting it off in the middle.
        QTest::newRow("gwygk.docx truncated") << u"gwygk.docx"_s << database.left(database.size() / 2) << false
                                              << broken << TForm1::ExitStartupFailure;
        QTest::newRow("gwygk.docx empty") << u"gwygk.docx"_s << QByteArray() << false << broken
                                          << TForm1::ExitStartupFailure;
        QTest::newRow("gwygk.docx damaged page") << u"gwygk.docx"_s << flipped(database, 5000) << false << broken
                                                 << TForm1::ExitStartupFailure;
        // Found by the check of every page that runs once the window is up.
        QTest::newRow("gwygk.docx last page damaged") << u"gwygk.docx"_s << flipped(database, database.size() - 2000)
                                                      << false << broken << TForm1::ExitStartupFailure;
        // These bytes have nothing in common with the database; only the length is fixed.
        QTest::newRow("gwygk.docx random bytes") << u"gwygk.docx"_s << randomBytes(3 * 4096) << false << broken
                                                 << TForm1::ExitStartupFailure;
        // This bytes value and "(another password)" are markers. The test function recognises them
        // and builds the file itself rather than writing them as content.
        QTest::newRow("gwygk.docx without table ydt") << u"gwygk.docx"_s << QByteArray("(no ydt)") << false
                                                      << broken << TForm1::ExitStartupFailure;
        QTest::newRow("gwygk.docx wrong password") << u"gwygk.docx"_s << QByteArray("(another password)") << false
                                                   << broken << TForm1::ExitStartupFailure;
        // An empty file name skips `provision()` entirely; the message column stays empty because
        // the test only checks that the box names tbh.txt.
        QTest::newRow("no data folder") << QString() << QByteArray() << false << QString()
                                        << TForm1::ExitStartupFailure;
    }

    void aFailingStartEndsAfterItsBoxWithoutWriting()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, remove);
        QFETCH(QString, message);
        QFETCH(int, code);

        // Damage is applied only after a complete folder has been provisioned, so exactly one file
        // differs from a working set.
        if (!file.isEmpty()) {
            provision();
            if (remove) {
                QVERIFY(QFile::remove(path(file)));
            } else if (bytes == "(no ydt)") {
                QVERIFY(dropTable(path(file), "ydt"));
            } else if (bytes == "(another password)") {
                // A well-formed database holding a single objective row, written under a password
                // other than the program's, so the file exists but the program's password does not
                // open it.
                QuestionDatabaseContent content;
                content.objective.append({"10101", "A", QByteArray("x"), QByteArray("y")});
                QString error;
                QVERIFY(QFile::remove(path(file)));
                QVERIFY2(writeQuestionDatabase(path(file), "not the password", content, &error), qPrintable(error));
            } else {
                QVERIFY(writeFile(path(file), bytes));
            }
        }
        // The snapshot is taken after the damage, so the comparison at the end tests only what the
        // run itself wrote.
        const auto before = snapshotFolder(m_data);

        BoxAnswerer boxes;
        xc::ScopedDialogs scope(&boxes);
        const RunResult result = run(boxes);

        // Checked first, so a run whose loop never ended fails with this message rather than with
        // a confusing code mismatch.
        QVERIFY2(!result.hung, "the event loop did not end");
        QCOMPARE(result.code, code);
        QVERIFY2(!result.windowLeft, "a window is left, or closing it asked the exit question");
        // Exactly one box: the failure must not be followed by an exit question or a second error.
        QCOMPARE(boxes.boxes().size(), 1);
        const xc::MessageBoxRequest& box = boxes.boxes().first().request;
        // The no-folder row has no fixed text in the table, so it only demands that the box names
        // the topic file.
        if (file.isEmpty()) {
            QVERIFY2(box.text.contains(u"tbh.txt"_s), qPrintable(box.text));
        } else {
            QCOMPARE(box.text, message);
        }
        // Database failures carry their own caption, and their icon is not checked; the tree-file
        // failures must use the program title and the error icon.
        if (file == u"gwygk.docx"_s) {
            QCOMPARE(box.caption, u"系统提示"_s);
        } else {
            QCOMPARE(box.caption, xc::applicationTitle());
            QCOMPARE(box.icon, xc::MessageIcon::Error);
        }
        QVERIFY2(boxes.allAnswered(), "the box closed before it was answered");
        // The folder must match the snapshot exactly, so a failed start writes nothing.
        QCOMPARE(snapshotFolder(m_data), before);
        // The no-folder row must also leave no folder behind.
        QCOMPARE(QFileInfo::exists(m_data), !file.isEmpty());
    }

    void aSecondCopyEndsAfterItsBoxAndLeavesTheFirstAlone()
    {
        provision();
        // This object takes the key first, so the program started by `run()` finds another
        // instance holding it.
        SingleInstance first(m_key);
        QVERIFY(!first.anotherIsRunning());
        const auto before = snapshotFolder(m_data);

        BoxAnswerer boxes;
        xc::ScopedDialogs scope(&boxes);
        const RunResult result = run(boxes);

        QVERIFY(!result.hung);
        // A separate exit code from the start-up failure, with an information box rather than an
        // error box.
        QCOMPARE(result.code, TForm1::ExitAnotherInstance);
        QVERIFY(!result.windowLeft);
        QCOMPARE(boxes.texts(), QStringList{u"本程序已经打开过了!"_s});
        QCOMPARE(boxes.boxes().first().request.icon, xc::MessageIcon::Information);
        QVERIFY(boxes.allAnswered());
        QCOMPARE(snapshotFolder(m_data), before);
    }

    void aNormalRunEndsWhenTheWindowClosesWithYes()
    {
        provision();
        BoxAnswerer boxes;
        xc::ScopedDialogs scope(&boxes);
        // The answers are used in order: the first exit question is refused, the second accepted.
        boxes.answerNext(QMessageBox::No);
        boxes.answerNext(QMessageBox::Yes);
        bool stayedAfterNo = false;
        const RunResult result = run(boxes, [&](TForm1& form) {
            // The zero-delay timer runs once the event loop is processing. The first `close()`
            // gets No, so it returns false and the window stays visible; the second gets Yes and
            // ends the loop with code 0.
            QTimer::singleShot(0, &form, [&form, &stayedAfterNo] {
                stayedAfterNo = !form.close() && form.isVisible();
                form.close();
            });
        });
        QVERIFY(!result.hung);
        QCOMPARE(result.code, 0);
        QVERIFY(stayedAfterNo);
        QCOMPARE(boxes.texts(), (QStringList{u"您确定要退出吗？"_s, u"您确定要退出吗？"_s}));
        QVERIFY(boxes.allAnswered());
        // Without Qt's translation the boxes name their buttons themselves.
        QCOMPARE(boxes.boxes().first().buttons, (QStringList{u"否(&N)"_s, u"是(&Y)"_s}));
        // Written at the exit and readable again.
        xc::TopicTree tree;
        // The topic file is read back with an empty key, as the tbh.txt rows of the data function
        // do.
        xc::ProtectedTreeFile::LoadFromProtectedFile(tree, path(u"tbh.txt"_s), QByteArray());
        QVERIFY(tree.nodeCount() > 0);
    }

    void aDamagedFavoritesFileIsNeverOverwrittenByWhatWasLoaded()
    {
        // The topic tree loads, the favorites tree does not: whatever later
        // asks the window to close, neither file is written.
        provision();
        QVERIFY(writeFile(path(u"scj.txt"_s), flipped(readFile(u":/FILE2/SRC2"_s), 30)));
        const auto before = snapshotFolder(m_data);
        BoxAnswerer boxes;
        xc::ScopedDialogs scope(&boxes);
        // A Yes is kept ready, so if closing asked the exit question it would be accepted and a
        // save could follow; the box count below shows no such question came.
        boxes.answerNext(QMessageBox::Yes);
        // Built directly instead of through `runProgram`; construction alone shows the error box
        // and sets `endRequested()`.
        TForm1 form(m_data, m_key);
        QVERIFY(form.endRequested());
        QVERIFY(form.close());
        QCOMPARE(boxes.boxes().size(), 1); // the error box only: no exit question
        QCOMPARE(snapshotFolder(m_data), before);
        // The error box's single button already reads 确定, because Qt's translation is installed
        // only by the last test.
        QCOMPARE(boxes.boxes().first().buttons, QStringList{u"确定"_s});
    }

    // Last: the translation stays installed for the rest of the process.
    void withQtsTranslationTheButtonsAreChinese()
    {
        // Fails with the package name if Qt's Chinese translation file cannot be loaded.
        QVERIFY2(installQtTranslation(), "qtbase_zh_CN is not installed (qt6-translations-l10n)");
        provision();
        BoxAnswerer boxes;
        xc::ScopedDialogs scope(&boxes);
        boxes.answerNext(QMessageBox::Yes);
        // Closing at once yields one box, the exit question, whose buttons Qt now labels. This
        // contrasts with the program's own labels checked in the normal-run test.
        const RunResult result = run(boxes, [](TForm1& form) { form.close(); });
        QCOMPARE(result.code, 0);
        QCOMPARE(boxes.boxes().size(), 1);
        for (const QString& text : boxes.boxes().first().buttons)
            QVERIFY2(text.startsWith(u"是"_s) || text.startsWith(u"否"_s), qPrintable(text));
        QCOMPARE(boxes.boxes().first().buttons.size(), 2);
    }
};

// QtTest runs the private slots in the order they are declared, which is why the translation test
// is placed last.
QTEST_MAIN(TestStartupEnd)
#include "tst_startupend.moc"
