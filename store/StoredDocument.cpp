/*
 * Turns a StoredDocument into a little-endian byte string and reads one back. The writer emits a
 * five-byte signature, a version byte and a 32-bit item count. Each item follows as a three-byte
 * header (kind, flags, paragraph style) and then fields for its kind: text and pictures carry a
 * 32-bit length before their bytes. The reader walks the same layout through a bounds-checked
 * Cursor and validates every header byte and style number. It fails with a message naming the item
 * index, and accepts only input that it consumes exactly to the end.
 */
#include "store/StoredDocument.h"

#include <QtEndian>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr char Magic[] = {'X', 'C', 'D', 'O', 'C'};
constexpr quint8 Version = 1;
// The smallest item: kind, flags, paragraph style and a picture's length.
constexpr qsizetype MinItemSize = 7;
// The only flag bit defined; the reader refuses an item with any other bit set, such as 0x02.
constexpr quint8 FlagNewParagraph = 0x01;

void putU8(QByteArray& out, quint8 v) { out.append(char(v)); }

// Always little-endian whatever the host, so 0x01020304 is written as the bytes 04 03 02 01.
void putU32(QByteArray& out, quint32 v)
{
    char bytes[4];
    qToLittleEndian(v, bytes);
    out.append(bytes, 4);
}

// A 32-bit length prefix followed by the bytes; an empty blob is written as four zero bytes and
// nothing more.
void putBlob(QByteArray& out, const QByteArray& blob)
{
    putU32(out, quint32(blob.size()));
    out.append(blob);
}

// Reads from a byte view; every read checks what remains first.
class Cursor
{
public:
    // The position starts at zero and moves only when a read succeeds, so a failed read leaves it
    // where it was.
    explicit Cursor(QByteArrayView bytes) : m_bytes(bytes) {}

    qsizetype remaining() const { return m_bytes.size() - m_pos; }

    bool u8(quint8& v)
    {
        if (remaining() < 1)
            return false;
        v = quint8(m_bytes[m_pos++]);
        return true;
    }

    bool u32(quint32& v)
    {
        if (remaining() < 4)
            return false;
        v = qFromLittleEndian<quint32>(m_bytes.data() + m_pos);
        m_pos += 4;
        return true;
    }

    bool view(qsizetype size, QByteArrayView& v)
    {
        // A negative size is refused as well as one larger than what remains; the returned view
        // points into the caller's bytes rather than a copy.
        if (size < 0 || remaining() < size)
            return false;
        v = m_bytes.sliced(m_pos, size);
        m_pos += size;
        return true;
    }

private:
    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
};

} // namespace

StoredItem StoredItem::textRun(QByteArray gbk, TextStyle style, bool startsParagraph, ParagraphStyle paragraph)
{
    StoredItem item;
    item.kind = Kind::Text;
    item.text = std::move(gbk);
    item.textStyle = style;
    item.newParagraph = startsParagraph;
    item.paragraphStyle = paragraph;
    return item;
}

// A rule keeps the default paragraph style Normal, which the writer still encodes in the item
// header.
StoredItem StoredItem::rule(quint8 width, RuleStyle style, quint32 color, bool startsParagraph)
{
    StoredItem item;
    item.kind = Kind::Rule;
    item.ruleWidth = width;
    item.ruleStyle = style;
    item.ruleColor = color;
    item.newParagraph = startsParagraph;
    return item;
}

StoredItem StoredItem::picture(QByteArray pngBytes, bool startsParagraph, ParagraphStyle paragraph)
{
    StoredItem item;
    item.kind = Kind::Picture;
    item.png = std::move(pngBytes);
    item.newParagraph = startsParagraph;
    item.paragraphStyle = paragraph;
    return item;
}

QByteArray writeStoredDocument(const StoredDocument& document)
{
    QByteArray out;
    out.append(Magic, sizeof Magic);
    putU8(out, Version);
    putU32(out, quint32(document.items.size()));
    for (const StoredItem& item : document.items) {
        // The header goes out in the order the reader checks it: kind, flags, paragraph style. A
        // rule then takes 6 more bytes, a text at least 5 and a picture at least 4, which is why
        // the smallest item is 7 bytes.
        putU8(out, quint8(item.kind));
        putU8(out, item.newParagraph ? FlagNewParagraph : 0);
        putU8(out, quint8(item.paragraphStyle));
        switch (item.kind) {
        case StoredItem::Kind::Text:
            putU8(out, quint8(item.textStyle));
            putBlob(out, item.text);
            break;
        case StoredItem::Kind::Rule:
            putU8(out, item.ruleWidth);
            putU8(out, quint8(item.ruleStyle));
            putU32(out, item.ruleColor);
            break;
        case StoredItem::Kind::Picture:
            putBlob(out, item.png);
            break;
        }
    }
    return out;
}

