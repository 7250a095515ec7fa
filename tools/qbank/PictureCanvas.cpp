/*
 * Supplies the pieces that table and figure pictures share: a white canvas at a fixed resolution,
 * the unhinted picture font, and PNG encoding into memory.
 */
#include "tools/qbank/PictureCanvas.h"

#include <QBuffer>
#include <QImageWriter>

namespace picturecanvas {

QImage blank(int width, int height)
{
    // std::max keeps the image at least 1 × 1, since a zero size gives a null QImage.
    QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    // 3780 dots per metre is 96 dpi; the resolution is stored with the image, so a fixed value
    // keeps it from varying.
    image.setDotsPerMeterX(3780); // 96 dpi
    image.setDotsPerMeterY(3780);
    image.fill(Qt::white);
    return image;
}

QFont font(int pixels, bool bold)
{
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QByteArray pngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.write(image);
    return bytes;
}

} // namespace picturecanvas
