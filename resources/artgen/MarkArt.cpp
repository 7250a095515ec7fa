// Answer marks, 32 x 32: a plain page, the page with a green tick, the page
// with a red cross.
#include "Art.h"

using namespace Qt::Literals::StringLiterals;

namespace artgen {
namespace {

void page(QPainter& p)
{
    QPainterPath sheet;
    sheet.moveTo(5.5, 2.5);
    sheet.lineTo(20, 2.5);
    sheet.lineTo(26.5, 9);
    sheet.lineTo(26.5, 29.5);
    sheet.lineTo(5.5, 29.5);
    sheet.closeSubpath();
    // A faint shadow to the lower right lifts the page off the sheet.
    p.fillPath(sheet.translated(1, 1), rgba(0, 0, 0, 40));
    p.setPen(line(rgba(120, 130, 146)));
    p.setBrush(vertical(2, 30, rgba(255, 255, 255), rgba(236, 240, 246)));
    p.drawPath(sheet);
    QPainterPath fold;
    fold.moveTo(19.5, 2.5);
    fold.lineTo(19.5, 9.5);
    fold.lineTo(26.5, 9.5);
    fold.closeSubpath();
    p.setBrush(vertical(2, 10, rgba(246, 248, 252), rgba(210, 218, 230)));
    p.drawPath(fold);
    p.setPen(line(rgba(160, 176, 200)));
    // Seven text lines: y = 12.5 + i * 2.5 gives 12.5, 15, 17.5 and so on, which qRound snaps to
    // whole rows before adding 0.5 (17.5 becomes 18.5), so every line is centred on a pixel row;
    // the last one stops at x 17.
    for (int i = 0; i < 7; ++i) {
        const qreal y = 12.5 + i * 2.5 - (i == 0 ? 0 : 0);
        p.drawLine(QPointF(9, qRound(y) + 0.5), QPointF(i == 6 ? 17 : 23, qRound(y) + 0.5));
    }
    // A short heading line beside the folded corner.
    p.drawLine(QPointF(9, 6.5), QPointF(16, 6.5));
}

// Three passes of the same path: a wide white halo that separates the mark from the page lines,
// the main colour, then a thin light highlight shifted up and left.
void stroke(QPainter& p, const QPainterPath& path, QColor dark, QColor light)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(rgba(255, 255, 255, 230), 6.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    p.setPen(QPen(dark, 4.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    p.setPen(QPen(light, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path.translated(-0.4, -0.5));
}

void tick(QPainter& p)
{
    page(p);
    QPainterPath t;
    t.moveTo(9, 18);
    t.lineTo(15, 24);
    t.lineTo(27, 9);
    stroke(p, t, rgba(34, 150, 52), rgba(110, 214, 110));
}

void cross(QPainter& p)
{
    page(p);
    QPainterPath c;
    c.moveTo(10, 12);
    c.lineTo(24, 26);
    c.moveTo(24, 12);
    c.lineTo(10, 26);
    stroke(p, c, rgba(210, 40, 36), rgba(255, 130, 120));
}

} // namespace

void addMarkPictures(Pictures& out)
{
    // Entries run plain, tick, cross; the tick and cross pictures draw the plain page first and
    // then their mark over it.
    out.push_back({u"marks/0.png"_s, QSize(32, 32), false, page});
    out.push_back({u"marks/1.png"_s, QSize(32, 32), false, tick});
    out.push_back({u"marks/2.png"_s, QSize(32, 32), false, cross});
}

} // namespace artgen
