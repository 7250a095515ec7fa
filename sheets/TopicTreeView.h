#pragma once

#include <QAbstractItemModel>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QTreeView>

namespace xc {
class TopicNode;
class TopicTree;
} // namespace xc

// The tree model over a topic tree or a favorites tree. The tree's nodes
// stay where they are for the model's life; a tree that is loaded anew is
// announced with reset().
class TopicTreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Role {
        ImageIndexRole = Qt::UserRole + 1,
        SelectedIndexRole,
        CheckKindRole,
        CheckMarkRole,
    };

    explicit TopicTreeModel(xc::TopicTree& tree, QObject* parent = nullptr);

    xc::TopicTree& tree() const { return m_tree; }
    xc::TopicNode* node(const QModelIndex& index) const;
    QModelIndex indexOf(const xc::TopicNode* node) const;
    // The whole tree changed (a load).
    void reset();
    // One node's caption, pictures or mark changed.
    void nodeChanged(const xc::TopicNode* node);
    // Every node may have changed (marks cleared across the tree).
    void allNodesChanged();

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    xc::TopicTree& m_tree;
};

// Draws a node: its radio mark (radio-button nodes), its picture from the
// image list (the selected picture while selected) and its caption.
class TopicTreeDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit TopicTreeDelegate(QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The tree image list il2, picture by index.
    static QPixmap picture(int index);
};

// fcTreeView1 and scj: a tree view over a TopicTreeModel with single-expand
// selection, a right click that selects, and a click signal for a left click
// on a node. The node pressed is the node selected and reported, even when
// selecting it collapses another branch and moves the rows under the pointer.
class TopicTreeView : public QTreeView
{
    Q_OBJECT

public:
    explicit TopicTreeView(QWidget* parent = nullptr);

    void setTopicModel(TopicTreeModel* model);
    TopicTreeModel* topicModel() const { return m_model; }
    // The selected node, or nullptr.
    xc::TopicNode* selectedNode() const;
    void selectNode(const xc::TopicNode* node);
    // Selecting a node expands it and collapses the branch selected before.
    void setSingleExpand(bool on) { m_singleExpand = on; }
    // Copies the view's expansion into the nodes, before the tree is written.
    void copyExpandedToNodes();

signals:
    // A left click on a node, after the selection has followed it. A click
    // that hits no node (the blank below the last one, a branch mark) is none.
    void treeClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Return, Enter or Space on the current node is a click on it.
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    TopicTreeModel* m_model = nullptr;
    bool m_singleExpand = false;
    // The node of a left press on a node, until its release.
    QPersistentModelIndex m_pressed;
};
