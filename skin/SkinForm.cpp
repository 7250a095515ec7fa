#include "skin/SkinForm.h"

#include "common/ErrorGuard.h"
#include "common/Gbk.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPathStroker>
#include <QRegion>
#include <QScreen>
#include <QWindow>
#include <QtMath>

#include <cmath>
#include <cstring>

using namespace Qt::Literals::StringLiterals;

namespace {

// The order in which the system buttons are placed, from the right edge leftwards.
constexpr int SystemButtonOrder[] = {CloseButtonId, MaximizeButtonId, MinimizeButtonId,
                                     MenuButtonId};

constexpr int ModuleTop = 24;
constexpr int ModuleWidth = 72;
constexpr int ModuleHeight = 76;
constexpr int ModuleGap = 5;
constexpr int ModulePictureSize = 48;
constexpr int ModuleCaptionStrip = 20;

// The window text is read through a 260-byte buffer.
constexpr qsizetype MaxCaptionBytes = 259;

QPoint floorPoint(QPointF p)
{
    return {int(std::floor(p.x())), int(std::floor(p.y()))};
}

QImage readPicture(const QString& path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);  // resource names carry no extension
    QImage image = reader.read();
    if (image.isNull())
        return image;
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// A vertical gradient over `rect`, its colours interpolated component by
// component as GDI+ does (red to transparent black darkens on the way).
void fillVertical(QPainter& g, const QRectF& rect, const QColor& top, const QColor& bottom)
{
    QLinearGradient gradient(rect.left(), rect.top(), rect.left(), rect.bottom());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    gradient.setInterpolationMode(QGradient::ComponentInterpolation);
    g.fillRect(rect, gradient);
}

// The pixels a GDI+ rectangle fill covers: pixel centres there lie on whole
// coordinates, so a rectangle starting at x.5 begins at the next pixel.
QRectF gdiFillRect(qreal x, qreal y, qreal w, qreal h)
{
    const qreal left = std::ceil(x);
    const qreal top = std::ceil(y);
    return {left, top, std::ceil(x + w) - left, std::ceil(y + h) - top};
}

QPen thinPen(const QColor& colour)
{
    QPen pen(colour, 1.0);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

// A one-pixel line along `path`, filled as its outline: a pixel is drawn when
// its centre lies on the line, once, the same way in every direction. (The
// thin-line stroker rounds an arc running up and to the right otherwise than
// the other three, which left the top left corner unlike the rest.) At higher
// device pixel ratios a one-pixel pen is drawn this way anyway.
void strokeRounded(QPainter& g, const QPainterPath& path, const QColor& colour)
{
    QPainterPathStroker stroker;
    stroker.setWidth(1);
    stroker.setCapStyle(Qt::FlatCap);
    stroker.setJoinStyle(Qt::MiterJoin);
    g.fillPath(stroker.createStroke(path), colour);
}

// The window shape: a rectangle without three pixels at each corner, which
// lie outside the border's 6 x 6 arcs.
QRegion roundedShape(int w, int h)
{
    QRegion shape(0, 0, w, h);
    if (w < 4 || h < 4)
        return shape;
    for (const QRect& cut : {QRect(0, 0, 2, 1), QRect(0, 1, 1, 1), QRect(w - 2, 0, 2, 1),
                             QRect(w - 1, 1, 1, 1), QRect(0, h - 1, 2, 1), QRect(0, h - 2, 1, 1),
                             QRect(w - 2, h - 1, 2, 1), QRect(w - 1, h - 2, 1, 1)})
        shape -= cut;
    return shape;
}

} // namespace

TSkinForm::TSkinForm(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
{
    // The frame paints every pixel itself, from its composite layer.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);

    FFillColor = QColor(50, 150, 190, 255);
    FOuterBorderColor = QColor(0, 0, 0, 150);
    FInnerBorderColor = QColor(255, 255, 255, 150);
    FCaptionFont = QGuiApplication::font();
    FCaptionFont.setBold(true);
    FModuleFont = FCaptionFont;
    FCenterFormat = Qt::AlignCenter;
    FWhiteBrush = QColor(255, 255, 255, 255);

    // The system buttons come first, so they win the hit test where a module
    // button overlaps them. Their places are set at each composition.
    AddControl(SystemButtonKind, 300, 5, 30, 19, MenuButtonId);
    AddControl(SystemButtonKind, 300, 5, 30, 19, MinimizeButtonId);
    AddControl(SystemButtonKind, 350, 5, 30, 19, MaximizeButtonId);
    AddControl(SystemButtonKind, 400, 5, 39, 19, CloseButtonId);
    FSystemButtonCount = ControlCount();
}

TSkinForm::~TSkinForm() = default;

// ---- pictures ----

SkinPicture TSkinForm::LoadSkinPicture(const QString& ResName, const QString& ResType)
{
    const QString path = u":/"_s + ResType.toUpper() + u'/' + ResName.toUpper();
    QImage normal = readPicture(path);
    if (normal.isNull())
        return {};
    const QString doubledPath = path + u"@2X"_s;
    return SkinPicture(std::move(normal), QFile::exists(doubledPath) ? doubledPath : QString());
}

void TSkinForm::SetBackground(const QString& ResName, const QString& ResType, int X, int Y,
                              int Width, int Height)
{
    FBackCenter = QRect(X, Y, Width, Height);
    FBackImage = {};
    FHasBackImage = false;
    SkinPicture picture = LoadSkinPicture(ResName, ResType);
    if (!picture.isNull()) {
        FBackImage = std::move(picture);
        FHasBackImage = true;
    }
    RefreshSkin();
}

void TSkinForm::RefreshSkin()
{
    if (!isVisible() || isMinimized()) {
        // Nothing to show now; the next paint builds the layers afresh.
        ReleaseSurfaces();
        return;
    }
    RebuildSurfaces();
    update();
}

// ---- controls ----

int TSkinForm::AddControl(quint8 Kind, int Left, int Top, int Width, int Height, int Id)
{
    TSkinControl control;
    control.Kind = Kind;
    control.Id = Id;
    FControls.push_back(control);
    const int index = ControlCount() - 1;
    SetControlBounds(index, Left, Top, Width, Height);
    return index;
}

void TSkinForm::SetControlBounds(int Index, int Left, int Top, int Width, int Height)
{
    if (Index < 0 || Index >= ControlCount())
        return;
    TSkinControl& c = FControls[size_t(Index)];
    c.Left = Left;
    c.Top = Top;
    if (Width >= 0)
        c.Width = Width;
    if (Height >= 0)
        c.Height = Height;
    c.HitRect = {c.Left, c.Top, c.Left + c.Width, c.Top + c.Height};
}

int TSkinForm::FindSystemButton(int Id) const
{
    for (int i = 0; i < FSystemButtonCount && i < ControlCount(); ++i) {
        if (FControls[size_t(i)].Id == Id)
            return i;
    }
    return -1;
}

void TSkinForm::AddModuleButton(int Id, const QByteArray& Caption, const QString& ResName,
                                const QString& ResType)
{
    const int index = AddControl(ModuleButtonKind, FNextModuleLeft, ModuleTop, ModuleWidth,
                                 ModuleHeight, Id);
    FNextModuleLeft += FControls[size_t(index)].Width + ModuleGap;
    SetControlCaption(index, Caption);
    SetControlIcon(index, ResName, ResType);
}

void TSkinForm::AddModuleButton(int Id, const QString& Caption, const QString& ResName,
                                const QString& ResType)
{
    AddModuleButton(Id, xc::gbk::encode(Caption), ResName, ResType);
}

void TSkinForm::SetControlCaption(int Index, const QByteArray& Text)
{
    if (Index < 0 || Index >= ControlCount())
        return;
    TSkinControl& c = FControls[size_t(Index)];
    c.Caption = Text;
    if (Text.isEmpty()) {
        c.WideCaption.clear();
        c.WideCaptionSize = 0;
    } else {
        c.WideCaption = xc::gbk::decode(Text);
        c.WideCaptionSize = int(c.WideCaption.size()) + 1;
    }
}

void TSkinForm::SetControlCaption(int Index, const QString& Text)
{
    SetControlCaption(Index, xc::gbk::encode(Text));
}

void TSkinForm::SetControlIcon(int Index, const QString& ResName, const QString& ResType)
{
    if (Index < 0 || Index >= ControlCount())
        return;
    TSkinControl& c = FControls[size_t(Index)];
    c.Icon = {};
    c.HasIcon = false;
    SkinPicture picture = LoadSkinPicture(ResName, ResType);
    if (!picture.isNull()) {
        c.Icon = std::move(picture);
        c.HasIcon = true;
    }
}

void TSkinForm::SelectModule(int Id)
{
    for (int i = 0; i < ControlCount(); ++i) {
        TSkinControl& c = FControls[size_t(i)];
        if (c.Kind != ModuleButtonKind)
            continue;
        if (c.Id == Id) {
            c.Selected = true;
            RedrawControl(i);
        } else if (c.Selected) {
            c.Selected = false;
            RedrawControl(i);
        }
    }
}

int TSkinForm::HitTest(int X, int Y) const
{
    for (int i = 0; i < ControlCount(); ++i) {
        if (FControls[size_t(i)].HitRect.Contains(X, Y))
            return i;
    }
    return -1;
}

void TSkinForm::MoveMark(int& markIndex, bool TSkinControl::*mark, int Index)
{
    if (Index == markIndex)
        return;
    const int old = markIndex;
    markIndex = Index;
    if (old >= 0 && old < ControlCount()) {
        FControls[size_t(old)].*mark = false;
        RedrawControl(old);
    }
    if (Index >= 0 && Index < ControlCount()) {
        FControls[size_t(Index)].*mark = true;
        RedrawControl(Index);
    }
}

void TSkinForm::SetHotControl(int Index)
{
    MoveMark(FHotIndex, &TSkinControl::Hot, Index);
}

void TSkinForm::SetPressedControl(int Index)
{
    MoveMark(FPressedIndex, &TSkinControl::Pressed, Index);
}

// ---- layers ----

bool TSkinForm::SurfacesCurrent() const
{
    return !FCompositeLayer.isNull() && FSurfaceWidth == width() && FSurfaceHeight == height()
        && qFuzzyCompare(FSurfaceRatio, devicePixelRatioF());
}

void TSkinForm::ReleaseSurfaces()
{
    FBackgroundLayer = QImage();
    FCompositeLayer = QImage();
}

void TSkinForm::RebuildSurfaces()
{
    ReleaseSurfaces();
    FMaximized = isMaximized();
    FSurfaceWidth = width();
    FSurfaceHeight = height();
    FSurfaceRatio = devicePixelRatioF();
    if (FSurfaceWidth <= 0 || FSurfaceHeight <= 0)
        return;
    const QSize device(qCeil(FSurfaceWidth * FSurfaceRatio), qCeil(FSurfaceHeight * FSurfaceRatio));
    FBackgroundLayer = QImage(device, QImage::Format_ARGB32_Premultiplied);
    FBackgroundLayer.setDevicePixelRatio(FSurfaceRatio);
    PaintBackground();
    ComposeControls();

    const QRegion shape = FMaximized ? QRegion(0, 0, FSurfaceWidth, FSurfaceHeight)
                                     : roundedShape(FSurfaceWidth, FSurfaceHeight);
    if (mask() != shape)
        setMask(shape);
}

QString TSkinForm::CaptionText() const
{
    QByteArray bytes = xc::gbk::encode(windowTitle());
    // Whole characters only, up to the buffer's limit.
    qsizetype end = 0;
    while (end < bytes.size()) {
        const qsizetype step =
            xc::gbk::isLeadByte(uchar(bytes[end])) && end + 1 < bytes.size() ? 2 : 1;
        if (end + step > MaxCaptionBytes)
            break;
        end += step;
    }
    bytes.truncate(end);
    return xc::gbk::decode(bytes);
}

void TSkinForm::PaintBackground()
{
    const int w = FSurfaceWidth;
    const int h = FSurfaceHeight;
    // Black underneath, as a fresh memory bitmap is, so that the layer stays
    // opaque even with a translucent fill colour.
    FBackgroundLayer.fill(QColor(0, 0, 0));
    QPainter g(&FBackgroundLayer);
    g.fillRect(QRect(0, 0, w, h), FFillColor);

    if (FHasBackImage && FBackImage.width() > 0 && FBackImage.height() > 0) {
        g.setRenderHint(QPainter::SmoothPixmapTransform);
        const int iw = FBackImage.width();
        const int ih = FBackImage.height();
        if (iw >= w && ih >= h) {
            // Large enough: its top right part, unscaled.
            FBackImage.draw(g, QRectF(0, 0, w, h), QRectF(iw - w, 0, w, h));
        } else if (FBackCenter.width() > 0 && FBackCenter.height() > 0) {
            const TSkinRect center{FBackCenter.x(), FBackCenter.y(),
                                   FBackCenter.x() + FBackCenter.width(),
                                   FBackCenter.y() + FBackCenter.height()};
            DrawNineGrid(g, FBackImage, center, {0, 0, iw, ih}, {0, 0, w, h});
        }
        g.setRenderHint(QPainter::SmoothPixmapTransform, false);
    }

    // Border: one-pixel lines through pixel centres.
    g.setBrush(Qt::NoBrush);
    if (FMaximized) {
        g.setPen(thinPen(FOuterBorderColor));
        g.drawRect(QRectF(0.5, 0.5, w - 1, h - 1));
        g.setPen(thinPen(FInnerBorderColor));
        g.drawRect(QRectF(1.5, 1.5, w - 3, h - 3));
    } else {
        strokeRounded(g, RoundRectPath(0, 0, w - 1, h - 1, 3).translated(0.5, 0.5), FOuterBorderColor);
        strokeRounded(g, RoundRectPath(1, 1, w - 3, h - 3, 3).translated(0.5, 0.5), FInnerBorderColor);
    }

    // Caption: white with a dark shadow one pixel below and to the right.
    const QString caption = CaptionText();
    QRect captionRect(6, 6, (w - 100) - 6, 22 - 6);
    if (!caption.isEmpty() && captionRect.width() > 0) {
        const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
        g.setFont(FCaptionFont);
        g.setPen(QColor(0x33, 0x33, 0x33));
        g.drawText(captionRect, flags, caption);
        captionRect.translate(-1, -1);
        g.setPen(QColor(255, 255, 255));
        g.drawText(captionRect, flags, caption);
    }
}

void TSkinForm::DrawNineGrid(QPainter& Graphics, const SkinPicture& Picture,
                             const TSkinRect& Center, const TSkinRect& Source,
                             const TSkinRect& Dest) const
{
    const int L = Center.Left - Source.Left;
    const int T = Center.Top - Source.Top;
    const int R = Source.Right - Center.Right;
    const int B = Source.Bottom - Center.Bottom;
    const int CW = Center.Right - Center.Left;
    const int CH = Center.Bottom - Center.Top;
    const int MW = (Dest.Right - Dest.Left) - L - R;
    const int MH = (Dest.Bottom - Dest.Top) - T - B;

    // Part edges fall on whole device pixels, so at fractional scales the
    // parts meet without a seam.
    const qreal ratio = FSurfaceRatio > 0 ? FSurfaceRatio : 1.0;
    auto snap = [ratio](int v) { return std::round(v * ratio) / ratio; };
    auto part = [&](int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh) {
        if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0)
            return;  // a window narrower than the fixed edges leaves the part out
        const qreal left = snap(dx);
        const qreal top = snap(dy);
        const QRectF target(left, top, snap(dx + dw) - left, snap(dy + dh) - top);
        Picture.draw(Graphics, target, QRectF(sx, sy, sw, sh));
    };
    part(Dest.Left, Dest.Top, L, T, Source.Left, Source.Top, L, T);
    part(Dest.Left + L, Dest.Top, MW, T, Center.Left, Source.Top, CW, T);
    part(Dest.Right - R, Dest.Top, R, T, Center.Right, Source.Top, R, T);
    part(Dest.Left, Dest.Top + T, L, MH, Source.Left, Center.Top, L, CH);
    part(Dest.Left + L, Dest.Top + T, MW, MH, Center.Left, Center.Top, CW, CH);
    part(Dest.Right - R, Dest.Top + T, R, MH, Center.Right, Center.Top, R, CH);
    part(Dest.Left, Dest.Bottom - B, L, B, Source.Left, Center.Bottom, L, B);
    part(Dest.Left + L, Dest.Bottom - B, MW, B, Center.Left, Center.Bottom, CW, B);
    part(Dest.Right - R, Dest.Bottom - B, R, B, Center.Right, Center.Bottom, R, B);
}

void TSkinForm::ComposeControls()
{
    FCompositeLayer = FBackgroundLayer.copy();
    FCompositeLayer.setDevicePixelRatio(FSurfaceRatio);

    int x = FSurfaceWidth - 2;
    for (int id : SystemButtonOrder) {
        const int index = FindSystemButton(id);
        if (index < 0)
            continue;
        x -= FControls[size_t(index)].Width;
        SetControlBounds(index, x, 2, -1, -1);
    }

    QPainter g(&FCompositeLayer);
    g.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int i = 0; i < ControlCount(); ++i)
        DrawControl(g, i);
}

