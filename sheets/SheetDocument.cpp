/*
 * Keeps the sheet's items as owned pointers in one vector and changes it only through insertItems
 * and deleteItems, which emit itemsChanged from the first touched index so the view can lay out
 * again from there. An insertion at the caret first goes through prepareInsertAt, which may split
 * a text run, and then sets the paragraph flags so the new items splice into the caret's
 * paragraph. Embedded controls belong to their items and are deleted immediately on removal or
 * clear. Format requests are held back while beginUpdate calls are open and sent once when the
 * depth returns to zero.
 */
#include "sheets/SheetDocument.h"

#include "common/Gbk.h"

#include <algorithm>

SheetDocument::SheetDocument(QObject* parent)
    : QObject(parent)
{
}

SheetDocument::~SheetDocument()
{
    // The delete in destroyControl goes through the QPointer, so a control already destroyed
    // elsewhere reads as null and deleting it does nothing.
    for (auto& item : m_items)
        destroyControl(*item);
}

void SheetDocument::destroyControl(Item& item)
{
    // Deleted at once, not later: the next build reuses the object names.
    delete item.control.data();
    item.control = nullptr;
}

namespace {
quint64 nextItemId()
{
    // One function-local counter serves every document, so ids are unique across documents and
    // start at 1, never the default 0 of Item.
    static quint64 lastId = 0;
    return ++lastId;
}
} // namespace

std::unique_ptr<SheetDocument::Item> SheetDocument::newItem(ItemKind kind)
{
    auto item = std::make_unique<Item>();
    item->id = nextItemId();
    item->kind = kind;
    return item;
}

void SheetDocument::clear()
{
    // Clearing also resets the caret to item 0, offset 0, and reports a change from index 0, so
    // the view drops every layout.
    for (auto& item : m_items)
        destroyControl(*item);
    m_items.clear();
    m_caret = {};
    emit itemsChanged(0);
}

void SheetDocument::format()
{
    // Inside a beginUpdate block the request is dropped rather than queued; endUpdate sends a
    // single one when the depth falls back to zero.
    if (m_updateDepth == 0)
        emit formatRequested();
}

void SheetDocument::beginUpdate()
{
    ++m_updateDepth;
}

void SheetDocument::endUpdate()
{
    // An endUpdate without a matching beginUpdate is ignored, so the depth never goes negative.
    if (m_updateDepth == 0)
        return;
    if (--m_updateDepth == 0)
        emit formatRequested();
}

void SheetDocument::appendRule(int width, RuleStyle style, quint32 color)
{
    auto item = newItem(ItemKind::Rule);
    item->newParagraph = true;
    // A width of 0 or less is raised to 1.
    item->ruleWidth = std::max(1, width);
    item->ruleStyle = style;
    item->ruleColor = color;
    std::vector<ItemPtr> items;
    items.push_back(std::move(item));
    // Appends go after the last item whatever the caret and the read-only flag say; insertItems
    // then moves the caret after the new item.
    insertItems(itemCount(), std::move(items));
}

void SheetDocument::appendParagraph(const QByteArray& gbkText, TextStyle textStyle, ParagraphStyle paragraphStyle)
{
    auto item = newItem(ItemKind::Text);
    item->newParagraph = true;
    item->paragraphStyle = paragraphStyle;
    item->textStyle = textStyle;
    item->text = gbkText;
    // The GBK bytes are kept as given, and the decoded string is made once here, so painting never
    // has to decode again.
    item->shownText = xc::gbk::decode(gbkText);
    std::vector<ItemPtr> items;
    items.push_back(std::move(item));
    insertItems(itemCount(), std::move(items));
}

int SheetDocument::endOffset(int index) const
{
    if (index < 0 || index >= itemCount())
        return 0;
    const Item& it = item(index);
    // Non-text items are one caret step wide: offset 0 is before the item and 1 is after it. An
    // index out of range gives 0.
    return it.kind == ItemKind::Text ? int(it.shownText.size()) : 1;
}

void SheetDocument::setSelection(int startItem, int startOffset, int endItem, int endOffset)
{
    // Only the collapsed selection (a caret) is used; a range keeps its end.
    Q_UNUSED(startItem);
    Q_UNUSED(startOffset);
    // The item index is clamped to 0..itemCount, where itemCount means the end of the document;
    // the offset is only floored at 0, and prepareInsertAt treats any offset past an item's end as
    // after that item.
    m_caret.item = std::clamp(endItem, 0, std::max(0, itemCount()));
    m_caret.offset = std::max(0, endOffset);
}

int SheetDocument::prepareInsertAt(const Caret& caret)
{
    if (caret.item >= itemCount())
        return itemCount();
    const int end = endOffset(caret.item);
    // For example, caret {3, 5} on a five-character run inserts at 4, after the run, while caret
    // {3, 0} inserts at 3, before it.
    if (caret.offset >= end)
        return caret.item + 1;
    if (caret.offset <= 0)
        return caret.item;

    // Inside a text run: split it, the second half continuing the paragraph.
    Item& left = *m_items[size_t(caret.item)];
    auto right = newItem(ItemKind::Text);
    *right = left;
    right->id = nextItemId();
    left.id = nextItemId();
    right->control = nullptr;
    right->newParagraph = false;
    right->shownText = left.shownText.mid(caret.offset);
    // The offset counts decoded characters, not bytes, so both halves are split as strings and
    // then encoded back to GBK.
    right->text = xc::gbk::encode(right->shownText);
    left.shownText.truncate(caret.offset);
    left.text = xc::gbk::encode(left.shownText);
    m_items.insert(m_items.begin() + caret.item + 1, std::move(right));
    return caret.item + 1;
}

