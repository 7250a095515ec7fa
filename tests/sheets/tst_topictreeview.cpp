/*
 * Tests TopicTreeModel, which presents an xc::TopicTree as a Qt item model with count roles,
 * favourite counts and tooltips, and TopicTreeView with its delegate, which lays out captions and
 * counts and sizes the column to fit. fillTree builds two groups of two radio topics, and the
 * assertions below show nodeAt numbering nodes in pre-order: 0 the first group, 1 and 2 its
 * topics, 3 the second group, 4 and 5 its topics. giveLists fills a topic's not-done, wrong and
 * right lists. rowOption rebuilds the style option the view gives its delegate, so rowLayout can
 * be checked row by row. After changing a node's lists on a live model, the tests call nodeChanged
 * so the model reports the change.
 */
#include "sheets/TopicTreeView.h"

#include "common/Gbk.h"
#include "store/TopicTree.h"

#include <QDateTime>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using xc::TopicNode;

namespace {

// Two groups of two radio topics each.
void fillTree(xc::TopicTree& tree)
{
    // The group captions are UTF-8 literals re-encoded to GBK, the encoding TopicNode captions are
    // held in.
    for (const char* group : {"数量关系", "判断推理"}) {
        TopicNode& g = tree.appendTopLevelNode();
        g.setCaption(xc::gbk::encode(QString::fromUtf8(group)));
        for (int i = 1; i <= 2; ++i) {
            TopicNode& t = g.appendChild();
            // A topic's caption is its group's caption followed by 1 or 2, which the tooltip tests
            // rely on.
            t.setCaption(g.Caption() + QByteArray::number(i));
            // A radio node is what the model counts as a topic; the counts test shows a plain node
            // getting no counts.
            t.setCheckKind(TopicNode::RadioNode);
            t.setTopicKind("T");
        }
    }
}

// Gives a topic its three lists: `notDone`, `wrong` and `right` numbers.
void giveLists(TopicNode& topic, int notDone, int wrong, int right)
{
    // Numbers start after 30000 and keep rising across all three lists, so no number repeats
    // within one call.
    int number = 30000;
    for (int i = 0; i < notDone; ++i)
        topic.NotDoneList().append(QByteArray::number(++number));
    for (int i = 0; i < wrong; ++i)
        topic.WrongList().append(QByteArray::number(++number));
    for (int i = 0; i < right; ++i)
        topic.RightList().append(QByteArray::number(++number));
}

// What the view hands its delegate for a row.
QStyleOptionViewItem rowOption(const TopicTreeView& view, const QModelIndex& index)
{
    QStyleOptionViewItem option;
    // Takes palette and state from the viewport, the row rectangle from visualRect and the metrics
    // from the view's font, so the delegate measures the row as it would when painting.
    option.initFrom(view.viewport());
    option.rect = view.visualRect(index);
    option.font = view.font();
    option.fontMetrics = QFontMetrics(view.font());
    option.widget = &view;
    return option;
}

} // namespace

class TestTopicTreeView : public QObject
{
    Q_OBJECT

private slots:
    void modelMirrorsTheTree()
    {
        xc::TopicTree tree;
        fillTree(tree);
        TopicTreeModel model(tree);
        QCOMPARE(model.rowCount(), 2);
        // Row 1 at the top level is the second group.
        const QModelIndex group = model.index(1, 0);
        QCOMPARE(group.data().toString(), u"判断推理"_s);
        QCOMPARE(model.rowCount(group), 2);
        const QModelIndex topic = model.index(1, 0, group);
        // The second topic of the second group is nodeAt(5): the group is node 3 and its topics
        // follow it.
        QCOMPARE(model.node(topic), tree.nodeAt(5));
        QCOMPARE(model.parent(topic), group);
        QCOMPARE(model.indexOf(tree.nodeAt(5)), topic);
        // CheckKindRole yields the node's check kind as an int; 2 is the value reported for a
        // radio node.
        QCOMPARE(topic.data(TopicTreeModel::CheckKindRole).toInt(), 2);
    }

