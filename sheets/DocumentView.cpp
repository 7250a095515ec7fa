/*
 * Turns a SheetDocument's items into a vertical stack of blocks and paints the ones in view. A run
 * of text items in one paragraph becomes a single wrapped QTextLayout; a rule, control or picture
 * each becomes a block of its own. Document signals, resizes and margin changes only set m_dirty.
 * ensureLayout, run from paint, resize and the position queries, then rebuilds every block when
 * the document is not mid-update. Text layouts and decoded pictures are cached by item id across
 * passes, so unchanged blocks cost little. Embedded controls are real children of the viewport and
 * are repositioned by placeControls after each layout and scroll.
 */
#include "sheets/DocumentView.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextCharFormat>

#include <algorithm>
#include <cmath>

namespace {

// Space above a paragraph that carries the double border, and the two lines.
constexpr int BorderSpace = 8;
constexpr int BorderLine1 = 2;
constexpr int BorderLine2 = 5;
// Space above and below an embedded control and around a rule.
constexpr int ControlPad = 2;
constexpr int RulePad = 4;
constexpr int TextPad = 2;

using ItemKind = SheetDocument::ItemKind;

} // namespace

DocumentView::DocumentView(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::StyledPanel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Always there, so a sheet that grows past the view keeps its width and
    // is not laid out a second time for a narrower one.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    // The viewport fills itself with the style sheet's background, so gaps between blocks and the
    // margins need no painting.
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Base, SheetStyleSheet::standard().background());
    pal.setColor(QPalette::Window, SheetStyleSheet::standard().background());
    viewport()->setPalette(pal);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(20);

    connect(&m_document, &SheetDocument::itemsChanged, this, &DocumentView::onItemsChanged);
    connect(&m_document, &SheetDocument::formatRequested, this, &DocumentView::onFormatRequested);
    connect(&m_document, &SheetDocument::controlInserted, this, &DocumentView::onControlInserted);
}

DocumentView::~DocumentView()
{
    // The document destroys its controls itself; they must go before the
    // viewport that parents them.
    m_document.clear();
}

void DocumentView::setMargins(int left, int top, int right, int bottom)
{
    m_margins = QMargins(left, top, right, bottom);
    m_dirty = true;
    viewport()->update();
}

int DocumentView::contentWidth() const
{
    // Clamped to at least 1 so wrapping and picture scaling never see zero or negative widths: a
    // viewport 8 wide with margins 5 and 5 gives 1.
    return std::max(1, viewport()->width() - m_margins.left() - m_margins.right());
}

// Only marks the layout stale; the work waits for the next paint or an explicit ensureLayout, so a
// burst of changes costs one pass.
void DocumentView::onItemsChanged(int)
{
    m_dirty = true;
}

void DocumentView::onFormatRequested()
{
    // Lays out at once rather than waiting for a paint, so positions are current right after a
    // format request.
    ensureLayout();
    viewport()->update();
}

void DocumentView::onControlInserted(QWidget* control)
{
    // Kept hidden until a layout gives it its place.
    control->hide();
    // Parenting to the viewport puts the control in the coordinates placeControls uses, which
    // exclude the scroll offset.
    control->setParent(viewport());
    m_dirty = true;
}

void DocumentView::ensureLayout()
{
    // While the document is mid-update the flag stays set, so the next call after the update
    // finishes does the pass.
    if (m_dirty && !m_document.isUpdating())
        relayout();
}

QColor DocumentView::ruleColor(quint32 argb) const
{
    // Alpha 0 stands for the system window colour.
    if ((argb >> 24) == 0)
        return palette().color(QPalette::Base);
    return QColor::fromRgba(argb);
}

