#pragma once

#include "skin/SkinControl.h"
#include "skin/SkinLayers.h"
#include "skin/SkinMessages.h"
#include "skin/SkinPicture.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QPoint>
#include <QWidget>

#include <memory>

class QPainter;

// The window frame that the main form paints itself: fill colour, a
// background picture stretched as a nine-part grid, a rounded two-line
// border, the window title as caption, the system buttons (menu, minimise,
// maximise/restore, close) and a bar of module buttons.
//
// Painting goes through two layers at the screen's device pixel ratio: the
// background layer (fill, picture, border, caption) is painted only when the
// layers are rebuilt, once per size; the composite layer adds the buttons.
// A paint copies the composite layer; a hover, press or selection change
// redraws only the button concerned on the composite layer and updates just
// its rectangle.
//
// Clicks travel as posted messages: ControlClickMessage to the frame itself,
// and ModuleCommandMessage (a module id, or -5 for the menu button) to the
// form, which overrides ModuleCommand.
class TSkinForm : public QWidget
{
    Q_OBJECT

public:
    explicit TSkinForm(QWidget* parent = nullptr);
    ~TSkinForm() override;

    // Background picture ResName of type ResType from the resources, with the
    // stretchable centre (X, Y, Width, Height) of its nine-part grid in
    // picture pixels; repaints when the window is showing.
    void SetBackground(const QString& ResName, const QString& ResType, int X, int Y, int Width,
                       int Height);
    // Rebuilds the layers and repaints the whole window when it is visible
    // and not minimised; otherwise drops them, for the next paint to build.
    void RefreshSkin();

    // Appends a button with no caption, no picture and no marks; returns its index.
    int AddControl(quint8 Kind, int Left, int Top, int Width, int Height, int Id);
    // Moves a button; a negative width or height keeps the current one.
    void SetControlBounds(int Index, int Left, int Top, int Width, int Height);
    // Index of the system button with this id, or -1.
    int FindSystemButton(int Id) const;
    // Repaints one button on the composite layer and on the screen.
    void RedrawControl(int Index);
    // Draws a copy of one button (system or module) with `Graphics`.
    void DrawControl(QPainter& Graphics, int Index) const;
    // A closed rounded rectangle of four 90-degree arcs.
    static QPainterPath RoundRectPath(qreal X, qreal Y, qreal Width, qreal Height, qreal Radius)
    {
        return skinRoundRectPath(X, Y, Width, Height, Radius);
    }
    // Rebuilds the layers if they are missing or stale, then copies the
    // composite layer to (0, 0).
    void PaintTo(QPainter& painter);
    // Starts painting the layers for the current size and state on a thread
    // of their own; the next rebuild takes them if nothing they show changed
    // meanwhile, and paints its own otherwise. For the first frame: the
    // layers paint while the rest of the window is built.
    void PrepareSurfaces();
    // Runs `job` with the layers PrepareSurfaces() paints, on the thread that
    // paints them, once they are painted: for a child's picture painted over
    // the frame. Null layers when none are being prepared.
    void PaintOverPreparedSurfaces(SkinPainting::Job job);
    // How many rebuilds took layers PrepareSurfaces() painted.
    int PreparedSurfacesTaken() const { return FPreparedTaken; }
    // What the layers would show if they were built now, for painting part
    // of them elsewhere; and whether the present layers were painted from
    // such a look.
    SkinLook PresentLook() const;
    bool SurfacesPaintedFrom(const SkinLook& look) const;
    // The picture ":/<TYPE>/<NAME>" (upper case, as Windows resource names
    // compare without case), with its "@2X" companion when there is one.
    // No such file gives a null picture; the file is decoded when first
    // drawn or measured, and one that cannot be decoded is empty.
    static SkinPicture LoadSkinPicture(const QString& ResName, const QString& ResType);

