/*
 * Presents an xc::TopicTree to Qt's item views and draws and drives its rows. The model hands out
 * indexes whose internal pointer is the node itself, and computes counts and tooltips by walking
 * the subtree on every request, so nothing is cached that a change could leave stale; change
 * notices go to every ancestor. The delegate lays out radio mark, picture, caption and counts
 * identically for measuring and painting, caching text widths per font. The view keeps one column
 * as wide as its widest row, coalescing refits through a pending flag and a queued call, and
 * delays the first fit until the first paint; its mouse and key handlers turn a press-and-release
 * or Return on a node into one treeClicked signal.
 */
#include "sheets/TopicTreeView.h"

#include "common/Gbk.h"
#include "store/TopicTree.h"

#include <QApplication>
#include <QDateTime>
#include <QHash>
#include <QKeyEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <utility>

using namespace Qt::Literals::StringLiterals;
using xc::TopicNode;

// --- Model -------------------------------------------------------------------

TopicTreeModel::TopicTreeModel(xc::TopicTree& tree, QObject* parent, Content content)
    : QAbstractItemModel(parent)
    , m_tree(tree)
    , m_content(content)
{
}

bool TopicTreeModel::isTopic(const TopicNode& node)
{
    return node.CheckKind() == TopicNode::RadioNode && (node.TopicKind() == "T" || node.TopicKind() == "Y");
}

TopicNode* TopicTreeModel::node(const QModelIndex& index) const
{
    // An invalid index stands for the invisible root, so callers get nullptr there.
    return index.isValid() ? static_cast<TopicNode*>(index.internalPointer()) : nullptr;
}

QModelIndex TopicTreeModel::indexOf(const TopicNode* node) const
{
    if (!node)
        return {};
    // A null node maps to the invalid root index, which index() and rowCount() read as the top
    // level.
    return createIndex(int(node->row()), 0, const_cast<TopicNode*>(node));
}

void TopicTreeModel::reset()
{
    // Nothing runs between begin and end: the tree is already reloaded, and the reset only makes
    // views drop their indexes and ask again.
    beginResetModel();
    endResetModel();
}

void TopicTreeModel::nodeChanged(const TopicNode* node)
{
    // Each ancestor's summed counts and tooltip derive from this node, so every index up to the
    // top level is announced, one dataChanged each.
    for (const TopicNode* n = node; n; n = n->parent()) {
        const QModelIndex index = indexOf(n);
        emit dataChanged(index, index);
    }
}

void TopicTreeModel::allNodesChanged()
{
    // One single-cell signal per node; the view's pending-fit flag makes the whole burst cost one
    // column fit.
    m_tree.forEachNode([this](TopicNode& node) {
        const QModelIndex index = indexOf(&node);
        emit dataChanged(index, index);
    });
}

TopicTreeModel::Counts TopicTreeModel::countsOf(const TopicNode& node, bool withActivity) const
{
    Counts c;
    // A topic returns its own list sizes without descending: a topic with lists of 15, 3 and 7
    // gives 15 · 3 · 7 and topics 1.
    if (m_content == Content::Topics && isTopic(node)) {
        c.notDone = node.NotDoneList().size();
        c.wrong = node.WrongList().size();
        c.right = node.RightList().size();
        c.topics = 1;
        // The activity lookup runs only for tooltips; the count roles pass false so painting never
        // calls it.
        if (withActivity && m_activity)
            c.lastPractised = m_activity(m_tree.absoluteIndexOf(&node), node.Caption());
        return c;
    }
    // In the favorites tree any radio node counts its own favorites and stops there.
    if (m_content == Content::Favorites && node.CheckKind() == TopicNode::RadioNode) {
        c.favorites = node.FavoriteList().size();
        c.topics = 1;
        return c;
    }
    // A grouping node sums its children recursively: topics 10/2/5 and 5/1/2 give 15/3/7 with
    // topics 2, and lastPractised keeps the latest child time, so 0 survives only if none was
    // practised.
    for (qsizetype i = 0; i < node.childCount(); ++i) {
        const Counts child = countsOf(*node.child(i), withActivity);
        c.notDone += child.notDone;
        c.wrong += child.wrong;
        c.right += child.right;
        c.favorites += child.favorites;
        c.topics += child.topics;
        c.lastPractised = std::max(c.lastPractised, child.lastPractised);
    }
    return c;
}

