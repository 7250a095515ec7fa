/*
 * Checks the two formatters that turn a double into result text: ResultText switches to an E form
 * for very small or very large values, and PlainResultText always writes positional digits. Both
 * round to 15 significant digits, so binary noise disappears, and both throw Failure for values
 * that are not finite.
 */
#include "calc/ResultText.h"
#include "common/Failure.h"

#include <QTest>

#include <limits>

using namespace xc;
using namespace Qt::Literals::StringLiterals;

class TestResultText : public QObject
{
    Q_OBJECT

private slots:
    // text is the expected ResultText output and plain the expected PlainResultText output for the
    // same value.
    void text_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("plain");
        QTest::newRow("zero") << 0.0 << u"0"_s << u"0"_s;
        QTest::newRow("negative zero") << -0.0 << u"0"_s << u"0"_s;
        QTest::newRow("integer") << 3.0 << u"3"_s << u"3"_s;
        QTest::newRow("decimal") << 2.5 << u"2.5"_s << u"2.5"_s;
        QTest::newRow("negative") << -2.5 << u"-2.5"_s << u"-2.5"_s;
        QTest::newRow("E is -3") << 0.0001 << u"0.0001"_s << u"0.0001"_s;
        QTest::newRow("E is -3, more digits") << 0.000123 << u"0.000123"_s << u"0.000123"_s;
        // Lower edge of the E form: 0.0001 stays positional, while 0.00001 becomes "1E-5".
        QTest::newRow("E is -4") << 0.00001 << u"1E-5"_s << u"0.00001"_s;
        QTest::newRow("E is -4, more digits") << 0.0000999 << u"9.99E-5"_s << u"0.0000999"_s;
        QTest::newRow("small with point") << 0.00000015 << u"1.5E-7"_s << u"0.00000015"_s;
        QTest::newRow("negative small") << -0.00001 << u"-1E-5"_s << u"-0.00001"_s;
        QTest::newRow("E is 15") << 1e14 << u"100000000000000"_s << u"100000000000000"_s;
        QTest::newRow("15 nines") << 999999999999999.0 << u"999999999999999"_s << u"999999999999999"_s;
        // Upper edge: 1e14 stays positional, while 1e15 becomes "1E15".
        QTest::newRow("E is 16") << 1e15 << u"1E15"_s << u"1000000000000000"_s;
        QTest::newRow("large") << 1e20 << u"1E20"_s << u"100000000000000000000"_s;
        QTest::newRow("negative large") << -1e16 << u"-1E16"_s << u"-10000000000000000"_s;
        QTest::newRow("two thirds") << 2.0 / 3.0 << u"0.666666666666667"_s << u"0.666666666666667"_s;
        // Rounding to 15 significant digits hides the binary error in 0.1+0.2 and prints "0.3".
        QTest::newRow("point one plus point two") << 0.1 + 0.2 << u"0.3"_s << u"0.3"_s;
        QTest::newRow("third times three") << 1.0 / 3.0 * 3.0 << u"1"_s << u"1"_s;
        QTest::newRow("below 2.675") << 2.675 << u"2.675"_s << u"2.675"_s;
        QTest::newRow("16 digits round") << 123456789012345.6 << u"123456789012346"_s << u"123456789012346"_s;
        QTest::newRow("fraction digits") << 12345678901234.5 << u"12345678901234.5"_s << u"12345678901234.5"_s;
        // Rounding carries 999999999999999.9 up to 1e15, which then falls into the E form.
        QTest::newRow("carry into 1E15") << 999999999999999.9 << u"1E15"_s << u"1000000000000000"_s;
        // The 16th digit is an exact 5: half up, not half to even.
        QTest::newRow("half up on a tie") << 1234567890123445.0 << u"1.23456789012345E15"_s
                                          << u"1234567890123450"_s;
        // The largest double keeps 15 significant digits; the plain form pads the remaining places
        // with zeros.
        QTest::newRow("largest double") << std::numeric_limits<double>::max() << u"1.79769313486232E308"_s
                                        << u"1797693134862320"_s + QString(293, u'0');
        QTest::newRow("smallest subnormal") << std::numeric_limits<double>::denorm_min()
                                            << u"4.94065645841247E-324"_s
                                            << u"0."_s + QString(323, u'0') + u"494065645841247"_s;
    }
    void text()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QFETCH(QString, plain);
        QCOMPARE(ResultText(value), text);
        QCOMPARE(PlainResultText(value), plain);
    }

    // Both infinities and NaN throw Failure from both formatters.
    void notFiniteIsTheOverflowFailure()
    {
        for (const double value : {std::numeric_limits<double>::infinity(),
                                   -std::numeric_limits<double>::infinity(),
                                   std::numeric_limits<double>::quiet_NaN()}) {
            QVERIFY_THROWS_EXCEPTION(Failure, ResultText(value));
            QVERIFY_THROWS_EXCEPTION(Failure, PlainResultText(value));
        }
    }
};

QTEST_APPLESS_MAIN(TestResultText)
#include "tst_resulttext.moc"