QRect TSkinForm::DeviceRect(const QRect& logical) const
{
    const QRectF scaled(logical.x() * FSurfaceRatio, logical.y() * FSurfaceRatio,
                        logical.width() * FSurfaceRatio, logical.height() * FSurfaceRatio);
    return scaled.toAlignedRect() & FCompositeLayer.rect();
}

void TSkinForm::RedrawControl(int Index)
{
    if (Index < 0 || Index >= ControlCount())
        return;
    emit ControlRedrawn(Index);
    // Without current layers there is nothing to touch: the next paint
    // rebuilds them from the current states.
    if (!SurfacesCurrent())
        return;
    const TSkinControl& c = FControls[size_t(Index)];
    const QRect device = DeviceRect(QRect(c.Left, c.Top, c.Width, c.Height));
    if (device.isEmpty())
        return;

    // Copy the rectangle back from the background layer, which removes the
    // button's previous look.
    const qsizetype rowBytes = qsizetype(device.width()) * 4;
    for (int y = device.top(); y <= device.bottom(); ++y) {
        std::memcpy(FCompositeLayer.scanLine(y) + qsizetype(device.left()) * 4,
                    FBackgroundLayer.constScanLine(y) + qsizetype(device.left()) * 4,
                    size_t(rowBytes));
    }

    // Draw the button again. At fractional scales the device rectangle can
    // take in a sliver of a neighbour, and a narrow window can put a module
    // button over a system button: whatever else lies in the rectangle is
    // drawn again too, clipped and in the composition's order, so the layer
    // always equals a full composition.
    const QRectF clip(device.x() / FSurfaceRatio, device.y() / FSurfaceRatio,
                      device.width() / FSurfaceRatio, device.height() / FSurfaceRatio);
    QPainter g(&FCompositeLayer);
    g.setRenderHint(QPainter::SmoothPixmapTransform);
    g.setClipRect(clip);
    for (int i = 0; i < ControlCount(); ++i) {
        const TSkinControl& other = FControls[size_t(i)];
        if (i == Index || clip.intersects(QRectF(other.Left, other.Top, other.Width, other.Height)))
            DrawControl(g, i);
    }
    g.end();
    update(clip.toAlignedRect());
}

