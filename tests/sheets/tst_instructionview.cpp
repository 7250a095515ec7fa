// The instructions: wrapped to the view's width inside its margins, and laid
// out once per width however often the window's layouts ask for sizes.
#include "sheets/InstructionView.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString Text = u"<p align='center' style='font-weight:bold; font-size:20px;'>使用说明</p>"
                     "<p>本软件收录的试题按国家公务员录用考试行政职业能力测验的题型编写，按常识判断、"
                     "言语理解与表达、数量关系、判断推理、资料分析五大部分分类。</p>"_s;

// Rows and columns of the picture holding anything but the background.
QRect inked(const QImage& picture, QRgb background)
{
    QRect box;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) != background)
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

class TestInstructionView : public QObject
{
    Q_OBJECT

private slots:
    void textIsLaidOutOncePerWidth()
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* view = new InstructionView(&window);
        view->setFixedHeight(200);
        view->setHtml(Text);
        layout->addWidget(view);
        layout->addStretch(1);
        window.resize(500, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(view->layoutCount(), 1);

        // Size questions and repaints at the same width cost nothing.
        for (int i = 0; i < 5; ++i) {
            window.adjustSize();
            layout->invalidate();
            layout->activate();
            view->repaint();
        }
        window.resize(window.width(), 420);
        view->repaint();
        QCOMPARE(view->layoutCount(), 1);

        window.resize(360, 420);
        QTRY_COMPARE(view->width(), 360 - layout->contentsMargins().left() - layout->contentsMargins().right());
        view->repaint();
        QCOMPARE(view->layoutCount(), 2);
    }

    void textWrapsToTheWidthInsideTheMargins()
    {
        InstructionView view;
        view.setContentsMargins(24, 16, 24, 8);
        view.setHtml(Text);
        view.setAutoFillBackground(true);
        const QRgb background = view.palette().color(QPalette::Window).rgb();

        auto inkAt = [&](int width) {
            view.resize(width, 300);
            return inked(view.grab().toImage().convertToFormat(QImage::Format_RGB32), background);
        };
        const QRect wide = inkAt(600);
        const QRect narrow = inkAt(300);
        for (const auto& [box, width] : {std::pair{wide, 600}, std::pair{narrow, 300}}) {
            QVERIFY(!box.isEmpty());
            QVERIFY2(box.left() >= 24 && box.top() >= 16 && box.right() < width - 24,
                     qPrintable(u"ink at %1,%2 to %3,%4"_s.arg(box.left()).arg(box.top()).arg(box.right()).arg(box.bottom())));
            // Lines run close to the right margin: wrapped to the view's width.
            QVERIFY(box.right() > width - 24 - 40);
        }
        QVERIFY(narrow.bottom() > wide.bottom());
        QCOMPARE(view.toPlainText().left(4), u"使用说明"_s);
    }
};

QTEST_MAIN(TestInstructionView)
#include "tst_instructionview.moc"
