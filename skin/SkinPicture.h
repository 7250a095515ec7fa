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
    // The picture now, and its companion at twice the pixels from
    // `doubledPath` only when a high-density device first asks for it: on a
    // plain screen the larger picture is never decoded (the background's alone
    // would cost a tenth of the start-up).
    SkinPicture(QImage normal, QString doubledPath);

    bool isNull() const { return m_normal.isNull(); }
    int width() const { return m_normal.width(); }
    int height() const { return m_normal.height(); }
    bool hasDoubled() const { return !doubled().isNull(); }
    const QImage& image() const { return m_normal; }

    // Draws the part `source` of the picture into `target`, taking the
    // doubled picture when the painter's device has more than one device
    // pixel per logical pixel.
    void draw(QPainter& painter, const QRectF& target, const QRectF& source) const;

private:
    const QImage& doubled() const;

    QImage m_normal;
    mutable QImage m_doubled;
    mutable QString m_doubledPath; // still to be read
};
