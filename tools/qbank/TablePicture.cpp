/*
 * Draws table rows as a picture with a border and a grid. Each column is as wide as its widest
 * cell, measured in the font of that cell's row (bold for the header), plus padding. Every row
 * gets the same height. The header row is shaded, and a darker line marks the outer border and the
 * bottom of the header. Header cells are centred; other cells are right-aligned when they read as
 * numbers and left-aligned otherwise.
 */
#include "tools/qbank/TablePicture.h"

#include "tools/qbank/PictureCanvas.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace tablepicture {

namespace {

constexpr int PaddingX = 10;
constexpr int PaddingY = 5;
const QColor HeaderShade(0xE4, 0xEA, 0xF1);
const QColor GridColor(0xA8, 0xB2, 0xBD);
const QColor BorderColor(0x5B, 0x66, 0x70);
const QColor TextColor(0x20, 0x20, 0x20);

QFont tableFont(bool bold)
{
    return picturecanvas::font(TextPixelSize, bold);
}

} // namespace

bool isNumber(const QString& cell)
{
    // Accepts "1,234.5", "-12", "−3" and "3.5 %", but not "1,23" or "12,3456": with separators,
    // the lead group has one to three digits and every other group exactly three.
    static const QRegularExpression number(uR"(^[-+−]?(\d{1,3}(,\d{3})+|\d+)(\.\d+)?\s*[%‰％]?$)"_s);
    return number.match(cell.trimmed()).hasMatch();
}

QImage draw(const QList<QStringList>& rows)
{
    // The first row sets the number of columns; value(c) gives an empty cell for a row that is
    // shorter.
    const qsizetype columns = rows.isEmpty() ? 0 : rows.first().size();
    const QFont body = tableFont(false);
    const QFont header = tableFont(true);
    const QFontMetrics bodyMetrics(body);
    const QFontMetrics headerMetrics(header);

    QList<int> widths(columns, 0);
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QFontMetrics& metrics = r == 0 ? headerMetrics : bodyMetrics;
        for (qsizetype c = 0; c < columns; ++c)
            widths[c] = std::max(widths[c], metrics.horizontalAdvance(rows[r].value(c)) + 2 * PaddingX);
    }
    // One height for all rows, the taller of the two fonts, so header and body rows line up in a
    // single grid.
    const int rowHeight = std::max(bodyMetrics.height(), headerMetrics.height()) + 2 * PaddingY;
    // The width starts at 1 for the right border line, so columns of 60 and 80 pixels give 141.
    int width = 1;
    for (int w : widths)
        width += w;
    // The extra pixel holds the bottom border.
    const int height = int(rows.size()) * rowHeight + 1;

    QImage image = picturecanvas::blank(width, height);
    // With no rows or no columns there is nothing to draw, and the picture is a blank canvas.
    if (rows.isEmpty() || columns == 0)
        return image;

    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // Inset by one pixel, so the shade leaves the border untouched; its height of rowHeight − 1
    // stops it just above the header line at y = rowHeight.
    painter.fillRect(1, 1, width - 2, rowHeight - 1, HeaderShade);

    painter.setPen(GridColor);
    for (qsizetype r = 1; r < rows.size(); ++r)
        painter.drawLine(0, int(r) * rowHeight, width - 1, int(r) * rowHeight);
    int x = 0;
    // Only the inner vertical lines are drawn here; the border rectangle supplies the outer ones.
    for (qsizetype c = 0; c + 1 < columns; ++c) {
        x += widths[c];
        painter.drawLine(x, 0, x, height - 1);
    }
    painter.setPen(BorderColor);
    painter.drawRect(0, 0, width - 1, height - 1);
    // Drawn again in the border colour over the grid line, so the header stands apart from the
    // body.
    painter.drawLine(0, rowHeight, width - 1, rowHeight);

    painter.setPen(TextColor);
    for (qsizetype r = 0; r < rows.size(); ++r) {
        painter.setFont(r == 0 ? header : body);
        int left = 0;
        for (qsizetype c = 0; c < columns; ++c) {
            const QString cell = rows[r].value(c);
            // The box spans the full height of the row and is narrowed by the padding on both
            // sides, so text keeps PaddingX from the grid lines.
            const QRect box(left + PaddingX, int(r) * rowHeight, widths[c] - 2 * PaddingX, rowHeight);
            Qt::Alignment align = Qt::AlignLeft;
            if (r == 0)
                align = Qt::AlignHCenter;
            else if (isNumber(cell))
                align = Qt::AlignRight;
            painter.drawText(box, int(align | Qt::AlignVCenter), cell);
            left += widths[c];
        }
    }
    return image;
}

QByteArray png(const QList<QStringList>& rows)
{
    return picturecanvas::pngBytes(draw(rows));
}

} // namespace tablepicture
