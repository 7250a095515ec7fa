// Figures of 图形推理 questions: their text is checked line by line, and
// what is drawn lands where the coordinates say, the same bytes every time.
#include "tools/qbank/BankCommands.h"
#include "tools/qbank/BankCompiler.h"
#include "tools/qbank/FigurePicture.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Parses with fresh definitions and returns an empty Figure on any problem. It prints the first
// message, so a failing slot shows why.
figurepicture::Figure parseOk(const QStringList& lines, bool options = false)
{
    figurepicture::Definitions definitions;
    QList<figurepicture::Problem> problems;
    const figurepicture::Figure figure = figurepicture::parse(lines, options, definitions, problems);
    if (!problems.isEmpty())
        qWarning("%s", qPrintable(problems.first().message));
    return problems.isEmpty() ? figure : figurepicture::Figure{};
}

// Dark at a point given in the units of cell `cell` (centre (0, 0), ±50).
bool darkAt(const QImage& image, int cell, double x, double y)
{
    // Maps figure units to pixels: the range -50 to 50 spans 100 units over the cell width less 8
    // pixels.
    const double scale = (figurepicture::CellPixels - 8) / 100.0;
    // Cells run left to right, each followed by a gap, so cell n starts at n × (CellPixels +
    // GapPixels).
    const int left = cell * (figurepicture::CellPixels + figurepicture::GapPixels);
    // All cells sit in one row at the top of the image, so the vertical centre is the same
    // half-cell for every cell.
    const QPointF centre(left + 0.5 + figurepicture::CellPixels / 2.0, 0.5 + figurepicture::CellPixels / 2.0);
    // toPoint() rounds to the nearest pixel. y grows downwards, so a negative y lies above the
    // centre.
    const QPoint p = (centre + QPointF(x, y) * scale).toPoint();
    // The pen is two pixels wide: look at the pixel and its neighbours.
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (qGray(image.pixel(p.x() + dx, p.y() + dy)) < 100)
                return true;
    return false;
}

// Dark pixels inside cell `cell`, its border left out.
int inkIn(const QImage& image, int cell)
{
    // Counts pixels whose gray is below 100, the same threshold darkAt uses.
    int ink = 0;
    const int left = cell * (figurepicture::CellPixels + figurepicture::GapPixels);
    // Starts 3 pixels in and stops 2 short on both axes, so the cell's frame is not counted as
    // ink.
    for (int x = left + 3; x < left + figurepicture::CellPixels - 2; ++x)
        for (int y = 3; y < figurepicture::CellPixels - 2; ++y)
            ink += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
    return ink;
}

} // namespace

