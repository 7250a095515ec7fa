#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QStringList>

// Draws a table of the bank's source as a picture for the sheet: the first
// row is the header (shaded, bold, centred), a grid separates the cells and
// numbers are right-aligned, as in a printed statistical table. Drawn at the
// size it is shown (the sheet shows pictures pixel for pixel). Needs a
// QGuiApplication for its fonts.
namespace tablepicture {

inline constexpr int TextPixelSize = 15;

// True for a cell that reads as a number: digits with an optional sign,
// thousands separators, decimals and a trailing %, ‰ or ％.
bool isNumber(const QString& cell);

// Rows must all have the same number of cells; there must be at least one.
QImage draw(const QList<QStringList>& rows);

// The picture as PNG bytes; the same rows give the same bytes.
QByteArray png(const QList<QStringList>& rows);

} // namespace tablepicture
