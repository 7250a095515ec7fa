#pragma once

#include "skin/SkinControl.h"
#include "skin/SkinPicture.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>

class QPainter;
class QPainterPath;

// Everything the frame's layers show, as plain values: the layers can be
// painted from it on any thread.
struct SkinLook
{
    int width = 0;
    int height = 0;
    qreal ratio = 1.0; // device pixels per pixel
    bool maximized = false;

    QColor fillColor;
    QColor outerBorderColor;
    QColor innerBorderColor;
    QColor whiteBrush;
    QFont captionFont;
    QFont moduleFont;
    int centerFormat = 0; // Qt::Alignment of the module captions

    SkinPicture backImage;
    QRect backCenter; // stretchable centre of the picture's nine-part grid
    bool hasBackImage = false;

    QString caption;           // the window text as the frame shows it
    SkinControlArray controls; // placed

    // Whether both would paint the same layers.
    bool sameAs(const SkinLook& other) const;
};

struct SkinLayers
{
    QImage background; // fill, picture, border, caption
    QImage composite;  // the background with every button on it
};

// Both layers, width x height at the look's ratio; null for an empty size.
SkinLayers paintSkinLayers(const SkinLook& look);
// The background layer alone; below the buttons the composite layer is the same.
QImage paintSkinBackground(const SkinLook& look);

// Draws button `index` of the look as the composite layer shows it.
void drawSkinControl(QPainter& g, const SkinLook& look, int index);

// A closed rounded rectangle of four 90-degree arcs.
QPainterPath skinRoundRectPath(qreal x, qreal y, qreal width, qreal height, qreal radius);
