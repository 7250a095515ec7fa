/*
 * Tests the protected tree file format from end to end: key padding, the XOR check byte, fixture
 * files that must decode to known trees and encode back to the same bytes, the reading rules for
 * odd records, each refused file with its exact message, the depth and size limits, and saving and
 * loading real files. Encoding goes from the node stream (the node count N, then the record size S
 * and the records) through zlib compression to seal with the key, and decoding runs the same
 * layers backwards. As brokenFiles, wrongKeyFails and decompressedSizeLimit check, a failed decode
 * leaves the target tree as it was. fillSample supplies a tree that sets every field to something
 * other than its default.
 */
#include "TreeHelpers.h"

#include "common/Gbk.h"
#include "store/ProtectedTreeFile.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <csignal>
#include <sys/resource.h>
#include <zlib.h>

using namespace xc;
using namespace xc::test;
using namespace Qt::Literals::StringLiterals;
namespace ptf = xc::ProtectedTreeFile;

namespace {

// Fixture files lie in the tree subfolder of the test data folder given by XINGCE_TEST_DATA.
QString fixturePath(const QString& name)
{
    return QStringLiteral(XINGCE_TEST_DATA) + u"/tree/"_s + name;
}

// Stops the run when a fixture reads as empty, unless its name contains "empty", so a missing file
// is not mistaken for a deliberately empty one.
QByteArray fixture(const QString& name)
{
    const QByteArray bytes = readBytes(fixturePath(name));
    if (bytes.isEmpty() && !name.contains(u"empty"_s))
        qFatal("missing fixture %s", qPrintable(name));
    return bytes;
}

// The favorites key in GBK; its 14 bytes are checked against TreeKey's padding below.
const QByteArray FavoritesKey = gbk::encode(u"书签册19990512");

// A tree that sets every field to something other than its default.
void fillSample(TopicTree& tree)
{
    TopicNode& group = tree.appendTopLevelNode();
    group.setCaption(gbk::encode(u"数量关系"));
    group.setImageIndex(0);
    group.setSelectedIndex(1);
    group.setExpanded(true);
    TopicNode& topic = group.appendChild();
    topic.setCaption(gbk::encode(u"数学运算"));
    topic.setImageIndex(2);
    topic.setSelectedIndex(3);
    topic.setOverlayIndex(6);
    topic.setCheckKind(TopicNode::RadioNode);
    topic.setCheckMark(true);
    topic.setTopicKind("T");
    topic.setPassageKey("P12");
    topic.NotDoneList() = {"20001", "20002", "20003"};
    topic.RightList() = {"12", "7", "305"};
    topic.WrongList() = {"9"};
    // The lists live in memory; rebuildListTexts writes their text form, which is what gets saved
    // and what a load gives back before fillListsFromTexts.
    topic.rebuildListTexts();
    topic.setDataValue(-123456);
    // 0xFFFF is the largest 16-bit value, so every bit of the field must survive.
    topic.setWord16(0xFFFF);
    topic.setGrayed(true);
    TopicNode& reading = group.appendChild();
    reading.setCaption(gbk::encode(u"资料分析"));
    reading.setCheckKind(TopicNode::CheckBoxNode);
    reading.setTopicKind("Y");
    reading.NotDoneList() = {"", "30001", ""}; // empty lines survive, an empty last one too
    reading.appendChild().setCaption("deeper");
    tree.appendTopLevelNode().setCaption("second");
}

} // namespace

// Each slot builds its own trees and temporary folders, so the tests share no state.
class TestProtectedTreeFile : public QObject
{
    Q_OBJECT

private slots:
    void treeKeyPadsTheKeyStringWithZeros();
    void treeKeyRefusesMoreThan32Bytes();
    void checkBytes_data();
    void checkBytes();

    void emptyTreeFixture();
    void caption255Fixture();
    void longerCaptionIsCutTo255Bytes();
    void wholeBlocksFixture();
    void favoritesFixture();
    void readerRulesFixture();
    void nodeWithoutStringsWritesNoStringBytes();

