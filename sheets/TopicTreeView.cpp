#include "sheets/TopicTreeView.h"

#include "common/Gbk.h"
#include "store/TopicTree.h"

#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <utility>

using namespace Qt::Literals::StringLiterals;
using xc::TopicNode;

// --- Model -------------------------------------------------------------------

TopicTreeModel::TopicTreeModel(xc::TopicTree& tree, QObject* parent)
    : QAbstractItemModel(parent)
    , m_tree(tree)
{
}

TopicNode* TopicTreeModel::node(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<TopicNode*>(index.internalPointer()) : nullptr;
}

QModelIndex TopicTreeModel::indexOf(const TopicNode* node) const
{
    if (!node)
        return {};
    return createIndex(int(node->row()), 0, const_cast<TopicNode*>(node));
}

void TopicTreeModel::reset()
{
    beginResetModel();
    endResetModel();
}

void TopicTreeModel::nodeChanged(const TopicNode* node)
{
    const QModelIndex index = indexOf(node);
    if (index.isValid())
        emit dataChanged(index, index);
}

void TopicTreeModel::allNodesChanged()
{
    m_tree.forEachNode([this](TopicNode& node) { nodeChanged(&node); });
}

QModelIndex TopicTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0)
        return {};
    TopicNode* child = nullptr;
    if (TopicNode* p = node(parent))
        child = p->child(row);
    else if (!parent.isValid())
        child = m_tree.topLevelNode(row);
    return child ? createIndex(row, 0, child) : QModelIndex();
}

QModelIndex TopicTreeModel::parent(const QModelIndex& child) const
{
    const TopicNode* n = node(child);
    return n ? indexOf(n->parent()) : QModelIndex();
}

int TopicTreeModel::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return 0;
    if (const TopicNode* p = node(parent))
        return int(p->childCount());
    return parent.isValid() ? 0 : int(m_tree.topLevelCount());
}

int TopicTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant TopicTreeModel::data(const QModelIndex& index, int role) const
{
    const TopicNode* n = node(index);
    if (!n)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return xc::gbk::decode(n->Caption());
    case ImageIndexRole:
        return n->ImageIndex();
    case SelectedIndexRole:
        return n->SelectedIndex();
    case CheckKindRole:
        return int(n->CheckKind());
    case CheckMarkRole:
        return n->CheckMark();
    default:
        return {};
    }
}

// --- Delegate ----------------------------------------------------------------

namespace {
constexpr int PictureSize = 16;
constexpr int Gap = 3;
} // namespace

TopicTreeDelegate::TopicTreeDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

QPixmap TopicTreeDelegate::picture(int index)
{
    static QHash<int, QPixmap> cache;
    if (index < 0)
        return {};
    auto it = cache.find(index);
    if (it == cache.end())
        it = cache.insert(index, QPixmap(u":/il2/%1.png"_s.arg(index, 2, 10, QChar(u'0'))));
    return *it;
}

QSize TopicTreeDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(std::max(size.height(), PictureSize + 4));
    size.setWidth(size.width() + 2 * (PictureSize + Gap));
    return size;
}

void TopicTreeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();

    // The row's background and selection, without text or icon.
    QStyleOptionViewItem background = opt;
    background.text.clear();
    background.icon = {};
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

    QRect rect = opt.rect.adjusted(2, 0, 0, 0);
    if (index.data(TopicTreeModel::CheckKindRole).toInt() == 2) {
        QStyleOptionButton radio;
        radio.rect = QRect(rect.left(), rect.top() + (rect.height() - 13) / 2, 13, 13);
        radio.state = QStyle::State_Enabled
            | (index.data(TopicTreeModel::CheckMarkRole).toBool() ? QStyle::State_On : QStyle::State_Off);
        style->drawPrimitive(QStyle::PE_IndicatorRadioButton, &radio, painter, widget);
        rect.setLeft(rect.left() + 13 + Gap);
    }
    const bool selected = opt.state & QStyle::State_Selected;
    const int pictureIndex = index.data(selected ? TopicTreeModel::SelectedIndexRole
                                                 : TopicTreeModel::ImageIndexRole).toInt();
    const QPixmap pixmap = picture(pictureIndex);
    if (!pixmap.isNull()) {
        const QRect target(rect.left(), rect.top() + (rect.height() - PictureSize) / 2, PictureSize, PictureSize);
        painter->drawPixmap(target, pixmap);
    }
    rect.setLeft(rect.left() + PictureSize + Gap);

    const QPalette::ColorGroup group = (opt.state & QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
    painter->save();
    painter->setFont(opt.font);
    painter->setPen(opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    const QString text = opt.fontMetrics.elidedText(opt.text, Qt::ElideRight, rect.width());
    painter->drawText(rect, Qt::AlignVCenter | Qt::AlignLeft, text);
    painter->restore();
}

// --- View --------------------------------------------------------------------

TopicTreeView::TopicTreeView(QWidget* parent)
    : QTreeView(parent)
{
    setHeaderHidden(true);
    setIndentation(19);
    setRootIsDecorated(true);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
    setExpandsOnDoubleClick(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new TopicTreeDelegate(this));
    // The selection shows only while the tree has the focus.
    QPalette pal = palette();
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Inactive, QPalette::Base));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText, pal.color(QPalette::Inactive, QPalette::Text));
    setPalette(pal);
}

void TopicTreeView::setTopicModel(TopicTreeModel* model)
{
    m_model = model;
    setModel(model);
}

TopicNode* TopicTreeView::selectedNode() const
{
    return m_model ? m_model->node(currentIndex()) : nullptr;
}

void TopicTreeView::selectNode(const TopicNode* node)
{
    if (m_model)
        setCurrentIndex(m_model->indexOf(node));
}

void TopicTreeView::copyExpandedToNodes()
{
    if (!m_model)
        return;
    m_model->tree().forEachNode([this](TopicNode& node) { node.setExpanded(isExpanded(m_model->indexOf(&node))); });
}

void TopicTreeView::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    if (event->button() == Qt::RightButton) {
        // A right click selects the node under the pointer.
        if (index.isValid())
            setCurrentIndex(index);
        event->accept();
        return;
    }
    m_pressed = QPersistentModelIndex();
    if (event->button() != Qt::LeftButton || !index.isValid()) {
        QTreeView::mousePressEvent(event);
        return;
    }
    // The branch mark left of a node expands or collapses it, nothing more.
    const QRect rowRect = visualRect(index);
    if (model()->hasChildren(index) && pos.x() < rowRect.left() && pos.x() >= rowRect.left() - indentation()) {
        QTreeView::mousePressEvent(event);
        return;
    }
    // Selecting may collapse another branch (single-expand) and move the rows
    // under the pointer: the node is fixed here, at the press.
    m_pressed = index;
    setFocus(Qt::MouseFocusReason);
    setCurrentIndex(index);
    event->accept();
}

void TopicTreeView::mouseMoveEvent(QMouseEvent* event)
{
    // No drag selection: a held button never moves the selection.
    if (event->buttons() & Qt::LeftButton) {
        event->accept();
        return;
    }
    QTreeView::mouseMoveEvent(event);
}

void TopicTreeView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QTreeView::mouseReleaseEvent(event);
        return;
    }
    const QPersistentModelIndex pressed = std::exchange(m_pressed, QPersistentModelIndex());
    if (!pressed.isValid()) {
        QTreeView::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    if (currentIndex() != pressed)
        setCurrentIndex(pressed);
    emit treeClicked();
}

void TopicTreeView::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && currentIndex().isValid()) {
        event->accept();
        emit treeClicked();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void TopicTreeView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTreeView::currentChanged(current, previous);
    if (!m_singleExpand || !current.isValid())
        return;
    // Collapse what led to the previous node but not to this one.
    QSet<QPersistentModelIndex> path;
    for (QModelIndex i = current; i.isValid(); i = i.parent())
        path.insert(i);
    for (QModelIndex i = previous; i.isValid(); i = i.parent())
        if (!path.contains(i))
            collapse(i);
    for (QModelIndex i = current; i.isValid(); i = i.parent())
        expand(i);
}
