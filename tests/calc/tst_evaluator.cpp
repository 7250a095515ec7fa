/*
 * Runs Evaluator through table-driven cases and checks each result together with its side effects:
 * the boxes recorded by the scripted dialogs, what is left in EvalBuffer, and the history buffer
 * the evaluator was given. Every case goes through evaluate(), which clears the recorded boxes,
 * seeds the history with "1+2" and loads the expression. A history of "0" afterwards therefore
 * shows the evaluator reset it on an error, and "1+2" shows it was left alone. The cases cover the
 * precedence table, plain results, expression errors, division by zero, the order of boxes, and
 * overflow and underflow.
 */
#include "calc/Evaluator.h"
#include "calc/ResultText.h"
#include "common/Failure.h"
#include "common/ScriptedDialogs.h"

#include <QTest>

using namespace xc;
using namespace Qt::Literals::StringLiterals;

namespace {

// The box every malformed expression must raise, compared whole against each request the scripted
// dialogs recorded.
const MessageBoxRequest ExpressionErrorBox{u"表达式错误!"_s, u"提示信息"_s, MessageIcon::Error,
                                           MessageButtons::Ok, true};
// Raised once for each zero divisor; unlike the error box, it lets the evaluation go on.
const MessageBoxRequest DivisionByZeroBox{u"除数为0"_s, u"提示信息"_s, MessageIcon::Error,
                                          MessageButtons::Ok, true};

// Builds long inputs: repeated("1+", 999) + "1" gives 999 plus signs between 1000 ones, which sum
// to 1000.
QByteArray repeated(const char* piece, int times)
{
    return QByteArray(piece).repeated(times);
}

} // namespace

class TestEvaluator : public QObject
{
    Q_OBJECT

    ScriptedDialogs m_dialogs;
    // Members initialise in declaration order, so m_dialogs exists before this scope takes its
    // address and installs it for every test in the object.
    ScopedDialogs m_scope{&m_dialogs};
    QByteArray m_history;
    // The evaluator is given the history buffer's address, so the tests read m_history to see
    // whether an evaluation replaced it.
    Evaluator m_evaluator{&m_history};

    double evaluate(const QByteArray& expression)
    {
        m_dialogs.clear();
        // The seed value: an error leaves "0" here, and any other outcome must leave "1+2".
        m_history = "1+2";
        m_evaluator.EvalBuffer = expression;
        return m_evaluator.EvaluateExpression();
    }

private slots:
    void relationIsTheTable_data()
    {
        QTest::addColumn<char>("top");
        QTest::addColumn<QByteArray>("row");
        // Incoming + - * / ( ) # per row.
        QTest::newRow("+") << '+' << QByteArray(">><<<>>");
        QTest::newRow("-") << '-' << QByteArray(">><<<>>");
        QTest::newRow("*") << '*' << QByteArray(">>>><>>");
        QTest::newRow("/") << '/' << QByteArray(">>>><>>");
        QTest::newRow("(") << '(' << QByteArray("<<<<<=e");
        QTest::newRow(")") << ')' << QByteArray(">>>>e>>");
        QTest::newRow("#") << '#' << QByteArray("<<<<<eR");
    }
    void relationIsTheTable()
    {
        QFETCH(char, top);
        QFETCH(QByteArray, row);
        const QByteArray incoming = "+-*/()#";
        for (int i = 0; i < incoming.size(); ++i)
            QCOMPARE(Evaluator::ComparePrecedence(top, incoming[i]), row[i]);
    }

    // Any byte outside the seven operator characters gives 'e', whether it is on top or incoming,
    // including digits, the point, a blank, NUL and a high byte.
    void unknownCharactersAreErrors()
    {
        for (const char other : {'.', 'a', ' ', '0', '%', '\xA1', '\0', 'n'}) {
            QCOMPARE(Evaluator::ComparePrecedence('#', other), 'e');
            QCOMPARE(Evaluator::ComparePrecedence(other, '+'), 'e');
        }
    }

