// Runs the built qbank: tree-dump and tree-build, and their error paths.
#include "QbankRun.h"
#include "TreeHelpers.h"

#include "common/Gbk.h"
#include "store/ProtectedTreeFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace xc;
using namespace xc::test;
using namespace Qt::Literals::StringLiterals;

namespace {

using Run = QbankRun;

// Hands back the raw QbankRun. Its output stays bytes, which QJsonDocument::fromJson reads
// directly.
Run qbank(const QStringList& args)
{
    return runQbank(args);
}

// A tree as tree-dump prints it: every field given, in the form a load gives.
QByteArray sampleJson()
{
    // The same file serves as the input to tree-build and as the expected output of tree-dump.
    return readBytes(QStringLiteral(XINGCE_TEST_DATA "/tree/sample.json"));
}

// A folder with the JSON input and the tree file of one run.
struct Workspace
{
    // dir is declared first, so it is constructed before json and file, which call its filePath.
    // Building a Workspace creates neither file.
    QTemporaryDir dir;
    const QString json = dir.filePath(QStringLiteral("tree.json"));
    const QString file = dir.filePath(QStringLiteral("tree.txt"));
};

} // namespace

class TestQbankTree : public QObject
{
    Q_OBJECT

private slots:
    void helpListsTheCommands()
    {
        const Run run = qbank({u"--help"_s});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.contains("tree-dump FILE [--key KEY]"));
        QVERIFY(run.out.contains("tree-build JSON OUT [--key KEY]"));
    }

    void unknownCommandShowsUsage()
    {
        // An unknown command and an empty command line both print usage to standard error and exit
        // with code 2.
        for (const QStringList& args : {QStringList{u"tree-frobnicate"_s}, QStringList{}}) {
            const Run run = qbank(args);
            QCOMPARE(run.exitCode, 2);
            QVERIFY(run.err.contains(u"Usage: qbank COMMAND"_s));
        }
    }

    void buildThenDumpGivesTheSameJson_data()
    {
        QTest::addColumn<QStringList>("keyArgs");
        QTest::addColumn<QByteArray>("keyBytes");
        // Giving no key means an empty key. "--key VALUE" and "--key=VALUE" are both accepted.
        // keyBytes is the GBK form of the key that the built file is keyed with.
        QTest::newRow("empty key") << QStringList() << QByteArray();
        QTest::newRow("favorites key")
            << QStringList{u"--key"_s, u"书签册19990512"_s} << gbk::encode(u"书签册19990512");
        QTest::newRow("key=") << QStringList{u"--key=abc"_s} << QByteArray("abc");
    }

    void buildThenDumpGivesTheSameJson()
    {
        QFETCH(QStringList, keyArgs);
        QFETCH(QByteArray, keyBytes);
        const Workspace w;
        QVERIFY(writeBytes(w.json, sampleJson()));

        const Run build = qbank(QStringList{u"tree-build"_s, w.json, w.file} + keyArgs);
        QVERIFY2(build.exitCode == 0, qPrintable(build.err));
        const Run dump = qbank(QStringList{u"tree-dump"_s, w.file} + keyArgs);
        QVERIFY2(dump.exitCode == 0, qPrintable(dump.err));
        // Comparing parsed documents ignores whitespace and the order of keys within objects.
        QCOMPARE(QJsonDocument::fromJson(dump.out), QJsonDocument::fromJson(sampleJson()));

        // The file holds GBK text under the key's GBK bytes.
        TopicTree tree;
        ProtectedTreeFile::LoadFromProtectedFile(tree, w.file, keyBytes);
        // Reads the built file without qbank. The sample's quotes and backslash, its empty middle
        // line and the word16 maximum of 65535 must all survive as stored bytes.
        QCOMPARE(tree.nodeCount(), 4);
        QCOMPARE(tree.nodeAt(1)->Caption(), gbk::encode(u"图形推理 \"甲\"\\乙"));
        QCOMPARE(tree.nodeAt(1)->NotDoneList(), QList<QByteArray>({"40001", "", "40003"}));
        QCOMPARE(tree.nodeAt(1)->Word16(), quint16(65535));
    }

    void dumpShowsWhatTheFileHolds()
    {
        const Run run = qbank({u"tree-dump"_s, QStringLiteral(XINGCE_TEST_DATA "/tree/reader-rules.tree")});
        QCOMPARE(run.exitCode, 0);
        const QJsonArray nodes = QJsonDocument::fromJson(run.out).array();
        // Each top-level node is one array element, and its children sit nested under "children".
        QCOMPARE(nodes.size(), 10);
        const QJsonObject first = nodes[0].toObject();
        QCOMPARE(first[u"text1"_s].toString(), u"12"_s);
        QCOMPARE(first[u"state_index"_s].toInt(), -1);
        // A trailing empty line is kept, not dropped.
        QCOMPARE(first[u"lines"_s].toArray(), QJsonArray({u"1"_s, u"2"_s, u"3"_s, u""_s}));
        QCOMPARE(nodes[9].toObject()[u"children"_s].toArray()[0].toObject()[u"caption"_s].toString(), u"child1"_s);
    }

    void loadFailureIsReported_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        QTest::newRow("outer check") << QStringLiteral(XINGCE_TEST_DATA "/tree/broken-outer-check.tree")
                                     << u"Veriy Failed!"_s;
        // Only the word "Error" is checked for the zlib failure.
        QTest::newRow("zlib") << QStringLiteral(XINGCE_TEST_DATA "/tree/broken-zlib-adler.tree") << u"Error"_s;
        // A file that cannot be read is reported by its path followed by ": ".
        QTest::newRow("missing") << u"/nonexistent/tbh.txt"_s << u"/nonexistent/tbh.txt: "_s;
    }

    void loadFailureIsReported()
    {
        QFETCH(QString, file);
        QFETCH(QString, message);
        const Run run = qbank({u"tree-dump"_s, file});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        // A failed load prints nothing to standard output.
        QVERIFY(run.out.isEmpty());
    }

    void keyOfMoreThan32BytesIsRefused()
    {
        const Workspace w;
        QVERIFY(writeBytes(w.json, "[]"));
        // 17 Chinese characters: 34 bytes in GBK.
        const Run run = qbank({u"tree-build"_s, w.json, w.file, u"--key"_s, QString(17, u'书')});
        QCOMPARE(run.exitCode, 2);
        // The limit is counted in GBK bytes, not characters. A refused key leaves no output file.
        QVERIFY2(run.err.contains(u"34 bytes"_s) && run.err.contains(u"at most 32"_s), qPrintable(run.err));
        QVERIFY(!QFile::exists(w.file));
        // 16 such characters make 32 bytes, exactly the limit, so the build succeeds.
        QCOMPARE(qbank({u"tree-build"_s, w.json, w.file, u"--key"_s, QString(16, u'书')}).exitCode, 0);
    }

    void badJsonIsRefused_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("message");
        // Each message names the JSON path of the bad value, as in "[0].children[1].word16".
        QTest::newRow("syntax") << QByteArray("[{") << u"invalid JSON"_s;
        QTest::newRow("not an array") << QByteArray("{}") << u"expected an array of nodes"_s;
        QTest::newRow("unknown field") << QByteArray("[{\"capton\": \"x\"}]") << u"[0].capton: unknown field"_s;
        QTest::newRow("nested path")
            << QByteArray("[{\"children\": [{}, {\"word16\": 70000}]}]")
            << u"[0].children[1].word16: expected a whole number from 0 to 65535"_s;
        QTest::newRow("caption too long")
            << (QByteArray("[{\"caption\": \"") + QByteArray(256, 'a') + "\"}]") << u"at most 255"_s;
        // The emoji has no GBK encoding, so the text cannot be stored.
        QTest::newRow("not gbk") << QByteArray("[{\"text2\": \"😀\"}]") << u"GBK cannot encode"_s;
        QTest::newRow("line break in a line") << QByteArray("[{\"lines\": [\"1\\n2\"]}]") << u"line break"_s;
        QTest::newRow("zero in a text") << QByteArray("[{\"text1\": \"a\\u0000b\"}]") << u"zero character"_s;
    }

    void badJsonIsRefused()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, message);
        const Workspace w;
        QVERIFY(writeBytes(w.json, json));
        const Run run = qbank({u"tree-build"_s, w.json, w.file});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        // Any refused JSON leaves no tree file behind.
        QVERIFY(!QFile::exists(w.file));
    }
};

QTEST_GUILESS_MAIN(TestQbankTree)
#include "tst_qbank_tree.moc"
