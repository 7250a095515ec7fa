// The node stream: the decompressed content of a protected tree file.
//
//   NodeStream = N:int32, N node entries
//   entry      = S:int32, the first S bytes of the 308-byte record,
//                Text1..Text4 and the text of Lines (each only when its length > 0),
//                the entries of the children
#include "common/Failure.h"
#include "store/ProtectedTreeFile.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

using namespace Qt::Literals::StringLiterals;

namespace xc::ProtectedTreeFile {

namespace {

// Offsets in the node record. The int32 fields from 22 to 42 are unaligned.
enum RecordOffset : qsizetype {
    ImageIndexAt = 0,
    SelectedIndexAt = 4,
    StateIndexAt = 8,
    OverlayIndexAt = 12,
    CheckKindAt = 16,
    FlagsAt = 17,
    ExpandedAt = 18,
    DataValueAt = 22,
    LengthsAt = 26, // len1, len2, len3, len4, lenL
    Word16At = 46,
    ChildCountAt = 48,
    CaptionLengthAt = 52,
    CaptionAt = 53,
};
constexpr quint8 CheckMarkFlag = 0x01;
constexpr quint8 GrayedFlag = 0x02;
constexpr qsizetype MaxCaptionSize = 255;
constexpr qsizetype MinEntrySize = 4; // S alone: a record of 0 bytes, no strings, no children

qint32 int32At(const char* p)
{
    return qFromLittleEndian<qint32>(p);
}

// ---------------------------------------------------------------- writing

qsizetype captionSize(const TopicNode& node)
{
    return std::min(node.Caption().size(), MaxCaptionSize);
}

// Size of the stream a tree writes to; refuses what the reader would refuse,
// so a saved tree can always be loaded again.
qsizetype streamSize(const TopicTree& tree)
{
    qsizetype size = 4;
    qsizetype nodes = 0;
    for (TopicNode* node = tree.firstNode(); node; node = TopicTree::nextNode(node)) {
        if (++nodes > MaxNodes)
            throw Failure(u"Tree of more than %1 nodes cannot be saved."_s.arg(MaxNodes));
        if (node->childCount() > 0) {
            int depth = 1;
            for (const TopicNode* p = node; p; p = p->parent())
                ++depth;
            if (depth > MaxDepth)
                throw Failure(u"Tree nested deeper than %1 levels cannot be saved."_s.arg(MaxDepth));
        }
        size += 4 + RecordHeaderSize + captionSize(*node) + node->Text1().size() + node->Text2().size()
              + node->Text3().size() + node->Text4().size() + node->LinesText().size();
        if (size > MaxNodeStreamSize)
            throw Failure(u"Tree too large to save: its node data exceeds %1 MiB."_s.arg(MaxNodeStreamSize >> 20));
    }
    return size;
}

class StreamWriter
{
public:
    explicit StreamWriter(char* out) : m_p(out) {}

    void int32(qint32 value)
    {
        qToLittleEndian(value, m_p);
        m_p += 4;
    }
    void bytes(const char* data, qsizetype size)
    {
        if (size > 0)
            std::memcpy(m_p, data, size_t(size));
        m_p += size;
    }

