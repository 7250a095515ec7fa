#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QString>
#include <QStringList>

// Figures of 图形推理 questions, written as text in the bank's source and
// drawn by the build (docs/bank-format.md, "Figures"): a row of cells with a
// "？" cell for the question, or the four options A–D with their labels.
// Every shape lies in a cell of 100 × 100 units, (0, 0) at its centre, y
// downwards. Black on white, antialiased, the same bytes on every run; needs
// a QGuiApplication for the "？" and the labels.
namespace figurepicture {

inline constexpr int CellPixels = 80;     // a cell on the sheet
inline constexpr int GapPixels = 8;       // between cells
inline constexpr int MaxRowCells = 6;     // 6 × 80 + 5 × 8 = 520 pixels: fits the 528-pixel sheet
inline constexpr double Extent = 50;      // coordinates lie within ±Extent

struct Cell
{
    QPainterPath strokes; // drawn with the pen
    QList<QPainterPath> fills; // filled black, one by one so that overlaps stay black
    bool question = false;
};

// Named shapes of "define" lines; the blocks of one question share them, so
// its options can use what its row defined.
using Definitions = QHash<QString, Cell>;

struct Figure
{
    bool options = false; // four cells labelled A–D
    QList<Cell> cells;
};

struct Problem
{
    int index = 0; // the line within the block, from 0
    QString message;
};

// Parses the lines between "::: figure" (or "::: options") and ":::".
// `options` tells which of the two the block is; `definitions` holds those of
// the blocks before and gains this block's. Problems say what is wrong on
// which line; the figure is usable only when there are none.
Figure parse(const QStringList& lines, bool options, Definitions& definitions, QList<Problem>& problems);

QImage draw(const Figure& figure);
QByteArray png(const Figure& figure);

} // namespace figurepicture
