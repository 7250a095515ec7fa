/*
 * Tests TopicTree and TopicNode with Qt Test. It covers node defaults, how field names share
 * storage, how the check kind changes the reported state index, radio marks clearing siblings,
 * parent and child links, pre-order absolute indexing, swap and clear, and the comma-list and CRLF
 * line-text conversions. Most tree tests start from fillLetters, whose one-letter captions let a
 * whole traversal be checked as the single string "abcdef". Each *_data method supplies rows to
 * the test of the same name, which fetches one row per run.
 */
#include "store/TopicTree.h"

#include <QTest>

using namespace xc;
using namespace Qt::Literals::StringLiterals;

using ByteList = QList<QByteArray>;

namespace {

// a(b(c), d), e(f): absolute order a b c d e f.
void fillLetters(TopicTree& tree)
{
    // The references returned by appendTopLevelNode and appendChild are used at once to set
    // captions. The tests rely on the order of the calls: b is child 0 of a and d is child 1.
    TopicNode& a = tree.appendTopLevelNode();
    a.setCaption("a");
    TopicNode& b = a.appendChild();
    b.setCaption("b");
    b.appendChild().setCaption("c");
    a.appendChild().setCaption("d");
    TopicNode& e = tree.appendTopLevelNode();
    e.setCaption("e");
    e.appendChild().setCaption("f");
}

// Joins the captions in the order forEachNode visits them, so one comparison checks the whole
// visiting order.
QByteArray captionsInOrder(const TopicTree& tree)
{
    QByteArray captions;
    tree.forEachNode([&captions](const TopicNode& node) { captions += node.Caption(); });
    return captions;
}

} // namespace

class TestTopicTree : public QObject
{
    Q_OBJECT

private slots:
    void newNodeDefaults()
    {
        // A node built on its own has no tree, so parent() must be null, and both picture indices
        // start at -1.
        TopicNode node;
        QCOMPARE(node.StateIndex(), -1);
        QCOMPARE(node.OverlayIndex(), -1);
        QCOMPARE(node.CheckKind(), TopicNode::PlainNode);
        QVERIFY(!node.CheckMark());
        QVERIFY(node.RightList().isEmpty() && node.WrongList().isEmpty() && node.Lines().isEmpty());
        QVERIFY(!node.parent());
    }

    // The meaning-named setters write the same storage as the numbered getters: passage key is
    // Text1 and topic kind is Text2. NotDoneList, Lines and FavoriteList are one shared list.
    void namedFieldsAreTheStoredOnes()
    {
        TopicNode node;
        node.setPassageKey("900");
        node.setTopicKind("Y");
        node.setText3("1,2");
        node.setText4("3");
        node.NotDoneList() = {"4", "5"};
        QCOMPARE(node.Text1(), "900");
        QCOMPARE(node.Text2(), "Y");
        QCOMPARE(node.RightListText(), "1,2");
        QCOMPARE(node.WrongListText(), "3");
        QCOMPARE(node.Lines(), ByteList({"4", "5"}));
        QCOMPARE(node.FavoriteList(), ByteList({"4", "5"}));
    }

    void checkKindShowsTheStatePicture_data()
    {
        // Each row pairs a raw kind with the StateIndex expected after setStateIndex(7). Kind 0
        // keeps 7, while kinds 1 and 2, and the unlisted 9, all report 1.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("stateIndex");
        QTest::newRow("plain keeps its state") << 0 << 7;
        QTest::newRow("check box") << 1 << 1;
        QTest::newRow("radio button") << 2 << 1;
        QTest::newRow("unknown kind") << 9 << 1;
    }

    void checkKindShowsTheStatePicture()
    {
        QFETCH(int, kind);
        QFETCH(int, stateIndex);
        TopicNode node;
        node.setStateIndex(7);
        // The index is stored before the kind is set, so a non-plain kind must take over the
        // reported index even after an explicit setStateIndex.
        node.setCheckKind(quint8(kind));
        QCOMPARE(node.StateIndex(), stateIndex);
    }