    void savedTreeLoadsBackField_for_field();
    void sameTreeSavedTwiceGivesIdenticalBytes();
    void wrongKeyFails();
    void everySingleByteChangeFailsTheCheck_data();
    void everySingleByteChangeFailsTheCheck();
    void brokenFiles_data();
    void brokenFiles();
    void nestingLimit();
    void decompressedSizeLimit();

    void missingFileIsNamed();
    void saveIntoMissingFolderIsNamed();
    void saveThatFailsMidwayKeepsTheOldFile();
};

// TreeKey pads to 32 bytes with zeros: the empty key becomes 32 zeros, the 14-byte key gets 18
// more, and a key of exactly 32 bytes is kept as it is.
void TestProtectedTreeFile::treeKeyPadsTheKeyStringWithZeros()
{
    QCOMPARE(ptf::TreeKey(""), QByteArray(32, '\0'));
    QCOMPARE(FavoritesKey.size(), 14);
    QCOMPARE(ptf::TreeKey(FavoritesKey), FavoritesKey + QByteArray(18, '\0'));
    const QByteArray full(32, 'k');
    QCOMPARE(ptf::TreeKey(full), full);
}

// 33 bytes are refused both by TreeKey and by a save, which fails before creating the file.
void TestProtectedTreeFile::treeKeyRefusesMoreThan32Bytes()
{
    const QByteArray tooLong(33, 'k');
    QVERIFY(failureOf([&] { ptf::TreeKey(tooLong); }).contains(u"at most 32"_s));
    TopicTree tree;
    fillSample(tree);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"t.txt"_s);
    QVERIFY(failureOf([&] { ptf::SaveToProtectedFile(tree, path, tooLong); }).contains(u"at most 32"_s));
    QVERIFY(!QFile::exists(path));
}

// Bytes are valid only when non-empty and their XOR is zero: 1^2^4^7 = 0 passes, 1^2^4^6 = 1
// fails, 0xF0^0x0F^0xFF = 0 passes, and the empty row fails although its XOR is 0.
void TestProtectedTreeFile::checkBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("xorOfAll");
    QTest::addColumn<bool>("valid");
    QTest::newRow("none") << QByteArray() << 0 << false;
    QTest::newRow("single zero") << QByteArray(1, '\0') << 0 << true;
    QTest::newRow("single non-zero") << QByteArray("\x05") << 5 << false;
    QTest::newRow("valid") << QByteArray("\x01\x02\x04\x07") << 0 << true;
    QTest::newRow("invalid") << QByteArray("\x01\x02\x04\x06") << 1 << false;
    QTest::newRow("high bits") << QByteArray("\xF0\x0F\xFF") << 0 << true;
}

void TestProtectedTreeFile::checkBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, xorOfAll);
    QFETCH(bool, valid);
    QCOMPARE(int(ptf::XorOfBytes(bytes)), xorOfAll);
    QCOMPARE(ptf::HasValidCheckByte(bytes), valid);
}

// The smallest file, 17 bytes, holds a tree without nodes; decoding it replaces the filled sample
// tree, and its node stream is just the 4-byte count 0.
void TestProtectedTreeFile::emptyTreeFixture()
{
    const QByteArray bytes = fixture(u"empty.tree"_s);
    QCOMPARE(bytes.size(), 17);
    TopicTree tree;
    fillSample(tree);
    ptf::decode(tree, bytes, "");
    QVERIFY(tree.isEmpty());
    QCOMPARE(ptf::encode(tree, ""), bytes);
    QCOMPARE(ptf::writeNodeStream(tree), QByteArray(4, '\0'));
}