void TSkinForm::PaintTo(QPainter& painter)
{
    if (!SurfacesCurrent())
        RebuildSurfaces();
    if (!FCompositeLayer.isNull())
        painter.drawImage(QPointF(0, 0), FCompositeLayer);
}

QImage TSkinForm::CompositeImage()
{
    if (!SurfacesCurrent())
        RebuildSurfaces();
    return FCompositeLayer;
}

QImage TSkinForm::BackgroundImage()
{
    if (!SurfacesCurrent())
        RebuildSurfaces();
    return FBackgroundLayer;
}

// ---- drawing the buttons ----

QPainterPath TSkinForm::RoundRectPath(qreal X, qreal Y, qreal Width, qreal Height, qreal Radius)
{
    // Arcs as GDI+ gives them (start angle, 90 degrees clockwise on screen);
    // Qt counts angles the other way round.
    const qreal d = 2 * Radius;
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    const QRectF topLeft(X, Y, d, d);
    path.arcMoveTo(topLeft, 180);
    path.arcTo(topLeft, 180, -90);
    path.arcTo(QRectF(X + Width - d, Y, d, d), 90, -90);
    path.arcTo(QRectF(X + Width - d, Y + Height - d, d, d), 0, -90);
    path.arcTo(QRectF(X, Y + Height - d, d, d), 270, -90);
    path.closeSubpath();
    return path;
}