    void radioMarkClearsItsSiblings()
    {
        TopicTree tree;
        fillLetters(tree);
        TopicNode* a = tree.topLevelNode(0);
        TopicNode* b = a->child(0);
        TopicNode* d = a->child(1);
        TopicNode* c = b->child(0);
        // b and d are siblings under a, while c is b's child, so the marks below show how far
        // clearing reaches.
        for (TopicNode* node : {b, c, d})
            node->setCheckKind(TopicNode::RadioNode);
        c->setCheckMark(true);
        b->setCheckMark(true);
        QVERIFY(b->CheckMark());
        // Marking d clears b, its radio sibling, but leaves c, which is one level down.
        d->setCheckMark(true);
        QVERIFY(d->CheckMark());
        QVERIFY(!b->CheckMark());
        QVERIFY(c->CheckMark()); // a child is no sibling

        // Top-level nodes are siblings too; a check box mark clears nothing.
        TopicNode* e = tree.topLevelNode(1);
        // a and e have no parent but still share the top level; as check boxes, both keep their
        // marks.
        a->setCheckKind(TopicNode::CheckBoxNode);
        a->setCheckMark(true);
        e->setCheckKind(TopicNode::CheckBoxNode);
        e->setCheckMark(true);
        QVERIFY(a->CheckMark() && e->CheckMark());
        // Once e is a radio node, marking it clears a even though a is a check box. The kind of
        // the node being marked decides the clearing. d sits under a, not beside e, so it keeps
        // its mark.
        e->setCheckKind(TopicNode::RadioNode);
        e->setCheckMark(true);
        QVERIFY(!a->CheckMark());
        QVERIFY(d->CheckMark());
    }

    void structure()
    {
        TopicTree tree;
        fillLetters(tree);
        QCOMPARE(tree.topLevelCount(), 2);
        TopicNode* a = tree.topLevelNode(0);
        QVERIFY(!a->parent());
        QCOMPARE(a->childCount(), 2);
        QCOMPARE(a->child(1)->Caption(), "d");
        // row() is a node's index among its siblings, and top-level nodes count their row among
        // the top level.
        QCOMPARE(a->child(1)->row(), 1);
        QCOMPARE(a->child(1)->parent(), a);
        QCOMPARE(tree.topLevelNode(1)->row(), 1);
        // Indices past the end, and -1, give null rather than failing.
        QVERIFY(!a->child(2));
        QVERIFY(!a->child(-1));
        QVERIFY(!tree.topLevelNode(2));
    }