void TestProtectedTreeFile::caption255Fixture()
{
    TopicTree tree;
    ptf::decode(tree, fixture(u"caption255.tree"_s), "");
    QCOMPARE(tree.nodeCount(), 1);
    const TopicNode& node = *tree.nodeAt(0);
    // The caption fills 255 bytes as 127 two-byte GBK characters plus one ASCII byte.
    QCOMPARE(node.Caption().size(), 255);
    QCOMPARE(gbk::decode(node.Caption()), QString(127, u'题') + u"x"_s);
    QCOMPARE(node.TopicKind(), "T");
    QCOMPARE(node.NotDoneList(), QList<QByteArray>({"101", "102"}));
    QCOMPARE(node.CheckKind(), TopicNode::RadioNode);

    // The full record: S = 308.
    const QByteArray stream = ptf::writeNodeStream(tree);
    // S is read after the 4-byte count N: 53 fixed record bytes plus 255 caption bytes give 308;
    // the node's other strings are not part of it.
    QCOMPARE(qFromLittleEndian<qint32>(stream.constData() + 4), 308);
    QCOMPARE(ptf::encode(tree, ""), fixture(u"caption255.tree"_s));
}

// A 304-byte caption is cut to 255 on save, so S is again 53 + 255 = 308.
void TestProtectedTreeFile::longerCaptionIsCutTo255Bytes()
{
    TopicTree tree;
    const QByteArray caption = QByteArray(300, 'a') + "tail";
    tree.appendTopLevelNode().setCaption(caption);
    TopicTree read;
    ptf::decode(read, ptf::encode(tree, ""), "");
    QCOMPARE(read.nodeAt(0)->Caption(), caption.left(255));
    QCOMPARE(qFromLittleEndian<qint32>(ptf::writeNodeStream(tree).constData() + 4), 308);
}

void TestProtectedTreeFile::wholeBlocksFixture()
{
    const QByteArray bytes = fixture(u"wholeblocks.tree"_s);
    TopicTree tree;
    ptf::decode(tree, bytes, "");
    QCOMPARE(tree.nodeCount(), 1);
    QCOMPARE(tree.nodeAt(0)->Caption(), "wholeabcdefghijk");
    QCOMPARE(tree.nodeAt(0)->NotDoneList(), QList<QByteArray>{"7"});

    // No fill: the zlib stream and its check byte are the whole inner layer.
    const QByteArray zlibBytes = ptf::compress(ptf::writeNodeStream(tree));
    // The file less its last byte is the inner layer, which here is exactly the zlib bytes plus
    // their check byte.
    QCOMPARE(zlibBytes.size() + 1, bytes.size() - 1);
    // unseal takes off the outer layer and the inner check byte, leaving the zlib stream alone.
    QCOMPARE(ptf::unseal(bytes, ""), zlibBytes);
    QCOMPARE(ptf::encode(tree, ""), bytes);
}

void TestProtectedTreeFile::favoritesFixture()
{
    // The tree the fixture was made from.
    TopicTree expected;
    // Built by hand, this tree must equal the decoded fixture and encode back to the fixture's
    // exact bytes.
    TopicNode& group = expected.appendTopLevelNode();
    group.setCaption(gbk::encode(u"言语理解"));
    group.setSelectedIndex(1);
    for (const auto& [caption, favorites] :
         {std::pair{u"逻辑填空 2"_s, QList<QByteArray>{"10001", "10007"}}, std::pair{u"片段阅读"_s, QList<QByteArray>{}}}) {
        TopicNode& node = group.appendChild();
        node.setCaption(gbk::encode(caption));
        node.setImageIndex(2);
        node.setSelectedIndex(3);
        node.setCheckKind(TopicNode::RadioNode);
        node.FavoriteList() = favorites;
    }

    const QByteArray bytes = fixture(u"favorites.tree"_s);
    TopicTree tree;
    ptf::decode(tree, bytes, FavoritesKey);
    QCOMPARE(describe(tree), describe(expected));
    QCOMPARE(tree.nodeAt(1)->FavoriteList(), QList<QByteArray>({"10001", "10007"}));
    // The expected tree never sets StateIndex; the 1 comes from the reader for a radio node.
    QCOMPARE(tree.nodeAt(1)->StateIndex(), 1);
    QCOMPARE(ptf::encode(expected, FavoritesKey), bytes);
}