QString TopicTreeModel::toolTip(const TopicNode& node) const
{
    QString tip = xc::gbk::decode(node.Caption());
    if (m_content == Content::Favorites) {
        // A favorites radio node's tooltip is its caption alone; a grouping node adds its count
        // only when it holds favorites.
        if (node.CheckKind() != TopicNode::RadioNode)
            if (const Counts c = countsOf(node, false); c.favorites > 0)
                tip += u"\n收藏 %1 题"_s.arg(c.favorites);
        return tip;
    }
    const Counts c = countsOf(node, true);
    // A node with no topic anywhere below it shows only its caption, since its zero counts would
    // mean nothing.
    if (c.topics == 0)
        return tip;
    tip += u"\n未做 %1 · 做错 %2 · 做对 %3"_s.arg(c.notDone).arg(c.wrong).arg(c.right);
    const qsizetype done = c.right + c.wrong;
    // Accuracy is right over answered, rounded: 7 right and 3 wrong give 70%; with nothing
    // answered a dash is shown instead of dividing by zero.
    tip += done > 0 ? u"\n正确率 %1%"_s.arg(qRound(100.0 * double(c.right) / double(done))) : u"\n正确率 —"_s;
    // A lastPractised of 0 means no topic below was ever practised.
    if (m_activity) {
        tip += c.lastPractised > 0
            ? u"\n上次练习 "_s + QDateTime::fromMSecsSinceEpoch(c.lastPractised).toString(u"yyyy-MM-dd HH:mm"_s)
            : u"\n尚未练习"_s;
    }
    return tip;
}

QModelIndex TopicTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    // The model has a single column; any other column or a negative row has no index.
    if (column != 0 || row < 0)
        return {};
    TopicNode* child = nullptr;
    // A valid parent looks up its node's child; the invalid root looks up a top-level node. A null
    // child yields an invalid index.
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
    // Per Qt convention only column 0 has children.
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
        return xc::gbk::decode(n->Caption());
    case Qt::ToolTipRole:
        return toolTip(*n);
    case NotDoneCountRole:
    case WrongCountRole:
    case RightCountRole: {
        // An invalid QVariant is how the delegate learns a row has no counts: favorites content,
        // or no topic below.
        if (m_content != Content::Topics)
            return {};
        const Counts c = countsOf(*n, false);
        if (c.topics == 0)
            return {};
        return int(role == NotDoneCountRole ? c.notDone : role == WrongCountRole ? c.wrong : c.right);
    }
    case FavoriteCountRole: {
        // Favorites counts go only on grouping nodes, and only when at least one favorite lies
        // below.
        if (m_content != Content::Favorites || n->CheckKind() == TopicNode::RadioNode)
            return {};
        const Counts c = countsOf(*n, false);
        return c.favorites > 0 ? QVariant(int(c.favorites)) : QVariant();
    }
    case ImageIndexRole:
        // The picture indexes, check kind and mark are passed through raw for the delegate.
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
// Pixel sizes shared by rowLayout() and paint(), so a measured row and a drawn row place
// everything alike.
constexpr int PictureSize = 16;
constexpr int Gap = 3;
constexpr int RadioSize = 13;
// Between the caption and the counts at the least, and after the counts.
constexpr int CountsGap = 10;
constexpr int CountsMargin = 4;
const QString CountsSeparator = u" · "_s;
} // namespace

QColor TopicTreeDelegate::wrongColor()
{
    return QColor(210, 40, 36);
}

QFont TopicTreeDelegate::countsFont(const QFont& rowFont)
{
    QFont font = rowFont;
    // Pixel fonts lose 2 px, never below 9; point fonts shrink to 87%, never below 7 pt: 12 pt
    // gives 10.44 pt, while 8 pt would give 6.96 and is held at 7.
    if (font.pixelSize() > 0)
        font.setPixelSize(std::max(9, font.pixelSize() - 2));
    else
        font.setPointSizeF(std::max(7.0, font.pointSizeF() * 0.87));
    return font;
}

namespace {

// Where a row of the tree column starts in the unscrolled view: its indentation.
int rowIndent(const QTreeView& view, const QModelIndex& index)
{
    // The root decoration counts as one level: a child of a top-level node in a decorated view
    // with indentation 19 starts at 2 × 19 = 38.
    int depth = view.rootIsDecorated() ? 1 : 0;
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
        ++depth;
    return depth * view.indentation();
}

} // namespace

