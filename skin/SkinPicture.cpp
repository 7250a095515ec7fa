#include "skin/SkinPicture.h"

#include <QPaintDevice>
#include <QImageReader>
#include <QPainter>

#include <utility>

SkinPicture::SkinPicture(QImage normal, QImage doubled)
    : m_normal(std::move(normal))
{
    // Only a companion of exactly twice the size can stand in for the picture.
    if (!m_normal.isNull() && doubled.size() == m_normal.size() * 2)
        m_doubled = std::move(doubled);
}

SkinPicture::SkinPicture(QImage normal, QString doubledPath)
    : m_normal(std::move(normal))
    , m_doubledPath(std::move(doubledPath))
{
}

const QImage& SkinPicture::doubled() const
{
    if (!m_doubledPath.isEmpty()) {
        QImageReader reader(std::exchange(m_doubledPath, QString()));
        reader.setDecideFormatFromContent(true); // resource names carry no extension
        QImage image = reader.read();
        // Only a companion of exactly twice the size can stand in for the picture.
        if (!image.isNull() && image.size() == m_normal.size() * 2)
            m_doubled = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    return m_doubled;
}

void SkinPicture::draw(QPainter& painter, const QRectF& target, const QRectF& source) const
{
    if (isNull())
        return;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    if (ratio > 1.0 && hasDoubled()) {
        const QRectF doubledSource(source.x() * 2, source.y() * 2, source.width() * 2,
                                   source.height() * 2);
        painter.drawImage(target, doubled(), doubledSource);
    } else {
        painter.drawImage(target, m_normal, source);
    }
}
