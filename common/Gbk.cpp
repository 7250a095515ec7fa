/*
 * Converts between QString and GBK bytes through Qt's string converters and walks GBK bytes from
 * the start, because a byte in 0x81..0xFE opens a two-byte character and the byte after it may
 * look like ASCII. lastCharSize, chopChars and endsWithChar all depend on that forward walk to
 * find character boundaries.
 */
#include "common/Gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace xc::gbk {

QByteArray encode(QStringView text, bool* ok)
{
    QStringEncoder encoder("GBK");
    QByteArray bytes = encoder.encode(text);
    if (ok)
        *ok = encoder.isValid() && !encoder.hasError();
    return bytes;
}

QString decode(QByteArrayView bytes)
{
    QStringDecoder decoder("GBK", QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

qsizetype lastCharSize(QByteArrayView bytes) noexcept
{
    qsizetype last = 0;
    for (qsizetype i = 0; i < bytes.size();) {
        // A lead byte that is the very last byte counts as a one-byte character, so "ab\x81" gives
        // 1 and "a\x81\x40" gives 2.
        const bool pair = isLeadByte(static_cast<unsigned char>(bytes[i])) && i + 1 < bytes.size();
        last = pair ? 2 : 1;
        i += last;
    }
    return last;
}

void chopChars(QByteArray& bytes, qsizetype count)
{
    while (count-- > 0 && !bytes.isEmpty())
        bytes.chop(lastCharSize(bytes));
}

bool endsWithChar(QByteArrayView bytes, QByteArrayView suffix) noexcept
{
    if (suffix.isEmpty() || bytes.size() < suffix.size() || !bytes.endsWith(suffix))
        return false;
    // The suffix must start on a character boundary of `bytes`.
    const qsizetype start = bytes.size() - suffix.size();
    qsizetype i = 0;
    while (i < start)
        i += (isLeadByte(static_cast<unsigned char>(bytes[i])) && i + 1 < bytes.size()) ? 2 : 1;
    return i == start;
}

} // namespace xc::gbk
