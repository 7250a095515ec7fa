/*
 * Parses the text of a figure or options block into cells made of vector paths, then paints those
 * cells into a picture. parse matches each line as a define statement or a cell statement.
 * parseShapes splits the body at ";" and hands each shape to ShapeParser, which reads a shape
 * word, then its points and numbers, then any transforms. Outlines are collected as strokes and
 * solid shapes as fills. Definitions live on in the caller's hash, so "use" can only name
 * something defined on an earlier line or in an earlier block. draw sets the cells side by side,
 * scales each one's ±50-unit coordinates into its pixel square and labels the options A to D.
 */
#include "tools/qbank/FigurePicture.h"

#include "tools/qbank/PictureCanvas.h"

#include <QFont>
#include <QHash>
#include <QPainter>
#include <QRegularExpression>
#include <QTransform>

#include <cmath>
#include <numbers>

using namespace Qt::Literals::StringLiterals;

namespace figurepicture {

namespace {

// Limits on the source text: definitions per question, shapes per cell and points per polyline or
// polygon.
constexpr int MaxDefinitions = 32;
constexpr int MaxShapesPerCell = 64;
constexpr int MaxPoints = 32;
// The radius of a dot, in cell units, when no radius follows its point.
constexpr double DotRadius = 4;
constexpr int LabelPixels = 24;
// Pen width in pixels; draw makes the pen cosmetic, so scaling the cell does not thicken it.
constexpr double PenPixels = 2.0;
// A shape may reach a little past the cell's edge by its pen, no further.
constexpr double Slack = 2;

const QColor BorderColor(0x9A, 0xA3, 0xAD);

// A shape's paths before they go into a Cell. Strokes collect in one path that is drawn with the
// pen. Fills are kept as one path each, because a single path under QPainterPath's default
// odd-even fill would leave the overlaps of its parts empty.
struct Drawing
{
    QPainterPath strokes;
    QList<QPainterPath> fills;

    // Applies one transform to every path. The transforms of a shape are applied one after
    // another, so their order matters.
    void transform(const QTransform& t)
    {
        strokes = t.map(strokes);
        for (QPainterPath& fill : fills)
            fill = t.map(fill);
    }
    void add(const Drawing& other)
    {
        strokes.addPath(other.strokes);
        fills.append(other.fills);
    }
    // The union of the stroke box and the fill boxes. It ignores the pen width; the Slack margin
    // in parse leaves room for it.
    QRectF bounds() const
    {
        QRectF rect = strokes.boundingRect();
        for (const QPainterPath& fill : fills)
            rect = rect.isNull() ? fill.boundingRect() : rect.united(fill.boundingRect());
        return rect;
    }
};

class ShapeParser
{
public:
    // Keeps references: errors go straight into the caller's string, and the definitions must
    // outlive the parser.
    ShapeParser(const Definitions& definitions, QString& error)
        : m_definitions(definitions), m_error(error)
    {
    }