    void topicsCountTheirListsAndGroupsSumTheirTopics()
    {
        xc::TopicTree tree;
        fillTree(tree);
        giveLists(*tree.nodeAt(1), 15, 3, 7);
        giveLists(*tree.nodeAt(2), 1, 0, 2);
        tree.nodeAt(2)->setTopicKind("Y"); // a reading topic counts the same way
        giveLists(*tree.nodeAt(4), 4, 1, 0);
        tree.nodeAt(5)->setCheckKind(TopicNode::PlainNode); // not a topic: no counts, not in the sum
        giveLists(*tree.nodeAt(5), 9, 9, 9);
        TopicNode& empty = tree.appendTopLevelNode(); // a group without topics
        empty.setCaption("empty");
        TopicTreeModel model(tree);

        // Reads the three count roles of a node into one list so a row is compared in a single
        // QCOMPARE.
        const auto counts = [&](qsizetype at) {
            const QModelIndex index = model.indexOf(tree.nodeAt(at));
            return QList<QVariant>{index.data(TopicTreeModel::NotDoneCountRole),
                                   index.data(TopicTreeModel::WrongCountRole),
                                   index.data(TopicTreeModel::RightCountRole)};
        };
        QCOMPARE(counts(1), (QList<QVariant>{15, 3, 7}));
        QCOMPARE(counts(2), (QList<QVariant>{1, 0, 2}));
        // The first group sums its two topics: 15 + 1 not done, 3 + 0 wrong, 7 + 2 right gives 16,
        // 3 and 9.
        QCOMPARE(counts(0), (QList<QVariant>{16, 3, 9}));
        // The second group counts only nodeAt(4), since nodeAt(5) was made a plain node: 4, 1, 0.
        QCOMPARE(counts(3), (QList<QVariant>{4, 1, 0}));
        // A plain node and the topic-less group give invalid variants, not zeros, so the view has
        // nothing to draw for them.
        QCOMPARE(counts(5), (QList<QVariant>{QVariant(), QVariant(), QVariant()}));
        QCOMPARE(counts(6), (QList<QVariant>{QVariant(), QVariant(), QVariant()}));
        // Counts are data for the view: the caption stays as it is.
        QCOMPARE(model.indexOf(tree.nodeAt(1)).data().toString(), u"数量关系1"_s);
        // Outside favourites mode FavoriteCountRole is invalid, even for a group.
        QVERIFY(!model.indexOf(tree.nodeAt(0)).data(TopicTreeModel::FavoriteCountRole).isValid());
    }

    void favoritesGroupsCountTheFavoritesUnderThem()
    {
        xc::TopicTree tree;
        fillTree(tree);
        // Topic 1 has two favourites and carries " 2" in its caption, topic 2 has one, so the
        // first group totals 3.
        tree.nodeAt(1)->FavoriteList() = {"30201", "30202"};
        tree.nodeAt(1)->setCaption(tree.nodeAt(1)->Caption() + " 2");
        tree.nodeAt(2)->FavoriteList() = {"30301"};
        // Content::Favorites switches the model to favourite counts: groups total the favourites
        // below them and the list count roles become invalid.
        TopicTreeModel model(tree, nullptr, TopicTreeModel::Content::Favorites);
        QCOMPARE(model.indexOf(tree.nodeAt(0)).data(TopicTreeModel::FavoriteCountRole), QVariant(3));
        // A favorites topic says its count in its caption ("X 2"): nothing drawn again.
        QVERIFY(!model.indexOf(tree.nodeAt(1)).data(TopicTreeModel::FavoriteCountRole).isValid());
        // The second group has no favourites below it and gives no count rather than 0.
        QVERIFY(!model.indexOf(tree.nodeAt(3)).data(TopicTreeModel::FavoriteCountRole).isValid());
        QVERIFY(!model.indexOf(tree.nodeAt(0)).data(TopicTreeModel::NotDoneCountRole).isValid());
        // A group's tooltip is its caption followed by a line with the favourite total.
        QCOMPARE(model.indexOf(tree.nodeAt(0)).data(Qt::ToolTipRole).toString(), u"数量关系\n收藏 3 题"_s);
    }

