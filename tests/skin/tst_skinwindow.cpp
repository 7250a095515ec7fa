// The window as a whole: no system frame, maximise to the work area and back,
// minimise, close through the form, and when the layers are built.
#include "SkinTesting.h"

#include <QCoreApplication>
#include <QScreen>
#include <QTest>

using namespace skintest;

namespace {

const QColor White(255, 255, 255);

// Presses and releases the left button at the centre of a control, then delivers the events the
// form posted in reply, so the click has had its effect when the call returns.
void clickButton(TSkinForm& form, int index)
{
    const QPoint at = centreOf(form.Control(index));
    QTest::mousePress(&form, Qt::LeftButton, {}, at);
    QTest::mouseRelease(&form, Qt::LeftButton, {}, at);
    QCoreApplication::sendPostedEvents(&form);
}

} // namespace

class TestSkinWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { substituteFonts(); }

    void framelessTopLevelWindow()
    {
        TSkinForm form;
        QVERIFY(form.isWindow());
        // Besides having no frame, the form paints all of itself opaquely and tracks the mouse
        // without a button held.
        QVERIFY(form.windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(form.testAttribute(Qt::WA_OpaquePaintEvent));
        QVERIFY(form.hasMouseTracking());
        // A parent does not make it a child control.
        QWidget owner;
        TSkinForm owned(&owner);
        // Even with a parent widget, the form is still a window of its own.
        QVERIFY(owned.isWindow());
    }

    void maximiseToTheWorkAreaAndRestore()
    {
        RecordingForm form;
        form.resize(600, 400);
        form.move(40, 30);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QRect normal = form.geometry();
        // Building the layers at normal size first means the next build after maximising is a new
        // one, checked through SurfaceMaximized.
        form.CompositeImage();
        QVERIFY(!form.SurfaceMaximized());

        // Control 2 is the maximise button. The QTRY checks wait for the window system, which
        // applies the change later.
        clickButton(form, 2);
        QTRY_VERIFY(form.isMaximized());
        QTRY_COMPARE(form.geometry(), form.screen()->availableGeometry());
        QCOMPARE(form.MaximizedGeometry(), form.screen()->availableGeometry());
        const QImage layer = form.CompositeImage();
        QVERIFY(form.SurfaceMaximized());
        QCOMPARE(form.SurfaceSize(), form.size());
        // Plain rectangle: shape and border.
        QCOMPARE(form.mask(), QRegion(form.rect()));
        const int r = form.width() - 1;
        const int b = form.height() - 1;
        const QColor outer = blend(FillColour, QColor(0, 0, 0), 150);
        const QColor inner = blend(FillColour, White, 150);
        // The corners and the middle of the left edge take the outer colour, the pixel one step
        // inside takes the inner colour, and from (2, 2) on the fill begins.
        SKIN_COMPARE_COLOUR(pixelAt(layer, 0, 0), outer, 1);
        SKIN_COMPARE_COLOUR(pixelAt(layer, r, b), outer, 1);
        SKIN_COMPARE_COLOUR(pixelAt(layer, 1, 1), inner, 1);
        SKIN_COMPARE_COLOUR(pixelAt(layer, r - 1, b - 1), inner, 1);
        SKIN_COMPARE_COLOUR(pixelAt(layer, 0, b / 2), outer, 1);
        QCOMPARE(pixelAt(layer, 2, 2), FillColour);

        // The same button now restores.
        clickButton(form, 2);
        QTRY_VERIFY(!form.isMaximized());
        // Clicking once more restores the exact geometry from before.
        QTRY_COMPARE(form.geometry(), normal);
        form.CompositeImage();
        QVERIFY(!form.SurfaceMaximized());
        // Restored, the corner pixel lies outside the window's shape again.
        QVERIFY(!form.mask().contains(QPoint(0, 0)));
    }

    void maximiseButtonShowsTheRestoreGlyphWhileMaximised()
    {
        TSkinForm form;
        form.resize(600, 400);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Reads a pixel of the composite image at an offset from the maximise button's top-left
        // corner; the layers are rebuilt on each call if they were dropped.
        auto glyphPixel = [&form](int dx, int dy) {
            const TSkinControl& maximise = form.Control(2);
            return pixelAt(form.CompositeImage(), maximise.Left + dx, maximise.Top + dy);
        };
        form.CompositeImage();
        // Maximise: a box 11 wide from Left + 8, rows 7..14 of the button's top 2.
        QCOMPARE(glyphPixel(18, 12), White);  // right side of the box
        QVERIFY(glyphPixel(19, 6) != White);

        // The window is maximised directly rather than through its button, and the glyph still
        // follows the window's state.
        form.showMaximized();
        QTRY_VERIFY(form.isMaximized());
        form.CompositeImage();
        QVERIFY(form.SurfaceMaximized());
        // Restore: the window behind shows its right edge one column further.
        QCOMPARE(glyphPixel(19, 6), White);
        QVERIFY(glyphPixel(18, 12) != White);
    }

    void minimise()
    {
        TSkinForm form;
        form.resize(600, 400);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.CompositeImage();
        // Control 1 is the minimise button.
        clickButton(form, 1);
        QTRY_VERIFY(form.isMinimized());
    }

    void closeAsksTheForm()
    {
        RecordingForm form;
        form.resize(600, 400);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.CompositeImage();

        // Control 3 asks the form to close each time it is clicked; with acceptClose false the
        // window stays, and with it true the window hides.
        form.acceptClose = false;
        clickButton(form, 3);
        QCOMPARE(form.closeRequests, 1);
        QVERIFY(form.isVisible());

        form.acceptClose = true;
        clickButton(form, 3);
        QCOMPARE(form.closeRequests, 2);
        QVERIFY(!form.isVisible());
    }

    void layersWaitForThePaint()
    {
        TSkinForm form;
        form.resize(600, 400);
        // Setting a background on a hidden form builds no layers.
        setMainBackground(form);  // hidden: nothing is built
        QVERIFY(!form.HasSurfaces());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The layers appear with the first paint after the window is exposed, at its logical size.
        QTRY_VERIFY(form.HasSurfaces());
        QCOMPARE(form.SurfaceSize(), QSize(600, 400));

        // A resize drops them; the next paint builds them at the new size.
        form.resize(700, 450);
        // A resize drops the layers at once, before any paint.
        QVERIFY(!form.HasSurfaces());
        QTRY_VERIFY(form.HasSurfaces());
        QCOMPARE(form.SurfaceSize(), QSize(700, 450));
    }

    void backgroundSetWhileHiddenShowsAtTheNextPaint()
    {
        TSkinForm form;
        form.resize(600, 400);
        // Asking for a layer builds it even while the form is hidden. The copy keeps the old
        // pixels apart from the layer that is about to be dropped.
        const QImage plain = form.BackgroundImage().copy();
        QVERIFY(form.HasSurfaces());
        setMainBackground(form);
        QVERIFY(!form.HasSurfaces());
        // Asking again rebuilds the layers at once with the new picture.
        QVERIFY(form.BackgroundImage() != plain);
        QVERIFY(form.HasBackImage());
    }

    void backgroundSetWhileShowingRepaintsAtOnce()
    {
        TSkinForm form;
        form.resize(600, 400);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTRY_VERIFY(form.HasSurfaces());
        const QImage plain = form.CompositeImage().copy();
        setMainBackground(form);
        // While the window is showing, the layers are kept and rebuilt at once rather than
        // dropped.
        QVERIFY(form.HasSurfaces());
        QVERIFY(form.CompositeImage() != plain);
    }
};

QTEST_MAIN(TestSkinWindow)
#include "tst_skinwindow.moc"