void TestProtectedTreeFile::readerRulesFixture()
{
    TopicTree tree;
    ptf::decode(tree, fixture(u"reader-rules.tree"_s), "");
    QCOMPARE(tree.topLevelCount(), 10);
    auto top = [&](int row) { return tree.topLevelNode(row); };

    // Stored StateIndex 0 reads as -1; strings end at their first zero byte;
    // a negative length is the empty string; Lines split at LF, CR and CR LF;
    // the Expanded byte is not applied.
    QCOMPARE(top(0)->StateIndex(), -1);
    QCOMPARE(top(0)->Text1(), "12");
    QCOMPARE(top(0)->Text2(), "");
    QCOMPARE(top(0)->Lines(), QList<QByteArray>({"1", "2", "3", ""}));
    QVERIFY(!top(0)->Expanded());

    // A check box: StateIndex 1 whatever was stored; fields carried through.
    QCOMPARE(top(1)->StateIndex(), 1);
    QCOMPARE(top(1)->ImageIndex(), 4);
    QCOMPARE(top(1)->SelectedIndex(), 5);
    QCOMPARE(top(1)->OverlayIndex(), 3);
    QCOMPARE(top(1)->DataValue(), -5);
    QCOMPARE(top(1)->Word16(), quint16(0xBEEF));
    QVERIFY(top(1)->Grayed());
    QCOMPARE(top(2)->StateIndex(), 1);

    // Each marked radio node clears its siblings' marks: the box before the
    // radios and the first radio lose theirs; the box after keeps its own.
    QVERIFY(!top(1)->CheckMark());
    QVERIFY(!top(2)->CheckMark());
    QVERIFY(top(3)->CheckMark());
    QVERIFY(top(4)->CheckMark());

    // Records shorter or longer than their captions need.
    QCOMPARE(top(5)->Caption(), "sh");
    QCOMPARE(top(6)->Caption(), "long");
    QCOMPARE(top(7)->Caption(), "over");
    QCOMPARE(top(7)->Text1(), "twelve bytes");
    QCOMPARE(describe(tree).at(8), u"|0|0|-1|0|0|0|0|0|0|0|||||[]"_s);

    // Children in order, depth first; the bytes after the last entry and
    // after the zlib stream are never read.
    QCOMPARE(tree.nodeCount(), 13);
    QCOMPARE(top(9)->child(0)->Caption(), "child1");
    QCOMPARE(top(9)->child(0)->child(0)->Caption(), "leaf");
    QCOMPARE(top(9)->child(0)->child(0)->StateIndex(), -1);
    QCOMPARE(top(9)->child(1)->Caption(), "child2");
    QCOMPARE(tree.nodeAt(12), top(9)->child(1));

    // Saved again before any lines were used: the lines go out in their
    // stored form, every line ended by CR LF.
    TopicTree fresh;
    // A separate decode whose lines have not been read yet, unlike those of tree above.
    ptf::decode(fresh, fixture(u"reader-rules.tree"_s), "");
    TopicTree again;
    ptf::decode(again, ptf::encode(fresh, ""), "");
    // Four lines, the last one empty, each followed by CR LF.
    QCOMPARE(again.nodeAt(0)->LinesText(), "1\r\n2\r\n3\r\n\r\n");
    QCOMPARE(describe(again), describe(tree));
}

// A node with only a caption: the stream is N, S and the 56-byte record, 64 bytes in all.
void TestProtectedTreeFile::nodeWithoutStringsWritesNoStringBytes()
{
    TopicTree tree;
    tree.appendTopLevelNode().setCaption("abc");
    const QByteArray stream = ptf::writeNodeStream(tree);
    // N, S, and the 53 + 3 record bytes: nothing else.
    QCOMPARE(stream.size(), 4 + 4 + 56);
    QCOMPARE(qFromLittleEndian<qint32>(stream.constData() + 4), 56);
    QCOMPARE(stream.right(3), "abc");
}

