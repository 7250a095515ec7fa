/*
 * Implements SkinPicture, whose copies share one Data block holding either images given directly
 * or file paths decoded on first use. image() and doubled() each decode at most once under their
 * own once_flag, so several painting threads can ask at the same time. doubled() decodes the plain
 * picture first, because a companion is kept only at exactly twice that size. draw() uses the
 * companion on devices above ratio 1.
 */
#include "skin/SkinPicture.h"

#include <QImageReader>
#include <QPaintDevice>
#include <QPainter>

#include <utility>

namespace {

QImage readPicture(const QString& path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true); // resource names carry no extension
    const QImage image = reader.read();
    // A failed read yields a null image, which is passed on unconverted.
    return image.isNull() ? image : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

SkinPicture::SkinPicture(QImage normal, QImage doubled)
{
    // With no picture, m_data stays empty, so isNull() is true and any companion is dropped.
    if (normal.isNull())
        return;
    m_data = std::make_shared<Data>();
    // Only a companion of exactly twice the size can stand in for the picture.
    if (doubled.size() == normal.size() * 2)
        m_data->doubled = std::move(doubled);
    m_data->normal = std::move(normal);
}

SkinPicture::SkinPicture(QImage normal, QString doubledPath)
    : SkinPicture(std::move(normal))
{
    // m_data is empty when `normal` was null, and the path is then ignored.
    if (m_data)
        m_data->doubledPath = std::move(doubledPath);
}

SkinPicture SkinPicture::fromFile(QString path, QString doubledPath)
{
    SkinPicture picture;
    picture.m_data = std::make_shared<Data>();
    picture.m_data->normalPath = std::move(path);
    picture.m_data->doubledPath = std::move(doubledPath);
    return picture;
}

const QImage& SkinPicture::image() const
{
    static const QImage none;
    if (!m_data)
        return none;
    Data& d = *m_data;
    std::call_once(d.normalRead, [&d] {
        if (d.normalPath.isEmpty())
            return;
        d.normal = readPicture(d.normalPath);
    });
    return d.normal;
}

const QImage& SkinPicture::doubled() const
{
    static const QImage none;
    if (!m_data)
        return none;
    Data& d = *m_data;
    // If the plain picture failed to read, its size is 0 x 0, so no non-null companion can match.
    const QSize size = image().size();
    std::call_once(d.doubledRead, [&d, size] {
        if (d.doubledPath.isEmpty())
            return;
        QImage image = readPicture(d.doubledPath);
        // Only a companion of exactly twice the size can stand in for the picture.
        if (!image.isNull() && image.size() == size * 2)
            d.doubled = std::move(image);
    });
    return d.doubled;
}

void SkinPicture::draw(QPainter& painter, const QRectF& target, const QRectF& source) const
{
    if (image().isNull())
        return;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // hasDoubled() decodes the companion the first time a high-density device draws.
    if (ratio > 1.0 && hasDoubled()) {
        // The source is in plain-picture pixels: (3, 4, 10, 10) becomes (6, 8, 20, 20).
        const QRectF doubledSource(source.x() * 2, source.y() * 2, source.width() * 2,
                                   source.height() * 2);
        painter.drawImage(target, doubled(), doubledSource);
    } else {
        painter.drawImage(target, image(), source);
    }
}
