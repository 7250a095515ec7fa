// The frame's drawing, checked on its layers pixel by pixel where the drawing
// is exactly defined: fill, nine-part stretch, border, system buttons,
// module buttons and caption. One device pixel per logical pixel.
#include "SkinTesting.h"

#include <QGuiApplication>
#include <QTest>

using namespace skintest;

namespace {

// White and Black are opaque. The tests blend them over FillColour at given alphas to build the
// expected border and frame colours.
const QColor White(255, 255, 255);
const QColor Black(0, 0, 0);

// 400 x 300 without picture: close 359..397, maximise 329..358,
// minimise 299..328, menu 269..298, all from row 2, 19 high.
constexpr int SmallWidth = 400;
constexpr int SmallHeight = 300;

// A vertical gradient of the frame, sampled at the centre of row y,
// interpolated component by component, painted `times` times onto `under`.
QColor gradientOver(QColor under, QColor top, QColor bottom, int y, int rectTop, int rectHeight,
                    int times)
{
    // t samples the middle of row y. With rectTop 2 and rectHeight 19, row 3 gives (3.5 - 2) / 19
    // ≈ 0.079 and row 19 gives 0.921.
    const double t = (y + 0.5 - rectTop) / rectHeight;
    auto lerp = [t](int a, int b) { return a + (b - a) * t; };
    // The alpha is kept as a double and not rounded, while each colour component is rounded to an
    // integer.
    const double alpha = lerp(top.alpha(), bottom.alpha());
    const QColor colour(int(std::lround(lerp(top.red(), bottom.red()))),
                        int(std::lround(lerp(top.green(), bottom.green()))),
                        int(std::lround(lerp(top.blue(), bottom.blue()))));
    QColor result = under;
    // Each pass blends the same colour once more. times = 2 models the band where the gradient
    // lies twice.
    for (int i = 0; i < times; ++i)
        result = blend(result, colour, alpha);
    return result;
}

// Pixels of `region` that differ from the picture, leaving out the 6 x 6
// corners of the window where the rounded border's arcs lie.
int countDifferences(const QImage& layer, const QImage& picture, const QRect& region, QPoint offset)
{
    // Corners are judged by the layer's size, not the region's. For a 400 x 300 layer, x 0..5 or
    // 394..399 together with y 0..5 or 294..299 are skipped.
    auto inCorner = [&layer](int x, int y) {
        return (x < 6 || x >= layer.width() - 6) && (y < 6 || y >= layer.height() - 6);
    };
    int differences = 0;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) {
            if (inCorner(x, y))
                continue;
            // Whole QRgb values, alpha included, must match exactly.
            if (layer.pixel(x, y) != picture.pixel(x + offset.x(), y + offset.y()))
                ++differences;
        }
    }
    return differences;
}

QImage backgroundPicture()
{
    // This is the 500 x 336 picture that the layer's unscaled parts are compared with.
    return TSkinForm::LoadSkinPicture(u"BkImage1_jpg"_s, u"Skin"_s).image();
}

} // namespace