    void entry(const TopicNode& node)
    {
        const qsizetype captionLength = captionSize(node);
        const QByteArray* texts[] = {&node.Text1(), &node.Text2(), &node.Text3(), &node.Text4()};
        const QByteArray linesText = node.LinesText();

        int32(qint32(RecordHeaderSize + captionLength));
        char record[RecordHeaderSize] = {};
        qToLittleEndian(node.ImageIndex(), record + ImageIndexAt);
        qToLittleEndian(node.SelectedIndex(), record + SelectedIndexAt);
        qToLittleEndian(node.StateIndex(), record + StateIndexAt);
        qToLittleEndian(node.OverlayIndex(), record + OverlayIndexAt);
        record[CheckKindAt] = char(node.CheckKind());
        record[FlagsAt] = char((node.CheckMark() ? CheckMarkFlag : 0) | (node.Grayed() ? GrayedFlag : 0));
        record[ExpandedAt] = node.Expanded() ? 1 : 0;
        qToLittleEndian(node.DataValue(), record + DataValueAt);
        for (int i = 0; i < 4; ++i)
            qToLittleEndian(qint32(texts[i]->size()), record + LengthsAt + 4 * i);
        qToLittleEndian(qint32(linesText.size()), record + LengthsAt + 16);
        qToLittleEndian(node.Word16(), record + Word16At);
        qToLittleEndian(qint32(node.childCount()), record + ChildCountAt);
        record[CaptionLengthAt] = char(captionLength);
        bytes(record, RecordHeaderSize);
        bytes(node.Caption().constData(), captionLength);

        for (const QByteArray* text : texts)
            bytes(text->constData(), text->size());
        bytes(linesText.constData(), linesText.size());
        for (qsizetype i = 0; i < node.childCount(); ++i)
            entry(*node.child(i));
    }

    char* position() const { return m_p; }

private:
    char* m_p;
};

// ---------------------------------------------------------------- reading

[[noreturn]] void damaged(const QString& what)
{
    throw Failure(u"Damaged tree file: %1."_s.arg(what));
}

// Reads entries straight from the stream's bytes. Every count and length is
// checked against the bytes that remain before anything is read or allocated.
class StreamReader
{
public:
    StreamReader(const QByteArray& stream, TopicTree& tree)
        : m_stream(stream)
        , m_p(stream.constData())
        , m_end(stream.constData() + stream.size())
        , m_tree(tree)
    {
    }

    void read()
    {
        entries(nullptr, count(), 1);
    }

private:
    qsizetype remaining() const { return m_end - m_p; }

    void need(qsizetype size) const
    {
        if (size > remaining())
            damaged(u"the node data ends too soon"_s);
    }

    qint32 int32()
    {
        need(4);
        const qint32 value = int32At(m_p);
        m_p += 4;
        return value;
    }

    // Announces `value` more entries. Each entry takes at least 4 bytes, so
    // a count the remaining bytes cannot hold fails here, before any node of
    // it is made.
    qint32 announce(qint32 value)
    {
        if (value < 0)
            damaged(u"a negative node count (%1)"_s.arg(value));
        m_pending += value;
        if (m_pending > remaining() / MinEntrySize)
            damaged(u"more nodes announced than the data can hold"_s);
        if (m_nodes + m_pending > MaxNodes)
            throw Failure(u"Tree file holds more than %1 nodes."_s.arg(MaxNodes));
        return value;
    }

    qint32 count() { return announce(int32()); }

    // A string is taken up to its first zero byte; a length of 0 or less
    // gives the empty string.
    QByteArrayView string(qint32 length)
    {
        if (length <= 0)
            return {};
        need(length);
        const char* data = m_p;
        m_p += length;
        const void* zero = std::memchr(data, 0, size_t(length));
        return QByteArrayView(data, zero ? static_cast<const char*>(zero) - data : length);
    }

    void entries(TopicNode* parent, qint32 count, int depth)
    {
        if (count > 0 && depth > MaxDepth)
            damaged(u"nodes nested deeper than %1 levels"_s.arg(MaxDepth));
        // Siblings before `clean` carry no mark: a radio mark clears only the
        // ones after it, so marking stays linear in the number of siblings.
        qsizetype clean = 0;
        for (qint32 row = 0; row < count; ++row) {
            --m_pending;
            ++m_nodes;
            auto node = std::make_unique<TopicNode>();
            const qint32 childCount = entry(*node);
            if (node->CheckKind() == TopicNode::RadioNode && node->CheckMark()) {
                for (; clean < row; ++clean)
                    sibling(parent, clean)->setCheckMark(false);
            }
            TopicNode& added = parent ? parent->appendChild(std::move(node))
                                      : m_tree.appendTopLevelNode(std::move(node));
            entries(&added, announce(childCount), depth + 1);
        }
    }

