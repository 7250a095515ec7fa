#include "skin/SkinLayers.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <algorithm>
#include <exception>
#include <mutex>
#include <cmath>

namespace {

constexpr int ModulePictureSize = 48;
constexpr int ModuleCaptionStrip = 20;

// A font of its own for painting away from the GUI thread: a copy shares
// the engine cache that painting fills in, so it is rebuilt from its
// description instead.
QFont ownFont(const QFont& font)
{
    QFont own{QString()};
    own.fromString(font.toString());
    return own;
}

bool sameControl(const TSkinControl& a, const TSkinControl& b)
{
    return a.Kind == b.Kind && a.Id == b.Id && a.Left == b.Left && a.Top == b.Top && a.Width == b.Width
        && a.Height == b.Height && a.WideCaption == b.WideCaption && a.WideCaptionSize == b.WideCaptionSize
        && a.HasIcon == b.HasIcon && a.Icon.sameAs(b.Icon) && a.Hot == b.Hot && a.Pressed == b.Pressed
        && a.Selected == b.Selected;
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

void drawNineGrid(QPainter& Graphics, qreal surfaceRatio, const SkinPicture& Picture, const TSkinRect& Center,
                  const TSkinRect& Source, const TSkinRect& Dest)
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
    const qreal ratio = surfaceRatio > 0 ? surfaceRatio : 1.0;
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

void paintBackground(QImage& layer, const SkinLook& look)
{
    const int w = look.width;
    const int h = look.height;
    // Black underneath, as a fresh memory bitmap is, so that the layer stays
    // opaque even with a translucent fill colour.
    layer.fill(QColor(0, 0, 0));
    QPainter g(&layer);
    g.fillRect(QRect(0, 0, w, h), look.fillColor);

    if (look.hasBackImage && look.backImage.width() > 0 && look.backImage.height() > 0) {
        g.setRenderHint(QPainter::SmoothPixmapTransform);
        const int iw = look.backImage.width();
        const int ih = look.backImage.height();
        if (iw >= w && ih >= h) {
            // Large enough: its top right part, unscaled.
            look.backImage.draw(g, QRectF(0, 0, w, h), QRectF(iw - w, 0, w, h));
        } else if (look.backCenter.width() > 0 && look.backCenter.height() > 0) {
            const TSkinRect center{look.backCenter.x(), look.backCenter.y(),
                                   look.backCenter.x() + look.backCenter.width(),
                                   look.backCenter.y() + look.backCenter.height()};
            drawNineGrid(g, look.ratio, look.backImage, center, {0, 0, iw, ih}, {0, 0, w, h});
        }
        g.setRenderHint(QPainter::SmoothPixmapTransform, false);
    }

    // Border: one-pixel lines through pixel centres.
    g.setBrush(Qt::NoBrush);
    if (look.maximized) {
        g.setPen(thinPen(look.outerBorderColor));
        g.drawRect(QRectF(0.5, 0.5, w - 1, h - 1));
        g.setPen(thinPen(look.innerBorderColor));
        g.drawRect(QRectF(1.5, 1.5, w - 3, h - 3));
    } else {
        strokeRounded(g, skinRoundRectPath(0, 0, w - 1, h - 1, 3).translated(0.5, 0.5), look.outerBorderColor);
        strokeRounded(g, skinRoundRectPath(1, 1, w - 3, h - 3, 3).translated(0.5, 0.5), look.innerBorderColor);
    }

    // Caption: white with a dark shadow one pixel below and to the right.
    const QString& caption = look.caption;
    QRect captionRect(6, 6, (w - 100) - 6, 22 - 6);
    if (!caption.isEmpty() && captionRect.width() > 0) {
        const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
        g.setFont(look.captionFont);
        g.setPen(QColor(0x33, 0x33, 0x33));
        g.drawText(captionRect, flags, caption);
        captionRect.translate(-1, -1);
        g.setPen(QColor(255, 255, 255));
        g.drawText(captionRect, flags, caption);
    }
}

void drawSystemButton(QPainter& Graphics, const SkinLook& look, const TSkinControl& B)
{
    QPainter& g = Graphics;
    const bool isClose = B.Id == CloseButtonId;
    const int glyph = B.Id == MaximizeButtonId && look.maximized ? RestoreButtonId : B.Id;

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

void drawModuleButton(QPainter& Graphics, const SkinLook& look, const TSkinControl& B)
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
        const QPainterPath p1 = skinRoundRectPath(x, y, w, h, 5);
        const QPainterPath p2 = skinRoundRectPath(x + 1, y + 1, w - 2, h - 2, 5);
        const QPainterPath p3 = skinRoundRectPath(x + 2, y + 2, w - 4, h - 4, 5);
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
        g.setFont(look.moduleFont);
        g.setPen(QColor(0, 0, 0, 60));
        g.drawText(strip, look.centerFormat, B.WideCaption);
        g.setPen(look.whiteBrush);
        g.drawText(strip.translated(-1, -1), look.centerFormat, B.WideCaption);
    }
}

} // namespace