std::optional<StoredDocument> StoredDocumentReader::read(QByteArrayView bytes)
{
    // Cleared first, so errorString() describes only this call and is empty after a success.
    m_error.clear();
    auto fail = [this](QString message) -> std::optional<StoredDocument> {
        m_error = std::move(message);
        return std::nullopt;
    };

    Cursor in(bytes);
    QByteArrayView magic;
    if (!in.view(sizeof Magic, magic) || magic != QByteArrayView(Magic, sizeof Magic))
        return fail(u"not a stored document (bad signature)"_s);
    quint8 version = 0;
    if (!in.u8(version))
        return fail(u"stored document ends before its version"_s);
    if (version != Version)
        return fail(u"stored document version %1 is not supported"_s.arg(version));
    quint32 count = 0;
    if (!in.u32(count))
        return fail(u"stored document ends before its item count"_s);
    // A count that the remaining bytes cannot hold is refused before anything
    // is reserved for it.
    if (count > quint32(MaxItems) || qsizetype(count) > in.remaining() / MinItemSize)
        return fail(u"stored document announces %1 items, more than it can hold"_s.arg(count));

    StoredDocument document;
    document.items.reserve(qsizetype(count));
    for (quint32 i = 0; i < count; ++i) {
        const auto itemError = [&](const QString& what) {
            return fail(u"stored document item %1: %2"_s.arg(i).arg(what));
        };
        quint8 kind = 0, flags = 0, paragraph = 0;
        if (!in.u8(kind) || !in.u8(flags) || !in.u8(paragraph))
            return itemError(u"ends before its header"_s);
        // Unknown flag bits are an error rather than ignored, so a byte this version cannot
        // interpret never decodes silently.
        if (flags & ~FlagNewParagraph)
            return itemError(u"unknown flags"_s);
        if (paragraph >= ParagraphStyleCount)
            return itemError(u"unknown paragraph style %1"_s.arg(paragraph));
        StoredItem item;
        item.newParagraph = flags & FlagNewParagraph;
        item.paragraphStyle = ParagraphStyle(paragraph);
        // The raw kind byte is cast before it is known to be valid; values other than 1, 2 and 3
        // reach the default branch.
        switch (StoredItem::Kind(kind)) {
        case StoredItem::Kind::Text: {
            quint8 style = 0;
            quint32 size = 0;
            QByteArrayView text;
            if (!in.u8(style) || !in.u32(size))
                return itemError(u"text ends before its length"_s);
            if (style >= TextStyleCount)
                return itemError(u"unknown text style %1"_s.arg(style));
            // The text length is bounded only by the bytes that remain, and it is checked after
            // the style byte.
            if (!in.view(qsizetype(size), text))
                return itemError(u"text of %1 bytes runs past the end"_s.arg(size));
            item.kind = StoredItem::Kind::Text;
            item.textStyle = TextStyle(style);
            // Copied out of the view, so the document does not depend on the input bytes staying
            // alive.
            item.text = text.toByteArray();
            break;
        }
        case StoredItem::Kind::Rule: {
            quint8 width = 0, style = 0;
            quint32 color = 0;
            if (!in.u8(width) || !in.u8(style) || !in.u32(color))
                return itemError(u"rule ends early"_s);
            // Only Solid (0) and Dotted (1) are accepted; the width and colour take any value.
            if (style > quint8(RuleStyle::Dotted))
                return itemError(u"unknown rule style %1"_s.arg(style));
            item.kind = StoredItem::Kind::Rule;
            item.ruleWidth = width;
            item.ruleStyle = RuleStyle(style);
            item.ruleColor = color;
            break;
        }
        case StoredItem::Kind::Picture: {
            quint32 size = 0;
            QByteArrayView png;
            if (!in.u32(size))
                return itemError(u"picture ends before its length"_s);
            // The cap is checked before the remaining-bytes check, so a large picture is reported
            // as too large even when the input is short.
            if (size > quint32(MaxPictureBytes))
                return itemError(u"picture of %1 bytes is too large"_s.arg(size));
            if (!in.view(qsizetype(size), png))
                return itemError(u"picture of %1 bytes runs past the end"_s.arg(size));
            item.kind = StoredItem::Kind::Picture;
            item.png = png.toByteArray();
            break;
        }
        default:
            return itemError(u"unknown kind %1"_s.arg(kind));
        }
        document.items.append(std::move(item));
    }
    // Trailing bytes make the whole read fail, so a valid document with data appended after it
    // does not decode.
    if (in.remaining() != 0)
        return fail(u"stored document has %1 bytes after its last item"_s.arg(in.remaining()));
    return document;
}