void TSkinForm::DrawControl(QPainter& Graphics, int Index) const
{
    if (Index < 0 || Index >= ControlCount())
        return;
    const TSkinControl copy = FControls[size_t(Index)];
    if (copy.Kind == SystemButtonKind)
        DrawSystemButton(Graphics, copy);
    else if (copy.Kind == ModuleButtonKind)
        DrawModuleButton(Graphics, copy);
}

void TSkinForm::DrawSystemButton(QPainter& Graphics, const TSkinControl& B) const
{
    QPainter& g = Graphics;
    const bool isClose = B.Id == CloseButtonId;
    const int glyph = B.Id == MaximizeButtonId && FMaximized ? RestoreButtonId : B.Id;

    // Background: two overlapping vertical gradients, a band of double
    // strength with a column of single strength at each side.
    if (B.Pressed || B.Hot) {
        QColor top;
        QColor bottom;
        if (isClose) {
            top = B.Pressed ? QColor(128, 0, 0, 180) : QColor(255, 0, 0, 180);
            bottom = QColor(0, 0, 0, 0);
        } else if (B.Pressed) {
            top = QColor(0, 0, 0, 90);
            bottom = QColor(0, 0, 0, 0);
        } else {
            top = QColor(255, 255, 255, 60);
            bottom = QColor(255, 255, 255, 0);
        }
        QRectF q(B.Left + 1, B.Top, isClose ? B.Width - 1 : B.Width - 3, B.Height);
        fillVertical(g, q, top, bottom);
        q.translate(-1, 0);
        fillVertical(g, q, top, bottom);
    }

    // Glyph in an 11 x 9 box.
    const qreal gx = B.Left + (B.Width - 11) / 2.0 - 1;
    const qreal gy = B.Top + (B.Height - 9) / 2.0 - 1;
    const qreal x0 = std::trunc(gx);
    const qreal y0 = std::trunc(gy);
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    auto add = [&path](qreal x, qreal y, qreal w, qreal h) { path.addRect(gdiFillRect(x, y, w, h)); };
    switch (glyph) {
    case MinimizeButtonId:
        add(x0, y0 + 7, 11, 2);
        break;
    case MaximizeButtonId: {
        const qreal y1 = std::trunc(gy + 1);
        add(x0, y1, 11, 2);
        add(x0, y1 + 7, 11, 1);
        add(x0, y1, 1, 8);
        add(x0 + 10, y1, 1, 8);
        break;
    }
    case RestoreButtonId: {
        const qreal x = gx - 1;
        const qreal y = gy + 1;
        // The window behind...
        add(x + 2, y, 10, 1);
        add(x + 2, y, 1, 2);
        add(x + 11, y, 1, 6);
        add(x + 9, y + 6, 3, 1);
        // ...and the one in front.
        add(x, y + 2, 10, 2);
        add(x, y + 2, 1, 6);
        add(x + 9, y + 2, 1, 6);
        add(x, y + 7, 10, 1);
        break;
    }
    case CloseButtonId:
        for (int i = 0; i <= 8; ++i) {
            add(x0 + i, y0 + i, 3, 1);
            add(x0 + 8 - i, y0 + i, 3, 1);
        }
        break;
    case MenuButtonId:
        add(x0, y0, 11, 2);
        add(x0, y0 + 8, 11, 1);
        add(x0, y0, 1, 9);
        add(x0 + 10, y0, 1, 9);
        add(x0 + 5, y0 + 6, 1, 1);
        add(x0 + 4, y0 + 5, 3, 1);
        add(x0 + 3, y0 + 4, 5, 1);
        break;
    default:
        break;
    }
    if (!path.isEmpty()) {
        // White with a soft dark outline: the outline widened twice, each
        // time stroked with a faint pen.
        QPainterPathStroker widen;
        widen.setWidth(1);
        widen.setCapStyle(Qt::FlatCap);
        widen.setJoinStyle(Qt::MiterJoin);
        const QPen pen = thinPen(QColor(0, 0, 0, 50));
        QPainterPath outline = widen.createStroke(path);
        g.strokePath(outline, pen);
        outline = widen.createStroke(outline);
        g.strokePath(outline, pen);
        g.fillPath(path, QColor(255, 255, 255, 255));
    }

    // Separator at the right edge of every button but close.
    if (!isClose) {
        fillVertical(g, QRectF(B.Left + B.Width - 1, B.Top, 1, B.Height), QColor(255, 255, 255, 120),
                     QColor(255, 255, 255, 0));
        fillVertical(g, QRectF(B.Left + B.Width - 2, B.Top, 1, B.Height), QColor(0, 0, 0, 90),
                     QColor(0, 0, 0, 0));
    }
}