    TopicNode* sibling(TopicNode* parent, qsizetype row) const
    {
        return parent ? parent->child(row) : m_tree.topLevelNode(row);
    }

    // Neighbouring nodes often hold the same text (a topic kind, an empty
    // list): equal texts share one copy instead of allocating each.
    QByteArray shared(int field, QByteArrayView text)
    {
        QByteArray& last = m_lastTexts[field];
        if (last != text)
            last = text.toByteArray();
        return last;
    }

    // Reads one entry up to its children; returns the child count.
    qint32 entry(TopicNode& node)
    {
        const qint32 size = int32();
        if (size < 0)
            damaged(u"a node record of negative length (%1)"_s.arg(size));
        // A longer record is read only up to its full size: the bytes beyond
        // are what follows the record.
        const qsizetype recordSize = std::min<qsizetype>(size, RecordSize);
        need(recordSize);
        // Fields are read in place; only a record cut short before the
        // caption is copied, its missing fields reading as zero.
        const char* record = m_p;
        char shortRecord[RecordHeaderSize] = {};
        if (recordSize < RecordHeaderSize) {
            std::memcpy(shortRecord, m_p, size_t(recordSize));
            record = shortRecord;
        }
        m_p += recordSize;

        node.setText1(shared(0, string(int32At(record + LengthsAt))));
        node.setText2(shared(1, string(int32At(record + LengthsAt + 4))));
        node.setText3(shared(2, string(int32At(record + LengthsAt + 8))));
        node.setText4(shared(3, string(int32At(record + LengthsAt + 12))));
        if (const QByteArrayView lines = string(int32At(record + LengthsAt + 16)); !lines.isEmpty())
            node.setLinesText(m_stream, lines.data() - m_stream.constData(), lines.size());

        node.setWord16(qFromLittleEndian<quint16>(record + Word16At));
        // A record cut short holds only the start of its caption.
        const qsizetype captionLength = std::clamp<qsizetype>(
            std::min<qsizetype>(static_cast<unsigned char>(record[CaptionLengthAt]), recordSize - CaptionAt), 0,
            MaxCaptionSize);
        node.setCaption(QByteArray(record + CaptionAt, captionLength));
        node.setImageIndex(int32At(record + ImageIndexAt));
        node.setSelectedIndex(int32At(record + SelectedIndexAt));
        const qint32 stateIndex = int32At(record + StateIndexAt);
        node.setStateIndex(stateIndex == 0 ? -1 : stateIndex);
        node.setOverlayIndex(int32At(record + OverlayIndexAt));
        node.setDataValue(int32At(record + DataValueAt));
        node.setCheckKind(static_cast<quint8>(record[CheckKindAt]));
        const auto flags = static_cast<quint8>(record[FlagsAt]);
        node.setCheckMark(flags & CheckMarkFlag);
        node.setGrayed(flags & GrayedFlag);
        // The Expanded byte is not applied: the tree's owner decides the expansion.
        return int32At(record + ChildCountAt);
    }

    const QByteArray& m_stream;
    const char* m_p;
    const char* const m_end;
    TopicTree& m_tree;
    qint64 m_pending = 0; // entries announced and not yet begun
    qint64 m_nodes = 0;   // entries begun
    QByteArray m_lastTexts[4];
};

} // namespace

QByteArray writeNodeStream(const TopicTree& tree)
{
    QByteArray stream(streamSize(tree), Qt::Uninitialized);
    StreamWriter writer(stream.data());
    writer.int32(qint32(tree.topLevelCount()));
    for (qsizetype i = 0; i < tree.topLevelCount(); ++i)
        writer.entry(*tree.topLevelNode(i));
    Q_ASSERT(writer.position() == stream.constData() + stream.size());
    return stream;
}

void readNodeStream(TopicTree& tree, const QByteArray& nodeStream)
{
    TopicTree read;
    StreamReader(nodeStream, read).read();
    tree.swap(read);
}

} // namespace xc::ProtectedTreeFile