TopicTreeDelegate::RowLayout TopicTreeDelegate::rowLayout(const QStyleOptionViewItem& option,
                                                          const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    // initStyleOption fills in the row's text and font from the model before anything is measured.
    initStyleOption(&opt, index);
    const auto* view = qobject_cast<const QTreeView*>(opt.widget);
    // Measured for a size hint, the row has no place yet: put it where the
    // unscrolled view puts it.
    const bool measuring = !opt.rect.isValid();
    if (measuring)
        opt.rect = QRect(view ? rowIndent(*view, index) : 0, 0, 1, PictureSize + 4);
    RowLayout layout;
    layout.captionText = opt.text;
    // The same 2 px margin, radio mark (check kind 2, the kind paint() draws one for) and picture
    // slot as paint(), so the caption starts where it is drawn.
    QRect rect = opt.rect.adjusted(2, 0, 0, 0);
    if (index.data(TopicTreeModel::CheckKindRole).toInt() == 2)
        rect.setLeft(rect.left() + RadioSize + Gap);
    rect.setLeft(rect.left() + PictureSize + Gap);
    // The caption's full unelided width, so the counts are placed after the whole caption.
    layout.caption = QRect(rect.left(), rect.top(), advance(opt.fontMetrics, opt.font, opt.text), rect.height());

    // The topic counts come as three texts; otherwise a favorites count alone; otherwise the row
    // has none and the layout stops here.
    if (const QVariant notDone = index.data(TopicTreeModel::NotDoneCountRole); notDone.isValid()) {
        layout.countTexts = {notDone.toString(), index.data(TopicTreeModel::WrongCountRole).toString(),
                             index.data(TopicTreeModel::RightCountRole).toString()};
    } else if (const QVariant favorites = index.data(TopicTreeModel::FavoriteCountRole); favorites.isValid()) {
        layout.countTexts = {favorites.toString()};
    }
    if (!layout.hasCounts())
        return layout;
    const QFont font = countsFont(opt.font);
    const int width = advance(QFontMetrics(font), font, layout.countTexts.join(CountsSeparator));
    // The counts never start closer than CountsGap to the caption's end.
    const int afterCaption = layout.caption.right() + 1 + CountsGap;
    int left = afterCaption;
    if (view) {
        // Lined up at the right edge of the unscrolled view where the caption
        // leaves room; otherwise whole beyond that edge, never cut by it, to
        // be scrolled to (a cut "8 · 3" would read as other numbers).
        const int edge = view->viewport()->width() - (measuring ? 0 : view->horizontalScrollBar()->value());
        const int lined = edge - CountsMargin - width;
        // With a 300 px viewport and counts 40 px wide, lined is 256: a caption ending at 200
        // gives afterCaption 211, so the counts sit at 256; a caption ending at 290 gives 301, so
        // they go to max(301, 310) = 310, wholly past the edge.
        left = lined >= afterCaption ? lined : std::max(afterCaption, edge + CountsGap);
    } else if (!measuring) {
        // Without a tree view the counts align at the row's own right edge when painting; a
        // measured row keeps them right after the caption.
        left = std::max(afterCaption, opt.rect.right() + 1 - CountsMargin - width);
    }
    layout.counts = QRect(left, rect.top(), width, rect.height());
    // Measured from the row's left, so sizeHint() gets the width through the counts plus their
    // margin.
    layout.width = layout.counts.right() + 1 + CountsMargin - opt.rect.left();
    return layout;
}

TopicTreeDelegate::TopicTreeDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

int TopicTreeDelegate::advance(const QFontMetrics& metrics, const QFont& font, const QString& text) const
{
    // Bounded: captions come and go with the trees.
    if (m_advanceCount > 4096) {
        // Once more than 4096 widths are stored, every font's cache is dropped at once rather than
        // trimmed.
        m_advances.clear();
        m_advanceCount = 0;
    }
    // The inner hash for a font is created empty on first use.
    QHash<QString, int>& known = m_advances[font];
    const auto it = known.constFind(text);
    if (it != known.cend())
        return *it;
    // Only a miss adds to the count that bounds the cache.
    ++m_advanceCount;
    return *known.insert(text, metrics.horizontalAdvance(text));
}

