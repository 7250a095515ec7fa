#pragma once

#include <QImage>
#include <QRectF>
#include <QSizeF>

class QPainter;

// A frame picture: the picture itself and, when the resources carry one, a
// companion drawn at twice the pixels for high-density screens. Sizes and
// source rectangles are in pixels of the plain picture whichever is drawn.
class SkinPicture
{
public:
    SkinPicture() = default;
    explicit SkinPicture(QImage normal, QImage doubled = {});

    bool isNull() const { return m_normal.isNull(); }
    int width() const { return m_normal.width(); }
    int height() const { return m_normal.height(); }
    bool hasDoubled() const { return !m_doubled.isNull(); }
    const QImage& image() const { return m_normal; }

    // Draws the part `source` of the picture into `target`, taking the
    // doubled picture when the painter's device has more than one device
    // pixel per logical pixel.
    void draw(QPainter& painter, const QRectF& target, const QRectF& source) const;

private:
    QImage m_normal;
    QImage m_doubled;
};
