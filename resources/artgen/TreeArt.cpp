// The tree image list il2: 16 x 16 pictures, roles as in docs/tree-pictures.md.
#include "Art.h"

using namespace Qt::Literals::StringLiterals;

namespace artgen {
namespace {

// Outline colour shared by the folder back, the closed folder's front and the open folder's flap.
const QColor FolderEdge = rgba(176, 124, 24);

// The back with its tab at the upper left; both folder pictures draw it first, so their front or
// flap covers its lower part.
void folderBack(QPainter& p)
{
    QPainterPath back;
    back.moveTo(1.5, 3.5);
    back.lineTo(6, 3.5);
    back.lineTo(7.5, 5);
    back.lineTo(14.5, 5);
    back.lineTo(14.5, 13.5);
    back.lineTo(1.5, 13.5);
    back.closeSubpath();
    p.setPen(line(FolderEdge));
    p.setBrush(vertical(3, 14, rgba(236, 186, 70), rgba(214, 156, 40)));
    p.drawPath(back);
}

void closedFolder(QPainter& p)
{
    folderBack(p);
    p.setPen(line(FolderEdge));
    p.setBrush(vertical(6, 14, rgba(255, 226, 128), rgba(246, 190, 62)));
    // The closed front covers rows 6.5 to 13.5 of the back and leaves the tab showing; a light
    // line under its top edge catches the light.
    p.drawRect(QRectF(1.5, 6.5, 13, 7));
    p.setPen(line(rgba(255, 246, 200)));
    p.drawLine(QPointF(2.5, 7.5), QPointF(13.5, 7.5));
}

void openFolder(QPainter& p)
{
    folderBack(p);
    // A sheet showing inside.
    p.setPen(line(rgba(170, 170, 176)));
    p.setBrush(rgba(255, 255, 255));
    p.drawRect(QRectF(3.5, 4.5, 9, 6));
    QPainterPath flap;
    // The flap's top edge runs past the back to x 15.5 and its bottom is shifted left, so it leans
    // forward like an opened folder.
    flap.moveTo(3.5, 7.5);
    flap.lineTo(15.5, 7.5);
    flap.lineTo(13.5, 13.5);
    flap.lineTo(1.5, 13.5);
    flap.closeSubpath();
    p.setPen(line(FolderEdge));
    p.setBrush(vertical(7, 14, rgba(255, 232, 140), rgba(248, 194, 66)));
    p.drawPath(flap);
}

void sheet(QPainter& p)
{
    QPainterPath page;
    page.moveTo(2.5, 1.5);
    page.lineTo(10, 1.5);
    page.lineTo(13.5, 5);
    page.lineTo(13.5, 14.5);
    page.lineTo(2.5, 14.5);
    page.closeSubpath();
    p.setPen(line(rgba(112, 124, 142)));
    p.setBrush(vertical(1, 15, rgba(255, 255, 255), rgba(232, 238, 246)));
    p.drawPath(page);
    QPainterPath fold;
    fold.moveTo(9.5, 1.5);
    fold.lineTo(9.5, 5.5);
    fold.lineTo(13.5, 5.5);
    p.setBrush(rgba(214, 222, 234));
    p.drawPath(fold);
    p.setPen(line(rgba(96, 140, 200)));
    // Three text lines on rows 7, 9 and 11, each moved 0.5 onto a pixel centre; the last one ends
    // at 9.5, shorter than the others.
    for (int y : {7, 9, 11})
        p.drawLine(QPointF(4.5, y + 0.5), QPointF(y == 11 ? 9.5 : 11.5, y + 0.5));
    p.drawLine(QPointF(4.5, 5.5), QPointF(7.5, 5.5));
}

void sheetWithPencil(QPainter& p)
{
    sheet(p);
    p.save();
    // Tip at the lower left, eraser towards the upper right.
    p.translate(7.6, 14.6);
    p.rotate(-45);
    p.setPen(line(rgba(120, 80, 10), 0.8));
    p.setBrush(rgba(246, 214, 170));
    QPainterPath tip;
    tip.moveTo(0, 0);
    tip.lineTo(3, -1.6);
    tip.lineTo(3, 1.6);
    tip.closeSubpath();
    p.drawPath(tip);
    p.setBrush(vertical(-1.6, 1.6, rgba(255, 214, 80), rgba(226, 150, 20)));
    p.drawRect(QRectF(3, -1.6, 5.6, 3.2));
    p.setBrush(rgba(232, 120, 130));
    p.drawRect(QRectF(8.6, -1.6, 1.6, 3.2));
    // The graphite is a smaller copy of the tip triangle, 1.2 long, filled over it without an
    // outline.
    p.setPen(Qt::NoPen);
    p.setBrush(rgba(50, 50, 56));
    QPainterPath lead;
    lead.moveTo(0, 0);
    lead.lineTo(1.2, -0.65);
    lead.lineTo(1.2, 0.65);
    lead.closeSubpath();
    p.drawPath(lead);
    p.restore();
}

void closedBook(QPainter& p, QColor light, QColor dark, QColor edge)
{
    // Page block showing at the right and the bottom.
    p.setPen(line(rgba(150, 140, 120)));
    p.setBrush(rgba(250, 246, 232));
    // The page block is drawn first, offset 2 right and 2 down from the cover, so only its right
    // and bottom strips stay visible.
    p.drawRect(QRectF(4.5, 3.5, 9, 11));
    p.setPen(line(edge));
    p.setBrush(horizontal(2, 13, light, dark));
    p.drawRect(QRectF(2.5, 1.5, 10, 11));
    // Spine.
    p.setPen(Qt::NoPen);
    // A translucent black strip darkens the cover's left side as the spine, whatever colours the
    // cover has.
    p.setBrush(rgba(0, 0, 0, 50));
    p.drawRect(QRectF(3, 2, 2, 10));
    // Title label.
    p.setPen(line(rgba(255, 255, 255, 210)));
    p.drawLine(QPointF(7, 5.5), QPointF(10.5, 5.5));
    p.drawLine(QPointF(7, 7.5), QPointF(9.5, 7.5));
}

void openBook(QPainter& p)
{
    QPainterPath left;
    left.moveTo(8, 4.5);
    left.cubicTo(6, 3, 3, 3, 1.5, 3.8);
    left.lineTo(1.5, 12.8);
    left.cubicTo(3, 12, 6, 12, 8, 13.5);
    left.closeSubpath();
    QPainterPath right = left;
    // QTransform(-1, 0, 0, 1, 16, 0) maps x to 16 - x, mirroring the left page about the spine at
    // x 8, so its outer edge at 1.5 lands at 14.5.
    right = QTransform(-1, 0, 0, 1, 16, 0).map(left);
    // Cover under the pages.
    p.setPen(line(rgba(30, 70, 140)));
    p.setBrush(rgba(52, 110, 190));
    QPainterPath cover;
    cover.moveTo(0.5, 5);
    cover.lineTo(0.5, 14);
    cover.cubicTo(3, 13.2, 6, 13.4, 8, 14.6);
    cover.cubicTo(10, 13.4, 13, 13.2, 15.5, 14);
    cover.lineTo(15.5, 5);
    cover.closeSubpath();
    p.drawPath(cover);
    p.setPen(line(rgba(130, 130, 140), 0.9));
    p.setBrush(vertical(3, 14, rgba(255, 255, 255), rgba(238, 236, 228)));
    p.drawPath(left);
    p.drawPath(right);
    p.setPen(line(rgba(110, 150, 206), 0.9));
    for (int i = 0; i < 3; ++i) {
        const qreal y = 6.5 + i * 2;
        p.drawLine(QPointF(3, y - 0.3), QPointF(6.5, y + 0.2));
        p.drawLine(QPointF(9.5, y + 0.2), QPointF(13, y - 0.3));
    }
}

void bullet(QPainter& p)
{
    // The gradient centre (7, 7) sits up and left of the ball's centre (8, 8), so the ball looks
    // lit from that side.
    QRadialGradient ball(QPointF(7, 7), 4.5);
    ball.setColorAt(0, rgba(190, 204, 222));
    ball.setColorAt(1, rgba(100, 118, 146));
    p.setPen(line(rgba(86, 100, 124), 0.8));
    p.setBrush(ball);
    p.drawEllipse(QPointF(8, 8), 3, 3);
}

} // namespace

void addTreePictures(Pictures& out)
{
    auto add = [&](int index, std::function<void(QPainter&)> draw) {
        // The index is padded to two digits: 5 gives il2/05.png and 33 gives il2/33.png.
        out.push_back({u"il2/%1.png"_s.arg(index, 2, 10, QChar(u'0')), QSize(16, 16), false, std::move(draw)});
    };
    add(0, closedFolder);
    add(1, openFolder);
    add(2, sheet);
    add(3, sheetWithPencil);
    add(4, [](QPainter& p) { closedBook(p, rgba(80, 138, 214), rgba(36, 86, 166), rgba(24, 62, 126)); });
    add(5, [](QPainter& p) {
        // The same book lit up: a warm glow and a brighter cover.
        QRadialGradient glow(QPointF(8, 8), 8);
        glow.setColorAt(0, rgba(255, 214, 90, 160));
        glow.setColorAt(1, rgba(255, 214, 90, 0));
        p.fillRect(QRectF(0, 0, 16, 16), glow);
        closedBook(p, rgba(255, 180, 60), rgba(232, 118, 20), rgba(160, 80, 10));
    });
    // Indices 6 to 32 all reuse the same bullet, which makes 27 files.
    for (int i = 6; i <= 32; ++i)
        add(i, bullet);
    add(33, openBook);
}

} // namespace artgen
