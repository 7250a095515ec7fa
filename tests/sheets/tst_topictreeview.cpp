#include "sheets/TopicTreeView.h"

#include "common/Gbk.h"
#include "store/TopicTree.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using xc::TopicNode;

namespace {

// Two groups of two radio topics each.
void fillTree(xc::TopicTree& tree)
{
    for (const char* group : {"数量关系", "判断推理"}) {
        TopicNode& g = tree.appendTopLevelNode();
        g.setCaption(xc::gbk::encode(QString::fromUtf8(group)));
        for (int i = 1; i <= 2; ++i) {
            TopicNode& t = g.appendChild();
            t.setCaption(g.Caption() + QByteArray::number(i));
            t.setCheckKind(TopicNode::RadioNode);
            t.setTopicKind("T");
        }
    }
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
        const QModelIndex group = model.index(1, 0);
        QCOMPARE(group.data().toString(), u"判断推理"_s);
        QCOMPARE(model.rowCount(group), 2);
        const QModelIndex topic = model.index(1, 0, group);
        QCOMPARE(model.node(topic), tree.nodeAt(5));
        QCOMPARE(model.parent(topic), group);
        QCOMPARE(model.indexOf(tree.nodeAt(5)), topic);
        QCOMPARE(topic.data(TopicTreeModel::CheckKindRole).toInt(), 2);
    }

    void selectingExpandsTheNodeAndCollapsesThePreviousBranch()
    {
        xc::TopicTree tree;
        fillTree(tree);
        TopicTreeModel model(tree);
        TopicTreeView view;
        view.setTopicModel(&model);
        view.setSingleExpand(true);
        view.expandAll();
        view.selectNode(tree.nodeAt(1)); // first topic of the first group
        view.selectNode(tree.nodeAt(4)); // first topic of the second group
        QVERIFY(!view.isExpanded(model.indexOf(tree.nodeAt(0))));
        QVERIFY(view.isExpanded(model.indexOf(tree.nodeAt(3))));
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
        const QRect group = view.visualRect(model.indexOf(tree.nodeAt(3)));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(group.left() - 8, group.center().y()));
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
        connect(&view, &TopicTreeView::treeClicked, this, [&] { reported = view.selectedNode(); });

        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(model.indexOf(tree.nodeAt(1))).center());
        QCOMPARE(reported, tree.nodeAt(1));
        const QPoint target = view.visualRect(model.indexOf(tree.nodeAt(5))).center();
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, target);
        QVERIFY(!view.isExpanded(model.indexOf(tree.nodeAt(0))));
        QVERIFY(view.indexAt(target) != model.indexOf(tree.nodeAt(5))); // the rows did move
        QCOMPARE(reported, tree.nodeAt(5));
        QCOMPARE(view.selectedNode(), tree.nodeAt(5));
        const QModelIndexList selected = view.selectionModel()->selectedIndexes();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(model.node(selected.first()), tree.nodeAt(5));
        QCOMPARE(clicks.count(), 2);
    }
};

QTEST_MAIN(TestTopicTreeView)
#include "tst_topictreeview.moc"
