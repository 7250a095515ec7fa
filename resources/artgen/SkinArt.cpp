// The frame's pictures: the background "BkImage1_jpg" and the four module pictures.
#include "Art.h"

#include <QtMath>

using namespace Qt::Literals::StringLiterals;

namespace artgen {
namespace {

constexpr qreal BandHeight = 104;  // the module bar ends at row 99, the content starts at 104

} // namespace

// A round emblem: an open book with a tick above it, white on the band.
void drawLogo(QPainter& p, QPointF c, qreal r)
{
    // save and restore bracket the whole emblem, so the pens and brushes set here do not reach the
    // caller's later drawing.
    p.save();
    // The highlight centre sits 0.35 r above the middle and the gradient reaches 1.2 r, so the
    // disc is brighter towards its top.
    QRadialGradient disc(c + QPointF(0, -r * 0.35), r * 1.2);
    disc.setColorAt(0, rgba(255, 255, 255, 80));
    disc.setColorAt(1, rgba(255, 255, 255, 22));
    p.setBrush(disc);
    // Pen widths scale with r: r = 29 on the band gives a rim about 2.2 wide, and r = 84 on the
    // icon gives one about 6.3 wide.
    p.setPen(QPen(rgba(255, 255, 255, 225), r * 0.075));
    p.drawEllipse(c, r, r);
    p.setPen(QPen(rgba(255, 255, 255, 90), r * 0.035));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, r * 0.84, r * 0.84);