    // Module bar.
    void AddModuleButton(int Id, const QByteArray& Caption, const QString& ResName,
                         const QString& ResType);
    void AddModuleButton(int Id, const QString& Caption, const QString& ResName,
                         const QString& ResType);
    // Marks the module button with this id as current and unmarks the others,
    // repainting each button whose mark is set or cleared.
    void SelectModule(int Id);
    // Caption in GBK; the QString form is converted to GBK first.
    void SetControlCaption(int Index, const QByteArray& Text);
    void SetControlCaption(int Index, const QString& Text);
    void SetControlIcon(int Index, const QString& ResName, const QString& ResType);
    // The button under a client point, or -1; system buttons win where they overlap.
    int HitTest(int X, int Y) const;
    // Move the hover or press mark; -1 removes it.
    void SetHotControl(int Index);
    void SetPressedControl(int Index);

    // Read-only state, for the form and for tests.
    int ControlCount() const { return int(FControls.size()); }
    // Index from 0 to ControlCount() - 1.
    const TSkinControl& Control(int Index) const { return FControls.at(size_t(Index)); }
    int SystemButtonCount() const { return FSystemButtonCount; }
    int HotIndex() const { return FHotIndex; }
    int PressedIndex() const { return FPressedIndex; }
    int NextModuleLeft() const { return FNextModuleLeft; }
    bool HasBackImage() const { return FHasBackImage; }
    QRect BackCenter() const { return FBackCenter; }
    // Whether the window was maximised at the last rebuild of the layers.
    bool SurfaceMaximized() const { return FMaximized; }
    bool HasSurfaces() const { return !FCompositeLayer.isNull(); }
    QSize SurfaceSize() const { return {FSurfaceWidth, FSurfaceHeight}; }
    // The layers as they are now, built first if missing or stale.
    QImage CompositeImage();
    QImage BackgroundImage();
    // Where a maximised window goes: the work area of the window's screen.
    QRect MaximizedGeometry() const;

signals:
    // Emitted by every RedrawControl of a valid index.
    void ControlRedrawn(int Index);

protected:
    // A click on a module button (WParam its id) or the menu button (-5),
    // LParam the button's index. The form switches modules here.
    virtual void ModuleCommand(int WParam, int LParam);

    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void childEvent(QChildEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

    void RebuildSurfaces();
    void ReleaseSurfaces();

    QColor FFillColor;
    QColor FOuterBorderColor;
    QColor FInnerBorderColor;
    QFont FCaptionFont;
    QFont FModuleFont;
    int FCenterFormat = 0;      // Qt::Alignment of the module captions
    QColor FWhiteBrush;

private:
    bool SurfacesCurrent() const;
    // The system buttons at the right edge of a frame this wide.
    void PlaceSystemButtons(int Width);
    SkinLook Look(int Width, int Height, qreal Ratio, bool Maximized) const;
    QRect DeviceRect(const QRect& logical) const;
    QString CaptionText() const;
    void MoveMark(int& markIndex, bool TSkinControl::*mark, int Index);
    void HandleClick(int Id, int Index);
    void Maximize();
    void Restore();
    void ClearPointerMarks();
    void StartMove(QPointF globalPos);

    // Layers, both w x h logical at FSurfaceRatio device pixels per pixel.
    QImage FBackgroundLayer;
    QImage FCompositeLayer;
    int FSurfaceWidth = 0;
    int FSurfaceHeight = 0;
    qreal FSurfaceRatio = 0;
    bool FMaximized = false;
    std::unique_ptr<SkinPainting> FPainting; // kept while its thread runs jobs
    bool FPaintingTaken = false;
    int FPreparedTaken = 0;
    SkinLook FSurfaceLook; // what the layers were painted from

    SkinPicture FBackImage;
    QRect FBackCenter;          // stretchable centre of the picture's nine-part grid
    bool FHasBackImage = false;

    SkinControlArray FControls;
    int FSystemButtonCount = 0;
    int FHotIndex = -1;
    int FPressedIndex = -1;
    bool FMouseTracking = false;
    int FNextModuleLeft = 7;

    // The left button went down on the frame's own surface and is not
    // released yet; only then does a release count.
    bool FPressOnSurface = false;

    // Moving the window by a press on the frame surface.
    enum class MoveState { None, System, Manual };
    MoveState FMoveState = MoveState::None;
    QPoint FMoveOrigin;         // pointer at the press, global
    QPoint FMoveWindowOrigin;   // window position at the press
    QRect FNormalGeometry;      // where a restore puts the window back
};
