#include "skin/SkinPicture.h"

#include <QPaintDevice>
#include <QPainter>

SkinPicture::SkinPicture(QImage normal, QImage doubled)
    : m_normal(std::move(normal))
{
    // Only a companion of exactly twice the size can stand in for the picture.
    if (!m_normal.isNull() && doubled.size() == m_normal.size() * 2)
        m_doubled = std::move(doubled);
}

void SkinPicture::draw(QPainter& painter, const QRectF& target, const QRectF& source) const
{
    if (isNull())
        return;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    if (ratio > 1.0 && hasDoubled()) {
        const QRectF doubledSource(source.x() * 2, source.y() * 2, source.width() * 2,
                                   source.height() * 2);
        painter.drawImage(target, m_doubled, doubledSource);
    } else {
        painter.drawImage(target, m_normal, source);
    }
}
