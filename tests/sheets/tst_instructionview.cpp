// The instructions: wrapped to the view's width inside its margins, and laid
// out once per width however often the window's layouts ask for sizes.
#include "sheets/InstructionView.h"

#include <QApplication>
#include <QTest>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <thread>

using namespace Qt::Literals::StringLiterals;

namespace {

// A centred bold title followed by one long paragraph, long enough to wrap at the widths used
// below.
const QString Text = u"<p align='center' style='font-weight:bold; font-size:20px;'>使用说明</p>"
                     "<p>本软件收录的试题按国家公务员录用考试行政职业能力测验的题型编写，按常识判断、"
                     "言语理解与表达、数量关系、判断推理、资料分析五大部分分类。</p>"_s;

// Rows and columns of the picture holding anything but the background.
QRect inked(const QImage& picture, QRgb background)
{
    // Builds a bounding box from 1 by 1 rectangles of non-background pixels. A null QRect unites
    // to its partner, so a picture with no ink gives an empty box.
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
        // Waits for the first layout once the window is shown.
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
        // The view's width is the window's width minus the layout's side margins. A new width
        // costs exactly one more layout.
        QTRY_COMPARE(view->width(), 360 - layout->contentsMargins().left() - layout->contentsMargins().right());
        view->repaint();
        QCOMPARE(view->layoutCount(), 2);
    }

    void aPreparedPictureShowsWhatTheViewWouldPaint_data()
    {
        // The change codes are 0 for none, 1 for new text, 2 for a new font, 3 for a new width, 4
        // for the backdrop predicate turning false, and 5 for a 100 by 100 backdrop. Only the
        // unchanged case may copy the prepared picture.
        QTest::addColumn<int>("change"); // after prepare(), before the first paint
        QTest::addColumn<bool>("copied");
        QTest::newRow("none") << 0 << true;
        QTest::newRow("text") << 1 << false;
        QTest::newRow("font") << 2 << false;
        QTest::newRow("width") << 3 << false;
        QTest::newRow("backdrop no longer beneath") << 4 << false;
        QTest::newRow("backdrop of another size") << 5 << false;
    }

    void aPreparedPictureShowsWhatTheViewWouldPaint()
    {
        QFETCH(int, change);
        QFETCH(bool, copied);
        // Without grey text the test is skipped, since no picture is ever prepared then.
        if (!InstructionView::screenTextIsGrey(QFont()))
            QSKIP("text in sub-pixel colours: the window never prepares a picture");
        const QColor background(225, 236, 250);
        auto make = [&](QWidget* parent) {
            auto* view = new InstructionView(parent);
            view->setContentsMargins(24, 16, 24, 8);
            QFont font(u"宋体"_s);
            font.setPixelSize(16);
            view->setFont(font);
            view->setHtml(Text);
            view->setAutoFillBackground(true);
            QPalette palette = view->palette();
            palette.setColor(QPalette::Window, background);
            view->setPalette(palette);
            view->setFixedSize(420, 220);
            return view;
        };
        QWidget window;
        auto* layout = new QHBoxLayout(&window);
        InstructionView* prepared = make(&window);
        InstructionView* direct = make(&window);
        layout->addWidget(prepared);
        layout->addWidget(direct);

        bool beneath = true;
        // The backdrop matches the contents rectangle in device pixels, except in case 5.
        const QSize backdropSize = change == 5 ? QSize(100, 100) : prepared->contentsRect().size() * prepared->devicePixelRatioF();
        // Painted on a thread of its own, as the window's frame thread does.
        std::jthread painter([paint = prepared->preparePicture([&beneath] { return beneath; }), backdropSize,
                              background] {
            QImage backdrop(backdropSize, QImage::Format_RGB32);
            backdrop.fill(background);
            paint(backdrop);
        });
        // The same change goes to both views, so the directly painted view serves as the
        // reference.
        for (InstructionView* view : {prepared, direct}) {
            switch (change) {
            case 1: view->setHtml(u"<p>另一段说明</p>"_s); break;
            case 2: view->setFont(QFont(u"宋体"_s, 14)); break;
            case 3: view->setFixedSize(380, 220); break;
            default: break;
            }
        }
        beneath = change != 4;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(prepared->layoutCount() > 0 || prepared->paintedPrepared());
        QCOMPARE(prepared->paintedPrepared(), copied);
        // Exactly one path must be taken: a copied picture means no layout of the view's own, and
        // otherwise one layout.
        QCOMPARE(prepared->layoutCount(), copied ? 0 : 1);
        // Both grabs must match pixel for pixel.
        QCOMPARE(prepared->grab().toImage(), direct->grab().toImage());
    }

    void aPictureNeverPaintedLeavesTheViewToPaintItself()
    {
        InstructionView prepared;
        InstructionView direct;
        for (InstructionView* view : {&prepared, &direct}) {
            view->setHtml(Text);
            view->resize(300, 200);
        }
        // The returned job is discarded without running, so the view lays out once and paints
        // itself.
        prepared.preparePicture([] { return true; }); // the job is dropped unrun
        QCOMPARE(prepared.grab().toImage(), direct.grab().toImage());
        QVERIFY(!prepared.paintedPrepared());
        QCOMPARE(prepared.layoutCount(), 1);
    }

    void aProbeTellsGreyTextFromSubpixelColours()
    {
        // CTest runs this test also on a screen configured for sub-pixel text.
        const bool subpixel = qEnvironmentVariableIsSet("XINGCE_SUBPIXEL_TEXT");
        QCOMPARE(InstructionView::screenTextIsGrey(QFont(u"宋体"_s, 12)), !subpixel);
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
            // The ink box must start inside the left and top margins, end before the right margin,
            // and reach within 40 pixels of it.
            QVERIFY2(box.left() >= 24 && box.top() >= 16 && box.right() < width - 24,
                     qPrintable(u"ink at %1,%2 to %3,%4"_s.arg(box.left()).arg(box.top()).arg(box.right()).arg(box.bottom())));
            // Lines run close to the right margin: wrapped to the view's width.
            QVERIFY(box.right() > width - 24 - 40);
        }
        // A narrower view wraps into more lines, so its ink ends lower.
        QVERIFY(narrow.bottom() > wide.bottom());
        QCOMPARE(view.toPlainText().left(4), u"使用说明"_s);
    }
};

QTEST_MAIN(TestInstructionView)
#include "tst_instructionview.moc"