QPixmap TopicTreeDelegate::picture(int index)
{
    // One cache for all delegates; a negative index, or a file the resource lacks, gives a null
    // pixmap, which paint() skips drawing.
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
    // The base hint is widened for the radio and picture slots and made tall enough for the
    // picture, then widened to reach the end of the counts.
    size.setHeight(std::max(size.height(), PictureSize + 4));
    size.setWidth(size.width() + 2 * (PictureSize + Gap));
    const RowLayout layout = rowLayout(option, index);
    if (layout.hasCounts())
        size.setWidth(std::max(size.width(), layout.width));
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
    // The style draws only the background and selection here; caption and counts are drawn by hand
    // below.
    background.text.clear();
    background.icon = {};
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

    QRect rect = opt.rect.adjusted(2, 0, 0, 0);
    if (index.data(TopicTreeModel::CheckKindRole).toInt() == 2) {
        QStyleOptionButton radio;
        radio.rect = QRect(rect.left(), rect.top() + (rect.height() - RadioSize) / 2, RadioSize, RadioSize);
        radio.state = QStyle::State_Enabled
            | (index.data(TopicTreeModel::CheckMarkRole).toBool() ? QStyle::State_On : QStyle::State_Off);
        style->drawPrimitive(QStyle::PE_IndicatorRadioButton, &radio, painter, widget);
        rect.setLeft(rect.left() + RadioSize + Gap);
    }
    const bool selected = opt.state & QStyle::State_Selected;
    // A selected row shows its selected picture, any other its normal one.
    const int pictureIndex = index.data(selected ? TopicTreeModel::SelectedIndexRole
                                                 : TopicTreeModel::ImageIndexRole).toInt();
    const QPixmap pixmap = picture(pictureIndex);
    if (!pixmap.isNull()) {
        const QRect target(rect.left(), rect.top() + (rect.height() - PictureSize) / 2, PictureSize, PictureSize);
        painter->drawPixmap(target, pixmap);
    }
    rect.setLeft(rect.left() + PictureSize + Gap);

    // The palette set by the view makes the inactive highlight equal to the base, so an unfocused
    // tree shows no selection.
    const QPalette::ColorGroup group = (opt.state & QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
    // The original option is passed, since rowLayout() initialises its own copy.
    const RowLayout layout = rowLayout(option, index);
    painter->save();
    painter->setFont(opt.font);
    const QColor textColor = opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
    painter->setPen(textColor);
    // Text is drawn at its baseline, with no layout on the way: a tree of
    // hundreds of rows repaints within a frame.
    const auto baseline = [&](const QFontMetrics& fm) {
        return rect.top() + (rect.height() + fm.ascent() - fm.descent()) / 2;
    };
    // The view fits its column to every caption; only a row drawn narrower
    // than its size hint elsewhere needs eliding.
    const int room = (layout.hasCounts() ? layout.counts.left() - CountsGap : opt.rect.right() + 1) - rect.left();
    const QString caption = layout.caption.width() <= room
        ? opt.text
        : opt.fontMetrics.elidedText(opt.text, Qt::ElideRight, std::max(room, 0));
    painter->drawText(QPoint(rect.left(), baseline(opt.fontMetrics)), caption);

    if (layout.hasCounts()) {
        const QFont font = countsFont(opt.font);
        const QFontMetrics fm(font);
        painter->setFont(font);
        QColor muted = textColor;
        // Unselected counts are drawn at alpha 150 of 255; on a selected row they keep the full
        // highlighted-text colour.
        if (!selected)
            muted.setAlpha(150);
        // The wrong count stays red except on the focused selected row, where it takes the
        // highlighted-text colour.
        const QColor wrong = selected && (opt.state & QStyle::State_HasFocus) ? textColor : wrongColor();
        // "15 · ", "3" in the wrong mark's colour, " · 7"; or a favorites count alone.
        QList<std::pair<QString, QColor>> pieces;
        // Three texts split into three pieces so the middle one alone takes the wrong colour.
        if (layout.countTexts.size() == 3)
            pieces = {{layout.countTexts[0] + CountsSeparator, muted},
                      {layout.countTexts[1], wrong},
                      {CountsSeparator + layout.countTexts[2], muted}};
        else
            pieces = {{layout.countTexts.join(CountsSeparator), muted}};
        int x = layout.counts.left();
        const int y = baseline(fm);
        for (const auto& [piece, colour] : pieces) {
            painter->setPen(colour);
            painter->drawText(QPoint(x, y), piece);
            // Each piece starts where the previous ended, measured with the same cached widths and
            // font as the layout, so the pieces fill layout.counts exactly.
            x += advance(fm, font, piece);
        }
    }
    painter->restore();
}

// --- View --------------------------------------------------------------------

TopicTreeView::TopicTreeView(QWidget* parent)
    : QTreeView(parent)
{
    setHeaderHidden(true);
    setIndentation(19);
    setRootIsDecorated(true);
    // All rows share one height, so the view measures one row instead of every row.
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
    setExpandsOnDoubleClick(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new TopicTreeDelegate(this));
    // One column as wide as the widest row: a long caption with its counts
    // scrolls sideways instead of being cut.
    header()->setStretchLastSection(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Expanding or collapsing changes which rows are shown and hence the widest one.
    connect(this, &QTreeView::expanded, this, &TopicTreeView::scheduleFit);
    connect(this, &QTreeView::collapsed, this, &TopicTreeView::scheduleFit);
    // The selection shows only while the tree has the focus.
    QPalette pal = palette();
    // Selection colours for an inactive window equal the plain text colours, hiding the selection
    // without focus.
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Inactive, QPalette::Base));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText, pal.color(QPalette::Inactive, QPalette::Text));
    setPalette(pal);
}

