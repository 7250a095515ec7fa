#pragma once

#include <QAbstractItemModel>
#include <QPixmap>
#include <QHash>
#include <QStyledItemDelegate>
#include <QTreeView>

#include <functional>

namespace xc {
class TopicNode;
class TopicTree;
} // namespace xc

// The tree model over a topic tree or a favorites tree. The tree's nodes
// stay where they are for the model's life; a tree that is loaded anew is
// announced with reset().
//
// Counts: a topic of the topic tree (a radio node of kind "T" or "Y") has
// the sizes of its not-done, wrong and right lists, a grouping node the sums
// of the topics under it. In the favorites tree only a grouping node has a
// count, the favorites under it: a favorites topic's caption ("X n") says
// its own already. The counts are data for the view; captions and files
// never hold them.
class TopicTreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Role {
        ImageIndexRole = Qt::UserRole + 1,
        SelectedIndexRole,
        CheckKindRole,
        CheckMarkRole,
        NotDoneCountRole, // int, or nothing for a row without counts
        WrongCountRole,
        RightCountRole,
        FavoriteCountRole, // int, on grouping nodes of the favorites tree that hold favorites
    };
    enum class Content { Topics, Favorites };
    // When a topic was last practised (ms since the epoch, 0 for never), by
    // its absolute index and caption.
    using ActivityLookup = std::function<qint64(qsizetype absoluteIndex, const QByteArray& caption)>;

    explicit TopicTreeModel(xc::TopicTree& tree, QObject* parent = nullptr, Content content = Content::Topics);

    xc::TopicTree& tree() const { return m_tree; }
    Content content() const { return m_content; }
    void setActivityLookup(ActivityLookup lookup) { m_activity = std::move(lookup); }
    xc::TopicNode* node(const QModelIndex& index) const;
    QModelIndex indexOf(const xc::TopicNode* node) const;
    // The whole tree changed (a load).
    void reset();
    // One node's caption, pictures, mark or lists changed; the counts of the
    // nodes above it change with it.
    void nodeChanged(const xc::TopicNode* node);
    // Every node may have changed (marks cleared across the tree).
    void allNodesChanged();

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // A topic that can be practised: a radio node of kind "T" or "Y".
    static bool isTopic(const xc::TopicNode& node);

private:
    struct Counts
    {
        qsizetype notDone = 0;
        qsizetype wrong = 0;
        qsizetype right = 0;
        qsizetype favorites = 0;
        qsizetype topics = 0; // topics summed
        qint64 lastPractised = 0;
    };
    Counts countsOf(const xc::TopicNode& node, bool withActivity) const;
    QString toolTip(const xc::TopicNode& node) const;

    xc::TopicTree& m_tree;
    Content m_content;
    ActivityLookup m_activity;
};

// Draws a node: its radio mark (radio-button nodes), its picture from the
// image list (the selected picture while selected), its caption whole, and
// right of it the node's counts ("15 · 3 · 7": not done, wrong in the wrong
// mark's colour, right), lined up at the right edge of the unscrolled view
// where the caption leaves room, else whole beyond that edge.
class TopicTreeDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit TopicTreeDelegate(QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Where a row's caption and counts go within option.rect.
    struct RowLayout
    {
        QRect caption;
        QRect counts;
        QString captionText;
        QStringList countTexts; // not done, wrong, right; or the favorites count alone; or none
        int width = 0;          // the row's width up to the end of its counts
        bool hasCounts() const { return !countTexts.isEmpty(); }
    };
    RowLayout rowLayout(const QStyleOptionViewItem& option, const QModelIndex& index) const;

    // The tree image list il2, picture by index.
    static QPixmap picture(int index);
    // The colour of the wrong count: the red of the wrong-answer cross.
    static QColor wrongColor();
    static QFont countsFont(const QFont& rowFont);

private:
    // metrics.horizontalAdvance(text), remembered per font: each measure
    // shapes its text anew, and the rows repeat their counts.
    int advance(const QFontMetrics& metrics, const QFont& font, const QString& text) const;

    mutable QHash<QFont, QHash<QString, int>> m_advances;
    mutable qsizetype m_advanceCount = 0;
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
    // The column is as wide as the widest row needs (captions are never cut;
    // the tree scrolls sideways instead), and never narrower than the view.
    void fitColumn();
    // The width the widest shown row needs, its indentation included.
    int neededWidth() const { return sizeHintForColumn(0); }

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
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    // Fits the column once the current burst of changes is over.
    void scheduleFit();

    TopicTreeModel* m_model = nullptr;
    bool m_fitPending = false;
    bool m_painted = false; // the first frame is on the screen
    bool m_singleExpand = false;
    // The node of a left press on a node, until its release.
    QPersistentModelIndex m_pressed;
};