class TestFigurePicture : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the index of the line at fault and the start of the message.
    // reportsTheMistake compares only that prefix, so text after it may vary.
    void reportsTheMistake_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("options");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("message");
        QTest::newRow("not a statement") << QStringList{u"cell = line 0 0 1 1"_s, u"circle 0 0 5"_s, u"cell = ?"_s}
                                         << false << 1 << u"a figure line is \"define NAME = shapes\" or \"cell = shapes\""_s;
        QTest::newRow("unknown shape") << QStringList{u"cell = square 0 0 5"_s, u"cell = ?"_s} << false << 0
                                       << u"unknown shape \"square\""_s;
        QTest::newRow("not a number") << QStringList{u"cell = circle 0 zero 5"_s, u"cell = ?"_s} << false << 0
                                      << u"y \"zero\" is not a number"_s;
        // Every coordinate must lie within -50 to 50.
        QTest::newRow("outside the cell") << QStringList{u"cell = line 0 0 60 0"_s, u"cell = ?"_s} << false << 0
                                          << u"x 60 is outside -50 to 50"_s;
        // Bounds are checked after transforms. A circle at x 30 with radius 10 fits, but moving it
        // 20 puts its edge at 60.
        QTest::newRow("moved out of the cell") << QStringList{u"cell = circle 30 0 10 move 20 0"_s, u"cell = ?"_s}
                                               << false << 0 << u"the shape leaves the cell"_s;
        QTest::newRow("radius too large") << QStringList{u"cell = circle 0 0 80"_s, u"cell = ?"_s} << false << 0
                                          << u"radius 80 is outside"_s;
        QTest::newRow("filled line") << QStringList{u"cell = filled line 0 0 10 10"_s, u"cell = ?"_s} << false << 0
                                     << u"a line has no inside to fill"_s;
        QTest::newRow("sides not whole") << QStringList{u"cell = regular 4.5 0 0 20"_s, u"cell = ?"_s} << false << 0
                                         << u"the number of sides is a whole number"_s;
        QTest::newRow("unknown definition") << QStringList{u"cell = use arrow"_s, u"cell = ?"_s} << false << 0
                                            << u"no definition named \"arrow\" before this line"_s;
        // Index 1: the second define repeats the name "a".
        QTest::newRow("defined twice") << QStringList{u"define a = dot 0 0"_s, u"define a = dot 1 1"_s,
                                                      u"cell = use a"_s, u"cell = ?"_s}
                                       << false << 1 << u"\"a\" is already defined"_s;
        QTest::newRow("bad transform") << QStringList{u"cell = dot 0 0 twist 3"_s, u"cell = ?"_s} << false << 0
                                       << u"\"twist\" is not a transform"_s;
        QTest::newRow("bad mirror") << QStringList{u"cell = dot 0 0 mirror x"_s, u"cell = ?"_s} << false << 0
                                    << u"mirror takes h (left-right) or v (top-bottom)"_s;
        // A row needs two to six cells, exactly one of them "?". Both this row and the next break
        // that one rule.
        QTest::newRow("row without ?") << QStringList{u"cell = dot 0 0"_s, u"cell = dot 1 1"_s} << false << 0
                                       << u"a row has at least two cells, one of them \"?\""_s;
        QTest::newRow("two ?") << QStringList{u"cell = ?"_s, u"cell = dot 0 0"_s, u"cell = ?"_s} << false << 0
                               << u"a row has at least two cells, one of them \"?\""_s;
        // Seven cells: the error points at the seventh line, index 6.
        QTest::newRow("row too long") << QStringList(7, u"cell = dot 0 0"_s) << false << 6
                                      << u"a row has at most 6 cells"_s;
        // With options true, the lines are the four answer cells A to D, and none of them may be
        // "?".
        QTest::newRow("? among the options") << QStringList{u"cell = ?"_s, u"cell = dot 0 0"_s, u"cell = dot 0 0"_s,
                                                            u"cell = dot 0 0"_s}
                                             << true << 0 << u"an option cannot be the \"?\" cell"_s;
        QTest::newRow("three options") << QStringList(3, u"cell = dot 0 0"_s) << true << 0
                                       << u"options have four cells, A to D, not 3"_s;
    }

    void reportsTheMistake()
    {
        QFETCH(QStringList, lines);
        QFETCH(bool, options);
        QFETCH(int, index);
        QFETCH(QString, message);
        figurepicture::Definitions definitions;
        QList<figurepicture::Problem> problems;
        // parse still returns a Figure when it reports problems. Only the problems list is checked
        // here.
        figurepicture::parse(lines, options, definitions, problems);
        QVERIFY2(!problems.isEmpty(), "no problem reported");
        QCOMPARE(problems.first().index, index);
        QVERIFY2(problems.first().message.startsWith(message), qPrintable(problems.first().message));
    }

    void drawsARowWithItsQuestionCell()
    {
        const auto figure = parseOk({u"define bar = line 0 -40 0 40"_s, u"cell = use bar"_s,
                                     u"cell = use bar rotate 90"_s, u"cell = filled circle 20 0 10"_s,
                                     u"cell = filled circle 20 0 10 mirror h"_s, u"cell = ?"_s});
        // Five cells, the "?" cell included; the define line adds no cell.
        QCOMPARE(figure.cells.size(), 5);
        const QImage image = figurepicture::draw(figure);
        // The expected size matches darkAt's layout: five 80-pixel cells, four 8-pixel gaps and
        // one pixel, so 400 + 32 + 1 = 433 wide and 81 high.
        QCOMPARE(image.size(), QSize(5 * 80 + 4 * 8 + 1, 81));
        // 528 is the same sheet width that tst_shippedbank checks every picture against.
        QVERIFY(image.width() <= 528); // the sheet's width
        // The bar stands upright, then lies flat after a quarter turn.
        QVERIFY(darkAt(image, 0, 0, -30));
        QVERIFY(!darkAt(image, 0, -30, 0));
        QVERIFY(darkAt(image, 1, -30, 0));
        QVERIFY(!darkAt(image, 1, 0, -30));
        // The filled circle on the right moves to the left in the mirror.
        QVERIFY(darkAt(image, 2, 20, 0) && !darkAt(image, 2, -20, 0));
        QVERIFY(darkAt(image, 3, -20, 0) && !darkAt(image, 3, 20, 0));
        // Empty cells stay white, the question cell holds its mark.
        QVERIFY(!darkAt(image, 2, 0, 35));
        // Cell 4 is the "?" cell. More than 50 dark pixels show that its mark is drawn.
        QVERIFY(inkIn(image, 4) > 50);
    }

    // A regular polygon's first corner points straight up, and a positive angle turns it
    // clockwise. Example: a triangle of radius 40 at (0, 0) has a corner at (0, -40); turned 90,
    // the corner is at (40, 0).
    void regularPolygonsPointUpAndRotateClockwise()
    {
        const auto figure = parseOk({u"cell = regular 3 0 0 40"_s, u"cell = regular 3 0 0 40 90"_s, u"cell = ?"_s});
        const QImage image = figurepicture::draw(figure);
        QVERIFY(darkAt(image, 0, 0, -40));  // the first corner at the top
        QVERIFY(!darkAt(image, 0, 40, 0));
        QVERIFY(darkAt(image, 1, 40, 0));   // a quarter turn clockwise: the corner points right
        QVERIFY(!darkAt(image, 1, 0, -40));
    }

    void optionsCarryTheirLetters()
    {
        const auto figure = parseOk({u"cell = dot 0 0"_s, u"cell = dot 0 0"_s, u"cell = dot 0 0"_s,
                                     u"cell = dot 0 0"_s},
                                    true);
        const QImage image = figurepicture::draw(figure);
        // Option figures add 24 pixels below the 81-pixel row, where the letters A to D are
        // written.
        QCOMPARE(image.size(), QSize(4 * 80 + 3 * 8 + 1, 81 + 24));
        // Something is written under each cell.
        for (int cell = 0; cell < 4; ++cell) {
            bool ink = false;
            // 88 is one 80-pixel cell plus one 8-pixel gap, the same step darkAt derives from the
            // constants.
            const int left = cell * 88;
            // Scans only below the cells, from y 82, so the cell's own drawing is not mistaken for
            // its letter.
            for (int x = left; x < left + 80 && !ink; ++x)
                for (int y = 82; y < image.height() && !ink; ++y)
                    ink = qGray(image.pixel(x, y)) < 128;
            QVERIFY2(ink, qPrintable(QString::number(cell)));
        }
    }

    void sameTextSameBytes()
    {
        const QStringList lines = {u"cell = arc 0 0 30 0 180; regular 5 0 0 20 mirror v"_s, u"cell = ?"_s};
        // png() is deterministic: two encodings of the same text are equal byte for byte, and they
        // begin with the PNG signature.
        QCOMPARE(figurepicture::png(parseOk(lines)), figurepicture::png(parseOk(lines)));
        QVERIFY(figurepicture::png(parseOk(lines)).startsWith("\x89PNG"));
    }

    void blocksInMarkupBecomePictures()
    {
        // The options block uses what the row defined; errors name the source line.
        Diagnostics diagnostics;
        // MarkupCompiler turns "::: figure" and "::: options" blocks into Picture items.
        // Definitions made in the figure block stay visible in the options block that follows.
        MarkupCompiler markup(QDir(), diagnostics);
        StoredDocument document;
        markup.append(document, u"q.txt"_s,
                      {{1, u"下面哪一个填入问号处最合适？"_s}, {2, u"::: figure"_s}, {3, u"define a = dot 0 0"_s},
                       {4, u"cell = use a"_s}, {5, u"cell = ?"_s}, {6, u":::"_s}, {7, u"::: options"_s},
                       {8, u"cell = use a"_s}, {9, u"cell = use a move 10 0"_s}, {10, u"cell = use a scale 2"_s},
                       {11, u"cell = circle 0 0 5"_s}, {12, u":::"_s}});
        QVERIFY2(diagnostics.problems().isEmpty(), qPrintable(diagnostics.problems().value(0).toString()));
        // Three items: the stem's first item, then the row picture and the options picture.
        QCOMPARE(document.items.size(), 3);
        QCOMPARE(document.items[1].kind, StoredItem::Kind::Picture);
        QCOMPARE(document.items[2].kind, StoredItem::Kind::Picture);

        Diagnostics broken;
        MarkupCompiler again(QDir(), broken);
        StoredDocument nothing;
        again.append(nothing, u"q.txt"_s, {{20, u"::: figure"_s}, {21, u"cell = ?"_s}, {22, u"cell = oval 0 0"_s}});
        QCOMPARE(broken.problems().size(), 1);
        QCOMPARE(broken.problems().first().toString(), u"q.txt:20: \"::: figure\" without its closing \":::\""_s);

        Diagnostics wrong;
        MarkupCompiler third(QDir(), wrong);
        // Once the block is closed, a figure error is reported at the source line of the bad
        // statement, prefixed "figure:".
        third.append(nothing, u"q.txt"_s,
                     {{30, u"::: figure"_s}, {31, u"cell = ?"_s}, {32, u"cell = oval 0 0"_s}, {33, u":::"_s}});
        QCOMPARE(wrong.problems().size(), 1);
        QVERIFY2(wrong.problems().first().toString().startsWith(u"q.txt:32: figure: unknown shape \"oval\""_s),
                 qPrintable(wrong.problems().first().toString()));
        // A block that fails adds no item to the document.
        QVERIFY(nothing.items.isEmpty());
    }

    void picturesCommandWritesWhatTheSheetShows()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QString out, err;
        QTextStream outStream(&out), errStream(&err);
        // Pictures are written as "<key>-<n>.png". Only the figure-bearing question and the
        // passage with a table produce one in the good bank.
        QCOMPARE(qbank::pictures({QStringLiteral(XINGCE_TEST_DATA "/bank/good"), dir.path()}, outStream, errStream), 0);
        // The table of passage 8501 and the picture of question 10102.
        const QStringList files = QDir(dir.path()).entryList({u"*.png"_s}, QDir::Files, QDir::Name);
        // Names are sorted as strings, so "10102" comes before "8501".
        QCOMPARE(files, (QStringList{u"10102-1.png"_s, u"8501-1.png"_s}));
        QVERIFY(!QImage(dir.filePath(u"8501-1.png"_s)).isNull());
    }
};

QTEST_MAIN(TestFigurePicture)
#include "tst_figurepicture.moc"