void TSkinForm::DrawModuleButton(QPainter& Graphics, const TSkinControl& B) const
{
    QPainter& g = Graphics;
    if (B.Selected || B.Pressed || B.Hot) {
        const bool strong = B.Selected || B.Pressed;
        const QColor outer = strong ? QColor(0, 0, 0, 20) : QColor(0, 0, 0, 15);
        const QColor middle = strong ? QColor(0, 0, 0, 60) : QColor(0, 0, 0, 40);
        const QColor innerLine = strong ? QColor(255, 255, 255, 120) : QColor(255, 255, 255, 90);
        const QColor innerFill = strong ? QColor(255, 255, 255, 70) : QColor(255, 255, 255, 50);
        const qreal x = B.Left;
        const qreal y = B.Top;
        const qreal w = B.Width - 2;
        const qreal h = B.Height - 2;
        const QPainterPath p1 = RoundRectPath(x, y, w, h, 5);
        const QPainterPath p2 = RoundRectPath(x + 1, y + 1, w - 2, h - 2, 5);
        const QPainterPath p3 = RoundRectPath(x + 2, y + 2, w - 4, h - 4, 5);
        g.save();
        g.setRenderHint(QPainter::Antialiasing, true);
        // Anti-aliased shapes sit half a pixel off, where GDI+ puts pixel centres.
        g.translate(0.5, 0.5);
        g.strokePath(p1, thinPen(outer));
        g.strokePath(p2, thinPen(middle));
        g.fillPath(p3, innerFill);
        g.strokePath(p3, thinPen(innerLine));
        g.restore();
    }

    if (B.HasIcon) {
        const qreal iw = B.Icon.width();
        const qreal ih = B.Icon.height();
        // Each dimension on its own: the proportions are not kept.
        const qreal dw = iw > ModulePictureSize ? ModulePictureSize : iw;
        const qreal dh = ih > ModulePictureSize ? ModulePictureSize : ih;
        const QRectF target(B.Left + (B.Width - dw) / 2, B.Top + (B.Height - dh - ModuleCaptionStrip) / 2,
                            dw, dh);
        B.Icon.draw(g, target, QRectF(0, 0, iw, ih));
    }

    if (B.WideCaptionSize > 0) {
        const QRectF strip(B.Left + 1, B.Top + B.Height - 19, B.Width - 1, 18);
        g.setFont(FModuleFont);
        g.setPen(QColor(0, 0, 0, 60));
        g.drawText(strip, FCenterFormat, B.WideCaption);
        g.setPen(FWhiteBrush);
        g.drawText(strip.translated(-1, -1), FCenterFormat, B.WideCaption);
    }
}