    // One shape with its transforms; false (and m_error) when it is wrong.
    bool parse(const QString& text, Drawing& out)
    {
        // Tokens are split only at spaces, so a tab inside a shape stays part of a token and fails
        // later as an unknown word or a bad number.
        m_tokens = text.split(u' ', Qt::SkipEmptyParts);
        m_pos = 0;
        if (m_tokens.isEmpty())
            return fail(u"an empty shape"_s);
        // "filled" is an optional first word; the shape word follows it.
        const bool filled = m_tokens.first() == u"filled"_s;
        if (filled)
            ++m_pos;
        const QString kind = next();
        Drawing drawing;
        QPainterPath path;
        if (kind == u"line"_s) {
            QList<QPointF> points;
            // A line takes exactly two points. readPoints stops at two, so any further number goes
            // to the transform loop and fails there as "not a transform".
            if (!readPoints(points, 2, 2))
                return false;
            path.moveTo(points[0]);
            path.lineTo(points[1]);
        } else if (kind == u"polyline"_s || kind == u"polygon"_s) {
            QList<QPointF> points;
            const bool closed = kind == u"polygon"_s;
            // A polygon needs at least three corners and a polyline two; both allow at most
            // MaxPoints.
            if (!readPoints(points, closed ? 3 : 2, MaxPoints))
                return false;
            path.moveTo(points[0]);
            for (qsizetype i = 1; i < points.size(); ++i)
                path.lineTo(points[i]);
            if (closed)
                path.closeSubpath();
        } else if (kind == u"rect"_s) {
            QList<QPointF> points;
            if (!readPoints(points, 2, 2))
                return false;
            // Any two opposite corners work; normalized() orders them, so (10, 10) and (-10, -10)
            // give the same square as the reverse order.
            path.addRect(QRectF(points[0], points[1]).normalized());
        } else if (kind == u"circle"_s || kind == u"dot"_s) {
            QList<QPointF> points;
            if (!readPoints(points, 1, 1))
                return false;
            double r = DotRadius;
            // A circle always reads a radius. A dot reads one only when a number follows its
            // point; otherwise it keeps DotRadius.
            if (kind == u"circle"_s || (m_pos < m_tokens.size() && isNumber(m_tokens[m_pos]))) {
                if (!readNumber(r, 0.5, Extent, u"radius"_s))
                    return false;
            }
            path.addEllipse(points[0], r, r);
        } else if (kind == u"arc"_s) {
            QList<QPointF> points;
            double r = 0, start = 0, span = 0;
            if (!readPoints(points, 1, 1) || !readNumber(r, 0.5, Extent, u"radius"_s)
                || !readNumber(start, -720, 720, u"start angle"_s) || !readNumber(span, -360, 360, u"span"_s))
                return false;
            // Degrees counter-clockwise from three o'clock, as on a clock face turned the usual way.
            const QRectF box(points[0].x() - r, points[0].y() - r, 2 * r, 2 * r);
            // arcMoveTo starts the path at the first point of the arc, so arcTo does not join the
            // arc by a line from an earlier current position.
            path.arcMoveTo(box, start);
            path.arcTo(box, start, span);
        } else if (kind == u"regular"_s) {
            double n = 0, r = 0, angle = 0;
            QList<QPointF> points;
            if (!readNumber(n, 3, 12, u"number of sides"_s) || n != std::floor(n) || !readPoints(points, 1, 1)
                || !readNumber(r, 0.5, Extent, u"radius"_s))
                return n != std::floor(n) ? fail(u"the number of sides is a whole number"_s) : false;
            if (m_pos < m_tokens.size() && isNumber(m_tokens[m_pos]) && !readNumber(angle, -720, 720, u"angle"_s))
                return false;
            // The first corner points straight up, then clockwise.
            for (int i = 0; i < int(n); ++i) {
                // With sin for x and minus cos for y, and y pointing down, 0° is straight up and
                // 90° is to the right. For n = 4 and angle 0, the corners are (cx, cy − r), (cx +
                // r, cy), (cx, cy + r) and (cx − r, cy).
                const double a = (angle + 360.0 * i / n) * std::numbers::pi / 180;
                const QPointF corner(points[0].x() + r * std::sin(a), points[0].y() - r * std::cos(a));
                i == 0 ? path.moveTo(corner) : path.lineTo(corner);
            }
            path.closeSubpath();
        } else if (kind == u"use"_s) {
            const QString name = next();
            const auto found = m_definitions.constFind(name);
            if (found == m_definitions.cend())
                return fail(name.isEmpty() ? u"use needs the name of a definition"_s
                                           : u"no definition named \"%1\" before this line"_s.arg(name));
            if (filled)
                return fail(u"\"filled\" goes with the shapes of the definition, not with use"_s);
            // Copies the paths of the definition, so the transforms that follow change only this
            // use.
            drawing = {found->strokes, found->fills};
        } else {
            return fail(kind.isEmpty() ? u"an empty shape"_s
                                       : u"unknown shape \"%1\" (line, polyline, polygon, rect, circle, dot, arc, "
                                         u"regular, use)"_s.arg(kind));
        }
        if (kind != u"use"_s) {
            // A line, a polyline or an arc has no inside, so "filled" is refused for these three
            // shapes.
            const bool open = kind == u"line"_s || kind == u"polyline"_s || kind == u"arc"_s;
            if (filled && open)
                return fail(u"a %1 has no inside to fill"_s.arg(kind));
            // A dot always becomes a fill, so it is solid even without "filled".
            if (filled || kind == u"dot"_s)
                drawing.fills.append(path);
            else
                drawing.strokes = path;
        }
        // Every token left after the shape starts a transform, and the transforms are applied left
        // to right. "rotate 90 move 10 0" turns the shape first and then shifts it to the right.
        while (m_pos < m_tokens.size()) {
            QTransform t;
            if (!readTransform(t))
                return false;
            drawing.transform(t);
        }
        const QRectF bounds = drawing.bounds();
        const double limit = Extent + Slack;
        // The check runs after the transforms, with Slack units of room. A circle of radius 50 at
        // (10, 0) reaches x = 60, which is past 52, so it fails.
        if (bounds.left() < -limit || bounds.right() > limit || bounds.top() < -limit || bounds.bottom() > limit)
            return fail(u"the shape leaves the cell (coordinates run from -50 to 50)"_s);
        out.add(drawing);
        return true;
    }

private:
    static bool isNumber(const QString& token)
    {
        bool ok = false;
        token.toDouble(&ok);
        return ok;
    }

    bool fail(const QString& message)
    {
        m_error = message;
        return false;
    }

