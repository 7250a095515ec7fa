#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <functional>
#include <vector>

// The picture generator: every picture is drawn in logical pixels by one
// function, then rendered at 1x and at 2x from the same drawing.
namespace artgen {

struct Picture
{
    QString name;       // path below the output folder, e.g. "il2/00.png" or "SKIN/BKIMAGE1_JPG"
    QSize size;         // logical size
    bool jpeg = false;  // an opaque JPEG instead of a PNG with alpha
    std::function<void(QPainter&)> draw;
};

using Pictures = std::vector<Picture>;

void addSkinPictures(Pictures& out);  // background and module pictures
void addTreePictures(Pictures& out);  // image list il2
void addMarkPictures(Pictures& out);  // answer marks
void addKeyPictures(Pictures& out);   // calculator key signs

// The program's icon for the desktop, drawn on a 256 x 256 canvas.
inline constexpr int IconCanvas = 256;
void drawAppIcon(QPainter& p);
// The emblem of the title band (an open book and a tick in a ring) with its
// centre at `c` and radius `r`; the icon shows it too.
void drawLogo(QPainter& p, QPointF c, qreal r);

// The picture at `scale` device pixels per logical pixel.
QImage render(const Picture& picture, int scale);
// "il2/00.png" -> "il2/00@2x.png"; a name without extension (the frame's
// resource names) gets "@2X".
QString hiDpiName(const QString& name);

// Drawing helpers shared by the pictures.
QColor rgba(int r, int g, int b, int a = 255);
QLinearGradient vertical(qreal top, qreal bottom, const QColor& from, const QColor& to);
QLinearGradient horizontal(qreal left, qreal right, const QColor& from, const QColor& to);
QPainterPath rounded(const QRectF& rect, qreal radius);
QFont pixelFont(const QString& family, qreal pixelSize, bool bold);
// The outline of `text` in `font`, centred on `centre` by its ink.
QPainterPath centredText(const QString& text, const QFont& font, QPointF centre);
// A thin pen that follows the pixel grid (1 logical pixel unless told).
QPen line(const QColor& colour, qreal width = 1.0);

} // namespace artgen