// ---- events ----

bool TSkinForm::event(QEvent* e)
{
    if (e->type() == ControlClickMessage || e->type() == ModuleCommandMessage) {
        const auto* message = dynamic_cast<const SkinMessage*>(e);
        if (!message)
            return QWidget::event(e);
        const int wParam = message->WParam;
        const int lParam = message->LParam;
        if (e->type() == ControlClickMessage)
            xc::runGuarded([&] { HandleClick(wParam, lParam); });
        else
            xc::runGuarded([&] { ModuleCommand(wParam, lParam); });
        return true;
    }
    if (e->type() == QEvent::Leave)
        ClearPointerMarks();
    return QWidget::event(e);
}

void TSkinForm::ModuleCommand(int WParam, int LParam)
{
    Q_UNUSED(WParam);
    Q_UNUSED(LParam);
}

void TSkinForm::HandleClick(int Id, int Index)
{
    if (Index < 0 || Index >= ControlCount())
        return;
    // The kind comes from the entry, the id from the message.
    if (FControls[size_t(Index)].Kind != SystemButtonKind) {
        QCoreApplication::postEvent(this, new SkinMessage(ModuleCommandMessage, Id, Index));
        return;
    }
    const int command = Id == MaximizeButtonId && isMaximized() ? RestoreButtonId : Id;
    switch (command) {
    case MenuButtonId:
        QCoreApplication::postEvent(this, new SkinMessage(ModuleCommandMessage, Id, Index));
        break;
    case CloseButtonId:
        close();  // through the form's close handling and its confirmation
        break;
    case RestoreButtonId:
        Restore();
        break;
    case MaximizeButtonId:
        Maximize();
        break;
    case MinimizeButtonId:
        showMinimized();
        break;
    default:
        break;
    }
}

