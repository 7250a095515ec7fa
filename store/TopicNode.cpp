#include "store/TopicNode.h"

namespace xc {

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
    if (!mark || m_checkKind != RadioNode || !m_parent)
        return;
    for (const auto& sibling : m_parent->m_children)
        if (sibling.get() != this)
            sibling->m_checkMark = false;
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

namespace {

// Spaces and control characters; none of them can be the second byte of a
// GBK character, so scanning bytes is safe.
bool isBlank(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}

} // namespace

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
    return list.join(',');
}

} // namespace xc