void TestProtectedTreeFile::savedTreeLoadsBackField_for_field()
{
    TopicTree tree;
    fillSample(tree);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"tbh.txt"_s);
    // Saved under the favorites key and loaded into a tree that already has a node, which the load
    // must replace.
    ptf::SaveToProtectedFile(tree, path, FavoritesKey);

    TopicTree read;
    read.appendTopLevelNode().setCaption("replaced");
    ptf::LoadFromProtectedFile(read, path, FavoritesKey);
    // Expansion is the view's business: it is written but not read back.
    tree.nodeAt(0)->setExpanded(false);
    QCOMPARE(describe(read), describe(tree));
    QVERIFY(read.nodeAt(1)->RightList().isEmpty()); // memory only until filled
    read.nodeAt(1)->fillListsFromTexts();
    QCOMPARE(read.nodeAt(1)->RightList(), QList<QByteArray>({"12", "7", "305"}));
    QCOMPARE(read.nodeAt(1)->WrongList(), QList<QByteArray>{"9"});
}

// Two saves of one tree match byte for byte, and the size is one byte more than a whole number of
// 16-byte blocks.
void TestProtectedTreeFile::sameTreeSavedTwiceGivesIdenticalBytes()
{
    TopicTree tree;
    fillSample(tree);
    QTemporaryDir dir;
    ptf::SaveToProtectedFile(tree, dir.filePath(u"a"_s), "");
    ptf::SaveToProtectedFile(tree, dir.filePath(u"b"_s), "");
    const QByteArray a = readBytes(dir.filePath(u"a"_s));
    QVERIFY(a.size() >= 17 && (a.size() - 1) % 16 == 0);
    QCOMPARE(readBytes(dir.filePath(u"b"_s)), a);
}

void TestProtectedTreeFile::wrongKeyFails()
{
    TopicTree tree;
    fillSample(tree);
    const QByteArray bytes = ptf::encode(tree, FavoritesKey);
    // The empty key, the same characters as UTF-8 bytes instead of GBK, and 32 'x' bytes all fail
    // with either the check message or the zlib message.
    for (const QByteArray& key : {QByteArray(), QByteArray("书签册19990512"), QByteArray(32, 'x')}) {
        const QString message = failureOf([&] { ptf::decode(tree, bytes, key); });
        QVERIFY2(message == u"Veriy Failed!"_s || message == u"Error"_s, qPrintable(message));
    }
    // The failed decodes leave the sample's two top-level nodes in place.
    QCOMPARE(tree.topLevelCount(), 2);
}

void TestProtectedTreeFile::everySingleByteChangeFailsTheCheck_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("key");
    QTest::newRow("empty tree") << fixture(u"empty.tree"_s) << QByteArray();
    QTest::newRow("reader rules") << fixture(u"reader-rules.tree"_s) << QByteArray();
    QTest::newRow("favorites") << fixture(u"favorites.tree"_s) << FavoritesKey;
    TopicTree tree;
    fillSample(tree);
    QTest::newRow("sample") << ptf::encode(tree, FavoritesKey) << FavoritesKey;
}

// Each byte is XORed with all 255 non-zero values, and every change must be refused with the check
// message itself, so the check bytes catch it before decryption or zlib can fail.
void TestProtectedTreeFile::everySingleByteChangeFailsTheCheck()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, key);
    TopicTree tree;
    ptf::decode(tree, bytes, key); // the file itself loads
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        for (int delta = 1; delta < 256; ++delta) {
            QByteArray changed = bytes;
            changed[i] = char(changed[i] ^ delta);
            const QString message = failureOf([&] { ptf::decode(tree, changed, key); });
            if (message != u"Veriy Failed!"_s)
                QFAIL(qPrintable(u"byte %1 ^ %2: %3"_s.arg(i).arg(delta).arg(message)));
        }
    }
}