    void absoluteIndexBothWays()
    {
        TopicTree tree;
        fillLetters(tree);
        QCOMPARE(captionsInOrder(tree), "abcdef");
        QCOMPARE(tree.nodeCount(), 6);
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(tree.nodeAt(i)->Caption(), QByteArray(1, char('a' + i)));
            // nodeAt and absoluteIndexOf are inverses over the pre-order positions 0 to 5.
            QCOMPARE(tree.absoluteIndexOf(tree.nodeAt(i)), i);
        }
        QVERIFY(!tree.nodeAt(6));
        QVERIFY(!tree.nodeAt(-1));
        TopicTree other;
        fillLetters(other);
        // A node that belongs to another tree gives -1, like nullptr, even though it sits at the
        // same position there.
        QCOMPARE(tree.absoluteIndexOf(other.nodeAt(2)), -1);
        QCOMPARE(tree.absoluteIndexOf(nullptr), -1);
    }

    void clearAndSwap()
    {
        TopicTree tree;
        fillLetters(tree);
        TopicTree other;
        other.appendTopLevelNode().setCaption("x");
        // swap exchanges the entire contents of the two trees.
        tree.swap(other);
        QCOMPARE(captionsInOrder(tree), "x");
        QCOMPARE(captionsInOrder(other), "abcdef");
        other.clear();
        QVERIFY(other.isEmpty());
        QCOMPARE(other.nodeCount(), 0);
        QVERIFY(!other.firstNode());
        // After clear, a new top-level node starts again at row 0.
        other.appendTopLevelNode().setCaption("y");
        QCOMPARE(other.topLevelNode(0)->row(), 0);
    }

    void readListText_data()
    {
        // The rows show the splitting rules. Commas and whitespace both end a piece. Double quotes
        // keep commas and spaces inside, with "" standing for a literal quote. Empty pieces are
        // dropped, and an unclosed quote runs to the end. Bytes pass through unchanged, so
        // multibyte text survives.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<ByteList>("list");
        QTest::newRow("empty") << QByteArray() << ByteList();
        QTest::newRow("one") << QByteArray("5") << ByteList({"5"});
        QTest::newRow("in order") << QByteArray("12,7,305") << ByteList({"12", "7", "305"});
        QTest::newRow("spaces end pieces") << QByteArray(" 5 9,\t3\r\n") << ByteList({"5", "9", "3"});
        QTest::newRow("quoted") << QByteArray("\"1 2\",\"3\"\"\",4") << ByteList({"1 2", "3\"", "4"});
        QTest::newRow("empty pieces dropped") << QByteArray(",1,,2,") << ByteList({"1", "2"});
        QTest::newRow("unclosed quote") << QByteArray("1,\"2,3") << ByteList({"1", "2,3"});
        QTest::newRow("gbk") << QByteArray("\xCA\xE9,\xC7\xA9") << ByteList({"\xCA\xE9", "\xC7\xA9"});
    }

    void readListText()
    {
        QFETCH(QByteArray, text);
        QFETCH(ByteList, list);
        QCOMPARE(xc::readListText(text), list);
    }

    void listText_data()
    {
        QTest::addColumn<ByteList>("list");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << ByteList() << QByteArray();
        QTest::newRow("one") << ByteList({"5"}) << QByteArray("5");
        QTest::newRow("no trailing comma") << ByteList({"3", "8", "1"}) << QByteArray("3,8,1");
    }

    // listText joins with commas and adds no trailing comma; reading that text back gives the same
    // list for every row here.
    void listText()
    {
        QFETCH(ByteList, list);
        QFETCH(QByteArray, text);
        QCOMPARE(xc::listText(list), text);
        QCOMPARE(xc::readListText(text), list);
    }

    void linesFromStoredText_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<ByteList>("lines");
        QTest::addColumn<QByteArray>("storedText");
        QTest::newRow("empty") << QByteArray() << ByteList() << QByteArray();
        QTest::newRow("stored form") << QByteArray("1\r\n22\r\n") << ByteList({"1", "22"})
                                     << QByteArray("1\r\n22\r\n");
        QTest::newRow("empty lines") << QByteArray("\r\n5\r\n\r\n") << ByteList({"", "5", ""})
                                     << QByteArray("\r\n5\r\n\r\n");
        QTest::newRow("no break at the end") << QByteArray("1\r\n2") << ByteList({"1", "2"})
                                             << QByteArray("1\r\n2\r\n");
        QTest::newRow("LF and CR alone") << QByteArray("1\n2\r3\n\r") << ByteList({"1", "2", "3", ""})
                                         << QByteArray("1\r\n2\r\n3\r\n\r\n");
        QTest::newRow("lone CR at the end") << QByteArray("7\r") << ByteList({"7"}) << QByteArray("7\r\n");
    }

    void linesFromStoredText()
    {
        QFETCH(QByteArray, text);
        QFETCH(ByteList, lines);
        QFETCH(QByteArray, storedText);
        TopicNode node;
        node.setLinesText(text);
        // Compared before and after the const read of Lines(), so splitting the text into a list
        // must not change the stored form.
        QCOMPARE(node.LinesText(), storedText); // before the lines are split
        const TopicNode& constNode = node;
        QCOMPARE(constNode.Lines(), lines);
        QCOMPARE(node.LinesText(), storedText); // and after

        // Changes through the list reach the stored text.
        node.NotDoneList().append("9");
        // Appending through NotDoneList, and replacing with setLines, both show in LinesText: the
        // text follows the list.
        QCOMPARE(node.LinesText(), storedText + "9\r\n");
        node.setLines({"4"});
        QCOMPARE(node.LinesText(), "4\r\n");
    }

    void listsFromTextsAndBack()
    {
        TopicNode node;
        node.setText3("5,9");
        node.setText4("");
        node.RightList() = {"stale"};
        node.WrongList() = {"stale"};
        // fillListsFromTexts replaces the stale contents with the parsed Text3 and Text4, and an
        // empty text gives an empty list.
        node.fillListsFromTexts();
        QCOMPARE(node.RightList(), ByteList({"5", "9"}));
        QVERIFY(node.WrongList().isEmpty());

        node.RightList() = {"3", "8", "1"};
        node.WrongList().clear();
        node.setText4("4");
        // The rebuild overwrites Text4's "4" with "" because WrongList is now empty.
        node.rebuildListTexts();
        QCOMPARE(node.RightListText(), "3,8,1");
        QCOMPARE(node.WrongListText(), "");
    }
};

// Runs the slots without creating an application object. The moc include supplies the Q_OBJECT
// code for a class declared in a .cpp file.
QTEST_APPLESS_MAIN(TestTopicTree)
#include "tst_topictree.moc"