class TestSkinPaint : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        substituteFonts();
        // Expected coordinates address the layer image in logical pixels, and any other ratio
        // would scale them.
        if (!qFuzzyCompare(qApp->devicePixelRatio(), 1.0))
            QSKIP("These pixel checks assume one device pixel per logical pixel");
    }

    void fillColourWhereNoPictureFalls_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QRect>("center");
        QTest::addColumn<QPoint>("point");
        // With no picture the whole layer is fill, checked here at the centre.
        QTest::newRow("no picture") << QSize(400, 300) << QString() << QRect() << QPoint(200, 150);
        // (2, 20) lies just inside the two-pixel border ring on the left.
        QTest::newRow("no picture, inside the border") << QSize(400, 300) << QString() << QRect()
                                                       << QPoint(2, 20);
        // The 500 x 336 picture is smaller than 800 x 600, so it would be stretched around its
        // centre. An empty centre draws no picture at all, and (10, 10), where the top-left corner
        // would lie, shows fill.
        QTest::newRow("smaller picture, empty centre")
            << QSize(800, 600) << u"BkImage1_jpg"_s << QRect(0, 0, 0, 0) << QPoint(10, 10);
        // A centre of zero height gives the fill in the same way.
        QTest::newRow("smaller picture, centre without height")
            << QSize(800, 600) << u"BkImage1_jpg"_s << QRect(255, 150, 60, 0) << QPoint(400, 300);
        // A picture that cannot be loaded leaves the fill.
        QTest::newRow("missing picture")
            << QSize(800, 600) << u"NoSuchPicture"_s << QRect(255, 150, 60, 60) << QPoint(10, 10);
    }

    void fillColourWhereNoPictureFalls()
    {
        QFETCH(QSize, size);
        QFETCH(QString, picture);
        QFETCH(QRect, center);
        QFETCH(QPoint, point);
        TSkinForm form;
        form.resize(size);
        // Rows with an empty picture name never call SetBackground.
        if (!picture.isEmpty()) {
            form.SetBackground(picture, u"Skin"_s, center.x(), center.y(), center.width(),
                               center.height());
        }
        QCOMPARE(pixelAt(form.BackgroundImage(), point.x(), point.y()), FillColour);
    }

    void nineGridKeepsTheCornersUnscaled_data()
    {
        // 800 x 600 from the 500 x 336 picture with centre (255, 150, 60, 60):
        // the left 255 and right 185 columns, the top 150 and bottom 126 rows
        // keep their size. The two-pixel border ring is left out.
        QTest::addColumn<QRect>("region");
        QTest::addColumn<QPoint>("offset");  // picture point = window point + offset
        // Each region is a kept corner without the ring. The left 255 columns become x 2..254 (253
        // columns), and the top 150 rows become y 2..149 (148 rows).
        QTest::newRow("top left") << QRect(2, 2, 253, 148) << QPoint(0, 0);
        // The right 185 columns start at 800 - 185 = 615 and come from picture column 315, hence
        // the offset 500 - 800 = -300. The width is 185 - 2 = 183.
        QTest::newRow("top right") << QRect(615, 2, 183, 148) << QPoint(-300, 0);
        // The bottom 126 rows start at 600 - 126 = 474, with the offset 336 - 600 = -264. The
        // height is 126 - 2 = 124.
        QTest::newRow("bottom left") << QRect(2, 474, 253, 124) << QPoint(0, -264);
        QTest::newRow("bottom right") << QRect(615, 474, 183, 124) << QPoint(-300, -264);
    }

    void nineGridKeepsTheCornersUnscaled()
    {
        QFETCH(QRect, region);
        QFETCH(QPoint, offset);
        TSkinForm form;
        form.resize(800, 600);
        setMainBackground(form);
        // Without this check, a picture that failed to load would show up only as a count of
        // differences.
        QVERIFY(form.HasBackImage());
        QCOMPARE(countDifferences(form.BackgroundImage(), backgroundPicture(), region, offset), 0);
    }

    void nineGridStretchesTheEdges()
    {
        TSkinForm form;
        form.resize(800, 600);
        setMainBackground(form);
        const QImage layer = form.BackgroundImage();
        // Window column 400 is the middle of the stretched centre and maps back to picture column
        // 255 + 60 / 2 = 285. Window row 300 likewise maps to picture row 150 + 30 = 180. The
        // tolerance of 3 allows for the smoothing of the stretch.
        const QImage picture = backgroundPicture();
        // Top edge: picture rows stretched across, so a row keeps its colour
        // in the middle of the stretch (the band there is a plain gradient).
        for (int y : {30, 80, 140})
            SKIN_COMPARE_COLOUR(QColor(layer.pixel(400, y)), QColor(picture.pixel(285, y)), 3);
        // Left edge: picture columns stretched down.
        SKIN_COMPARE_COLOUR(QColor(layer.pixel(100, 300)), QColor(picture.pixel(100, 180)), 3);
    }

    void largePictureShowsItsTopRightPartUnscaled_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("smaller both ways") << QSize(300, 200);
        QTest::newRow("as large as the picture") << QSize(500, 336);
        QTest::newRow("as wide, lower") << QSize(500, 120);
    }

    void largePictureShowsItsTopRightPartUnscaled()
    {
        QFETCH(QSize, size);
        TSkinForm form;
        form.resize(size);
        setMainBackground(form);
        // The two-pixel border ring is left out of the comparison.
        const QRect inside(2, 2, size.width() - 4, size.height() - 4);
        // The offset 500 - width aligns the picture to the right edge. For 300 x 200, window
        // column 2 is compared with picture column 202, and rows match one to one from the top. At
        // width 500 the offset is 0.
        QCOMPARE(countDifferences(form.BackgroundImage(), backgroundPicture(), inside,
                                  QPoint(500 - size.width(), 0)),
                 0);
    }

    void roundedBorder_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<QString>("expect");
        // Outer is black at alpha 150 over the fill, and inner is white at alpha 150. Each is one
        // pixel wide, on rows or columns 0 and 1 from every edge.
        QTest::newRow("top, outer line") << QPoint(200, 0) << u"outer"_s;
        QTest::newRow("top, inner line") << QPoint(200, 1) << u"inner"_s;
        QTest::newRow("left, outer line") << QPoint(0, 150) << u"outer"_s;
        QTest::newRow("left, inner line") << QPoint(1, 150) << u"inner"_s;
        QTest::newRow("right, outer line") << QPoint(399, 150) << u"outer"_s;
        QTest::newRow("right, inner line") << QPoint(398, 150) << u"inner"_s;
        QTest::newRow("bottom, outer line") << QPoint(200, 299) << u"outer"_s;
        QTest::newRow("bottom, inner line") << QPoint(200, 298) << u"inner"_s;
        // Along the top the arc has ended by x = 4. In the corner pattern below ("..OOOO") that
        // column is already outer line.
        QTest::newRow("top, where the arc ends") << QPoint(4, 0) << u"outer"_s;
        QTest::newRow("left, where the arc ends") << QPoint(0, 4) << u"outer"_s;
        QTest::newRow("inside the lines") << QPoint(2, 150) << u"fill"_s;
        // (0, 0) lies outside the arc, where no line is drawn.
        QTest::newRow("top left corner, outside the arc") << QPoint(0, 0) << u"fill"_s;
        QTest::newRow("bottom right corner, outside the arc") << QPoint(399, 299) << u"fill"_s;
    }

    void roundedBorder()
    {
        QFETCH(QPoint, point);
        QFETCH(QString, expect);
        TSkinForm form;
        form.resize(SmallWidth, SmallHeight);
        const QColor expected = expect == u"outer"_s ? blend(FillColour, Black, 150)
            : expect == u"inner"_s                   ? blend(FillColour, White, 150)
                                                     : FillColour;
        // A tolerance of 1 allows for rounding in the blend.
        SKIN_COMPARE_COLOUR(pixelAt(form.BackgroundImage(), point.x(), point.y()), expected, 1);
    }

    // The four corners of the rounded border are mirror images: O outer
    // line, I inner line, . fill, seen from the corner inwards.
    void roundedBorderCornersAreAlike_data()
    {
        QTest::addColumn<bool>("right");
        QTest::addColumn<bool>("bottom");
        QTest::newRow("top left") << false << false;
        QTest::newRow("top right") << true << false;
        QTest::newRow("bottom left") << false << true;
        QTest::newRow("bottom right") << true << true;
    }
    void roundedBorderCornersAreAlike()
    {
        QFETCH(bool, right);
        QFETCH(bool, bottom);
        // Row j and column i count from the corner. Row 0 is fill at 0..1 and outer line at 2..5,
        // and row 2 "O.I..." has a fill pixel between the two lines.
        static const char* const corner[] = {"..OOOO", ".O.III", "O.I...", "OI....", "OI....", "OI...."};
        TSkinForm form;
        form.resize(SmallWidth, SmallHeight);
        const QImage layer = form.BackgroundImage();
        for (int j = 0; j < 6; ++j) {
            for (int i = 0; i < 6; ++i) {
                // For the right corners i counts back from column 399, and for the bottom ones j
                // counts back from row 299, so one pattern serves all four corners.
                const int x = right ? SmallWidth - 1 - i : i;
                const int y = bottom ? SmallHeight - 1 - j : j;
                const char expect = corner[j][i];
                const QColor expected = expect == 'O' ? blend(FillColour, Black, 150)
                    : expect == 'I'                   ? blend(FillColour, White, 150)
                                                      : FillColour;
                const QColor actual = pixelAt(layer, x, y);
                QVERIFY2(colourDistance(actual, expected) <= 1,
                         qPrintable(u"(%1,%2) is %3, expected %4"_s.arg(x).arg(y).arg(actual.name(),
                                                                                 QString(QLatin1Char(expect)))));
            }
        }
    }

    void roundedWindowShape()
    {
        TSkinForm form;
        form.resize(SmallWidth, SmallHeight);
        // The mask is read only after a composition has run.
        form.CompositeImage();
        const QRegion shape = form.mask();
        const int r = SmallWidth - 1;
        const int b = SmallHeight - 1;
        // Three pixels are cut at each corner: the corner itself and its two neighbours along the
        // edges. These are the places the corner pattern marks as fill outside the arc.
        for (QPoint cut : {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(r, 0), QPoint(r - 1, 0),
                           QPoint(r, 1), QPoint(0, b), QPoint(1, b), QPoint(0, b - 1), QPoint(r, b),
                           QPoint(r - 1, b), QPoint(r, b - 1)})
            QVERIFY2(!shape.contains(cut), qPrintable(u"%1,%2"_s.arg(cut.x()).arg(cut.y())));
        // The diagonal neighbour and the pixels two along each edge stay in the shape, as does the
        // middle (200, 150).
        for (QPoint kept : {QPoint(1, 1), QPoint(2, 0), QPoint(0, 2), QPoint(r - 1, 1), QPoint(r - 2, 0),
                            QPoint(1, b - 1), QPoint(r - 1, b - 1), QPoint(200, 150)})
            QVERIFY2(shape.contains(kept), qPrintable(u"%1,%2"_s.arg(kept.x()).arg(kept.y())));
    }

    void systemButtonBackground_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("hot");
        QTest::addColumn<bool>("pressed");
        QTest::addColumn<QColor>("top");     // gradient, first colour
        QTest::addColumn<QColor>("bottom");  // and second
        // Hot buttons get a white gradient fading from alpha 60, and pressed ones a black gradient
        // fading from alpha 90.
        const QColor lightTop(255, 255, 255, 60), lightBottom(255, 255, 255, 0);
        const QColor darkTop(0, 0, 0, 90), darkBottom(0, 0, 0, 0);
        QTest::newRow("minimise, hot") << 1 << true << false << lightTop << lightBottom;
        QTest::newRow("menu, hot") << 0 << true << false << lightTop << lightBottom;
        QTest::newRow("maximise, pressed") << 2 << false << true << darkTop << darkBottom;
        // When a button is both hot and pressed, it takes the pressed colours.
        QTest::newRow("pressed wins over hot") << 1 << true << true << darkTop << darkBottom;
        // Close uses its own red colours, which fade to transparent.
        QTest::newRow("close, hot")
            << 3 << true << false << QColor(255, 0, 0, 180) << QColor(0, 0, 0, 0);
        QTest::newRow("close, pressed")
            << 3 << false << true << QColor(128, 0, 0, 180) << QColor(0, 0, 0, 0);
    }

    void systemButtonBackground()
    {
        QFETCH(int, index);
        QFETCH(bool, hot);
        QFETCH(bool, pressed);
        QFETCH(QColor, top);
        QFETCH(QColor, bottom);
        TSkinForm form;
        form.resize(SmallWidth, SmallHeight);
        form.CompositeImage();
        if (hot)
            form.SetHotControl(index);
        if (pressed)
            form.SetPressedControl(index);
        const QImage layer = form.CompositeImage();
        const TSkinControl& b = form.Control(index);
        const bool isClose = b.Id == CloseButtonId;
        // Double strength from Left + 1 to the band's last column, single at both
        // sides. (Close's top right pixel belongs to the window's rounded corner.)
        const int lastDouble = b.Left + (isClose ? b.Width - 2 : b.Width - 4);
        // Rows 3, 10 and 19 lie inside the buttons' rows 2..20. For minimise at Left 299 with
        // Width 30, lastDouble = 299 + 26 = 325 and single columns are 299 and 326. For close at
        // 359 with Width 39, lastDouble = 396 and the single column is 397.
        for (int y : {3, 10, 19}) {
            // For row 10, t = (10.5 - 2) / 19 ≈ 0.447. A hot minimise's white then has alpha 60 +
            // (0 - 60) × 0.447 ≈ 33, laid on twice.
            const QColor twice = gradientOver(FillColour, top, bottom, y, b.Top, b.Height, 2);
            const QColor once = gradientOver(FillColour, top, bottom, y, b.Top, b.Height, 1);
            SKIN_COMPARE_COLOUR(pixelAt(layer, b.Left + 2, y), twice, 3);
            SKIN_COMPARE_COLOUR(pixelAt(layer, lastDouble, y), twice, 3);
            SKIN_COMPARE_COLOUR(pixelAt(layer, b.Left, y), once, 3);
            SKIN_COMPARE_COLOUR(pixelAt(layer, lastDouble + 1, y), once, 3);
        }
        // The colours fade towards the bottom.
        QVERIFY(colourDistance(pixelAt(layer, b.Left + 2, 3), FillColour)
                > colourDistance(pixelAt(layer, b.Left + 2, 19), FillColour));

        // Without marks the button shows the background there.
        form.SetHotControl(-1);
        // Clearing both marks and composing again must restore the plain layer.
        form.SetPressedControl(-1);
        // Row 2, the button's top row, at Left + 2 is fill again.
        QCOMPARE(pixelAt(form.CompositeImage(), b.Left + 2, 2), FillColour);
    }

    void separatorsAtTheRightOfEveryButtonButClose()
    {
        TSkinForm form;
        form.resize(SmallWidth, SmallHeight);
        const QImage layer = form.CompositeImage();
        for (int index = 0; index < 3; ++index) {
            const TSkinControl& b = form.Control(index);
            const int right = b.Left + b.Width - 1;
            // The rightmost column carries a white line fading from alpha 120. It is sampled on
            // row 2, the first of the 19-row band, where t = 0.5 / 19.
            SKIN_COMPARE_COLOUR(pixelAt(layer, right, 2),
                                gradientOver(FillColour, QColor(255, 255, 255, 120),
                                             QColor(255, 255, 255, 0), 2, 2, 19, 1),
                                3);
            // The column left of it carries a dark line fading from alpha 90.
            SKIN_COMPARE_COLOUR(pixelAt(layer, right - 1, 2),
                                gradientOver(FillColour, QColor(0, 0, 0, 90), QColor(0, 0, 0, 0), 2,
                                             2, 19, 1),
                                3);
        }
        // Close, the last button, has no separator: its two rightmost columns show fill on row 10.
        const TSkinControl& close = form.Control(3);
        QCOMPARE(pixelAt(layer, close.Left + close.Width - 1, 10), FillColour);
        QCOMPARE(pixelAt(layer, close.Left + close.Width - 2, 10), FillColour);
    }

    void glyphs_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<QString>("expect");
        // Close: 11 x 9 box at (372, 6); an X of 3 x 1 bars.
        QTest::newRow("close, top left bar") << QPoint(372, 6) << u"white"_s;
        // The close box covers columns 372..382 and rows 6..14, and the arms of the X start in its
        // corners.
        QTest::newRow("close, top left bar end") << QPoint(374, 6) << u"white"_s;
        QTest::newRow("close, top right bar") << QPoint(382, 6) << u"white"_s;
        QTest::newRow("close, crossing") << QPoint(377, 10) << u"white"_s;
        QTest::newRow("close, bottom left bar") << QPoint(372, 14) << u"white"_s;
        // (377, 6) lies on the box's top row, between the two arms.
        QTest::newRow("close, between the arms") << QPoint(377, 6) << u"not white"_s;
        QTest::newRow("close, outline left") << QPoint(371, 6) << u"dark"_s;
        // Row 3 lies above the glyph and its outline.
        QTest::newRow("close, above") << QPoint(377, 3) << u"background"_s;
        // Minimise: an 11 x 2 bar at (307, 13).
        QTest::newRow("minimise, bar left") << QPoint(307, 13) << u"white"_s;
        // The bar runs over columns 307..317 on rows 13..14, and the outline lies one pixel around
        // it: rows 12 and 15, columns 306 and 318.
        QTest::newRow("minimise, bar right") << QPoint(317, 14) << u"white"_s;
        QTest::newRow("minimise, outline above") << QPoint(312, 12) << u"dark"_s;
        QTest::newRow("minimise, outline below") << QPoint(312, 15) << u"dark"_s;
        QTest::newRow("minimise, outline left") << QPoint(306, 13) << u"dark"_s;
        QTest::newRow("minimise, outline right") << QPoint(318, 14) << u"dark"_s;
        QTest::newRow("minimise, above") << QPoint(312, 9) << u"background"_s;
        // Maximise: a frame at (337, 7), 11 x 8, with a thick top.
        QTest::newRow("maximise, top") << QPoint(337, 8) << u"white"_s;
        // The frame covers columns 337..347 and rows 7..14. The thick top keeps row 8 white as
        // well as row 7.
        QTest::newRow("maximise, bottom right") << QPoint(347, 14) << u"white"_s;
        QTest::newRow("maximise, inside the frame") << QPoint(342, 11) << u"background"_s;
        // Menu: a frame with a triangle pointing down, box at (277, 6).
        QTest::newRow("menu, frame") << QPoint(277, 6) << u"white"_s;
        // The triangle narrows from its base on row 10 to its tip at (282, 12).
        QTest::newRow("menu, triangle tip") << QPoint(282, 12) << u"white"_s;
        QTest::newRow("menu, triangle base") << QPoint(280, 10) << u"white"_s;
        QTest::newRow("menu, beside the tip") << QPoint(280, 12) << u"not white"_s;
    }

    void glyphs()
    {
        QFETCH(QPoint, point);
        QFETCH(QString, expect);
        TSkinForm form;
        form.resize(SmallWidth, SmallHeight);
        const QColor actual = pixelAt(form.CompositeImage(), point.x(), point.y());
        if (expect == u"white"_s) {
            QCOMPARE(actual, White);
        } else if (expect == u"background"_s) {
            QCOMPARE(actual, FillColour);
        } else if (expect == u"not white"_s) {
            // "not white" only requires a distance of more than 60 from white.
            QVERIFY(colourDistance(actual, White) > 60);
        } else {
            // The soft outline darkens the background.
            QVERIFY2(actual.red() < FillColour.red() - 8 && actual.green() < FillColour.green() - 20
                         && actual.blue() < FillColour.blue() - 25,
                     qPrintable(actual.name()));
        }
    }

    void moduleStateFrame_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("pressed");
        QTest::addColumn<bool>("hot");
        QTest::addColumn<int>("outer");  // alpha of the black outer line
        QTest::addColumn<int>("middle"); // alpha of the black middle line
        QTest::addColumn<int>("fill");   // alpha of the white inner fill
        QTest::newRow("no mark") << false << false << false << 0 << 0 << 0;
        // Selection and press share the strong frame, and hover alone is lighter.
        QTest::newRow("selected: strong") << true << false << false << 20 << 60 << 70;
        QTest::newRow("pressed: strong") << false << true << false << 20 << 60 << 70;
        QTest::newRow("hot: light") << false << false << true << 15 << 40 << 50;
        // With hover and selection together, the strong frame is used.
        QTest::newRow("hot and selected: strong") << true << false << true << 20 << 60 << 70;
    }

    void moduleStateFrame()
    {
        QFETCH(bool, selected);
        QFETCH(bool, pressed);
        QFETCH(bool, hot);
        QFETCH(int, outer);
        QFETCH(int, middle);
        QFETCH(int, fill);
        TSkinForm form;
        form.resize(SmallWidth, SmallHeight);
        addModules(form);
        // A first composition runs before any mark is set.
        form.CompositeImage();
        if (selected)
            form.SelectModule(100);
        if (pressed)
            form.SetPressedControl(4);
        if (hot)
            form.SetHotControl(4);
        const QImage layer = form.CompositeImage();
        // Browse spans 7..78; its left side, half way down, below the picture's rows.
        const int y = 24 + 40;
        // Column 7 is the button's first column, with the outer line, column 8 holds the middle
        // line, and column 10 lies in the white fill. With no mark all three alphas are 0, so each
        // pixel must be plain fill.
        SKIN_COMPARE_COLOUR(pixelAt(layer, 7, y), blend(FillColour, Black, outer), 2);
        SKIN_COMPARE_COLOUR(pixelAt(layer, 8, y), blend(FillColour, Black, middle), 2);
        SKIN_COMPARE_COLOUR(pixelAt(layer, 10, y), blend(FillColour, White, fill), 2);
        // The top edge of the outer line, mid-way across.
        SKIN_COMPARE_COLOUR(pixelAt(layer, 40, 24), blend(FillColour, Black, outer), 2);
        // Nothing spills outside the button.
        QCOMPARE(pixelAt(layer, 6, y), FillColour);
        QCOMPARE(pixelAt(layer, 40, 23), FillColour);
    }

    void modulePictureSitsAboveTheCaption()
    {
        TSkinForm form;
        form.resize(SmallWidth, SmallHeight);
        addModules(form);
        const QImage layer = form.CompositeImage();
        // Module_tools_png is the calculator's picture (index 7), drawn 12 pixels in from the
        // button's left edge.
        const QImage icon = TSkinForm::LoadSkinPicture(u"Module_tools_png"_s, u"Skin"_s).image();
        // Calculator at 238: its 48 x 48 picture at (250, 28), unscaled.
        int opaque = 0;
        // The loop covers all 48 × 48 = 2304 pixels of the picture.
        for (int y = 0; y < 48; ++y) {
            for (int x = 0; x < 48; ++x) {
                const QRgb p = icon.pixel(x, y);
                // Partly transparent pixels mix with what lies below, so only fully opaque ones
                // can be compared exactly.
                if (qAlpha(p) != 255)
                    continue;
                ++opaque;
                QCOMPARE(layer.pixel(250 + x, 28 + y), p);
            }
        }
        // More than 500 opaque pixels are required, so the comparison cannot pass on an almost
        // empty picture.
        QVERIFY(opaque > 500);
        // Columns 249 and 298 on row 50 lie just outside the picture's columns 250..297.
        QCOMPARE(pixelAt(layer, 249, 50), FillColour);
        QCOMPARE(pixelAt(layer, 298, 50), FillColour);
    }

    void largeModulePictureIsSquashedTo48()
    {
        TSkinForm form;
        form.resize(SmallWidth, SmallHeight);
        addModules(form);
        // The first module, index 4, gets the 500 x 336 picture in place of its own.
        form.SetControlIcon(4, u"BkImage1_jpg"_s, u"Skin"_s);  // 500 x 336
        // An empty caption keeps text off the picture's lower rows.
        form.SetControlCaption(4, QByteArray());
        const QImage layer = form.CompositeImage();
        const QImage picture = backgroundPicture();
        // 48 x 48 at (19, 28): the band's blue at the top, the light gradient
        // at the bottom, both edges reached (the proportions are not kept).
        SKIN_COMPARE_COLOUR(pixelAt(layer, 30, 29), QColor(picture.pixel(120, 10)), 25);
        SKIN_COMPARE_COLOUR(pixelAt(layer, 30, 75), QColor(picture.pixel(120, 332)), 25);
        // Row 27 lies above the picture's rows 28..75, and columns 18 and 67 lie beside its
        // columns 19..66.
        QCOMPARE(pixelAt(layer, 30, 27), FillColour);
        QCOMPARE(pixelAt(layer, 18, 50), FillColour);
        QCOMPARE(pixelAt(layer, 67, 50), FillColour);
    }

    void moduleCaptionIsWhiteWithAShadow()
    {
        TSkinForm form;
        form.resize(SmallWidth, SmallHeight);
        addModules(form);
        const QImage layer = form.CompositeImage();
        // Strip of browse: rows 80..97 for the white text, one lower for the shadow.
        int white = 0;
        int shadow = 0;
        // The rows include one above the text and the shadow row below it. A pixel counts as
        // shadow when its blue is more than 20 below the fill's.
        for (int y = 79; y <= 99; ++y) {
            for (int x = 7; x < 79; ++x) {
                const QColor c = layer.pixel(x, y);
                if (c == White)
                    ++white;
                else if (c.blue() < FillColour.blue() - 20)
                    ++shadow;
            }
        }
        // More than 15 of each are required, so both text and shadow must be present.
        QVERIFY(white > 15);
        QVERIFY(shadow > 15);

        // With an empty caption, the whole strip is plain fill after the redraw.
        form.SetControlCaption(4, u""_s);
        form.RedrawControl(4);
        const QImage plain = form.CompositeImage();
        for (int y = 79; y <= 99; ++y) {
            for (int x = 7; x < 79; ++x)
                QCOMPARE(QColor(plain.pixel(x, y)), FillColour);
        }
    }

    void windowTextIsTheCaption()
    {
        TSkinForm form;
        form.resize(SmallWidth, SmallHeight);
        // The line covers x 5..299 on rows 5..22, ending 100 pixels before the 400-pixel right
        // edge.
        const QRect line(5, 5, SmallWidth - 100 - 5, 18);
        // Only pure white pixels are counted, so the fill and the border never add to n.
        auto whitePixels = [&](const QImage& layer, const QRect& r) {
            int n = 0;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    n += QColor(layer.pixel(x, y)) == White;
            return n;
        };
        QCOMPARE(whitePixels(form.BackgroundImage(), line), 0);  // empty window text

        form.setWindowTitle(u"行测 Caption text"_s);
        form.resize(SmallWidth, SmallHeight + 1);  // new layers
        const QImage layer = form.BackgroundImage();
        // More than 30 white pixels show the title drawn in white.
        QVERIFY(whitePixels(layer, line) > 30);
        // The caption stops 100 pixels before the right edge.
        QCOMPARE(whitePixels(layer, QRect(SmallWidth - 100, 0, 100, 30)), 0);
    }

    void redrawsLeaveTheSameLayerAsAFullComposition()
    {
        // One form takes the changes one button at a time, the other composes
        // them at once; both include a module button over the close button.
        auto build = [](TSkinForm& form) {
            // Both forms are built from the same base before the marks change.
            form.resize(SmallWidth, SmallHeight);
            setMainBackground(form);
            addModules(form);
            // Module id 200 covers x 340..411 on rows 0..39. That lies over close (359..397) and
            // runs past the 400-pixel width.
            form.AddControl(ModuleButtonKind, 340, 0, 72, 40, 200);
        };
        auto change = [](TSkinForm& form) {
            // The steps move hover and press across modules, system buttons and the overlapping
            // module, so each redraw must respect the controls lying over one another.
            form.SetHotControl(5);
            form.SetPressedControl(6);
            form.SetHotControl(4);
            form.SelectModule(200);  // the one over the close button
            form.SetHotControl(2);
            form.SetHotControl(3);
            form.SetPressedControl(3);
        };
        // stepwiseAndAtOnce yields the two layers to compare.
        const auto [stepwise, atOnce] = stepwiseAndAtOnce(build, change);
        // This guards against two null images comparing equal.
        QVERIFY(!atOnce.isNull());
        QCOMPARE(stepwise, atOnce);
    }

    void secondBackgroundReplacesTheFirst()
    {
        TSkinForm twice;
        twice.resize(600, 400);
        setMainBackground(twice);
        // The second call names a new picture and a 28 x 28 centre at (10, 10).
        twice.SetBackground(u"Module_Home_png"_s, u"Skin"_s, 10, 10, 28, 28);

        TSkinForm once;
        once.resize(600, 400);
        once.SetBackground(u"Module_Home_png"_s, u"Skin"_s, 10, 10, 28, 28);

        TSkinForm first;
        first.resize(600, 400);
        setMainBackground(first);

        // The second background replaces the first completely: the layer equals that of a form
        // given only the second.
        QCOMPARE(twice.BackgroundImage(), once.BackgroundImage());
        // It also differs from the first background alone, so the equality above proves something.
        QVERIFY(twice.BackgroundImage() != first.BackgroundImage());
        // The reported centre is the one set last.
        QCOMPARE(twice.BackCenter(), QRect(10, 10, 28, 28));
    }
};

QTEST_MAIN(TestSkinPaint)
#include "tst_skinpaint.moc"