// Records each item's start offset within the block's joined text, used by itemTop. Reuses a
// cached layout when the same item ids are shown at the same width; otherwise builds one. Either
// way the result goes into nextCache, so only blocks seen in this pass survive into the next
// cache. Requires lastItem >= firstItem, which relayout guarantees.
void DocumentView::layoutText(Block& block, int width, QHash<quint64, CachedText>& nextCache)
{
    std::vector<quint64> ids;
    ids.reserve(size_t(block.lastItem - block.firstItem + 1));
    int length = 0;
    for (int i = block.firstItem; i <= block.lastItem; ++i) {
        const auto& item = m_document.item(i);
        ids.push_back(item.id);
        block.itemOffsets.append(length);
        length += int(item.shownText.size());
    }

    // Unchanged blocks keep their layout: showing one explanation on a long
    // sheet must not cost a pass over every block's formats.
    const quint64 key = ids.front();
    auto cached = m_textCache.constFind(key);
    if (cached != m_textCache.constEnd() && cached->ids == ids && cached->width == width) {
        block.layout = cached->layout;
        block.height = cached->height;
        nextCache.insert(key, *cached);
        return;
    }

    const SheetStyleSheet& styles = SheetStyleSheet::standard();
    QString text;
    text.reserve(length);
    QList<QTextLayout::FormatRange> formats;
    for (int i = block.firstItem; i <= block.lastItem; ++i) {
        const auto& item = m_document.item(i);
        const SheetTextStyle& style = styles.text(item.textStyle);
        QTextLayout::FormatRange range;
        range.start = int(text.size());
        range.length = int(item.shownText.size());
        range.format.setFont(style.font);
        range.format.setForeground(style.color);
        range.format.setFontUnderline(style.underline);
        formats.append(range);
        text += item.shownText;
    }

    const SheetParagraphStyle& paragraph = styles.paragraph(block.paragraphStyle);
    // The layout's own font is the Normal style; each item's FormatRange then overrides font,
    // colour and underline for its span.
    auto layout = std::make_shared<QTextLayout>(text, styles.text(TextStyle::Normal).font);
    QTextOption option(paragraph.alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    layout->setFormats(formats);
    layout->setCacheEnabled(true);
    qreal y = 0;
    layout->beginLayout();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        // Spacing is applied per line: a 20-pixel line at 150% moves the next line down 30.
        y += line.height() * paragraph.lineSpacingPercent / 100.0;
    }
    layout->endLayout();
    // An empty paragraph still takes one line.
    if (text.isEmpty())
        y = QFontMetricsF(styles.text(TextStyle::Normal).font).height() * paragraph.lineSpacingPercent / 100.0;

    block.layout = layout;
    // Rounded up so fractional line heights never make consecutive blocks overlap.
    block.height = int(std::ceil(y));
    // Counts only layouts built fresh; cache hits return before this line.
    ++m_lastRelayoutCount;
    nextCache.insert(key, CachedText{std::move(ids), width, layout, block.height});
}

// Walks the items once from the top margin, building one block per text run or per non-text item,
// and giving each its y as the running sum of heights. It then swaps in the caches filled during
// this pass, dropping entries for items no longer present.
void DocumentView::relayout()
{
    const SheetStyleSheet& styles = SheetStyleSheet::standard();
    const int width = contentWidth();
    const int count = m_document.itemCount();
    QHash<quint64, CachedText> nextCache;
    QHash<quint64, std::shared_ptr<QImage>> nextPictures;
    m_blocks.clear();
    m_lastRelayoutCount = 0;

    int y = m_margins.top();
    ParagraphStyle paragraphStyle = ParagraphStyle::Normal;
    bool previousBordered = false;
    for (int i = 0; i < count;) {
        const auto& item = m_document.item(i);
        // The paragraph style is taken only where a paragraph starts; continuation items, and
        // non-text items in between, inherit the last one seen.
        if (item.newParagraph || i == 0)
            paragraphStyle = item.paragraphStyle;
        Block block;
        block.firstItem = i;
        block.kind = item.kind;
        block.paragraphStyle = paragraphStyle;
        switch (item.kind) {
        case ItemKind::Text: {
            int last = i;
            // A text run extends over following text items until one starts a new paragraph or a
            // non-text item intervenes.
            while (last + 1 < count && m_document.item(last + 1).kind == ItemKind::Text
                   && !m_document.item(last + 1).newParagraph)
                ++last;
            block.lastItem = last;
            const bool bordered = styles.paragraph(paragraphStyle).doubleTopBorder;
            // A border is drawn only at a paragraph start, and not when the text block just before
            // was also bordered, so consecutive bordered paragraphs share one border.
            block.topBorder = bordered && (item.newParagraph || i == 0) && !previousBordered;
            layoutText(block, width, nextCache);
            // The border space (8) or the text padding (2) is added above the text and counted in
            // the block's height.
            block.contentTop = block.topBorder ? BorderSpace : TextPad;
            block.height += block.contentTop;
            previousBordered = bordered;
            i = last + 1;
            break;
        }
        case ItemKind::Rule:
            block.lastItem = i;
            // Example: a rule 2 wide makes a block of 2 + 2*4 = 10.
            block.height = item.ruleWidth + 2 * RulePad;
            previousBordered = false;
            ++i;
            break;
        case ItemKind::Control:
            block.lastItem = i;
            block.contentTop = ControlPad;
            // The control's current height is read at layout time; a missing control gives a
            // zero-height block.
            block.height = item.control ? item.control->height() + 2 * ControlPad : 0;
            previousBordered = false;
            ++i;
            break;
        case ItemKind::Picture: {
            block.lastItem = i;
            // Each picture is decoded from its PNG bytes once per item id and reused while the
            // item remains.
            std::shared_ptr<QImage> picture = m_pictureCache.value(item.id);
            if (!picture)
                picture = std::make_shared<QImage>(QImage::fromData(item.png, "PNG"));
            nextPictures.insert(item.id, picture);
            block.picture = picture;
            block.contentTop = TextPad;
            // An image that fails to decode keeps height 0 and is skipped when painting.
            if (!picture->isNull()) {
                // Pictures only shrink to fit, never grow: width 400 with an 800x300 image gives
                // scale 0.5 and height 150 + 4 = 154.
                const qreal scale = std::min<qreal>(1.0, qreal(width) / picture->width());
                block.height = int(std::ceil(picture->height() * scale)) + 2 * TextPad;
            }
            previousBordered = false;
            ++i;
            break;
        }
        }
        block.y = y;
        y += block.height;
        m_blocks.push_back(std::move(block));
    }
    m_height = y + m_margins.bottom();
    m_textCache = std::move(nextCache);
    m_pictureCache = std::move(nextPictures);
    m_dirty = false;
    // The range is set first because setRange can clamp the scroll value that placeControls reads.
    updateScrollRange();
    placeControls();
}