    // Returns an empty string at the end of the tokens; callers turn that into a "missing"
    // message.
    QString next() { return m_pos < m_tokens.size() ? m_tokens[m_pos++] : QString(); }

    bool readNumber(double& value, double least, double most, const QString& what)
    {
        const QString token = next();
        bool ok = false;
        // The value is stored before it is checked, so a caller can still read a number that was
        // out of range.
        value = token.toDouble(&ok);
        if (!ok)
            return fail(token.isEmpty() ? u"%1 missing"_s.arg(what) : u"%1 \"%2\" is not a number"_s.arg(what, token));
        if (!std::isfinite(value) || value < least || value > most)
            return fail(u"%1 %2 is outside %3 to %4"_s.arg(what, token).arg(least).arg(most));
        return true;
    }

    // At least `least` points as pairs of numbers, up to `most`, stopping at the first word.
    bool readPoints(QList<QPointF>& points, int least, int most)
    {
        // Stops at `most` points, at the first token that is not a number, or at the end.
        // "polyline 0 0 10 10 rotate 45" reads two points and leaves "rotate". An odd count of
        // numbers ends with the next word read as y, and that fails as "not a number".
        while (points.size() < most && m_pos < m_tokens.size() && isNumber(m_tokens[m_pos])) {
            double x = 0, y = 0;
            if (!readNumber(x, -Extent, Extent, u"x"_s) || !readNumber(y, -Extent, Extent, u"y"_s))
                return false;
            points.append({x, y});
        }
        if (points.size() < least)
            return fail(u"needs at least %1 points (x y pairs)"_s.arg(least));
        return true;
    }

    bool readTransform(QTransform& t)
    {
        const QString word = next();
        double a = 0, b = 0;
        if (word == u"rotate"_s) {
            if (!readNumber(a, -720, 720, u"rotation"_s))
                return false;
            t.rotate(a); // clockwise on the screen, y pointing down
        } else if (word == u"mirror"_s) {
            const QString axis = next();
            if (axis == u"h"_s)
                t.scale(-1, 1); // left and right exchanged
            else if (axis == u"v"_s)
                t.scale(1, -1); // top and bottom exchanged
            else
                return fail(u"mirror takes h (left-right) or v (top-bottom), not \"%1\""_s.arg(axis));
        } else if (word == u"move"_s) {
            // A move may cover twice the extent, enough to carry a shape from one edge of the cell
            // to the other.
            if (!readNumber(a, -2 * Extent, 2 * Extent, u"dx"_s) || !readNumber(b, -2 * Extent, 2 * Extent, u"dy"_s))
                return false;
            t.translate(a, b);
        } else if (word == u"scale"_s) {
            // A single factor for both axes, so a scale never distorts a shape.
            if (!readNumber(a, 0.05, 4, u"scale"_s))
                return false;
            t.scale(a, a);
        } else {
            return fail(u"\"%1\" is not a transform (rotate, mirror, move, scale)"_s.arg(word));
        }
        return true;
    }