QRect TSkinForm::MaximizedGeometry() const
{
    const QScreen* s = screen();
    return s ? s->availableGeometry() : QRect();
}

void TSkinForm::Maximize()
{
    FNormalGeometry = geometry();
    showMaximized();
    // Without a window manager nobody sizes a maximised window; with one,
    // this asks for the place it gives such a window anyway. Through the
    // native window, since resizing the widget would drop the maximised state.
    const QRect area = MaximizedGeometry();
    QWindow* window = windowHandle();
    if (window && isMaximized() && area.isValid() && geometry() != area)
        window->setGeometry(area);
}

void TSkinForm::Restore()
{
    showNormal();
    if (!isMaximized() && FNormalGeometry.isValid() && geometry() != FNormalGeometry)
        setGeometry(FNormalGeometry);
}

void TSkinForm::ClearPointerMarks()
{
    FMouseTracking = false;
    SetPressedControl(-1);
    SetHotControl(-1);
}

void TSkinForm::childEvent(QChildEvent* e)
{
    // The pointer moving from the frame onto a child control leaves the
    // frame's surface, though Qt sends the form no leave event for it.
    if (e->child()->isWidgetType()) {
        if (e->added())
            e->child()->installEventFilter(this);
        else if (e->removed())
            e->child()->removeEventFilter(this);
    }
    QWidget::childEvent(e);
}

