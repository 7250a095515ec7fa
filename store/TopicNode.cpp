/*
 * Holds one node of a topic tree and its text. Each node owns its children and knows its parent
 * and row; parent() hides a root node. A node's lines live either as a list or as a slice of a
 * shared byte buffer in CR LF form. setLinesText only records the slice, Lines() splits it on
 * first use and keeps the list from then on, and LinesText() returns the slice unchanged while it
 * is still in stored form. readListText and listText convert between comma-separated text and the
 * lists behind m_text3 and m_text4.
 */
#include "store/TopicNode.h"

namespace xc {

namespace {

// Spaces and control characters; none of them can be the second byte of a
// GBK character, so scanning bytes is safe.
bool isBlank(char c)
{
    // The cast keeps bytes from 0x80 up, which are negative as signed char, from counting as
    // blank.
    return static_cast<unsigned char>(c) <= ' ';
}

// True for text in the form the file stores: empty, or lines each ended by CR LF.
bool isStoredLinesText(QByteArrayView text)
{
    const qsizetype size = text.size();
    // Example: a text ending in b with no CR LF fails here, and a lone LF anywhere fails in the
    // loop below.
    if (size > 0 && (size < 2 || text[size - 2] != '\r' || text[size - 1] != '\n'))
        return false;
    for (qsizetype i = 0; i < size; ++i) {
        if (text[i] == '\n')
            return false;
        if (text[i] == '\r') {
            if (text[i + 1] != '\n') // i + 1 < size: the text ends with CR LF
                return false;
            ++i;
        }
    }
    return true;
}

// CR LF, a lone CR and a lone LF each end a line, and a final terminator adds no empty line: a,
// LF, LF, b gives a, an empty line, and b.
QList<QByteArray> splitLines(QByteArrayView text)
{
    QList<QByteArray> lines;
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        const char* start = p;
        while (p < end && *p != '\r' && *p != '\n')
            ++p;
        lines.emplace_back(start, p - start);
        if (p < end && *p == '\r')
            ++p;
        if (p < end && *p == '\n')
            ++p;
    }
    return lines;
}

} // namespace

TopicNode::TopicNode() = default;
TopicNode::~TopicNode() = default;

TopicNode* TopicNode::parent() const
{
    return m_parent && !m_parent->m_isRoot ? m_parent : nullptr;
}

TopicNode* TopicNode::child(qsizetype row) const
{
    return row >= 0 && row < childCount() ? m_children[size_t(row)].get() : nullptr;
}

TopicNode& TopicNode::appendChild()
{
    return appendChild(std::make_unique<TopicNode>());
}

TopicNode& TopicNode::appendChild(std::unique_ptr<TopicNode> child)
{
    // The child must have no parent yet; its row is its index at the time of appending.
    Q_ASSERT(child && !child->m_parent);
    child->m_parent = this;
    child->m_row = childCount();
    m_children.push_back(std::move(child));
    return *m_children.back();
}

void TopicNode::setCheckKind(quint8 kind)
{
    m_checkKind = kind;
    if (kind != PlainNode)
        m_stateIndex = 1;
}

void TopicNode::setCheckMark(bool mark)
{
    m_checkMark = mark;
    // Marking a radio node clears its siblings' marks directly; unmarking touches no sibling.
    if (!mark || m_checkKind != RadioNode || !m_parent)
        return;
    for (const auto& sibling : m_parent->m_children)
        if (sibling.get() != this)
            sibling->m_checkMark = false;
}

QList<QByteArray>& TopicNode::Lines()
{
    splitLinesText();
    return m_lines;
}

const QList<QByteArray>& TopicNode::Lines() const
{
    splitLinesText();
    return m_lines;
}

void TopicNode::setLines(QList<QByteArray> lines)
{
    m_lines = std::move(lines);
    m_linesBuffer.clear();
    m_linesAsText = false;
}

void TopicNode::setLinesText(QByteArray storedText)
{
    const qsizetype size = storedText.size();
    setLinesText(storedText, 0, size);
}

void TopicNode::setLinesText(const QByteArray& buffer, qsizetype from, qsizetype size)
{
    Q_ASSERT(from >= 0 && size >= 0 && from + size <= buffer.size());
    m_lines.clear();
    // Sharing one buffer lets many nodes keep slices of it without copying.
    m_linesBuffer = buffer;
    m_linesFrom = from;
    m_linesSize = size;
    m_linesAsText = true;
}

QByteArray TopicNode::LinesText() const
{
    if (m_linesAsText) {
        const QByteArrayView text = QByteArrayView(m_linesBuffer).sliced(m_linesFrom, m_linesSize);
        if (isStoredLinesText(text))
            return m_linesSize == m_linesBuffer.size() ? m_linesBuffer : text.toByteArray();
    }
    // Otherwise the lines are rebuilt with CR LF after each one, with the size worked out first
    // for a single allocation; Lines() first splits a stored text that was not in CR LF form.
    qsizetype size = 0;
    for (const QByteArray& line : Lines())
        size += line.size() + 2;
    QByteArray text;
    text.reserve(size);
    for (const QByteArray& line : Lines())
        text.append(line).append("\r\n", 2);
    return text;
}

void TopicNode::splitLinesText() const
{
    if (!m_linesAsText)
        return;
    m_lines = splitLines(QByteArrayView(m_linesBuffer).sliced(m_linesFrom, m_linesSize));
    m_linesBuffer.clear();
    m_linesAsText = false;
}

void TopicNode::fillListsFromTexts()
{
    m_rightList = readListText(m_text3);
    m_wrongList = readListText(m_text4);
}

void TopicNode::rebuildListTexts()
{
    m_text3 = listText(m_rightList);
    m_text4 = listText(m_wrongList);
}

// Pieces are split on commas and blanks; a quoted part may hold both and is joined to any text
// right after its closing quote. Example: a, "b,c"d gives a and b,cd; empty pieces are dropped.
QList<QByteArray> readListText(QByteArrayView text)
{
    QList<QByteArray> list;
    const qsizetype end = text.size();
    qsizetype i = 0;
    while (i < end) {
        const char c = text[i];
        if (c == ',' || isBlank(c)) {
            ++i;
            continue;
        }
        QByteArray piece;
        if (c == '"') {
            // Up to the closing quote; a doubled quote stands for one quote.
            for (++i; i < end; ++i) {
                if (text[i] == '"') {
                    if (i + 1 < end && text[i + 1] == '"') {
                        piece += '"';
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                piece += text[i];
            }
        }
        const qsizetype start = i;
        while (i < end && text[i] != ',' && !isBlank(text[i]))
            ++i;
        piece += text.sliced(start, i - start);
        if (!piece.isEmpty())
            list.append(std::move(piece));
    }
    return list;
}

QByteArray listText(const QList<QByteArray>& list)
{
    // The join adds no quotes, so readListText gives the same pieces back only when none of them
    // holds a comma, a blank or a quote.
    return list.join(',');
}

} // namespace xc