    void evaluates_data()
    {
        QTest::addColumn<QByteArray>("expression");
        QTest::addColumn<double>("expected");
        QTest::newRow("precedence") << QByteArray("1+2*3") << 7.0;
        QTest::newRow("parentheses") << QByteArray("(1+2)*3") << 9.0;
        QTest::newRow("two products") << QByteArray("2*3-4*5") << -14.0;
        QTest::newRow("division left to right") << QByteArray("8/2/2") << 2.0;
        QTest::newRow("subtraction left to right") << QByteArray("2-3-4") << -5.0;
        QTest::newRow("number") << QByteArray("42") << 42.0;
        QTest::newRow("point at the end") << QByteArray("5.") << 5.0;
        QTest::newRow("decimal") << QByteArray("0.5*4") << 2.0;
        // Adjacent operands are not multiplied; the result is the operand left on top, here 3.
        QTest::newRow("juxtaposed number") << QByteArray("2(3)") << 3.0;
        QTest::newRow("juxtaposed groups") << QByteArray("(1)(2)") << 2.0;
        // Reductions take the top two operands, whoever pushed them.
        QTest::newRow("operator joins juxtaposed groups") << QByteArray("(1)(2)*") << 2.0;
        // The empty group pushes no operand, so "3()-1" still reduces as 3-1 = 2.
        QTest::newRow("empty group after a number") << QByteArray("3()") << 3.0;
        QTest::newRow("empty group, then an operator") << QByteArray("3()-1") << 2.0;
        // At ')' the '+' takes the top two operands, 2 and 3, giving 5; '(' then matches ')', 4 is
        // pushed, and at the end '*' takes 5 and 4, giving 20.
        QTest::newRow("operator before )") << QByteArray("2*(3+)4") << 20.0;
        QTest::newRow("nearest double") << QByteArray("0.1+0.2") << 0.1 + 0.2;
        QTest::newRow("leading zeros") << QByteArray("007.50") << 7.5;
        QTest::newRow("nested") << QByteArray("((2+3)*(4-1))/5") << 3.0;
        // With '+' on top, an incoming '+' gives '>', so each sum is reduced before the next
        // operator is pushed and the stacks stay shallow across 1000 operands.
        QTest::newRow("long flat sum") << repeated("1+", 999) + "1" << 1000.0;
        // A sign where an operand is due belongs to the operand after it.
        QTest::newRow("leading minus") << QByteArray("-3+1") << -2.0;
        QTest::newRow("minus after times") << QByteArray("5*-3") << -15.0;
        QTest::newRow("minus after plus") << QByteArray("5+-3") << 2.0;
        QTest::newRow("minus after (") << QByteArray("(-0.5)*100") << -50.0;
        QTest::newRow("minus before group") << QByteArray("-(2+3)*2") << -10.0;
        QTest::newRow("minus inside product") << QByteArray("2*-3*4") << -24.0;
        QTest::newRow("minus binds before minus") << QByteArray("-2-3") << -5.0;
        QTest::newRow("double minus") << QByteArray("--3") << 3.0;
        QTest::newRow("plus sign") << QByteArray("+5") << 5.0;
        QTest::newRow("plus after plus") << QByteArray("5++3") << 8.0;
        QTest::newRow("minus divided") << QByteArray("-8/2/2") << -2.0;
        QTest::newRow("juxtaposed negative") << QByteArray("2(-3)") << -3.0;
        QTest::newRow("negative before group") << QByteArray("-2(3)") << 3.0;
        // Paired with the "101 operators" error row: 99 open parentheses evaluate, 100 fail.
        QTest::newRow("99 open parentheses") << repeated("(", 99) + "1" + repeated(")", 99) << 1.0;
        // Paired with the "101 operands" error row: 100 operands evaluate, 101 fail.
        QTest::newRow("100 operands") << repeated("(1)", 99) + "(7)" << 7.0;
        // An odd count of signs gives -1; the "100 signs" error row marks the limit.
        QTest::newRow("99 signs") << repeated("-", 99) + "1" << -1.0;
    }
    void evaluates()
    {
        QFETCH(QByteArray, expression);
        QFETCH(double, expected);
        QCOMPARE(evaluate(expression), expected);
        QCOMPARE(m_dialogs.count(), 0);
        // A successful evaluation consumes the whole buffer.
        QCOMPARE(m_evaluator.EvalBuffer, QByteArray());
        QCOMPARE(m_history, QByteArray("1+2"));
    }

    void negativeZeroShowsAsZero()
    {
        // 0 * -3 yields a negative zero, which must still print as "0".
        QCOMPARE(ResultText(evaluate("0*-3")), u"0"_s);
    }

    void sentinelInsideTheTextEndsTheEvaluation()
    {
        QCOMPARE(evaluate("1+2#3"), 3.0);
        // Reading stops at the embedded '#', so "3" stays unread; the leftover ends with a '#'
        // that the input did not contain.
        QCOMPARE(m_evaluator.EvalBuffer, QByteArray("3#"));
    }

