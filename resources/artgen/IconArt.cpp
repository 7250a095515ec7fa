// The program's icon: the title band's blue and its emblem on a rounded
// square, so the menu entry and the running window look alike.
#include "Art.h"

namespace artgen {

void drawAppIcon(QPainter& p)
{
    // The square leaves the margin of the desktop's icon grid.
    const QRectF tile(16, 16, 224, 224);
    const QPainterPath shape = rounded(tile, 44);
    p.fillPath(shape.translated(0, 4), rgba(10, 40, 80, 60)); // a soft drop shadow
    QLinearGradient band(0, tile.top(), 0, tile.bottom());
    band.setColorAt(0, rgba(54, 136, 214));
    band.setColorAt(0.3, rgba(40, 120, 200));
    band.setColorAt(1, rgba(24, 92, 172));
    p.fillPath(shape, band);
    // The band's sheen across the upper part; a shape, not a clip, which
    // the SVG would not keep.
    QPainterPath top;
    top.addRect(QRectF(tile.left(), tile.top(), tile.width(), 80));
    p.fillPath(shape.intersected(top),
               vertical(tile.top(), tile.top() + 80, rgba(255, 255, 255, 46), rgba(255, 255, 255, 0)));
    p.setPen(QPen(rgba(20, 76, 142), 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(rounded(tile.adjusted(1, 1, -1, -1), 43));
    drawLogo(p, tile.center(), 84);
}

} // namespace artgen