// Rows map each broken fixture to the exact message the load must give, from the check, decryption
// and zlib layers down to the node reader's own messages.
void TestProtectedTreeFile::brokenFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    const QString verify = u"Veriy Failed!"_s;
    const QString decrypt = u"Decrypt Failed!"_s;
    const QString zlib = u"Error"_s;
    const QString early = u"Damaged tree file: the node data ends too soon."_s;
    QTest::newRow("empty file") << u"broken-empty.tree"_s << verify;
    QTest::newRow("one byte") << u"broken-one-byte.tree"_s << verify;
    QTest::newRow("under 17 bytes") << u"broken-short.tree"_s << decrypt;
    QTest::newRow("outer check") << u"broken-outer-check.tree"_s << verify;
    QTest::newRow("truncated") << u"broken-truncated.tree"_s << verify;
    QTest::newRow("not whole blocks") << u"broken-not-whole-blocks.tree"_s << decrypt;
    QTest::newRow("inner check") << u"broken-inner-check.tree"_s << verify;
    QTest::newRow("zlib header") << u"broken-zlib-header.tree"_s << zlib;
    QTest::newRow("zlib checksum") << u"broken-zlib-adler.tree"_s << zlib;
    QTest::newRow("zlib truncated") << u"broken-zlib-truncated.tree"_s << zlib;
    QTest::newRow("stream ends early") << u"broken-stream-ends-early.tree"_s << early;
    QTest::newRow("record cut") << u"broken-record-cut.tree"_s << early;
    QTest::newRow("string beyond end") << u"broken-string-beyond-end.tree"_s << early;
    QTest::newRow("negative count")
        << u"broken-negative-count.tree"_s << u"Damaged tree file: a negative node count (-1)."_s;
    QTest::newRow("absurd count")
        << u"broken-absurd-count.tree"_s << u"Damaged tree file: more nodes announced than the data can hold."_s;
    QTest::newRow("negative child count")
        << u"broken-negative-child-count.tree"_s << u"Damaged tree file: a negative node count (-3)."_s;
    QTest::newRow("absurd child count")
        << u"broken-absurd-child-count.tree"_s << u"Damaged tree file: more nodes announced than the data can hold."_s;
    QTest::newRow("negative record length")
        << u"broken-negative-record-length.tree"_s
        << u"Damaged tree file: a node record of negative length (-1)."_s;
    QTest::newRow("too deep")
        << u"broken-too-deep.tree"_s << u"Damaged tree file: nodes nested deeper than 64 levels."_s;
    QTest::newRow("too many nodes")
        << u"broken-too-many-nodes.tree"_s << u"Tree file holds more than 1000000 nodes."_s;
}

// The sample's description is taken first, and a failed load must leave it unchanged.
void TestProtectedTreeFile::brokenFiles()
{
    QFETCH(QString, file);
    QFETCH(QString, message);
    TopicTree tree;
    fillSample(tree);
    const QStringList before = describe(tree);
    QCOMPARE(failureOf([&] { ptf::LoadFromProtectedFile(tree, fixturePath(file), ""); }), message);
    QCOMPARE(describe(tree), before); // a failed load leaves the tree as it was
}

// A chain of MaxDepth nodes, one per level, saves and loads back whole; one more child makes
// encode refuse.
void TestProtectedTreeFile::nestingLimit()
{
    TopicTree tree;
    TopicNode* node = &tree.appendTopLevelNode();
    // Starts at 2 because the top-level node is the first level.
    for (int depth = 2; depth <= ptf::MaxDepth; ++depth)
        node = &node->appendChild();
    TopicTree read;
    ptf::decode(read, ptf::encode(tree, ""), "");
    QCOMPARE(read.nodeCount(), ptf::MaxDepth);

    node->appendChild();
    QCOMPARE(failureOf([&] { ptf::encode(tree, ""); }), u"Tree nested deeper than 64 levels cannot be saved."_s);
}

