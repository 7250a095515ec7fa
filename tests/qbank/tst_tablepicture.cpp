// Tables drawn for the sheet: a shaded header, a grid, numbers on the right.
#include "tools/qbank/TablePicture.h"

#include <QImage>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// x positions inside the image's border where a row band holds ink.
QList<int> inkColumns(const QImage& image, int top, int bottom)
{
    // Scans each x except the image's outer left and right columns. An x is recorded once when any
    // pixel in rows [top, bottom) has a grey level below 100, and the break stops the scan there,
    // so the list is ascending.
    QList<int> xs;
    for (int x = 1; x < image.width() - 1; ++x)
        for (int y = top; y < bottom; ++y)
            if (qGray(image.pixel(x, y)) < 100) {
                xs.append(x);
                break;
            }
    return xs;
}

} // namespace

class TestTablePicture : public QObject
{
    Q_OBJECT

private slots:
    // Signs, thousands separators, percent and permille marks, including full-width forms, still
    // count as numbers. A unit word, Chinese text, two decimal points or an empty cell do not.
    void recognisesNumbers_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<bool>("number");
        QTest::newRow("integer") << u"198"_s << true;
        QTest::newRow("decimal") << u"120.0"_s << true;
        QTest::newRow("thousands") << u"3,518.2"_s << true;
        QTest::newRow("percent") << u"12.6%"_s << true;
        QTest::newRow("full-width percent") << u"+5.0％"_s << true;
        QTest::newRow("permille") << u"12 ‰"_s << true;
        QTest::newRow("minus sign") << u"−3"_s << true;
        QTest::newRow("year with unit") << u"2022 年"_s << false;
        QTest::newRow("word") << u"粮食"_s << false;
        QTest::newRow("two points") << u"1.2.3"_s << false;
        QTest::newRow("empty") << QString() << false;
    }

    void recognisesNumbers()
    {
        QFETCH(QString, cell);
        QFETCH(bool, number);
        QCOMPARE(tablepicture::isNumber(cell), number);
    }

    void shadesTheHeaderAndDrawsTheGrid()
    {
        const QImage image = tablepicture::draw({{u"品种"_s, u"产量"_s}, {u"粮食"_s, u"120.0"_s}, {u"蔬菜"_s, u"84.0"_s}});
        QVERIFY(!image.isNull());
        // The three rows share one height, and the single extra pixel row is the bottom border. A
        // height of 97, for example, gives rows of 32.
        const int rowHeight = (image.height() - 1) / 3;
        QVERIFY2(rowHeight >= tablepicture::TextPixelSize + 8, qPrintable(QString::number(rowHeight)));
        QCOMPARE(image.height(), 3 * rowHeight + 1);
        // The pixel at (2, 2) lies inside the header cell, and (2, rowHeight + 2) inside the first
        // body row.
        const QRgb header = image.pixel(2, 2);
        const QRgb body = image.pixel(2, rowHeight + 2);
        QCOMPARE(body, qRgb(255, 255, 255));
        QVERIFY(header != body);
        QVERIFY(qGray(header) > 200); // shaded, not dark
        // The border and the lines between rows.
        QVERIFY(qGray(image.pixel(0, rowHeight + 2)) < 200);
        QVERIFY(qGray(image.pixel(image.width() - 1, 2)) < 200);
        // The row line may be fainter than the outer border: it is tested against 250 instead of
        // 200.
        QVERIFY(qGray(image.pixel(2, 2 * rowHeight)) < 250);
        QVERIFY(qGray(image.pixel(2, image.height() - 1)) < 200);
    }

    void alignsNumbersRightAndTextLeft()
    {
        // Equal headers give two columns of equal width.
        const QImage image = tablepicture::draw({{u"名称名称名称"_s, u"数值数值数值"_s}, {u"甲"_s, u"1"_s}});
        const int rowHeight = (image.height() - 1) / 2;
        const int column = image.width() / 2;
        // The band from rowHeight + 2 to 2 * rowHeight - 1 stays inside the body row and clear of
        // the grid lines.
        const QList<int> ink = inkColumns(image, rowHeight + 2, 2 * rowHeight - 1);
        QVERIFY(!ink.isEmpty());
        QList<int> left, right;
        for (int x : ink)
            (x < column ? left : right).append(x);
        QVERIFY(!left.isEmpty() && !right.isEmpty());
        // Text ink must end in the left quarter of the table. A number's ink must start past three
        // quarters.
        QVERIFY2(left.last() < column / 2, "text starts at the left of its cell");
        QVERIFY2(right.first() > column + column / 2, "a number ends at the right of its cell");
    }

    void widerTextMakesWiderColumns()
    {
        const QImage narrow = tablepicture::draw({{u"a"_s}, {u"1"_s}});
        const QImage wide = tablepicture::draw({{u"a"_s}, {u"一二三四五六七八"_s}});
        // Eight wide characters instead of one digit must widen the table by at least seven text
        // sizes.
        QVERIFY(wide.width() >= narrow.width() + 7 * tablepicture::TextPixelSize);
    }

    void sameRowsGiveTheSameBytes()
    {
        const QList<QStringList> rows = {{u"年份"_s, u"金额"_s}, {u"2023"_s, u"1,024.5"_s}};
        const QByteArray png = tablepicture::png(rows);
        // The output must begin with the PNG signature and come out byte for byte the same on a
        // second call.
        QVERIFY(png.startsWith("\x89PNG"));
        QCOMPARE(tablepicture::png(rows), png);
    }
};

QTEST_MAIN(TestTablePicture)
#include "tst_tablepicture.moc"
