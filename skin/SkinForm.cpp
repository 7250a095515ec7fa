#include "skin/SkinForm.h"

#include "skin/SkinLayers.h"

#include "common/ErrorGuard.h"
#include "common/Gbk.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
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

// The window text is read through a 260-byte buffer.
constexpr qsizetype MaxCaptionBytes = 259;

QPoint floorPoint(QPointF p)
{
    return {int(std::floor(p.x())), int(std::floor(p.y()))};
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
    // Decoded when the layers are first painted, on their own thread at
    // start-up.
    if (!QFileInfo(path).isFile())
        return {};
    const QString doubledPath = path + u"@2X"_s;
    return SkinPicture::fromFile(path, QFileInfo(doubledPath).isFile() ? doubledPath : QString());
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

void TSkinForm::PlaceSystemButtons(int Width)
{
    int x = Width - 2;
    for (int id : SystemButtonOrder) {
        const int index = FindSystemButton(id);
        if (index < 0)
            continue;
        x -= FControls[size_t(index)].Width;
        SetControlBounds(index, x, 2, -1, -1);
    }
}

SkinLook TSkinForm::Look(int Width, int Height, qreal Ratio, bool Maximized) const
{
    SkinLook look;
    look.width = Width;
    look.height = Height;
    look.ratio = Ratio;
    look.maximized = Maximized;
    look.fillColor = FFillColor;
    look.outerBorderColor = FOuterBorderColor;
    look.innerBorderColor = FInnerBorderColor;
    look.whiteBrush = FWhiteBrush;
    look.captionFont = FCaptionFont;
    look.moduleFont = FModuleFont;
    look.centerFormat = FCenterFormat;
    look.backImage = FBackImage;
    look.backCenter = FBackCenter;
    look.hasBackImage = FHasBackImage;
    look.caption = CaptionText();
    look.controls = FControls;
    return look;
}

SkinLook TSkinForm::PresentLook() const
{
    return Look(width(), height(), devicePixelRatioF(), isMaximized());
}

bool TSkinForm::SurfacesPaintedFrom(const SkinLook& look) const
{
    return SurfacesCurrent() && FSurfaceLook.sameAs(look);
}

void TSkinForm::PrepareSurfaces()
{
    if (SurfacesCurrent() || width() <= 0 || height() <= 0)
        return;
    PlaceSystemButtons(width());
    FPainting = std::make_unique<SkinPainting>(PresentLook());
    FPaintingTaken = false;
}

void TSkinForm::PaintOverPreparedSurfaces(SkinPainting::Job job)
{
    if (FPainting)
        FPainting->thenWith(std::move(job));
    else
        job({});
}

void TSkinForm::RebuildSurfaces()
{
    ReleaseSurfaces();
    FMaximized = isMaximized();
    FSurfaceWidth = width();
    FSurfaceHeight = height();
    FSurfaceRatio = devicePixelRatioF();
    PlaceSystemButtons(FSurfaceWidth);
    const SkinLook look = Look(FSurfaceWidth, FSurfaceHeight, FSurfaceRatio, FMaximized);
    SkinLayers layers;
    if (FPainting && !FPaintingTaken) {
        // Taken only if nothing it shows changed since it was started.
        FPaintingTaken = true;
        SkinLayers prepared = FPainting->take();
        if (FPainting->look().sameAs(look)) {
            layers = std::move(prepared);
            ++FPreparedTaken;
        }
    }
    if (layers.composite.isNull())
        layers = paintSkinLayers(look);
    if (layers.composite.isNull())
        return;
    FBackgroundLayer = std::move(layers.background);
    FCompositeLayer = std::move(layers.composite);
    FSurfaceLook = look;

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
    const SkinLook look = Look(FSurfaceWidth, FSurfaceHeight, FSurfaceRatio, FMaximized);
    QPainter g(&FCompositeLayer);
    g.setRenderHint(QPainter::SmoothPixmapTransform);
    g.setClipRect(clip);
    for (int i = 0; i < ControlCount(); ++i) {
        const TSkinControl& other = FControls[size_t(i)];
        if (i == Index || clip.intersects(QRectF(other.Left, other.Top, other.Width, other.Height)))
            drawSkinControl(g, look, i);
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

void TSkinForm::DrawControl(QPainter& Graphics, int Index) const
{
    drawSkinControl(Graphics, Look(FSurfaceWidth, FSurfaceHeight, FSurfaceRatio, FMaximized), Index);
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
