// Start-up of the main window to its first painted frame, beside a bare
// frameless Qt window of the same size. Run headless:
//   QT_QPA_PLATFORM=offscreen build/bench/app/bench_startup [runs]
#include "BenchSupport.h"

#include "app/Form1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QUuid>

namespace {

template<typename Base>
class Probe : public Base
{
public:
    using Base::Base;
    bool painted = false;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        Base::paintEvent(event);
        painted = true;
    }
};

struct Phases
{
    QList<double> constructed, shown, painted;
};

// Milliseconds from the start to: the window constructed, show() returned
// (the main window opens its database there), the first frame painted.
template<typename Make>
void timeToFirstFrame(Make make, Phases& phases)
{
    QElapsedTimer timer;
    timer.start();
    auto window = make();
    phases.constructed.append(timer.nsecsElapsed() / 1e6);
    window->show();
    phases.shown.append(timer.nsecsElapsed() / 1e6);
    while (!window->painted)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    phases.painted.append(timer.nsecsElapsed() / 1e6);
}

void print(const char* name, const Phases& p)
{
    std::printf("%-24s constructed %7.2f  shown %7.2f  first frame %7.2f ms (median; first run %.2f ms)\n", name,
                median(p.constructed), median(p.shown), median(p.painted), p.painted.first());
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    BenchEnvironment environment;
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 15;

    Phases bare, form;
    for (int i = 0; i < runs; ++i) {
        timeToFirstFrame(
            [] {
                auto w = std::make_unique<Probe<QWidget>>(nullptr, Qt::FramelessWindowHint);
                w->resize(889, 661);
                return w;
            },
            bare);
        QTemporaryDir dir;
        if (!prepareDataFolder(dir)) {
            std::fprintf(stderr, "no built database: build the project first\n");
            return 1;
        }
        const QString key = QUuid::createUuid().toString();
        timeToFirstFrame([&] { return std::make_unique<Probe<TForm1>>(dir.path(), key); }, form);
    }
    std::printf("runs: %d\n", runs);
    print("bare frameless window", bare);
    print("main window", form);
    std::printf("ratio of first frames: %.1fx\n", median(form.painted) / median(bare.painted));
    return 0;
}