void TopicTreeView::setTopicModel(TopicTreeModel* model)
{
    m_model = model;
    setModel(model);
    if (!model)
        return;
    // Any change of captions, counts or rows can change the widest row.
    connect(model, &QAbstractItemModel::dataChanged, this, &TopicTreeView::scheduleFit);
    connect(model, &QAbstractItemModel::modelReset, this, &TopicTreeView::scheduleFit);
    connect(model, &QAbstractItemModel::layoutChanged, this, &TopicTreeView::scheduleFit);
    scheduleFit();
}

void TopicTreeView::fitColumn()
{
    // Cleared first, so a change arriving after this point schedules a fresh fit.
    m_fitPending = false;
    if (!model())
        return;
    // The column fills at least the viewport, so short trees still paint their selection across
    // it.
    setColumnWidth(0, std::max(viewport()->width(), neededWidth()));
}

void TopicTreeView::scheduleFit()
{
    // A reset of the marks changes every node at once: fit once, after all.
    // Before the first frame the fit waits for it: measuring every row's
    // caption and counts loads glyphs of rows nobody sees yet, a sixth of the
    // window's start-up.
    if (m_fitPending)
        return;
    m_fitPending = true;
    if (m_painted)
        QMetaObject::invokeMethod(this, &TopicTreeView::fitColumn, Qt::QueuedConnection);
}

void TopicTreeView::resizeEvent(QResizeEvent* event)
{
    QTreeView::resizeEvent(event);
    // After the first frame a resize fits at once, so the counts follow the new edge in the same
    // repaint.
    if (m_painted)
        fitColumn();
    else
        scheduleFit();
}

bool TopicTreeView::viewportEvent(QEvent* event)
{
    // A scroll bar that comes or goes changes the viewport alone; the counts
    // line up at its edge.
    if (event->type() == QEvent::Resize)
        scheduleFit();
    const bool handled = QTreeView::viewportEvent(event);
    // The first paint starts any fit postponed while the view was not yet on the screen.
    if (event->type() == QEvent::Paint && !m_painted) {
        m_painted = true;
        if (m_fitPending)
            QMetaObject::invokeMethod(this, &TopicTreeView::fitColumn, Qt::QueuedConnection);
    }
    return handled;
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
    // Every node of the tree gets the view's expansion state, shown or not.
    m_model->tree().forEachNode([this](TopicNode& node) { node.setExpanded(isExpanded(m_model->indexOf(&node))); });
}

void TopicTreeView::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    // A right click selects without taking the focus, emitting treeClicked or reaching the base
    // class.
    if (event->button() == Qt::RightButton) {
        // A right click selects the node under the pointer.
        if (index.isValid())
            setCurrentIndex(index);
        event->accept();
        return;
    }
    // Cleared on every non-right press, so a release after a press on blank space or a branch mark
    // emits nothing.
    m_pressed = QPersistentModelIndex();
    if (event->button() != Qt::LeftButton || !index.isValid()) {
        QTreeView::mousePressEvent(event);
        return;
    }
    // The branch mark left of a node expands or collapses it, nothing more.
    const QRect rowRect = visualRect(index);
    // The strip one indentation wide left of the row is the branch mark; the base class toggles
    // the node there.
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
    // Read and cleared in one step, so one press yields at most one click.
    const QPersistentModelIndex pressed = std::exchange(m_pressed, QPersistentModelIndex());
    if (!pressed.isValid()) {
        QTreeView::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    // If selecting moved a different row under the pointer, the pressed node is selected again
    // before the signal.
    if (currentIndex() != pressed)
        setCurrentIndex(pressed);
    emit treeClicked();
}

void TopicTreeView::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // The keypad modifier is ignored so keypad Enter counts; any other modifier sends the key on
    // to the base class.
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
    // Without single-expand, or with no current node, expansion is left alone.
    if (!m_singleExpand || !current.isValid())
        return;
    // Collapse what led to the previous node but not to this one.
    QSet<QPersistentModelIndex> path;
    for (QModelIndex i = current; i.isValid(); i = i.parent())
        path.insert(i);
    // Moving from A/B/c to A/D/e collapses c and B but keeps A, which both paths share; then A, D
    // and e are expanded.
    for (QModelIndex i = previous; i.isValid(); i = i.parent())
        if (!path.contains(i))
            collapse(i);
    for (QModelIndex i = current; i.isValid(); i = i.parent())
        expand(i);
}