    void aChangedTopicChangesTheGroupsAboveIt()
    {
        xc::TopicTree tree;
        fillTree(tree);
        TopicTreeModel model(tree);
        // Records dataChanged to see which indexes a change reports, and in what order.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        giveLists(*tree.nodeAt(5), 2, 0, 0);
        // Announces the change so the model reports the topic and then its group nodeAt(3), whose
        // sums depend on it.
        model.nodeChanged(tree.nodeAt(5));
        QList<TopicNode*> nodes;
        for (const QList<QVariant>& args : changed)
            nodes << model.node(args.first().toModelIndex());
        QCOMPARE(nodes, (QList<TopicNode*>{tree.nodeAt(5), tree.nodeAt(3)}));
        // The group now counts the 2 new not-done items of nodeAt(5); nodeAt(4) has none.
        QCOMPARE(model.indexOf(tree.nodeAt(3)).data(TopicTreeModel::NotDoneCountRole), QVariant(2));
    }

    void theToolTipAddsTheAccuracyAndTheLastPractise()
    {
        xc::TopicTree tree;
        fillTree(tree);
        giveLists(*tree.nodeAt(1), 15, 3, 7);
        giveLists(*tree.nodeAt(2), 5, 0, 0);
        TopicTreeModel model(tree);
        // 7 right out of 3 + 7 answered gives 70%; the 15 not-done items do not enter the
        // accuracy.
        QCOMPARE(model.indexOf(tree.nodeAt(1)).data(Qt::ToolTipRole).toString(),
                 u"数量关系1\n未做 15 · 做错 3 · 做对 7\n正确率 70%"_s);
        const qint64 when = QDateTime(QDate(2024, 3, 20), QTime(21, 14)).toMSecsSinceEpoch();
        // The lookup receives the node's index and caption and answers 0 for never practised; here
        // only nodeAt(1) with its current caption gets a time.
        model.setActivityLookup([&](qsizetype index, const QByteArray& caption) -> qint64 {
            return index == 1 && caption == tree.nodeAt(1)->Caption() ? when : 0;
        });
        QCOMPARE(model.indexOf(tree.nodeAt(1)).data(Qt::ToolTipRole).toString(),
                 u"数量关系1\n未做 15 · 做错 3 · 做对 7\n正确率 70%\n上次练习 2024-03-20 21:14"_s);
        // With nothing answered the accuracy shows a dash, and the lookup's 0 gives the
        // not-yet-practised line instead of a time.
        QCOMPARE(model.indexOf(tree.nodeAt(2)).data(Qt::ToolTipRole).toString(),
                 u"数量关系2\n未做 5 · 做错 0 · 做对 0\n正确率 —\n尚未练习"_s);
        // A group: the sums, and the latest practice of its topics.
        QCOMPARE(model.indexOf(tree.nodeAt(0)).data(Qt::ToolTipRole).toString(),
                 u"数量关系\n未做 20 · 做错 3 · 做对 7\n正确率 70%\n上次练习 2024-03-20 21:14"_s);
    }