    // Open book: two pages bending away from the spine.
    const qreal s = r / 30.0;
    // Book and tick coordinates use a grid in which the disc radius is 30 units, and s converts
    // them; with r = 29, at(19, 1) lies about 18.4 right of c and 0.97 below it.
    auto at = [&](qreal x, qreal y) { return c + QPointF(x * s, y * s); };
    QPainterPath left;
    left.moveTo(at(0, 4));
    left.cubicTo(at(-6, -1), at(-13, -1), at(-19, 1));
    left.lineTo(at(-19, 17));
    left.cubicTo(at(-13, 15), at(-6, 15), at(0, 20));
    left.closeSubpath();
    QPainterPath right;
    // The right page mirrors the left one point for point, with x negated about the spine at x 0.
    right.moveTo(at(0, 4));
    right.cubicTo(at(6, -1), at(13, -1), at(19, 1));
    right.lineTo(at(19, 17));
    right.cubicTo(at(13, 15), at(6, 15), at(0, 20));
    right.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(rgba(255, 255, 255, 245));
    p.drawPath(left);
    p.setBrush(rgba(232, 242, 252, 245));
    p.drawPath(right);
    // Lines of text on the pages.
    p.setPen(QPen(rgba(90, 150, 210), 1.2 * s, Qt::SolidLine, Qt::RoundCap));
    // Three lines per page at y 5.5, 9.1 and 12.7 units, each curving from the outer edge towards
    // the spine like the page itself.
    for (int i = 0; i < 3; ++i) {
        const qreal y = 5.5 + i * 3.6;
        QPainterPath l;
        l.moveTo(at(-15.5, y));
        l.cubicTo(at(-11, y - 1.6), at(-6, y - 1.2), at(-3, y + 0.6));
        QPainterPath rr;
        rr.moveTo(at(15.5, y));
        rr.cubicTo(at(11, y - 1.6), at(6, y - 1.2), at(3, y + 0.6));
        p.drawPath(l);
        p.drawPath(rr);
    }
    // The tick, in warm gold, rising from the book.
    QPainterPath tick;
    tick.moveTo(at(-9, -10));
    tick.lineTo(at(-2, -3));
    tick.lineTo(at(12, -19));
    // A darker, wider copy one unit lower is drawn first as the tick's shadow, then the gold
    // stroke goes on top.
    p.setPen(QPen(rgba(16, 70, 135, 120), 6.5 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(tick.translated(0, 1.0 * s));
    p.setPen(QPen(rgba(255, 200, 50), 5.0 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(tick);
    p.restore();
}

namespace {

// Background: the blue title band with the program's title and the emblem,
// above a light blue gradient. The middle column (x 255..315) and the middle
// rows (y 150..210) are stretched by the frame, so nothing but plain
// gradients may cross them.
void drawBackground(QPainter& p)
{
    const qreal w = 500;
    const qreal h = 336;
    // The light lower part covers the rows from BandHeight to the bottom; the band and its edge
    // lines are painted after it.
    QLinearGradient low(0, BandHeight, 0, h);
    low.setColorAt(0, rgba(206, 227, 245));
    low.setColorAt(0.15, rgba(218, 234, 248));
    low.setColorAt(1, rgba(236, 244, 251));
    p.fillRect(QRectF(0, BandHeight, w, h - BandHeight), low);

    QLinearGradient band(0, 0, 0, BandHeight);
    band.setColorAt(0, rgba(54, 136, 214));
    band.setColorAt(0.24, rgba(40, 120, 200));
    band.setColorAt(1, rgba(24, 92, 172));
    p.fillRect(QRectF(0, 0, w, BandHeight), band);
    // A soft sheen on the caption line.
    p.fillRect(QRectF(0, 0, w, 24), vertical(0, 24, rgba(255, 255, 255, 38), rgba(255, 255, 255, 0)));
    // Edge of the band: a dark line and a light one under it.
    p.fillRect(QRectF(0, BandHeight - 1, w, 1), rgba(20, 76, 142));
    // This light line lies on row BandHeight, the first content row, and is painted over the lower
    // gradient.
    p.fillRect(QRectF(0, BandHeight, w, 1), rgba(168, 205, 238));

    // Glow behind the emblem; it fades out well before the stretched column.
    const QPointF logo(444, 62);
    QRadialGradient glow(logo, 74);
    glow.setColorAt(0, rgba(130, 200, 255, 90));
    glow.setColorAt(1, rgba(130, 200, 255, 0));
    // The 148 wide rectangle centred on x 444 keeps the glow between x 370 and the right edge; at
    // radius 74 it is fully transparent, so it never reaches the stretched column at 255..315.
    p.fillRect(QRectF(logo.x() - 74, 0, 148, BandHeight - 1), glow);
    // Radius 29 keeps the emblem inside the band: 62 ± 29 spans about rows 33..91, below the
    // caption line and above BandHeight.
    drawLogo(p, logo, 29);

    // Title on the caption line, white with a soft shadow.
    const QFont title = pixelFont(u"Noto Sans CJK SC"_s, 15, true);
    QPainterPath text;
    // addText puts the baseline at y 0; the translate then moves the path's left edge to x 10 and
    // its vertical centre to y 11, so the placement does not depend on the font's ascent.
    text.addText(0, 0, title, u"行测刷题"_s);
    text.translate(QPointF(10, 11) - QPointF(text.boundingRect().left(), text.boundingRect().center().y()));
    // The shadow goes first, one pixel down and right, and the white text is filled over it.
    p.fillPath(text.translated(1, 1), rgba(10, 50, 100, 110));
    p.fillPath(text, rgba(255, 255, 255));
}

// ---- module pictures, 48 x 48 ----

// A paper scroll between two wooden rolls.
void drawScroll(QPainter& p)
{
    const QRectF paper(9.5, 9, 26, 30);
    p.setPen(line(rgba(150, 112, 52), 1));
    p.setBrush(horizontal(paper.left(), paper.right(), rgba(255, 251, 236), rgba(242, 226, 186)));
    p.drawRect(paper);
    p.setPen(QPen(rgba(176, 146, 96), 1.3, Qt::SolidLine, Qt::RoundCap));
    // Right ends of the six ruled lines, varied so they read as text, with the last one shortest.
    const qreal ends[] = {31, 29, 31, 26, 30, 22};
    for (int i = 0; i < 6; ++i) {
        // Rows 14, 18 and so on up to 34 keep the lines inside the paper, which spans y 9..39.
        const qreal y = 14 + i * 4;
        p.drawLine(QPointF(13.5, y), QPointF(ends[i], y));
    }
    // Draws one roll whose top edge is y: a 34 x 6 body with a 4 x 7 knob at each end; the top
    // roll at 4.5 and the bottom one at 37.5 both overlap the paper's edges.
    auto roll = [&](qreal y) {
        const QRectF body(6, y, 34, 6);
        QLinearGradient wood(0, body.top(), 0, body.bottom());
        wood.setColorAt(0, rgba(196, 140, 70));
        wood.setColorAt(0.35, rgba(246, 206, 140));
        wood.setColorAt(1, rgba(150, 96, 40));
        p.setPen(line(rgba(116, 74, 30), 1));
        p.setBrush(wood);
        p.drawRoundedRect(body, 2.5, 2.5);
        // Knobs at both ends.
        QLinearGradient knob(0, y - 1, 0, y + 7);
        knob.setColorAt(0, rgba(190, 72, 50));
        knob.setColorAt(0.4, rgba(226, 112, 84));
        knob.setColorAt(1, rgba(120, 34, 22));
        p.setBrush(knob);
        p.setPen(line(rgba(100, 30, 20), 1));
        p.drawRoundedRect(QRectF(3.5, y - 0.5, 4, 7), 1.5, 1.5);
        p.drawRoundedRect(QRectF(38.5, y - 0.5, 4, 7), 1.5, 1.5);
    };
    roll(4.5);
    roll(37.5);
}

void drawMagnifier(QPainter& p)
{
    const QPointF c(30, 29);
    const qreal r = 9;
    // Handle first, so the rim covers its end.
    p.setPen(QPen(rgba(40, 30, 24), 6, Qt::SolidLine, Qt::RoundCap));
    // A dark stroke 6 wide, then a lighter core 3 wide that starts a little further out, so the
    // handle gets an edge.
    p.drawLine(c + QPointF(7, 7), QPointF(43, 43));
    p.setPen(QPen(rgba(120, 86, 60), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c + QPointF(8.5, 8.5), QPointF(42.3, 42.3));
    // Lens.
    QRadialGradient glass(c + QPointF(-3, -3), r * 1.3);
    glass.setColorAt(0, rgba(235, 247, 255, 215));
    glass.setColorAt(1, rgba(150, 200, 240, 190));
    p.setBrush(glass);
    QLinearGradient rim(c.x() - r, c.y() - r, c.x() + r, c.y() + r);
    rim.setColorAt(0, rgba(150, 160, 176));
    rim.setColorAt(1, rgba(52, 60, 74));
    p.setPen(QPen(QBrush(rim), 3));
    p.drawEllipse(c, r, r);
    // Glint.
    p.setPen(QPen(rgba(255, 255, 255, 230), 1.6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree: the glint starts at 100° and sweeps 70°
    // counter-clockwise along the upper left of the lens, inside the rim.
    p.drawArc(QRectF(c.x() - r + 3, c.y() - r + 3, 2 * r - 6, 2 * r - 6), 100 * 16, 70 * 16);
}

void drawAlarmClock(QPainter& p)
{
    const QPointF c(32, 31);
    const qreal r = 10.5;
    // Legs.
    p.setPen(QPen(rgba(90, 20, 16), 2.4, Qt::SolidLine, Qt::RoundCap));
    // The legs come first so that the body covers their upper ends.
    p.drawLine(c + QPointF(-6, 8), c + QPointF(-9, 12.5));
    p.drawLine(c + QPointF(6, 8), c + QPointF(9, 12.5));
    // Bells.
    for (int side : {-1, 1}) {
        // One bell on each side, 8.2 left or right of the centre and 8.6 above it, drawn before
        // the body so the body hides part of each.
        const QPointF b = c + QPointF(side * 8.2, -8.6);
        QRadialGradient bell(b + QPointF(-1, -1.5), 5);
        bell.setColorAt(0, rgba(255, 226, 120));
        bell.setColorAt(1, rgba(196, 130, 20));
        p.setBrush(bell);
        p.setPen(line(rgba(120, 76, 10), 1));
        p.drawEllipse(b, 4.2, 4.2);
    }
    // Body.
    QRadialGradient body(c + QPointF(-3.5, -4), r * 1.4);
    body.setColorAt(0, rgba(255, 110, 96));
    body.setColorAt(0.6, rgba(222, 44, 36));
    body.setColorAt(1, rgba(150, 16, 12));
    p.setBrush(body);
    p.setPen(line(rgba(110, 10, 8), 1));
    p.drawEllipse(c, r, r);
    // Face.
    QRadialGradient face(c + QPointF(-1.5, -2), r);
    face.setColorAt(0, rgba(255, 255, 255));
    face.setColorAt(1, rgba(226, 230, 236));
    p.setBrush(face);
    p.setPen(line(rgba(130, 40, 30, 160), 0.8));
    p.drawEllipse(c, r - 2.6, r - 2.6);
    p.setPen(QPen(rgba(70, 74, 84), 1.1, Qt::SolidLine, Qt::RoundCap));
    // i steps 0, 3, 6, 9, so only four marks are drawn, at 12, 3, 6 and 9 o'clock; d points out
    // from the centre with 0° straight up, so i = 3 gives d = (1, 0).
    for (int i = 0; i < 12; i += 3) {
        const qreal a = qDegreesToRadians(i * 30.0);
        const QPointF d(qSin(a), -qCos(a));
        p.drawLine(c + d * (r - 4.3), c + d * (r - 5.6));
    }
    // Hands at ten past ten.
    p.setPen(QPen(rgba(30, 34, 44), 1.7, Qt::SolidLine, Qt::RoundCap));
    // The hour hand is shorter and thicker and points up and left; the minute hand is longer and
    // thinner and points up and right at 45°.
    p.drawLine(c, c + QPointF(-3.6, -2.2));
    p.setPen(QPen(rgba(30, 34, 44), 1.3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c, c + QPointF(4.2, -4.2));
    p.setPen(Qt::NoPen);
    p.setBrush(rgba(200, 30, 24));
    // A small red hub covers the point where both hands meet.
    p.drawEllipse(c, 1.2, 1.2);
}

void drawFolder(QPainter& p)
{
    // Back of the folder with its tab.
    QPainterPath back;
    back.moveTo(4.5, 10);
    back.quadTo(4.5, 7.5, 7, 7.5);
    back.lineTo(17, 7.5);
    back.lineTo(20, 10.5);
    back.lineTo(41, 10.5);
    back.quadTo(43.5, 10.5, 43.5, 13);
    back.lineTo(43.5, 40);
    back.lineTo(4.5, 40);
    back.closeSubpath();
    p.setPen(line(rgba(110, 16, 16), 1));
    p.setBrush(vertical(7, 40, rgba(206, 52, 46), rgba(140, 20, 18)));
    p.drawPath(back);

    // Papers standing in it, slightly fanned.
    auto sheet = [&](qreal angle, QPointF at, QColor tint) {
        p.save();
        p.translate(at);
        p.rotate(angle);
        p.setPen(line(rgba(150, 150, 160), 0.9));
        p.setBrush(vertical(0, 24, rgba(255, 255, 255), tint));
        p.drawRect(QRectF(0, 0, 24, 26));
        p.setPen(QPen(rgba(150, 170, 200), 1.0, Qt::SolidLine, Qt::RoundCap));
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(4, 5 + i * 3.5), QPointF(i == 2 ? 14 : 20, 5 + i * 3.5));
        p.restore();
    };
    // The back sheet is tilted left first, then the front one is tilted right, so they fan out
    // above the flap's top edge at y 19.
    sheet(-7, QPointF(9, 9), rgba(232, 236, 242));
    sheet(5, QPointF(15.5, 6.5), rgba(240, 242, 246));

    // Front flap, leaning forward.
    QPainterPath front;
    front.moveTo(6, 19);
    front.lineTo(45.5, 19);
    front.quadTo(46.5, 19, 46.2, 20.5);
    front.lineTo(43.6, 40.5);
    front.quadTo(43.4, 42, 42, 42);
    front.lineTo(5, 42);
    front.quadTo(3.6, 42, 3.5, 40.5);
    front.lineTo(2.4, 20.6);
    front.quadTo(2.3, 19, 4, 19);
    front.closeSubpath();
    QLinearGradient red(0, 19, 0, 42);
    red.setColorAt(0, rgba(250, 104, 92));
    red.setColorAt(0.45, rgba(228, 50, 42));
    red.setColorAt(1, rgba(178, 26, 22));
    p.setPen(line(rgba(120, 14, 12), 1));
    p.setBrush(red);
    p.drawPath(front);
    p.setPen(QPen(rgba(255, 190, 180, 200), 1));
    // A light line just under the flap's top edge catches the light.
    p.drawLine(QPointF(4.5, 20.5), QPointF(44.5, 20.5));
}

void drawKeypad(QPainter& p)
{
    const QRectF body(6.5, 3.5, 35, 41);
    p.setPen(line(rgba(36, 44, 58), 1));
    QLinearGradient metal(0, body.top(), 0, body.bottom());
    metal.setColorAt(0, rgba(112, 128, 150));
    metal.setColorAt(1, rgba(58, 68, 86));
    p.setBrush(metal);
    p.drawRoundedRect(body, 5, 5);
    p.setPen(QPen(rgba(255, 255, 255, 60), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(body.adjusted(1, 1, -1, -1), 4, 4);

    // Display.
    const QRectF display(10.5, 7.5, 27, 9);
    p.setPen(line(rgba(30, 50, 40), 1));
    p.setBrush(vertical(display.top(), display.bottom(), rgba(190, 226, 196), rgba(150, 196, 160)));
    p.drawRoundedRect(display, 1.5, 1.5);
    p.setPen(QPen(rgba(40, 70, 50), 1.4, Qt::SolidLine, Qt::RoundCap));
    // A single dash on the right half of the display stands for a reading.
    p.drawLine(QPointF(26, 12), QPointF(34, 12));

    // The four operation keys.
    const QColor ink = rgba(24, 66, 132);
    for (int i = 0; i < 4; ++i) {
        // The keys form a two by two grid: i % 2 picks the column (x 10.5 or 24.5) and i / 2 picks
        // the row (y 20.5 or 32).
        const QRectF key(10.5 + (i % 2) * 14, 20.5 + (i / 2) * 11.5, 13, 10);
        p.setPen(line(rgba(40, 48, 62), 1));
        p.setBrush(vertical(key.top(), key.bottom(), rgba(255, 255, 255), rgba(206, 214, 226)));
        p.drawRoundedRect(key, 2, 2);
        const QPointF c = key.center();
        p.setPen(QPen(ink, 1.8, Qt::SolidLine, Qt::FlatCap));
        switch (i) {
        case 0:  // plus
            p.drawLine(c + QPointF(-3.5, 0), c + QPointF(3.5, 0));
            p.drawLine(c + QPointF(0, -3.5), c + QPointF(0, 3.5));
            break;
        case 1:  // minus
            p.drawLine(c + QPointF(-3.5, 0), c + QPointF(3.5, 0));
            break;
        case 2:  // times
            p.drawLine(c + QPointF(-2.6, -2.6), c + QPointF(2.6, 2.6));
            p.drawLine(c + QPointF(-2.6, 2.6), c + QPointF(2.6, -2.6));
            break;
        default:  // divide
            p.drawLine(c + QPointF(-3.5, 0), c + QPointF(3.5, 0));
            p.setPen(Qt::NoPen);
            p.setBrush(ink);
            p.drawEllipse(c + QPointF(0, -2.7), 1.1, 1.1);
            p.drawEllipse(c + QPointF(0, 2.7), 1.1, 1.1);
            break;
        }
    }
}

} // namespace

void addSkinPictures(Pictures& out)
{
    // Only the background is passed true, and its size is 500 x 336; the four module pictures are
    // 48 x 48.
    out.push_back({u"SKIN/BKIMAGE1_JPG"_s, QSize(500, 336), true, drawBackground});
    // The first two module pictures layer a second drawing over the same scroll, so the scroll
    // must be drawn first to stay behind it.
    out.push_back({u"SKIN/MODULE_HOME_PNG"_s, QSize(48, 48), false, [](QPainter& p) {
                       drawScroll(p);
                       drawMagnifier(p);
                   }});
    out.push_back({u"SKIN/MODULE_PROTEC_PNG"_s, QSize(48, 48), false, [](QPainter& p) {
                       drawScroll(p);
                       drawAlarmClock(p);
                   }});
    out.push_back({u"SKIN/MODULE_CLOCK_PNG"_s, QSize(48, 48), false, drawFolder});
    out.push_back({u"SKIN/MODULE_TOOLS_PNG"_s, QSize(48, 48), false, drawKeypad});
}

} // namespace artgen
