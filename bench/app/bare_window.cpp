// The floor of the start-up benchmark: a bare frameless Qt window of the main
// window's size, reporting its first painted frame as xingce does
// (XINGCE_FIRST_FRAME, see app/Program.h).
#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <time.h>

namespace {

class BareWindow : public QWidget
{
public:
    BareWindow()
        : QWidget(nullptr, Qt::FramelessWindowHint)
    {
        resize(889, 661);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), palette().window());
        if (m_reported)
            return;
        m_reported = true;
        // Queued, as xingce does: the report comes once the frame is flushed.
        QMetaObject::invokeMethod(this, [] {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::fprintf(stderr, "bare: first frame %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
            std::fflush(stderr);
            if (qEnvironmentVariable("XINGCE_FIRST_FRAME") == QLatin1StringView("exit"))
                QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        }, Qt::QueuedConnection);
    }

private:
    bool m_reported = false;
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    BareWindow window;
    window.show();
    return app.exec();
}