void DocumentView::placeControls()
{
    // Only controls that are, or are about to be, inside the viewport move:
    // moving a shown widget costs an invalidation, and a reading sheet may
    // hold hundreds of them. A control left where it was lies outside the
    // viewport and stays outside, since scrolling does not move the children
    // (scrollContentsBy); it is moved once its place comes into view.
    const int scroll = verticalScrollBar()->value();
    const QRect view = viewport()->rect();
    for (const Block& block : m_blocks) {
        if (block.kind != ItemKind::Control)
            continue;
        QWidget* control = m_document.item(block.firstItem).control;
        if (!control)
            continue;
        int x = m_margins.left();
        if (block.paragraphStyle == ParagraphStyle::Centered)
            x += std::max(0, (contentWidth() - control->width()) / 2);
        const QRect place(QPoint(x, block.y + block.contentTop - scroll), control->size());
        // A hidden control is new from onControlInserted, so it is placed and shown whether or not
        // it is in view.
        if (control->isHidden()) {
            control->move(place.topLeft());
            control->show();
        } else if (control->pos() != place.topLeft()
                   && (place.intersects(view) || control->geometry().intersects(view))) {
            control->move(place.topLeft());
        }
    }
}

void DocumentView::updateScrollRange()
{
    QScrollBar* bar = verticalScrollBar();
    // Example: a document 1000 high in a viewport 300 high scrolls from 0 to 700, a page at a
    // time.
    bar->setPageStep(viewport()->height());
    bar->setRange(0, std::max(0, m_height - viewport()->height()));
}

int DocumentView::documentHeight()
{
    ensureLayout();
    return m_height;
}

void DocumentView::setVScrollPos(int pixels)
{
    ensureLayout();
    verticalScrollBar()->setValue(pixels);
}

int DocumentView::vScrollPos() const
{
    return verticalScrollBar()->value();
}

int DocumentView::itemTop(int item)
{
    ensureLayout();
    if (item < 0 || item >= m_document.itemCount() || m_blocks.empty())
        return -1;
    // Blocks are ordered by firstItem, so upper_bound gives the block after the last one starting
    // at or before item. std::prev is valid because the first block starts at item 0 and item is
    // at least 0.
    auto it = std::upper_bound(m_blocks.begin(), m_blocks.end(), item,
                               [](int value, const Block& block) { return value < block.firstItem; });
    const Block& block = *std::prev(it);
    // Only an item inside a text run needs the line holding its first character; any other item
    // reports the block top, border space included.
    if (block.kind != ItemKind::Text || item == block.firstItem || !block.layout)
        return block.y;
    const int offset = block.itemOffsets.value(item - block.firstItem);
    const QTextLine line = block.layout->lineForTextPosition(offset);
    return block.y + block.contentTop + (line.isValid() ? int(line.y()) : 0);
}

