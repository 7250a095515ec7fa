#pragma once

// Shared pieces of the frame's tests: a form that records what the frame
// reports to it, the module bar of the main form, and colour arithmetic.

#include "skin/SkinForm.h"

#include <QCloseEvent>
#include <QColor>
#include <QFont>
#include <QList>
#include <QPair>
#include <QtGlobal>

#include <cmath>
#include <utility>

namespace skintest {

using namespace Qt::Literals::StringLiterals;

// The fonts the application substitutes for the Windows ones.
inline void substituteFonts()
{
    QFont::insertSubstitution(u"微软雅黑"_s, u"Noto Sans CJK SC"_s);
    QFont::insertSubstitution(u"宋体"_s, u"Noto Serif CJK SC"_s);
}

// A form as the main form derives it: it records module commands, the click
// messages the frame posts to itself, and answers close requests as told.
class RecordingForm : public TSkinForm
{
public:
    QList<QPair<int, int>> commands;  // ModuleCommand (WParam, LParam)
    QList<QPair<int, int>> clicks;    // ControlClickMessage (WParam, LParam)
    int closeRequests = 0;
    bool acceptClose = true;

protected:
    void ModuleCommand(int WParam, int LParam) override { commands.append({WParam, LParam}); }

    bool event(QEvent* e) override
    {
        if (e->type() == ControlClickMessage) {
            const auto* m = static_cast<const SkinMessage*>(e);
            clicks.append({m->WParam, m->LParam});
        }
        return TSkinForm::event(e);
    }

    void closeEvent(QCloseEvent* e) override
    {
        ++closeRequests;
        if (acceptClose)
            e->accept();
        else
            e->ignore();
    }
};

// The four modules of the main form, in its order: indexes 4 to 7.
inline void addModules(TSkinForm& form)
{
    form.AddModuleButton(100, u"浏  览"_s, u"Module_Home_png"_s, u"Skin"_s);
    form.AddModuleButton(101, u"练  习"_s, u"Module_protec_png"_s, u"Skin"_s);
    form.AddModuleButton(104, u"收  藏"_s, u"Module_clock_png"_s, u"Skin"_s);
    form.AddModuleButton(103, u"计算器"_s, u"Module_tools_png"_s, u"Skin"_s);
}

inline void setMainBackground(TSkinForm& form)
{
    form.SetBackground(u"BkImage1_jpg"_s, u"Skin"_s, 255, 150, 60, 60);
}

// `over` painted with `alpha` (0..255) onto `under`, per channel.
inline QColor blend(QColor under, QColor over, double alpha)
{
    const double a = alpha / 255.0;
    auto mix = [a](int u, int o) { return int(std::lround(u + (o - u) * a)); };
    return QColor(mix(under.red(), over.red()), mix(under.green(), over.green()),
                  mix(under.blue(), over.blue()));
}

inline int colourDistance(QColor a, QColor b)
{
    return qMax(qAbs(a.red() - b.red()), qMax(qAbs(a.green() - b.green()), qAbs(a.blue() - b.blue())));
}

// The composite layer after `change`, made two ways on forms set up by
// `build`: on built layers, one redraw at a time, and in one composition
// after all changes. A correct redraw gives the same picture both ways.
template <typename Build, typename Change>
std::pair<QImage, QImage> stepwiseAndAtOnce(Build build, Change change)
{
    TSkinForm stepwise;
    build(stepwise);
    stepwise.CompositeImage();
    change(stepwise);

    TSkinForm atOnce;
    build(atOnce);
    change(atOnce);
    if (atOnce.HasSurfaces())
        return {};  // the changes built the layers: no composition to compare with
    return {stepwise.CompositeImage(), atOnce.CompositeImage()};
}

inline QPoint centreOf(const TSkinControl& c)
{
    return {c.Left + c.Width / 2, c.Top + c.Height / 2};
}

// Pixel of a layer at a logical point (the layer's first device pixel there).
inline QColor pixelAt(const QImage& layer, int x, int y)
{
    const qreal r = layer.devicePixelRatio();
    return QColor(layer.pixel(int(x * r), int(y * r)));
}

inline const QColor FillColour(50, 150, 190);

} // namespace skintest

#define SKIN_COMPARE_COLOUR(actual, expected, tolerance)                                           \
    do {                                                                                           \
        const QColor a_ = (actual);                                                                \
        const QColor e_ = (expected);                                                              \
        if (skintest::colourDistance(a_, e_) > (tolerance)) {                                      \
            QFAIL(qPrintable(QStringLiteral("colour %1 differs from expected %2")                  \
                                 .arg(a_.name(), e_.name())));                                     \
        }                                                                                          \
    } while (false)