void SheetDocument::insertItems(int at, std::vector<ItemPtr> items)
{
    if (items.empty())
        return;
    const int count = int(items.size());
    m_items.insert(m_items.begin() + at, std::make_move_iterator(items.begin()),
                   std::make_move_iterator(items.end()));
    // The document's first item always begins a paragraph, whatever flag the inserted items
    // carried.
    m_items.front()->newParagraph = true;
    // The caret lands at the end of the last inserted item; for example, inserting two items at 4
    // puts it at item 5, at that item's end offset.
    m_caret = {at + count - 1, endOffset(at + count - 1)};
    emit itemsChanged(at);
}

bool SheetDocument::insertStoredDocument(const StoredDocument& document)
{
    // A read-only document refuses the insertion before any text run is split, so nothing changes.
    if (m_readOnly)
        return false;
    const int at = prepareInsertAt(m_caret);
    std::vector<ItemPtr> items;
    items.reserve(size_t(document.items.size()));
    for (const StoredItem& stored : document.items) {
        // Each stored item becomes a new item with a fresh id; the switch then replaces the kind
        // given at creation.
        auto item = newItem(ItemKind::Text);
        item->newParagraph = stored.newParagraph;
        item->paragraphStyle = stored.paragraphStyle;
        switch (stored.kind) {
        case StoredItem::Kind::Text:
            item->kind = ItemKind::Text;
            item->textStyle = stored.textStyle;
            item->text = stored.text;
            item->shownText = xc::gbk::decode(stored.text);
            break;
        case StoredItem::Kind::Rule:
            item->kind = ItemKind::Rule;
            item->ruleWidth = std::max(1, int(stored.ruleWidth));
            item->ruleStyle = stored.ruleStyle;
            item->ruleColor = stored.ruleColor;
            break;
        case StoredItem::Kind::Picture:
            item->kind = ItemKind::Picture;
            item->png = stored.png;
            break;
        }
        items.push_back(std::move(item));
    }
    // An empty stored document is accepted and adds nothing beyond any split that prepareInsertAt
    // already made.
    if (items.empty())
        return true;

    // The inserted content is spliced into the caret's paragraph: its first
    // item takes the place of whatever stood at the caret, and the item that
    // followed the caret continues the last inserted paragraph.
    if (at < itemCount()) {
        Item& next = *m_items[size_t(at)];
        items.front()->newParagraph = next.newParagraph;
        items.front()->paragraphStyle = next.paragraphStyle;
        next.newParagraph = false;
    } else {
        // At the end of the document the first item continues the last paragraph and copies its
        // style; in an empty document insertItems turns its paragraph flag back on.
        items.front()->newParagraph = false;
        if (at > 0)
            items.front()->paragraphStyle = m_items[size_t(at - 1)]->paragraphStyle;
    }
    insertItems(at, std::move(items));
    return true;
}

bool SheetDocument::insertControl(const QString& name, QWidget* control, VAlign align)
{
    if (m_readOnly || !control)
        return false;
    const int at = prepareInsertAt(m_caret);
    // The name is set before controlInserted lets the view adopt the control; destroyControl frees
    // that name again when the item goes.
    control->setObjectName(name);
    auto item = newItem(ItemKind::Control);
    item->control = control;
    item->align = align;
    if (at < itemCount()) {
        Item& next = *m_items[size_t(at)];
        item->newParagraph = next.newParagraph;
        item->paragraphStyle = next.paragraphStyle;
        next.newParagraph = false;
    } else {
        item->newParagraph = false;
        if (at > 0)
            item->paragraphStyle = m_items[size_t(at - 1)]->paragraphStyle;
    }
    std::vector<ItemPtr> items;
    items.push_back(std::move(item));
    insertItems(at, std::move(items));
    // This is emitted after itemsChanged, so the item is already in the list when the view parents
    // the control.
    emit controlInserted(control);
    return true;
}

void SheetDocument::deleteItems(int first, int count)
{
    // The range is clipped to the document; for example, deleteItems(8, 5) on ten items removes
    // items 8 and 9 only.
    first = std::max(0, first);
    count = std::min(count, itemCount() - first);
    if (count <= 0)
        return;
    // A paragraph that began inside the removed range goes on with the item
    // after it, so no paragraph silently merges into the one before.
    const bool startedParagraph = m_items[size_t(first)]->newParagraph;
    for (int i = first; i < first + count; ++i)
        destroyControl(*m_items[size_t(i)]);
    m_items.erase(m_items.begin() + first, m_items.begin() + first + count);
    if (first < itemCount() && startedParagraph)
        m_items[size_t(first)]->newParagraph = true;
    if (!m_items.empty())
        m_items.front()->newParagraph = true;
    // A caret after the range moves back by count, a caret inside it goes to {first, 0}, and one
    // before it stays. For example, removing two items at 3 moves a caret on item 7 to 5 and a
    // caret on item 4 to {3, 0}.
    if (m_caret.item >= first + count)
        m_caret.item -= count;
    else if (m_caret.item >= first)
        m_caret = {first, 0};
    emit itemsChanged(first);
}

int SheetDocument::indexOfControl(const QWidget* control) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i]->kind == ItemKind::Control && m_items[i]->control == control)
            return int(i);
    return -1;
}