bool TSkinForm::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::Enter && watched->parent() == this)
        ClearPointerMarks();
    return QWidget::eventFilter(watched, e);
}

void TSkinForm::paintEvent(QPaintEvent* e)
{
    Q_UNUSED(e);
    QPainter painter(this);
    PaintTo(painter);
}

void TSkinForm::changeEvent(QEvent* e)
{
    // A new window state brings a new shape, border and maximise glyph, even
    // when the size stays: the next paint rebuilds the layers.
    if (e->type() == QEvent::WindowStateChange) {
        ReleaseSurfaces();
        update();
    }
    QWidget::changeEvent(e);
}

void TSkinForm::resizeEvent(QResizeEvent* e)
{
    // The next paint rebuilds the layers at the new size and state.
    ReleaseSurfaces();
    QWidget::resizeEvent(e);
}

void TSkinForm::mouseMoveEvent(QMouseEvent* e)
{
    QWidget::mouseMoveEvent(e);
    const QPoint p = floorPoint(e->position());
    if (e->buttons() == Qt::NoButton) {
        // A release taken by the window manager during a system move never
        // reached us: drop the move and any press it left behind.
        FMoveState = MoveState::None;
        FPressOnSurface = false;
        SetPressedControl(-1);
    } else if (FMoveState == MoveState::Manual) {
        move(FMoveWindowOrigin + (e->globalPosition().toPoint() - FMoveOrigin));
    }
    // Over a child control (a move it let through) or out of the window the
    // pointer is off the frame's surface.
    if (!rect().contains(p) || childAt(p)) {
        ClearPointerMarks();
        return;
    }
    FMouseTracking = true;
    SetHotControl(HitTest(p.x(), p.y()));
}

void TSkinForm::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(e);
        return;
    }
    const QPoint p = floorPoint(e->position());
    // A press that a child control let through, on the empty part of a
    // content panel, is the child's: it neither presses a button nor moves
    // the window, and its release clicks nothing.
    if (childAt(p)) {
        FPressOnSurface = false;
        e->ignore();
        return;
    }
    e->accept();
    FPressOnSurface = true;
    const int index = HitTest(p.x(), p.y());
    SetPressedControl(index);
    if (index == -1)
        StartMove(e->globalPosition());
}

void TSkinForm::mouseDoubleClickEvent(QMouseEvent* e)
{
    // No double-click behaviour: a quick second press is an ordinary press.
    mousePressEvent(e);
}

void TSkinForm::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(e);
        return;
    }
    // Only the release of a press on the surface: a press that began over a
    // child control, taken by it or let through, comes back here when the
    // child ignores its release.
    if (!FPressOnSurface) {
        e->ignore();
        return;
    }
    e->accept();
    FPressOnSurface = false;
    FMoveState = MoveState::None;
    const QPoint p = floorPoint(e->position());
    const int index = HitTest(p.x(), p.y());
    SetPressedControl(-1);
    // A release over any button clicks it, wherever the press began.
    if (index >= 0 && index < ControlCount()) {
        QCoreApplication::postEvent(
            this, new SkinMessage(ControlClickMessage, FControls[size_t(index)].Id, index));
    }
}

void TSkinForm::StartMove(QPointF globalPos)
{
    FMoveOrigin = globalPos.toPoint();
    FMoveWindowOrigin = pos();
    QWindow* window = windowHandle();
    if (window && window->startSystemMove())
        FMoveState = MoveState::System;
    else if (!isMaximized())
        FMoveState = MoveState::Manual;  // the platform cannot: follow the pointer ourselves
    else
        FMoveState = MoveState::None;
}