    // Three view widths: one with room to spare, the width of the form's column, and one too
    // narrow for the rows.
    void captionsAndCountsAreNeverCutTheTreeScrollsInstead_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 400;
        QTest::newRow("the form's column") << 218;
        QTest::newRow("narrow") << 120;
    }

    void captionsAndCountsAreNeverCutTheTreeScrollsInstead()
    {
        QFETCH(int, width);
        xc::TopicTree tree;
        fillTree(tree);
        // A long caption with large counts makes this row one of the widest, pushing the needed
        // width past the narrower views.
        tree.nodeAt(2)->setCaption(xc::gbk::encode(u"经济利润与比例问题（含增长率）"_s));
        giveLists(*tree.nodeAt(2), 120, 35, 1007);
        giveLists(*tree.nodeAt(4), 9, 1, 0);
        TopicTreeModel model(tree);
        TopicTreeView view;
        QFont font(u"宋体"_s);
        font.setPixelSize(15);
        view.setFont(font);
        view.setTopicModel(&model);
        view.resize(width, 300);
        view.expandAll();
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // The column is as wide as the viewport or as the rows need, whichever is more; QTRY waits
        // because the fit is applied later.
        QTRY_COMPARE(view.columnWidth(0), std::max(view.viewport()->width(), view.neededWidth()));

        auto* delegate = static_cast<TopicTreeDelegate*>(view.itemDelegate());
        // Counts are drawn in the delegate's countsFont, so their widths are checked with its
        // metrics, not the view's.
        const QFontMetrics counts(TopicTreeDelegate::countsFont(font));
        bool anyCounts = false;
        tree.forEachNode([&](TopicNode& node) {
            const QModelIndex index = model.indexOf(&node);
            const QStyleOptionViewItem option = rowOption(view, index);
            const TopicTreeDelegate::RowLayout row = delegate->rowLayout(option, index);
            // Captions are never elided: the caption rectangle is exactly the advance of the whole
            // text.
            QCOMPARE(row.caption.width(), view.fontMetrics().horizontalAdvance(row.captionText));
            QVERIFY2(row.caption.right() <= option.rect.right(), qPrintable(row.captionText));
            if (!row.hasCounts())
                return;
            anyCounts = true;
            // Counts begin right of the caption and end inside the row, which the widened column
            // makes room for.
            QVERIFY(row.counts.left() > row.caption.right());
            QVERIFY2(row.counts.right() <= option.rect.right(), qPrintable(row.captionText));
            // Where the caption leaves room the counts are in view without
            // scrolling; elsewhere they lie whole beyond the view's edge.
            const int edge = view.viewport()->width();
            // When the viewport leaves the counts' width plus 20 pixels after the caption, the
            // counts must be in view without scrolling.
            if (edge - (row.caption.right() + 1) >= row.counts.width() + 20)
                QVERIFY2(row.counts.right() < edge, qPrintable(row.captionText));
            // The viewport edge never cuts the counts: they lie either wholly inside it or wholly
            // beyond it.
            QVERIFY2(row.counts.right() < edge || row.counts.left() >= edge, qPrintable(row.captionText));
            // The three count texts are joined with a middle dot and that string's advance is the
            // counts' width.
            QCOMPARE(row.counts.width(), counts.horizontalAdvance(row.countTexts.join(u" · "_s)));
        });
        QVERIFY(anyCounts);
        // Where the rows need more than the view has, it scrolls sideways (once
        // the fit queued by a scroll bar that came or went has run).
        QTRY_COMPARE(view.horizontalScrollBar()->maximum() > 0, view.neededWidth() > view.viewport()->width());
        // At 120 pixels the rows are expected to overflow, so the scroll bar must have a range.
        if (width == 120)
            QVERIFY(view.horizontalScrollBar()->maximum() > 0);

        // Counts that grow widen the column.
        const int before = view.columnWidth(0);
        // The needed width before the growth, to show that the model change reaches the view's
        // measure.
        const int neededBefore = view.neededWidth();
        // Wrong goes from 35 to 100035, so its text grows from two digits to six.
        giveLists(*tree.nodeAt(2), 0, 100000, 0);
        model.nodeChanged(tree.nodeAt(2));
        QVERIFY(view.neededWidth() > neededBefore);
        QTRY_COMPARE(view.columnWidth(0), std::max(view.viewport()->width(), view.neededWidth()));
        // Only at 120 pixels is the column known to be set by the needed width rather than the
        // viewport, so only there must it widen.
        if (width == 120)
            QVERIFY(view.columnWidth(0) > before);
    }

    void selectingExpandsTheNodeAndCollapsesThePreviousBranch()
    {
        xc::TopicTree tree;
        fillTree(tree);
        TopicTreeModel model(tree);
        TopicTreeView view;
        view.setTopicModel(&model);
        // With single expand, selecting a node collapses the branch of the node selected before.
        view.setSingleExpand(true);
        view.expandAll();
        view.selectNode(tree.nodeAt(1)); // first topic of the first group
        // Moving to a topic of the second group collapses the first group and keeps the second
        // open.
        view.selectNode(tree.nodeAt(4)); // first topic of the second group
        QVERIFY(!view.isExpanded(model.indexOf(tree.nodeAt(0))));
        QVERIFY(view.isExpanded(model.indexOf(tree.nodeAt(3))));
        // Writes the view's expanded state back into the nodes' Expanded flags.
        view.copyExpandedToNodes();
        QVERIFY(!tree.nodeAt(0)->Expanded());
        QVERIFY(tree.nodeAt(3)->Expanded());
    }

    void rightClickSelectsAndALeftClickOnANodeIsReported()
    {
        xc::TopicTree tree;
        fillTree(tree);
        TopicTreeModel model(tree);
        TopicTreeView view;
        view.setTopicModel(&model);
        view.resize(218, 400);
        view.expandAll();
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QSignalSpy clicks(&view, &TopicTreeView::treeClicked);

        const QRect second = view.visualRect(model.indexOf(tree.nodeAt(2)));
        // A right click selects the node under it but reports no click.
        QTest::mouseClick(view.viewport(), Qt::RightButton, {}, second.center());
        QCOMPARE(view.selectedNode(), tree.nodeAt(2));
        QCOMPARE(clicks.count(), 0);

        const QRect fifth = view.visualRect(model.indexOf(tree.nodeAt(5)));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, fifth.center());
        QCOMPARE(view.selectedNode(), tree.nodeAt(5));
        QCOMPARE(clicks.count(), 1);
        // A click that hits no node (the blank below the last one, a branch
        // mark) is no click: it must not run the selected topic's click again.
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(50, 390));
        // Eight pixels left of the group's row is its branch mark; clicking it toggles the group
        // rather than selecting it.
        const QRect group = view.visualRect(model.indexOf(tree.nodeAt(3)));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(group.left() - 8, group.center().y()));
        // Neither the blank click nor the branch mark added a report or moved the selection.
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(view.selectedNode(), tree.nodeAt(5));
        QVERIFY(!view.isExpanded(model.indexOf(tree.nodeAt(3)))); // the branch mark collapsed its group
    }

    void theClickedNodeStaysSelectedWhenTheRowsMoveUnderThePointer()
    {
        // Selecting a topic of the second group collapses the first (single
        // expand): the rows move up under the pointer, but the node pressed
        // is the node selected, highlighted and reported.
        xc::TopicTree tree;
        fillTree(tree);
        TopicTreeModel model(tree);
        TopicTreeView view;
        view.setTopicModel(&model);
        view.setSingleExpand(true);
        view.resize(218, 400);
        view.expandAll();
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QSignalSpy clicks(&view, &TopicTreeView::treeClicked);
        TopicNode* reported = nullptr;
        // Takes the selected node at the moment of the report, to show it is the pressed node and
        // not the row that moved under the pointer.
        connect(&view, &TopicTreeView::treeClicked, this, [&] { reported = view.selectedNode(); });

        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(model.indexOf(tree.nodeAt(1))).center());
        QCOMPARE(reported, tree.nodeAt(1));
        // The point is taken before the click; once the first group collapses, another row lies
        // there.
        const QPoint target = view.visualRect(model.indexOf(tree.nodeAt(5))).center();
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, target);
        QVERIFY(!view.isExpanded(model.indexOf(tree.nodeAt(0))));
        QVERIFY(view.indexAt(target) != model.indexOf(tree.nodeAt(5))); // the rows did move
        QCOMPARE(reported, tree.nodeAt(5));
        QCOMPARE(view.selectedNode(), tree.nodeAt(5));
        const QModelIndexList selected = view.selectionModel()->selectedIndexes();
        // A single index is selected, so no highlight lingers on the row now under the pointer.
        QCOMPARE(selected.size(), 1);
        QCOMPARE(model.node(selected.first()), tree.nodeAt(5));
        // One report for each of the two left clicks.
        QCOMPARE(clicks.count(), 2);
    }
};

QTEST_MAIN(TestTopicTreeView)
#include "tst_topictreeview.moc"