void TestProtectedTreeFile::decompressedSizeLimit()
{
    // An empty tree followed by zeros up to exactly the limit loads; one byte
    // more is refused, however well it compresses.
    auto fileOf = [](qsizetype size) {
        // Zeros read as a node count of 0, so the sizes tried differ only in the length after
        // decompression; the stream is compressed at level 1 and sealed without a key.
        QByteArray stream(size, '\0');
        // compressBound gives a buffer large enough for any input of that size; compress2 sets
        // length to the bytes it used, and truncate keeps only those.
        uLongf length = compressBound(uLong(size));
        QByteArray zlibBytes(qsizetype(length), Qt::Uninitialized);
        compress2(reinterpret_cast<Bytef*>(zlibBytes.data()), &length,
                  reinterpret_cast<const Bytef*>(stream.constData()), uLong(size), 1);
        zlibBytes.truncate(qsizetype(length));
        return ptf::seal(zlibBytes, "");
    };
    TopicTree tree;
    tree.appendTopLevelNode();
    // Right at the limit, the decode succeeds and replaces the one-node tree with an empty one.
    ptf::decode(tree, fileOf(ptf::MaxNodeStreamSize), "");
    QVERIFY(tree.isEmpty());
    tree.appendTopLevelNode();
    // One byte past MaxNodeStreamSize is refused with a message giving the limit as 64 MiB, and
    // the tree keeps its node.
    QCOMPARE(failureOf([&] { ptf::decode(tree, fileOf(ptf::MaxNodeStreamSize + 1), ""); }),
             u"Tree file too large: its node data exceeds 64 MiB."_s);
    QCOMPARE(tree.topLevelCount(), 1);
}

void TestProtectedTreeFile::missingFileIsNamed()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"missing.txt"_s);
    TopicTree tree;
    // The message for a missing file starts with its path and a colon.
    QVERIFY(failureOf([&] { ptf::LoadFromProtectedFile(tree, path, ""); }).startsWith(path + u": "_s));
}

void TestProtectedTreeFile::saveIntoMissingFolderIsNamed()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"no-such-folder/tbh.txt"_s);
    TopicTree tree;
    fillSample(tree);
    QVERIFY(failureOf([&] { ptf::SaveToProtectedFile(tree, path, ""); }).startsWith(path + u": "_s));
    // The folder stays empty, so the failed save leaves no temporary file behind.
    QVERIFY(QDir(dir.path()).isEmpty());
}

void TestProtectedTreeFile::saveThatFailsMidwayKeepsTheOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"tbh.txt"_s);
    TopicTree small;
    fillSample(small);
    ptf::SaveToProtectedFile(small, path, "");
    const QByteArray before = readBytes(path);

    // A tree whose file is far larger than the size the process may write.
    TopicTree big;
    // Distinct captions for 2000 nodes keep the file above 8192 bytes, twice the limit set below,
    // as the next check confirms.
    for (int i = 0; i < 2000; ++i)
        big.appendTopLevelNode().setCaption(QByteArray::number(quint64(i) * 2654435761u, 36));
    QVERIFY(ptf::encode(big, "").size() > 8192);

    // The file size limit drops to 4096 bytes and SIGXFSZ is ignored, so a write past the limit
    // fails with EFBIG, "File too large", instead of ending the process; both are restored right
    // after the save.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limited = saved;
    limited.rlim_cur = 4096;
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &limited);
    const QString message = failureOf([&] { ptf::SaveToProtectedFile(big, path, ""); });
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    // The message is the path plus the error; the old file keeps its bytes, no other file is left
    // in the folder, and the old file still loads as the small tree.
    QCOMPARE(message, path + u": File too large"_s);
    QCOMPARE(readBytes(path), before);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"tbh.txt"_s});
    TopicTree read;
    ptf::LoadFromProtectedFile(read, path, "");
    QCOMPARE(describe(read).size(), small.nodeCount());
}

QTEST_APPLESS_MAIN(TestProtectedTreeFile)
#include "tst_protectedtreefile.moc"