void DocumentView::scrollToItem(int item)
{
    const int top = itemTop(item);
    // Subtracting the top margin leaves the item one margin below the view's top edge; the scroll
    // bar clamps values past its range.
    if (top >= 0)
        setVScrollPos(top - m_margins.top());
}

void DocumentView::paintEvent(QPaintEvent* event)
{
    // Painting is skipped while the document is mid-update, so half-changed items are never laid
    // out or drawn.
    if (m_document.isUpdating())
        return;
    ensureLayout();
    QPainter painter(viewport());
    const int scroll = verticalScrollBar()->value();
    const QRect clip = event->rect();
    const int left = m_margins.left();
    const int right = viewport()->width() - m_margins.right();
    const SheetStyleSheet& styles = SheetStyleSheet::standard();

    // Finds the first block whose bottom reaches past the clip's top in document coordinates, so
    // blocks above the exposed area are never visited.
    auto first = std::upper_bound(m_blocks.begin(), m_blocks.end(), clip.top() + scroll,
                                  [](int value, const Block& block) { return value < block.y + block.height; });
    for (auto it = first; it != m_blocks.end() && it->y - scroll <= clip.bottom(); ++it) {
        const Block& block = *it;
        const int top = block.y - scroll;
        switch (block.kind) {
        case ItemKind::Text:
            if (block.topBorder) {
                painter.setPen(QPen(styles.paragraph(block.paragraphStyle).borderColor, 1));
                // Two 1-pixel lines, 2 and 5 pixels below the block top, inside its 8 pixels of
                // border space.
                painter.drawLine(left, top + BorderLine1, right, top + BorderLine1);
                painter.drawLine(left, top + BorderLine2, right, top + BorderLine2);
            }
            if (block.layout)
                block.layout->draw(&painter, QPointF(left, top + block.contentTop));
            break;
        case ItemKind::Rule: {
            const auto& item = m_document.item(block.firstItem);
            QPen pen(ruleColor(item.ruleColor), item.ruleWidth,
                     item.ruleStyle == RuleStyle::Dotted ? Qt::DotLine : Qt::SolidLine);
            pen.setCapStyle(Qt::FlatCap);
            painter.setPen(pen);
            // The pen is centred on y, so a rule 3 wide is drawn centred at top + 4 + 1 and fills
            // its block between the paddings.
            const int y = top + RulePad + item.ruleWidth / 2;
            painter.drawLine(left, y, right, y);
            break;
        }
        case ItemKind::Picture:
            if (block.picture && !block.picture->isNull()) {
                const QImage& image = *block.picture;
                const qreal scale = std::min<qreal>(1.0, qreal(contentWidth()) / image.width());
                // The scale matches relayout's, but sizes are truncated here while the block
                // height was rounded up.
                const QSize size(int(image.width() * scale), int(image.height() * scale));
                int x = left;
                if (block.paragraphStyle == ParagraphStyle::Centered)
                    x += (contentWidth() - size.width()) / 2;
                // Smoothing is switched on only when the image is being scaled down.
                painter.setRenderHint(QPainter::SmoothPixmapTransform, scale < 1.0);
                painter.drawImage(QRect(QPoint(x, top + block.contentTop), size), image);
            }
            break;
        case ItemKind::Control:
            // Controls are child widgets and paint themselves.
            break;
        }
    }
}

void DocumentView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A new width invalidates every cached text layout; a height-only change still reuses them
    // because the cache key checks only width.
    m_dirty = true;
    ensureLayout();
    // Called even when ensureLayout skipped a pass during an update, so the page step follows the
    // new viewport height.
    updateScrollRange();
}

void DocumentView::scrollContentsBy(int, int)
{
    // The text is painted anew from its cached layouts; of the embedded
    // controls only those in view are moved (placeControls).
    viewport()->update();
    // Children are not shifted by the scroll, so only placeControls brings the controls now in
    // view to their places.
    placeControls();
}