    void expressionErrors_data()
    {
        QTest::addColumn<QByteArray>("expression");
        // What EvalBuffer still holds after the error shows where reading stopped; it is empty
        // when the error surfaced at the final sentinel.
        QTest::addColumn<QByteArray>("leftover");
        QTest::newRow("unclosed (") << QByteArray("(1+2") << QByteArray();
        QTest::newRow(") without (") << QByteArray("1+2)") << QByteArray("#");
        QTest::newRow(") before (") << QByteArray("1+2)*(3") << QByteArray("*(3#");
        // The point that starts a token is read and rejected, so "5" is never read and "5#" stays.
        QTest::newRow("point starts a token") << QByteArray("5+.5") << QByteArray("5#");
        // A missing operand is found where a reduction needs it, as the steps reach it.
        QTest::newRow("empty group") << QByteArray("()") << QByteArray();
        QTest::newRow("operator after (") << QByteArray("(*3)") << QByteArray("#");
        QTest::newRow("leading times") << QByteArray("*3") << QByteArray();
        QTest::newRow("sign before an empty group") << QByteArray("5+-()") << QByteArray();
        QTest::newRow("sign before )") << QByteArray("(-)") << QByteArray("#");
        QTest::newRow("empty") << QByteArray() << QByteArray();
        QTest::newRow("trailing operator") << QByteArray("1+") << QByteArray();
        QTest::newRow("sign alone") << QByteArray("-") << QByteArray();
        QTest::newRow("two points") << QByteArray("1.5.2+1") << QByteArray("+1#");
        QTest::newRow("adjacent points") << QByteArray("1..2") << QByteArray("#");
        QTest::newRow("letter") << QByteArray("1+a") << QByteArray("#");
        QTest::newRow("blank") << QByteArray("1 +2") << QByteArray("+2#");
        // 'E' is an unknown character, so exponent notation is not read; "15#" stays.
        QTest::newRow("exponent letter") << QByteArray("1E15") << QByteArray("15#");
        // The bytes "\xA1\xC1" form the GBK times sign, but the evaluator reads bytes: it rejects
        // the lead byte and leaves the trail byte unread.
        QTest::newRow("double-byte sign") << QByteArray("2\xA1\xC1" "3") << QByteArray("\xC1" "3#");
        QTest::newRow("sentinel after operator") << QByteArray("1+#2") << QByteArray("2#");
        QTest::newRow("101 operators") << repeated("(", 100) + "1" + repeated(")", 100)
                                       << "1" + repeated(")", 100) + "#";
        QTest::newRow("101 operands") << repeated("(1)", 101) << QByteArray(")#");
        QTest::newRow("100 signs") << repeated("-", 100) + "1" << QByteArray("1#");
    }
    void expressionErrors()
    {
        QFETCH(QByteArray, expression);
        QFETCH(QByteArray, leftover);
        // Every expression error returns 0, raises exactly one error box and resets the history to
        // "0".
        QCOMPARE(evaluate(expression), 0.0);
        QCOMPARE(m_dialogs.shown(), QList<MessageBoxRequest>{ExpressionErrorBox});
        QCOMPARE(m_history, QByteArray("0"));
        QCOMPARE(m_evaluator.EvalBuffer, leftover);
    }

    void divisionByZeroCountsAsZeroAndGoesOn_data()
    {
        QTest::addColumn<QByteArray>("expression");
        QTest::addColumn<double>("expected");
        QTest::addColumn<int>("boxes");
        QTest::newRow("alone") << QByteArray("5/0") << 0.0 << 1;
        QTest::newRow("then plus") << QByteArray("5/0+3") << 3.0 << 1;
        QTest::newRow("twice") << QByteArray("1/0+2/0+4") << 4.0 << 2;
        // A negative zero divisor also counts as zero.
        QTest::newRow("negative zero") << QByteArray("5/-0") << 0.0 << 1;
        QTest::newRow("computed zero") << QByteArray("7/(2-2)*3+1") << 1.0 << 1;
        QTest::newRow("zero by zero") << QByteArray("0/0") << 0.0 << 1;
    }
    void divisionByZeroCountsAsZeroAndGoesOn()
    {
        QFETCH(QByteArray, expression);
        QFETCH(double, expected);
        QFETCH(int, boxes);
        QCOMPARE(evaluate(expression), expected);
        // One box per zero divisor, each quotient counts as 0, and the history is kept, so the
        // division box is not treated as an expression error.
        QCOMPARE(m_dialogs.shown(), QList<MessageBoxRequest>(boxes, DivisionByZeroBox));
        QCOMPARE(m_history, QByteArray("1+2"));
    }

