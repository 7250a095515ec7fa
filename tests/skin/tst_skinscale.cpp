// The layers at the screen's scale (CTest runs this at 1, 1.25, 1.5 and 2):
// sized in device pixels, the nine parts meeting without seams, pictures
// drawn from their doubled variants, and redraws that match a composition.
#include "SkinTesting.h"

#include <QGuiApplication>
#include <QThread>
#include <QTest>
#include <QtMath>

#include <future>

using namespace skintest;

class TestSkinScale : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        substituteFonts();
        // The log line records the ratio of this run, so a failure can be matched to the scale it
        // happened at.
        qInfo("device pixel ratio %g", qApp->devicePixelRatio());
    }

    void layersHaveTheScreensDevicePixels()
    {
        TSkinForm form;
        form.resize(889, 661);
        const qreal ratio = form.devicePixelRatioF();
        for (const QImage& layer : {form.BackgroundImage(), form.CompositeImage()}) {
            QCOMPARE(layer.devicePixelRatio(), ratio);
            // Each layer is rounded up to whole device pixels. At 1.25 that is 889 × 1.25 =
            // 1111.25, so 1112, and 661 × 1.25 = 826.25, so 827; at 1.5 it is 1334 by 992.
            QCOMPARE(layer.size(), QSize(qCeil(889 * ratio), qCeil(661 * ratio)));
        }
    }

    void nineGridHasNoSeams()
    {
        // Below the title band the picture is a smooth gradient, so any two
        // neighbouring device pixels are nearly alike; where two parts of the
        // stretch failed to meet, the fill colour would show through.
        TSkinForm form;
        form.resize(889, 661);
        setMainBackground(form);
        const QImage layer = form.BackgroundImage();
        const qreal ratio = layer.devicePixelRatio();
        // The region leaves out 4 logical pixels of border on the left and right, the 110-pixel
        // title band on top and 6 pixels at the bottom (116 − 110), each rounded up in device
        // pixels. At 1.5 that gives left 6 and top 165.
        const QRect inside(qCeil(4 * ratio), qCeil(110 * ratio), layer.width() - qCeil(8 * ratio),
                           layer.height() - qCeil(116 * ratio));
        int worst = 0;
        QPoint where;
        // The loops stop one short of right() and bottom(), so the neighbour to the right or below
        // is still inside the region.
        for (int y = inside.top(); y < inside.bottom(); ++y) {
            for (int x = inside.left(); x < inside.right(); ++x) {
                const QColor here = layer.pixel(x, y);
                for (QPoint next : {QPoint(x + 1, y), QPoint(x, y + 1)}) {
                    const int d = colourDistance(here, QColor(layer.pixel(next)));
                    // Keeps the largest step and the place where it happened, so that the failure
                    // message can say where the seam is.
                    if (d > worst) {
                        worst = d;
                        where = next;
                    }
                }
            }
        }
        // The largest colour step between two neighbouring pixels must stay at 12 or less.
        QVERIFY2(worst <= 12, qPrintable(u"step of %1 at %2,%3"_s.arg(worst).arg(where.x()).arg(where.y())));
    }

    void modulePicturesUseTheirDoubledVariant()
    {
        TSkinForm form;
        form.resize(889, 661);
        addModules(form);
        const QImage layer = form.CompositeImage();
        const qreal ratio = layer.devicePixelRatio();
        // At fractional ratios the picture is resampled, so an exact comparison of pixels only
        // works at scales 1 and 2.
        if (!qFuzzyCompare(ratio, 1.0) && !qFuzzyCompare(ratio, 2.0))
            QSKIP("Pictures are copied pixel for pixel only at whole scales");
        const SkinPicture picture = TSkinForm::LoadSkinPicture(u"Module_Home_png"_s, u"Skin"_s);
        // At ratio 2 the "@2x" resource is loaded by name and must be 96 by 96; at ratio 1 the
        // picture itself, 48 by 48, is the source.
        const QImage source = ratio > 1 ? TSkinForm::LoadSkinPicture(u"Module_Home_png@2x"_s, u"Skin"_s).image()
                                        : picture.image();
        QCOMPARE(source.size(), QSize(48, 48) * int(ratio));
        // Browse's picture sits at (19, 28).
        const QPoint origin(int(19 * ratio), int(28 * ratio));
        int opaque = 0;
        for (int y = 0; y < source.height(); ++y) {
            for (int x = 0; x < source.width(); ++x) {
                // Only fully opaque pixels are compared, because partly transparent ones are
                // blended with the background below them.
                if (qAlpha(source.pixel(x, y)) != 255)
                    continue;
                ++opaque;
                QCOMPARE(layer.pixel(origin + QPoint(x, y)), source.pixel(x, y));
            }
        }
        // Requiring more than 400 compared pixels keeps the test from passing on a picture that is
        // almost empty.
        QVERIFY(opaque > 400);
    }

    void redrawsMatchAFullComposition()
    {
        // At fractional scales a button's device rectangle takes in part of a
        // pixel of its neighbour; the redraw must leave that neighbour whole.
        auto build = [](TSkinForm& form) {
            form.resize(889, 661);
            setMainBackground(form);
            addModules(form);
        };
        auto change = [](TSkinForm& form) {
            // The hot state moves from control to control, so each step redraws the control it
            // leaves and the one it reaches. A press and a module selection are mixed in to
            // overlap more partial redraws.
            form.SetHotControl(1);
            form.SetHotControl(2);
            form.SetPressedControl(3);
            form.SetHotControl(0);
            form.SelectModule(101);
            form.SetHotControl(6);
        };
        const auto [stepwise, atOnce] = stepwiseAndAtOnce(build, change);
        QVERIFY(!atOnce.isNull());
        // The form changed step by step must give exactly the image of the one built in its final
        // state.
        QCOMPARE(stepwise, atOnce);
    }

    void preparedLayersAreThePaintedOnes()
    {
        auto build = [](TSkinForm& form) {
            form.resize(889, 661);
            setMainBackground(form);
            addModules(form);
            form.SelectModule(101);
            // The title with Chinese text makes both paths draw the same text in the caption.
            form.setWindowTitle(u"行测 window"_s);
        };
        TSkinForm prepared;
        build(prepared);
        // PrepareSurfaces builds the layers ahead of time; the next CompositeImage takes them,
        // which the count of 1 confirms.
        prepared.PrepareSurfaces();
        const QImage composite = prepared.CompositeImage();
        QCOMPARE(prepared.PreparedSurfacesTaken(), 1);

        TSkinForm painted;
        build(painted);
        QVERIFY(!composite.isNull());
        QCOMPARE(composite, painted.CompositeImage());
        QCOMPARE(prepared.BackgroundImage(), painted.BackgroundImage());
        // The buttons redraw on the prepared layers as on painted ones.
        prepared.SetHotControl(5);
        // Partial redraws on the taken layers must give the same pixels as on layers built by
        // painting.
        painted.SetHotControl(5);
        QCOMPARE(prepared.CompositeImage(), painted.CompositeImage());
    }

    void paintingHandsTheLayersOverAndRunsWhatIsPaintedOverThem()
    {
        TSkinForm form;
        form.resize(600, 400);
        setMainBackground(form);
        addModules(form);
        const SkinLook look = form.PresentLook();
        // The promises live outside the inner block because the jobs capture them by reference and
        // may still run until that block ends.
        std::promise<QImage> seen;
        std::future<QImage> seenByJob = seen.get_future();
        std::promise<QThread*> lateRan;
        std::future<QThread*> lateThread = lateRan.get_future();
        SkinLayers layers;
        {
            SkinPainting painting(look);
            painting.thenWith([&seen](const SkinLayers& painted) { seen.set_value(painted.background); });
            // take() hands over the layers; the first job received the same background, which the
            // comparison of the future with the taken layers shows.
            layers = painting.take();
            QCOMPARE(seenByJob.get(), layers.background); // the same layers, painted once
            // A job added after take() still runs, on a thread other than the test thread.
            painting.thenWith([&lateRan](const SkinLayers&) { lateRan.set_value(QThread::currentThread()); });
        } // waits for the jobs
        QVERIFY(lateThread.get() != QThread::currentThread());
        // Painting the same look in one direct call must give the same layers as the painting that
        // ran in parts.
        const SkinLayers painted = paintSkinLayers(look);
        QVERIFY(!layers.composite.isNull());
        QCOMPARE(layers.composite, painted.composite);
        QCOMPARE(layers.background, painted.background);
    }

    void aChangeAfterPreparingIsShown_data()
    {
        // The column is an index into the switch in the test below; each row makes one kind of
        // change after preparing.
        QTest::addColumn<int>("change");
        QTest::newRow("caption") << 0;
        QTest::newRow("module selected") << 1;
        QTest::newRow("pointer over a button") << 2;
        QTest::newRow("window text") << 3;
        QTest::newRow("size") << 4;
        QTest::newRow("background") << 5;
        QTest::newRow("button added") << 6;
    }

    void aChangeAfterPreparingIsShown()
    {
        QFETCH(int, change);
        auto build = [](TSkinForm& form) {
            form.resize(600, 400);
            setMainBackground(form);
            addModules(form);
        };
        auto apply = [change](TSkinForm& form) {
            switch (change) {
            case 0: form.SetControlCaption(5, u"做题"_s); break;
            case 1: form.SelectModule(103); break;
            case 2: form.SetHotControl(4); break;
            case 3: form.setWindowTitle(u"标题"_s); break;
            case 4: form.resize(640, 420); break;
            case 5: form.SetBackground(u"Module_Home_png"_s, u"Skin"_s, 10, 10, 28, 28); break;
            case 6: form.AddModuleButton(105, u"新"_s, u"Module_tools_png"_s, u"Skin"_s); break;
            }
        };
        TSkinForm prepared;
        build(prepared);
        prepared.PrepareSurfaces();
        apply(prepared);
        const QImage shown = prepared.CompositeImage();
        // Any change after preparing makes the form drop the prepared layers, so the count of
        // taken ones stays 0.
        QCOMPARE(prepared.PreparedSurfacesTaken(), 0);

        TSkinForm painted;
        build(painted);
        apply(painted);
        // Shown image equals that of a form never prepared but given the same change, and differs
        // from an unchanged form, so the change is really visible.
        QCOMPARE(shown, painted.CompositeImage());

        TSkinForm unchanged;
        build(unchanged);
        QVERIFY(shown != unchanged.CompositeImage());
    }

    void borderLinesAreWholeDevicePixels()
    {
        TSkinForm form;
        form.resize(400, 300);
        const QImage layer = form.BackgroundImage();
        const qreal ratio = layer.devicePixelRatio();
        // The top line covers the first device rows of one logical pixel, the
        // same colour all through.
        const QColor outer = blend(FillColour, QColor(0, 0, 0), 150);
        // Rows checked: floor(ratio), at least one. That gives 1 row at 1, 1.25 and 1.5 and 2 rows
        // at 2, the rows that lie wholly within the first logical pixel.
        const int rows = qMax(1, qFloor(ratio));
        for (int y = 0; y < rows; ++y)
            SKIN_COMPARE_COLOUR(QColor(layer.pixel(layer.width() / 2, y)), outer, 1);
    }
};

QTEST_MAIN(TestSkinScale)
#include "tst_skinscale.moc"
