// Calculator key signs, 24 x 24, dark on a light key face. The signs are
// drawn on whole pixels so that they stay crisp at 1x.
#include "Art.h"

using namespace Qt::Literals::StringLiterals;

namespace artgen {
namespace {

// Digit inks the digits, the point and the dots of more; Operator inks the arithmetic signs,
// parentheses and backspace; Danger inks the clear and close signs.
const QColor Digit = rgba(40, 46, 58);
const QColor Operator = rgba(22, 78, 160);
const QColor Danger = rgba(196, 48, 38);

// Fills the outline of s built by centredText instead of drawing text, so the glyph is placed by
// its own bounds around centre; the defaults put a size 17 sign in the key's middle (12, 12).
void text(QPainter& p, const QString& s, QColor colour, qreal size = 17, QPointF centre = {12, 12})
{
    const QPainterPath path = centredText(s, pixelFont(u"Liberation Sans"_s, size, true), centre);
    p.fillPath(path, colour);
}

void bar(QPainter& p, QRectF r, QColor colour)
{
    p.fillRect(r, colour);
}

void plus(QPainter& p)
{
    bar(p, QRectF(5, 11, 14, 2), Operator);
    bar(p, QRectF(11, 5, 2, 14), Operator);
}

void minus(QPainter& p)
{
    bar(p, QRectF(5, 11, 14, 2), Operator);
}

void times(QPainter& p)
{
    // Diagonals cannot sit on the pixel grid, so times uses a 2.1 wide pen; flat caps keep the
    // stroke ends at the 7..17 corners.
    p.setPen(QPen(Operator, 2.1, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(7, 7), QPointF(17, 17));
    p.drawLine(QPointF(7, 17), QPointF(17, 7));
}

void divide(QPainter& p)
{
    bar(p, QRectF(5, 11, 14, 2), Operator);
    p.setPen(Qt::NoPen);
    p.setBrush(Operator);
    p.drawEllipse(QPointF(12, 7), 1.7, 1.7);
    p.drawEllipse(QPointF(12, 17), 1.7, 1.7);
}

void equals(QPainter& p)
{
    bar(p, QRectF(5, 8, 14, 2), Operator);
    bar(p, QRectF(5, 14, 14, 2), Operator);
}

void point(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Digit);
    p.drawEllipse(QPointF(12, 15), 2.2, 2.2);
}

void backspace(QPainter& p)
{
    // A tag pointing left with a cross in it.
    QPainterPath tag;
    tag.moveTo(3.5, 12);
    tag.lineTo(9, 6.5);
    tag.lineTo(20.5, 6.5);
    tag.lineTo(20.5, 17.5);
    tag.lineTo(9, 17.5);
    tag.closeSubpath();
    p.setPen(QPen(Operator, 1.6, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tag);
    p.setPen(QPen(Operator, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(11.5, 9.5), QPointF(16.5, 14.5));
    p.drawLine(QPointF(11.5, 14.5), QPointF(16.5, 9.5));
}

void more(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Digit);
    // Three dots at x 6, 12 and 18, six pixels apart on the middle row.
    for (int x : {6, 12, 18})
        p.drawEllipse(QPointF(x, 12), 1.9, 1.9);
}

void close(QPainter& p)
{
    p.setPen(QPen(Danger, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(12, 12), 8, 8);
    p.setPen(QPen(Danger, 1.9, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(9, 9), QPointF(15, 15));
    p.drawLine(QPointF(9, 15), QPointF(15, 9));
}

} // namespace

void addKeyPictures(Pictures& out)
{
    // Each entry becomes keys/NAME.png on a 24 x 24 canvas.
    auto add = [&](const QString& name, std::function<void(QPainter&)> draw) {
        out.push_back({u"keys/"_s + name + u".png"_s, QSize(24, 24), false, std::move(draw)});
    };
    for (int digit = 0; digit <= 9; ++digit) {
        const QString s = QString::number(digit);
        // s is captured by value, so each of the ten closures keeps its own digit: digit 7 becomes
        // keys/7.png drawing "7".
        add(s, [s](QPainter& p) { text(p, s, Digit); });
    }
    add(u"plus"_s, plus);
    add(u"minus"_s, minus);
    add(u"times"_s, times);
    add(u"divide"_s, divide);
    add(u"backspace"_s, backspace);
    add(u"lparen"_s, [](QPainter& p) { text(p, u"("_s, Operator, 18); });
    add(u"rparen"_s, [](QPainter& p) { text(p, u")"_s, Operator, 18); });
    add(u"percent"_s, [](QPainter& p) { text(p, u"%"_s, Operator, 17); });
    add(u"permille"_s, [](QPainter& p) { text(p, u"‰"_s, Operator, 17); });
    add(u"point"_s, point);
    add(u"equals"_s, equals);
    add(u"clear"_s, [](QPainter& p) { text(p, u"C"_s, Danger, 17); });
    add(u"more"_s, more);
    add(u"close"_s, close);
}

} // namespace artgen