    // Every step runs in the order of the loop: a division met while reducing
    // shows its box before a missing operand further down ends the evaluation.
    void boxesComeInTheOrderOfTheSteps_data()
    {
        QTest::addColumn<QByteArray>("expression");
        QTest::addColumn<QStringList>("boxes");
        const QString zero = DivisionByZeroBox.text;
        const QString error = ExpressionErrorBox.text;
        // At ')' the '/' reduces 5/0 and raises its box; the '-' then finds only one operand,
        // which raises the error box.
        QTest::newRow("division, then missing operand") << QByteArray("(5-0/)*100") << QStringList{zero, error};
        QTest::newRow("two divisions, then missing operand") << QByteArray("(5+3/0/)*100")
                                                             << QStringList{zero, zero, error};
        QTest::newRow("division before an unknown character") << QByteArray("1/0+2a") << QStringList{zero, error};
        // Reading fails at 'a' before the division is reached, so only the error box appears.
        QTest::newRow("unknown character before a division") << QByteArray("1a/0") << QStringList{error};
        // At '*' the '/' reduces 4/0 first; the trailing sign then has no operand.
        QTest::newRow("division before a trailing sign") << QByteArray("4/0*-") << QStringList{zero, error};
    }
    void boxesComeInTheOrderOfTheSteps()
    {
        QFETCH(QByteArray, expression);
        QFETCH(QStringList, boxes);
        QCOMPARE(evaluate(expression), 0.0);
        QCOMPARE(m_dialogs.texts(), boxes);
        QCOMPARE(m_history, QByteArray("0"));
    }

    void numbersAreTheNearestDouble()
    {
        QCOMPARE(evaluate("2.675"), 2.675);
        QCOMPARE(evaluate("0.1"), 0.1);
        // The literal is not representable as a double and rounds to the nearest one,
        // 9007199254740992.
        QCOMPARE(evaluate("9007199254740993"), 9007199254740992.0);
        QCOMPARE(evaluate("1" + QByteArray(308, '0')), 1e308);
    }

    void overflowRaisesTheFailure_data()
    {
        QTest::addColumn<QByteArray>("expression");
        // A 2 followed by 308 zeros is 2e308, which exceeds the largest double (about 1.8e308).
        QTest::newRow("number read") << "2" + QByteArray(308, '0');
        QTest::newRow("long number read") << "1" + QByteArray(400, '0') + ".5";
        QTest::newRow("product") << "1" + QByteArray(200, '0') + "*1" + QByteArray(200, '0');
        // 1e308 * 1.7 + 1e308 = 2.7e308, so the sum overflows even though each operand fits.
        QTest::newRow("sum") << "(1" + QByteArray(308, '0') + ")*1.7+1" + QByteArray(308, '0');
        QTest::newRow("difference") << "-1" + QByteArray(308, '0') + "-1" + QByteArray(308, '0');
        // 1e300 divided by 1e-21 gives 1e321.
        QTest::newRow("quotient") << "1" + QByteArray(300, '0') + "/0." + QByteArray(20, '0') + "1";
    }
    void overflowRaisesTheFailure()
    {
        QFETCH(QByteArray, expression);
        // These cases bypass evaluate(): the Failure propagates out of EvaluateExpression instead
        // of raising a box, and the history stays "1+2".
        m_evaluator.EvalBuffer = expression;
        m_history = "1+2";
        try {
            m_evaluator.EvaluateExpression();
            QFAIL("no failure");
        } catch (const Failure& failure) {
            QCOMPARE(failure.message(), u"Floating point overflow"_s);
        }
        QCOMPARE(m_history, QByteArray("1+2"));
    }

    void underflowIsSilent()
    {
        // 1e-401 reads as 0 without any box or failure.
        QCOMPARE(evaluate("0." + QByteArray(400, '0') + "1"), 0.0);
        // 1e-311 survives as a subnormal, greater than 0 and below 1e-310.
        const double tiny = evaluate("0." + QByteArray(310, '0') + "1");
        QVERIFY(tiny > 0.0 && tiny < 1e-310);
        // 1e-201 * 1e-201 underflows to 0 silently.
        QCOMPARE(evaluate("0." + QByteArray(200, '0') + "1*0." + QByteArray(200, '0') + "1"), 0.0);
        QCOMPARE(m_dialogs.count(), 0);
    }

    void standaloneEvaluatorHasNoHistory()
    {
        // Without a history buffer, an error is still reported through the dialogs installed by
        // the fixture.
        Evaluator evaluator;
        evaluator.EvalBuffer = "(";
        QCOMPARE(evaluator.EvaluateExpression(), 0.0);
        QCOMPARE(m_dialogs.last(), ExpressionErrorBox);
    }
};

QTEST_APPLESS_MAIN(TestEvaluator)
#include "tst_evaluator.moc"
