// The evaluator against exact rational arithmetic on many random well-formed
// expressions. Each generated expression carries its exact value and a bound
// on how far the double evaluation can have drifted from it; where that bound
// keeps the value clear of every rounding boundary of the 15-digit result
// text, the evaluator's result must show exactly the digits of the exact value.

#include "ExactRational.h"

#include "calc/Evaluator.h"
#include "calc/ResultText.h"
#include "common/ScriptedDialogs.h"

#include <QTest>

#include <algorithm>
#include <random>

using namespace xc;
using namespace Qt::Literals::StringLiterals;

namespace {

// The unit roundoff of a double, with a little slack for the long double
// arithmetic of the bound itself.
constexpr long double RoundOff = (1.0L + 1e-9L) / 9007199254740992.0L;

// True when the exact value is a double: an operation on exact operands then
// gives it exactly, and a number is read exactly.
bool isDouble(const exact::Rational& value)
{
    return exact::Rational::fromDouble(double(value.approximate())) == value;
}

struct Term
{
    std::string text;
    exact::Rational value;
    long double error = 0;  // bound on |double result - exact value|
    bool reliable = true;   // false when a divisor's sign or zeroness is in doubt
};

class ExpressionGenerator
{
public:
    explicit ExpressionGenerator(std::uint64_t seed) : m_random(seed) {}

    Term expression(int depth = 0)
    {
        Term result = term(depth);
        for (int more = pick(0, 2); more > 0; --more) {
            const bool plus = pick(0, 1) == 0;
            const Term right = term(depth);
            result = combine(result, plus ? '+' : '-', right);
        }
        return result;
    }

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

    Term term(int depth)
    {
        Term result = factor(depth);
        for (int more = pick(0, 2); more > 0; --more) {
            const bool times = pick(0, 2) != 0;
            const Term right = factor(depth);
            result = combine(result, times ? '*' : '/', right);
        }
        return result;
    }

    Term factor(int depth)
    {
        const int kind = pick(0, 9);
        if (kind == 0) {
            // A sign on the operand that follows.
            Term operand = factor(depth);
            operand.text = "-" + operand.text;
            operand.value = -operand.value;
            return operand;
        }
        if (kind <= 2 && depth < 3) {
            Term inner = expression(depth + 1);
            inner.text = "(" + inner.text + ")";
            return inner;
        }
        return number();
    }

    Term number()
    {
        std::string text;
        if (pick(0, 19) == 0) {
            // A character, not "0": GCC 12 at -O3 warns falsely (-Wrestrict) on
            // assigning a one-character literal (GCC bug 105329).
            text = '0';
        } else {
            const int digits = pick(1, 4);
            text += char('1' + pick(0, 8));
            for (int i = 1; i < digits; ++i)
                text += char('0' + pick(0, 9));
            if (const int decimals = pick(0, 3); decimals > 0) {
                text += '.';
                for (int i = 0; i < decimals; ++i)
                    text += char('0' + pick(0, 9));
            }
        }
        Term t;
        t.text = text;
        t.value = exact::Rational::fromDecimal(text);
        t.error = isDouble(t.value) ? 0 : std::fabs(t.value.approximate()) * RoundOff;
        return t;
    }

    static Term combine(const Term& a, char op, const Term& b)
    {
        Term t;
        t.text = a.text + op + b.text;
        t.reliable = a.reliable && b.reliable;
        const long double ra = std::fabs(a.value.approximate());
        const long double rb = std::fabs(b.value.approximate());
        long double propagated = 0;
        switch (op) {
        case '+':
            t.value = a.value + b.value;
            propagated = a.error + b.error;
            break;
        case '-':
            t.value = a.value - b.value;
            propagated = a.error + b.error;
            break;
        case '*':
            t.value = a.value * b.value;
            propagated = ra * b.error + rb * a.error + a.error * b.error;
            break;
        default:
            if (b.value.isZero() && b.error == 0) {
                // The double divisor is exactly zero too: the evaluator counts 0.
                t.value = exact::Rational();
                t.error = 0;
                return t;
            }
            if (rb <= 2 * b.error) {
                t.reliable = false;
                return t;
            }
            t.value = a.value / b.value;
            propagated = (a.error * rb + ra * b.error) / ((rb - b.error) * rb);
            break;
        }
        if (propagated == 0 && isDouble(t.value))
            t.error = 0;
        else
            t.error = propagated + (std::fabs(t.value.approximate()) + propagated) * RoundOff;
        return t;
    }

