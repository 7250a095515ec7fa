#pragma once

#include <QByteArray>
#include <QFont>
#include <QImage>

// What the drawn pictures of the bank (tables, figures) share: a white
// canvas whose PNG bytes depend on nothing but what is drawn on it.
namespace picturecanvas {

// A white RGB32 image of the size, at a fixed 96 dpi so the PNG never varies.
QImage blank(int width, int height);

// The bank's picture font (Noto Sans CJK SC) at a pixel size, without
// hinting, so that text draws the same pixels on every machine.
QFont font(int pixels, bool bold);

// The image as PNG bytes; the same pixels give the same bytes.
QByteArray pngBytes(const QImage& image);

} // namespace picturecanvas