    const Definitions& m_definitions;
    QString& m_error;
    QStringList m_tokens;
    // The position in m_tokens. It is reset by each parse, because one parser handles every shape
    // of a cell.
    qsizetype m_pos = 0;
};

// A list of shapes separated by ";".
bool parseShapes(const QString& text, const Definitions& definitions, Drawing& out, QString& error)
{
    // Empty pieces still reach parse and fail there as an empty shape; a trailing ";" produces
    // one.
    const QStringList shapes = text.split(u';');
    // The count includes empty pieces, so a trailing ";" counts as a shape here as well.
    if (shapes.size() > MaxShapesPerCell) {
        error = u"more than %1 shapes"_s.arg(MaxShapesPerCell);
        return false;
    }
    ShapeParser parser(definitions, error);
    // Stops at the first bad shape; the shapes parsed before it stay in out.
    for (const QString& shape : shapes)
        if (!parser.parse(shape.trimmed(), out))
            return false;
    return true;
}

} // namespace

Figure parse(const QStringList& lines, bool options, Definitions& definitions, QList<Problem>& problems)
{
    // Capture 2 holds a name only on a define line, so an empty capture 2 means a cell line. A
    // name starts with a letter or an underscore.
    static const QRegularExpression statement(uR"(^(define\s+([A-Za-z_][A-Za-z0-9_]*)|cell)\s*=\s*(.*)$)"_s);
    Figure figure;
    figure.options = options;
    // problems may already hold entries from earlier blocks, so only growth past `before` counts
    // as problems of this block.
    const int before = int(problems.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty())
            continue;
        const auto match = statement.match(line);
        if (!match.hasMatch()) {
            problems.append({int(i), u"a figure line is \"define NAME = shapes\" or \"cell = shapes\""_s});
            continue;
        }
        const QString body = match.captured(3).trimmed();
        QString error;
        if (!match.captured(2).isEmpty()) {
            const QString name = match.captured(2);
            Drawing drawing;
            // A name that is already defined is refused rather than replaced. A definition that
            // fails is not stored, so later uses of it report "no definition".
            if (definitions.contains(name))
                problems.append({int(i), u"\"%1\" is already defined"_s.arg(name)});
            else if (definitions.size() >= MaxDefinitions)
                problems.append({int(i), u"more than %1 definitions"_s.arg(MaxDefinitions)});
            else if (!parseShapes(body, definitions, drawing, error))
                problems.append({int(i), error});
            else
                definitions.insert(name, Cell{drawing.strokes, drawing.fills, false});
            continue;
        }
        // The limit is checked before parsing; a cell past it is reported and dropped.
        if (figure.cells.size() >= (options ? 4 : MaxRowCells)) {
            problems.append({int(i), options ? u"options have four cells, A to D"_s
                                             : u"a row has at most %1 cells"_s.arg(MaxRowCells)});
            continue;
        }
        Cell cell;
        // Accepts both the ASCII "?" and the full-width "？".
        if (body == u"?"_s || body == u"？"_s) {
            if (options)
                problems.append({int(i), u"an option cannot be the \"?\" cell"_s});
            cell.question = true;
        } else {
            Drawing drawing;
            // A cell with a bad shape is still appended, holding the shapes that parsed before the
            // bad one.
            if (!parseShapes(body, definitions, drawing, error))
                problems.append({int(i), error});
            cell.strokes = drawing.strokes;
            cell.fills = drawing.fills;
        }
        figure.cells.append(cell);
    }
    // Checks of the whole figure run only when no line of this block had a problem, so a dropped
    // line does not also produce a count message.
    if (int(problems.size()) == before) {
        const auto questions = std::count_if(figure.cells.cbegin(), figure.cells.cend(),
                                             [](const Cell& c) { return c.question; });
        if (options && figure.cells.size() != 4)
            problems.append({0, u"options have four cells, A to D, not %1"_s.arg(figure.cells.size())});
        // A row needs at least two cells and exactly one "?". Three cells with two "?" fail, and
        // so does a single "?" cell.
        if (!options && (figure.cells.size() < 2 || questions != 1))
            problems.append({0, u"a row has at least two cells, one of them \"?\""_s});
    }
    return figure;
}

QImage draw(const Figure& figure)
{
    const int count = int(figure.cells.size());
    // Four cells give 4 × 80 + 3 × 8 + 1 = 345 pixels. The extra pixel holds the right border,
    // which is drawn half a pixel past the cell. With no cells the width is still 1.
    const int width = std::max(1, count * CellPixels + std::max(0, count - 1) * GapPixels + 1);
    // Options gain a strip below the cells for the letters.
    const int height = CellPixels + 1 + (figure.options ? LabelPixels : 0);
    QImage image = picturecanvas::blank(width, height);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // Maps the 100 units of a cell onto 72 pixels, leaving 4 pixels inside each side: (80 − 8) /
    // 100 = 0.72 pixels per unit.
    const double scale = (CellPixels - 8) / (2 * Extent);
    for (int i = 0; i < count; ++i) {
        const Cell& cell = figure.cells[i];
        const int left = i * (CellPixels + GapPixels);
        // The half-pixel offset puts the 1-pixel border exactly on whole pixels, so antialiasing
        // does not blur it.
        const QRectF box(left + 0.5, 0.5, CellPixels, CellPixels);
        painter.setPen(QPen(BorderColor, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box);
        if (cell.question) {
            painter.setPen(Qt::black);
            painter.setFont(picturecanvas::font(40, true));
            painter.drawText(box, Qt::AlignCenter, u"？"_s);
        } else {
            painter.save();
            painter.translate(box.center());
            painter.scale(scale, scale);
            QPen pen(Qt::black, PenPixels);
            pen.setCosmetic(true); // the same line width however the cell is scaled
            pen.setJoinStyle(Qt::MiterJoin);
            pen.setCapStyle(Qt::SquareCap);
            // Fills are drawn first, with no pen, and strokes on top, so outlines stay visible
            // over filled areas.
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::black);
            for (const QPainterPath& fill : cell.fills)
                painter.drawPath(fill);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(cell.strokes);
            painter.restore();
        }
        if (figure.options) {
            painter.setPen(Qt::black);
            painter.setFont(picturecanvas::font(16, true));
            // The letters sit in the strip below each cell; u'A' + i gives A to D for the four
            // option cells.
            painter.drawText(QRectF(left, CellPixels + 1, CellPixels, LabelPixels), Qt::AlignCenter,
                             QString(QChar(char16_t(u'A' + i))));
        }
    }
    return image;
}

QByteArray png(const Figure& figure)
{
    return picturecanvas::pngBytes(draw(figure));
}

} // namespace figurepicture
