// Costs of the frame's painting: a hover change (two button redraws), a full
// rebuild of both layers, and a paint of the whole window.
//   QT_QPA_PLATFORM=offscreen build/bench/skin/bench_skin
//   QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=2 build/bench/skin/bench_skin
// The pixel counters give the device pixels each step copies.
#include "skin/SkinForm.h"

#include <QApplication>
#include <QPainter>
#include <QtMath>

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;

namespace {

class BenchForm : public TSkinForm
{
public:
    using TSkinForm::RebuildSurfaces;

    BenchForm()
    {
        resize(889, 661);
        AddModuleButton(100, u"浏  览"_s, u"Module_Home_png"_s, u"Skin"_s);
        AddModuleButton(101, u"练  习"_s, u"Module_protec_png"_s, u"Skin"_s);
        AddModuleButton(104, u"收  藏"_s, u"Module_clock_png"_s, u"Skin"_s);
        AddModuleButton(103, u"计算器"_s, u"Module_tools_png"_s, u"Skin"_s);
        SelectModule(100);
        SetBackground(u"BkImage1_jpg"_s, u"Skin"_s, 255, 150, 60, 60);
        CompositeImage();
    }

    // Device pixels of a button's rectangle on the layers.
    double devicePixels(int index) const
    {
        const TSkinControl& c = Control(index);
        const qreal r = devicePixelRatioF();
        return double(qCeil(c.Width * r)) * double(qCeil(c.Height * r));
    }
};

// Hover moving between two neighbouring buttons: each change redraws both.
void hoverChange(benchmark::State& state, int first, int second)
{
    BenchForm form;
    bool onFirst = false;
    for (auto _ : state) {
        form.SetHotControl(onFirst ? second : first);
        onFirst = !onFirst;
    }
    const double perChange = form.devicePixels(first) + form.devicePixels(second);
    // Copied back from the background layer, then once more by the paint
    // that the update of the same rectangles asks for.
    state.counters["px_restored_per_change"] = perChange;
    state.counters["px_painted_per_change"] = perChange;
    state.counters["dpr"] = form.devicePixelRatioF();
}

void BM_HoverModuleButtons(benchmark::State& state) { hoverChange(state, 4, 5); }
void BM_HoverSystemButtons(benchmark::State& state) { hoverChange(state, 1, 2); }

void BM_RebuildLayers(benchmark::State& state)
{
    BenchForm form;
    for (auto _ : state)
        form.RebuildSurfaces();
    const QImage layer = form.CompositeImage();
    state.counters["px_per_layer"] = double(layer.width()) * layer.height();
}

void BM_PaintWholeWindow(benchmark::State& state)
{
    BenchForm form;
    QImage target(form.CompositeImage().size(), QImage::Format_ARGB32_Premultiplied);
    target.setDevicePixelRatio(form.devicePixelRatioF());
    for (auto _ : state) {
        QPainter painter(&target);
        form.PaintTo(painter);
    }
    state.counters["px_per_paint"] = double(target.width()) * target.height();
}

} // namespace

BENCHMARK(BM_HoverModuleButtons);
BENCHMARK(BM_HoverSystemButtons);
BENCHMARK(BM_RebuildLayers)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintWholeWindow)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