QPainterPath skinRoundRectPath(qreal X, qreal Y, qreal Width, qreal Height, qreal Radius)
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


bool SkinLook::sameAs(const SkinLook& other) const
{
    return width == other.width && height == other.height && qFuzzyCompare(ratio, other.ratio)
        && maximized == other.maximized && fillColor == other.fillColor
        && outerBorderColor == other.outerBorderColor && innerBorderColor == other.innerBorderColor
        && whiteBrush == other.whiteBrush && captionFont == other.captionFont && moduleFont == other.moduleFont
        && centerFormat == other.centerFormat && hasBackImage == other.hasBackImage
        && backImage.sameAs(other.backImage) && backCenter == other.backCenter
        && caption == other.caption
        && std::equal(controls.begin(), controls.end(), other.controls.begin(), other.controls.end(), sameControl);
}

QImage paintSkinBackground(const SkinLook& shared)
{
    if (shared.width <= 0 || shared.height <= 0)
        return {};
    SkinLook look = shared;
    look.captionFont = ownFont(shared.captionFont);
    const QSize device(int(std::ceil(look.width * look.ratio)), int(std::ceil(look.height * look.ratio)));
    QImage layer(device, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(look.ratio);
    paintBackground(layer, look);
    return layer;
}

SkinLayers paintSkinLayers(const SkinLook& shared)
{
    SkinLayers layers;
    layers.background = paintSkinBackground(shared);
    if (layers.background.isNull())
        return layers;
    SkinLook look = shared;
    look.moduleFont = ownFont(shared.moduleFont);

    layers.composite = layers.background.copy();
    layers.composite.setDevicePixelRatio(look.ratio);
    QPainter g(&layers.composite);
    g.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int i = 0; i < int(look.controls.size()); ++i)
        drawSkinControl(g, look, i);
    return layers;
}

void drawSkinControl(QPainter& g, const SkinLook& look, int index)
{
    if (index < 0 || index >= int(look.controls.size()))
        return;
    const TSkinControl& control = look.controls[size_t(index)];
    if (control.Kind == SystemButtonKind)
        drawSystemButton(g, look, control);
    else if (control.Kind == ModuleButtonKind)
        drawModuleButton(g, look, control);
}

SkinPainting::SkinPainting(SkinLook look)
    : m_look(std::move(look))
    , m_shared(std::make_shared<Shared>())
{
    std::promise<SkinLayers> promise;
    m_layers = promise.get_future();
    m_threads.emplace_back([look = m_look, shared = m_shared, promise = std::move(promise)]() mutable {
        SkinLayers layers;
        try {
            layers = paintSkinLayers(look);
            promise.set_value(layers);
        } catch (...) {
            promise.set_exception(std::current_exception());
        }
        for (;;) {
            std::vector<Job> jobs;
            {
                const std::lock_guard lock(shared->mutex);
                if (shared->jobs.empty()) {
                    shared->done = true;
                    if (!shared->taken)
                        shared->layers = layers;
                    return;
                }
                jobs.swap(shared->jobs);
            }
            for (const Job& job : jobs)
                job(layers);
        }
    });
}

SkinPainting::~SkinPainting() = default; // the threads join

SkinLayers SkinPainting::take()
{
    SkinLayers layers;
    try {
        if (m_layers.valid())
            layers = m_layers.get();
    } catch (...) {
        layers = {};
    }
    const std::lock_guard lock(m_shared->mutex);
    m_shared->taken = true;
    m_shared->layers = {};
    return layers;
}

void SkinPainting::thenWith(Job job)
{
    SkinLayers layers;
    {
        const std::lock_guard lock(m_shared->mutex);
        if (!m_shared->done) {
            m_shared->jobs.push_back(std::move(job));
            return;
        }
        layers = m_shared->layers;
    }
    m_threads.emplace_back([job = std::move(job), layers = std::move(layers)] { job(layers); });
}