    std::mt19937_64 m_random;
};

// The result text of an exact value, built from its rounded digits.
QString expectedText(const exact::Rational& value)
{
    if (value.isZero())
        return u"0"_s;
    const exact::RoundedDecimal rounded = exact::roundTo15(value);
    std::string digits = rounded.digits;
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    const int e = rounded.exponent;
    const int count = int(digits.size());
    // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on
    // "literal" + std::string temporaries (GCC bug 105651).
    std::string text = value.negative ? "-" : "";
    if (e < -3 || e > 15) {
        text += digits.front();
        if (count > 1)
            text.append(1, '.').append(digits, 1);
        text += 'E';
        text += std::to_string(e - 1);
    } else if (e <= 0) {
        text.append("0.").append(std::size_t(-e), '0').append(digits);
    } else if (e >= count) {
        text.append(digits).append(std::size_t(e - count), '0');
    } else {
        text.append(digits, 0, std::size_t(e)).append(1, '.').append(digits, std::size_t(e));
    }
    return QString::fromStdString(text);
}

bool exactEnough(const Term& t)
{
    if (!t.reliable)
        return false;
    if (t.value.isZero() || t.error == 0)
        return t.error == 0;
    return 2 * t.error < exact::roundTo15(t.value).boundaryDistance;
}

} // namespace

class TestCalcExact : public QObject
{
    Q_OBJECT

private slots:
    void matchesExactArithmetic()
    {
        ScriptedDialogs dialogs;
        ScopedDialogs scope(&dialogs);
        Evaluator evaluator;
        ExpressionGenerator generator(20240611);
        constexpr int Expressions = 20000;
        int compared = 0;
        long long tokens = 0;
        for (int i = 0; i < Expressions; ++i) {
            const Term t = generator.expression();
            tokens += std::count_if(t.text.begin(), t.text.end(), [](char c) { return c < '0' && c != '.'; }) + 1;
            evaluator.EvalBuffer = QByteArray::fromStdString(t.text);
            dialogs.clear();
            const double result = evaluator.EvaluateExpression();
            QVERIFY2(!dialogs.texts().contains(u"表达式错误!"_s), t.text.c_str());
            if (!exactEnough(t))
                continue;
            ++compared;
            const QString actual = ResultText(result);
            const QString expected = expectedText(t.value);
            if (actual != expected) {
                qWarning("expression %s: bound %Lg", t.text.c_str(), t.error);
                QCOMPARE(actual, expected);
            }
        }
        // The bound is a worst case, so long expressions of inexact decimals are
        // often left out; enough must remain for the property to say much.
        qInfo("%d of %d expressions (%.1f tokens on average) compared", compared, Expressions,
              double(tokens) / Expressions);
        QVERIFY2(compared > Expressions / 3, qPrintable(QString::number(compared)));
    }

    // The exact side itself, on values whose text is known.
    void exactSideRoundsHalfUp_data()
    {
        QTest::addColumn<QString>("decimal");
        QTest::addColumn<QString>("text");
        QTest::newRow("tie") << u"1234567890123445"_s << u"1.23456789012345E15"_s;
        QTest::newRow("below tie") << u"0.12345678901234549"_s << u"0.123456789012345"_s;
        QTest::newRow("carry") << u"999999999999999.5"_s << u"1E15"_s;
        QTest::newRow("small") << u"0.0000123"_s << u"1.23E-5"_s;
        QTest::newRow("plain small") << u"0.000123"_s << u"0.000123"_s;
    }
    void exactSideRoundsHalfUp()
    {
        QFETCH(QString, decimal);
        QFETCH(QString, text);
        QCOMPARE(expectedText(exact::Rational::fromDecimal(decimal.toStdString())), text);
    }
};

QTEST_APPLESS_MAIN(TestCalcExact)
#include "tst_calc_exact.moc"
