#pragma once

#include "skin/SkinControl.h"
#include "skin/SkinPicture.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>

#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <vector>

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

// Paints a look's layers on a thread of its own and hands them over as soon
// as they are painted; jobs given them (pictures painted over the frame) run
// next on the same thread, so that the first frame's pictures paint one after
// the other beside the GUI thread instead of crowding it.
class SkinPainting
{
public:
    using Job = std::function<void(const SkinLayers&)>;

    explicit SkinPainting(SkinLook look);
    // Waits for the thread and the jobs.
    ~SkinPainting();
    SkinPainting(const SkinPainting&) = delete;
    SkinPainting& operator=(const SkinPainting&) = delete;

    const SkinLook& look() const { return m_look; }
    // The layers, waiting for them; null ones if painting failed. Once only.
    SkinLayers take();
    // Runs `job` with the layers once they are painted: on the painting
    // thread, or on a thread of its own when that thread is done (with null
    // layers if they were taken by then).
    void thenWith(Job job);

private:
    struct Shared
    {
        std::mutex mutex;
        bool done = false;   // the painting thread ran its last job
        bool taken = false;
        SkinLayers layers;   // kept for jobs given after the thread is done
        std::vector<Job> jobs;
    };

    SkinLook m_look;
    std::shared_ptr<Shared> m_shared;
    std::future<SkinLayers> m_layers;
    std::vector<std::jthread> m_threads;
};

// Draws button `index` of the look as the composite layer shows it.
void drawSkinControl(QPainter& g, const SkinLook& look, int index);

// A closed rounded rectangle of four 90-degree arcs.
QPainterPath skinRoundRectPath(qreal x, qreal y, qreal width, qreal height, qreal radius);
