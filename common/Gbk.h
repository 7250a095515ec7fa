#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Code page 936 (GBK): the 8-bit text of the program's files, keys and
// messages. Text stays GBK bytes in the models and becomes QString only where
// it is shown.
namespace xc::gbk {

// GBK bytes of the text. Characters GBK cannot hold become '?' and clear *ok.
QByteArray encode(QStringView text, bool* ok = nullptr);

// Text of GBK bytes; a malformed or cut-off sequence becomes U+FFFD.
QString decode(QByteArrayView bytes);

// True for a byte that starts a double-byte character (0x81..0xFE).
constexpr bool isLeadByte(unsigned char byte) noexcept { return byte >= 0x81 && byte <= 0xFE; }

// Byte length (1 or 2) of the last whole character, 0 for empty input. The
// bytes are walked from the start, since a trail byte may look like ASCII.
qsizetype lastCharSize(QByteArrayView bytes) noexcept;

// Drops up to `count` whole characters from the end; never half a character,
// never past the start.
void chopChars(QByteArray& bytes, qsizetype count = 1);

// True when `bytes` ends with the GBK form of `suffix` on a character boundary.
bool endsWithChar(QByteArrayView bytes, QByteArrayView suffix) noexcept;

} // namespace xc::gbk
