/*
 * Renders a Picture by running its draw function on a transparent image scaled by the device
 * factor, so one drawing serves both 1x and 2x. It also supplies the small colour, gradient, path,
 * font and pen builders that the drawings share.
 */
#include "Art.h"

using namespace Qt::Literals::StringLiterals;

namespace artgen {

QImage render(const Picture& picture, int scale)
{
    QImage image(picture.size * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform
                           | QPainter::TextAntialiasing);
    // The painter is scaled rather than the drawing, so each draw function works in logical
    // pixels; at scale 2 a 16 x 16 picture fills a 32 x 32 image.
    painter.scale(scale, scale);
    picture.draw(painter);
    painter.end();
    // A JPEG picture drops the alpha channel, since RGB32 has none.
    if (picture.jpeg)
        return image.convertToFormat(QImage::Format_RGB32);
    return image;
}

QString hiDpiName(const QString& name)
{
    if (name.endsWith(u".png"_s))
        return name.chopped(4) + u"@2x.png"_s;
    return name + u"@2X"_s;
}

QColor rgba(int r, int g, int b, int a)
{
    return QColor(r, g, b, a);
}

QLinearGradient vertical(qreal top, qreal bottom, const QColor& from, const QColor& to)
{
    QLinearGradient gradient(0, top, 0, bottom);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    return gradient;
}

QLinearGradient horizontal(qreal left, qreal right, const QColor& from, const QColor& to)
{
    QLinearGradient gradient(left, 0, right, 0);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    return gradient;
}

QPainterPath rounded(const QRectF& rect, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

QFont pixelFont(const QString& family, qreal pixelSize, bool bold)
{
    QFont font(family);
    // The pixel size is rounded to a whole number, so 12.5 becomes 13.
    font.setPixelSize(qRound(pixelSize));
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferOutline);
    return font;
}

QPainterPath centredText(const QString& text, const QFont& font, QPointF centre)
{
    QPainterPath path;
    path.addText(0, 0, font, text);
    // addText puts the baseline at y 0; the path is then moved by the gap between its ink centre
    // and `centre`.
    const QRectF ink = path.boundingRect();
    path.translate(centre - ink.center());
    return path;
}

QPen line(const QColor& colour, qreal width)
{
    QPen pen(colour, width);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

} // namespace artgen
