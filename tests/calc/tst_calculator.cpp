/*
 * Tests the Calculator's keys, its evaluation, its result formats and its history. Each box the
 * calculator shows goes to m_dialogs, which m_scope holds for the object's whole life. m_dialogs
 * records each box and gives back the answers queued with answerNext or setDefaultAnswer. Most
 * tests take a cleared calculator and feed it a key string through pressKeys. They then compare
 * the entry, the decoded HistoryExpression, the history lines added after the fixed ones, and the
 * box texts.
 */
#include "CalcKeys.h"

#include "calc/Calculator.h"
#include "common/Failure.h"
#include "common/Gbk.h"
#include "common/ScriptedDialogs.h"

#include <QTest>

using namespace xc;
using namespace Qt::Literals::StringLiterals;

namespace {

// These are the box texts expected from evaluation. They are compared with m_dialogs.texts() or
// placed in MessageBoxRequest values.
const QString ExpressionError = u"表达式错误!"_s;
const QString DivisionByZero = u"除数为0"_s;
const QString IllegalFiltered = u"发现表达式中含有非法字符!已过滤!\r\n请重新单击 = 按钮计算!"_s;
const QString UnmatchedParentheses = u"无法找到足够的 ( 与 ) 相匹配!"_s;

QString display(const Calculator& calculator)
{
    // HistoryExpression is stored as GBK bytes. Decoding it lets it be compared with texts such as
    // "5×(".
    return gbk::decode(calculator.HistoryExpression);
}

QStringList addedLines(const Calculator& calculator)
{
    // Leaves out the fixed help lines at the start, so expectations list only the lines the keys
    // produced.
    return calculator.historyLines().mid(Calculator::fixedHistoryLines().size());
}

} // namespace

class TestCalculator : public QObject
{
    Q_OBJECT

    ScriptedDialogs m_dialogs;
    // Declared after m_dialogs, so it is built after m_dialogs and destroyed before it.
    ScopedDialogs m_scope{&m_dialogs};

    // The calculator as the panel is after showing: cleared.
    std::unique_ptr<Calculator> fresh()
    {
        auto calculator = std::make_unique<Calculator>();
        // Clearing turns the empty entry into "0". The uncleared rows of keys_data show the
        // difference: ")" then does nothing and "(" gets a leading "*".
        calculator->clearKey();
        return calculator;
    }

private slots:
    // Runs before each test function. Boxes recorded in one test therefore never show up in the
    // next, which the count and texts checks depend on.
    void init() { m_dialogs.clear(); }

    void startsEmptyWithTheHelpLines()
    {
        const Calculator calculator;
        QCOMPARE(calculator.entry(), QString());
        QCOMPARE(calculator.HistoryExpression, QByteArray());
        const QStringList& lines = calculator.historyLines();
        // The list holds 11 lines: a first line indented by exactly ten spaces, nine lines of
        // usage notes, and a final empty line.
        QCOMPARE(lines.size(), 11);
        QVERIFY(lines.at(0).startsWith(QString(10, u' ')));
        QVERIFY(lines.at(0).at(10) != u' ');
        QCOMPARE(lines.mid(1), (QStringList{
            u"                     使 用 说 明"_s,
            u"1.四则混合运算,要按照四则运算法则录入表达式；"_s,
            u"  分式表达式的输入规则：(分子)÷(分母)；"_s,
            u"  {}、[]、统一用()代替；"_s,
            u"  表达式输入有误，计算就会出错。"_s,
            u"2.如使用键盘输入，只接收[数字、退格键]、[＋、－、×、÷]；"_s,
            u"3.[重置键]清除表达式及计算的信息；如果不按[退格、重置键]"_s,
            u"  可直接用上面的表达式进行下一步计算；需检查计算是否正确。"_s,
            u"4.(下个版本功能: 函数、分式、平方、立方、开方、方程等)。"_s,
            QString()}));
    }

    // Going by the row names, B is backspace, C is clear, and text in braces is typed text. The
    // entry spells operators as * and / for the evaluator, while the history shows × and ÷.
    void keys_data()
    {
        QTest::addColumn<bool>("cleared");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("history");
        // The calculator before its first clear: an empty entry.
        QTest::newRow("empty: digit") << false << u"5"_s << u"5"_s << u"5"_s;
        // On an empty entry, "(" gets a "*" before it, just as it does after a number.
        QTest::newRow("empty: ( multiplies") << false << u"("_s << u"*("_s << u"×("_s;
        QTest::newRow("empty: point") << false << u"."_s << u"."_s << u"."_s;
        QTest::newRow("empty: percent") << false << u"%"_s << u"/100"_s << u"%"_s;
        QTest::newRow("empty: )") << false << u")"_s << QString() << QString();
        QTest::newRow("empty: backspace") << false << u"B"_s << u"0"_s << u"0"_s;
        QTest::newRow("digit") << true << u"5"_s << u"5"_s << u"5"_s;
        // A lone 0 is replaced by the first nonzero digit and stays 0 under another 0.
        QTest::newRow("zero on zero") << true << u"0"_s << u"0"_s << u"0"_s;
        QTest::newRow("digit replaces zero") << true << u"05"_s << u"5"_s << u"5"_s;
        QTest::newRow("digits") << true << u"120"_s << u"120"_s << u"120"_s;
        // After a lone 0, an operator is dropped, ")" is dropped, and a point is kept as "0.".
        QTest::newRow("operator after zero") << true << u"+"_s << u"0"_s << u"0"_s;
        QTest::newRow("( on zero") << true << u"("_s << u"("_s << u"("_s;
        QTest::newRow("point on zero") << true << u"."_s << u"0."_s << u"0."_s;
        QTest::newRow(") on zero") << true << u")"_s << u"0"_s << u"0"_s;
        QTest::newRow("( after number multiplies") << true << u"5("_s << u"5*("_s << u"5×("_s;
        QTest::newRow("( after ) multiplies") << true << u"(3)("_s << u"(3)*("_s << u"(3)×("_s;
        // "(" is dropped after a point, but after an operator or another "(" it is simply added.
        QTest::newRow("( after point") << true << u"5.("_s << u"5."_s << u"5."_s;
        QTest::newRow("( after operator") << true << u"5+("_s << u"5+("_s << u"5+("_s;
        QTest::newRow("( after (") << true << u"(("_s << u"(("_s << u"(("_s;
        // A second operator replaces the first one, and this repeats: "5+*+" ends as "5+".
        QTest::newRow("times replaces plus") << true << u"5+*"_s << u"5*"_s << u"5×"_s;
        QTest::newRow("plus replaces times") << true << u"5+*+"_s << u"5+"_s << u"5+"_s;
        QTest::newRow("times replaces divide") << true << u"6/*"_s << u"6*"_s << u"6×"_s;
        QTest::newRow("divide replaces times") << true << u"5*/"_s << u"5/"_s << u"5÷"_s;
        // On a lone "(" an operator is dropped without a question. After "5+(" it asks one instead
        // (see operatorAfterParenthesisAsks).
        QTest::newRow("operator on lone (") << true << u"(+"_s << u"("_s << u"("_s;
        // ")" is dropped in four cases: after a single character, after an operator, on a lone 0,
        // and on an empty entry. After ")", a digit is dropped.
        QTest::newRow(") after one character") << true << u"3)"_s << u"3"_s << u"3"_s;
        QTest::newRow(") closes") << true << u"(3)"_s << u"(3)"_s << u"(3)"_s;
        QTest::newRow("no digit after )") << true << u"(3)4"_s << u"(3)"_s << u"(3)"_s;
        QTest::newRow(") after operator") << true << u"(5+)"_s << u"(5+"_s << u"(5+"_s;
        QTest::newRow("point after operator") << true << u"5+."_s << u"5+"_s << u"5+"_s;
        QTest::newRow("point after (") << true << u"(."_s << u"("_s << u"("_s;
        // A second point in one number is accepted here. Only "=" rejects it (see "second point"
        // in evaluateCommand_data).
        QTest::newRow("second point") << true << u"1.5.2"_s << u"1.5.2"_s << u"1.5.2"_s;
        QTest::newRow("backspace operator") << true << u"5*B"_s << u"5"_s << u"5"_s;
        QTest::newRow("backspace divide") << true << u"5/B"_s << u"5"_s << u"5"_s;
        QTest::newRow("backspace lone digit") << true << u"5B"_s << u"0"_s << u"0"_s;
        QTest::newRow("backspace (") << true << u"(B"_s << u"0"_s << u"0"_s;
        QTest::newRow("backspace digit") << true << u"12B"_s << u"1"_s << u"1"_s;
        QTest::newRow("backspace permille") << true << u"5‰B"_s << u"5"_s << u"5"_s;
        QTest::newRow("backspace digits 1000") << true << u"1000B"_s << u"100"_s << u"100"_s;
        // Backspace takes one character from each side. The entry loses the last 0 of /100 while
        // the history loses %. A second backspace leaves "5/1" but an empty history.
        QTest::newRow("backspace percent") << true << u"5%B"_s << u"5/10"_s << u"5"_s;
        QTest::newRow("backspace percent twice") << true << u"5%BB"_s << u"5/1"_s << QString();
        // % enters /100 and ‰ enters /1000, while the history keeps the sign. A later digit
        // lengthens the divisor: "50%3" gives 50/1003.
        QTest::newRow("percent") << true << u"50%"_s << u"50/100"_s << u"50%"_s;
        QTest::newRow("digit extends the 100") << true << u"50%3"_s << u"50/1003"_s << u"50%3"_s;
        QTest::newRow("percent on zero") << true << u"0%"_s << u"0/100"_s << u"0%"_s;
        QTest::newRow("percent after )") << true << u"(5)%"_s << u"(5)"_s << u"(5)"_s;
        QTest::newRow("percent after operator") << true << u"5+%"_s << u"5+"_s << u"5+"_s;
        QTest::newRow("percent after point") << true << u"5.%"_s << u"5."_s << u"5."_s;
        QTest::newRow("permille") << true << u"5‰"_s << u"5/1000"_s << u"5‰"_s;
        // After "=", the entry holds the result and the history keeps the expression, and later
        // keys extend both. So "2*3=5" gives entry 65 and history 2×35.
        QTest::newRow("keys go on after =") << true << u"1+2=+4"_s << u"3+4"_s << u"1+2+4"_s;
        QTest::newRow("digit extends a result") << true << u"2*3=5"_s << u"65"_s << u"2×35"_s;
        QTest::newRow("clear") << true << u"12+3C"_s << u"0"_s << u"0"_s;
    }
    void keys()
    {
        QFETCH(bool, cleared);
        QFETCH(QString, keys);
        QFETCH(QString, entry);
        QFETCH(QString, history);
        // cleared picks between fresh() and a calculator that has never been cleared.
        const auto calculator = cleared ? fresh() : std::make_unique<Calculator>();
        pressKeys(*calculator, keys);
        QCOMPARE(calculator->entry(), entry);
        QCOMPARE(display(*calculator), history);
        QCOMPARE(m_dialogs.count(), 0);
    }

    void displaySignsAreGbk()
    {
        const auto calculator = fresh();
        pressKeys(*calculator, u"5*6/7‰");
        // Each of the signs ×, ÷ and ‰ takes two bytes in HistoryExpression. In the entry they are
        // spelled *, / and /1000.
        QCOMPARE(calculator->HistoryExpression, QByteArray("5\xA1\xC1" "6\xA1\xC2" "7\xA1\xEB"));
        QCOMPARE(calculator->entry(), u"5*6/7/1000"_s);
    }

    void operatorAfterParenthesisAsks_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("history");
        // The + row has its own caption, "系统提示". The other three rows share one.
        QTest::newRow("+") << u"+"_s << u"前面是 ( ，\r\n\r\n是否去掉 ( 变为 + ?"_s << u"系统提示"_s
                           << u"5++"_s << u"5++"_s;
        QTest::newRow("-") << u"-"_s << u"前面是 ( ，\r\n\r\n是否去掉 ( 变为 - ?"_s
                           << u"你好！请选择......"_s << u"5+-"_s << u"5+-"_s;
        QTest::newRow("×") << u"*"_s << u"前面是 ( ，\r\n\r\n是否去掉 ( 变为×？"_s
                           << u"你好！请选择......"_s << u"5+*"_s << u"5+×"_s;
        QTest::newRow("÷") << u"/"_s << u"前面是 ( ，\r\n\r\n是否去掉 ( 变为 ÷？"_s
                           << u"你好！请选择......"_s << u"5+/"_s << u"5+÷"_s;
    }
    void operatorAfterParenthesisAsks()
    {
        QFETCH(QString, key);
        QFETCH(QString, question);
        QFETCH(QString, caption);
        QFETCH(QString, entry);
        QFETCH(QString, history);
        // The last field is false here. It is true in the boxes that evaluateBoxesAreTopMost
        // expects.
        const MessageBoxRequest box{question, caption, MessageIcon::Question, MessageButtons::YesNo, false};

        const auto no = fresh();
        pressKeys(*no, u"5+(");
        // No keeps "5+(" unchanged in both the entry and the history.
        m_dialogs.answerNext(MessageResult::No);
        pressKeys(*no, key);
        QCOMPARE(m_dialogs.shown(), QList<MessageBoxRequest>{box});
        QCOMPARE(no->entry(), u"5+("_s);
        QCOMPARE(display(*no), u"5+("_s);

        // Clearing between the two halves leaves shown() with only the Yes half's box.
        m_dialogs.clear();
        const auto yes = fresh();
        pressKeys(*yes, u"5+(");
        // Yes replaces the "(" with the operator key, so "5+(" followed by "-" gives "5+-".
        m_dialogs.answerNext(MessageResult::Yes);
        pressKeys(*yes, key);
        QCOMPARE(m_dialogs.shown(), QList<MessageBoxRequest>{box});
        QCOMPARE(yes->entry(), entry);
        QCOMPARE(display(*yes), history);
    }

    void evaluateCommand_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("history");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("boxes");
        // "=" on the lone 0 adds no line.
        QTest::newRow("lone zero") << u"="_s << u"0"_s << u"0"_s << QStringList() << QStringList();
        QTest::newRow("precedence") << u"1+2*3="_s << u"7"_s << u"1+2×3"_s
                                    << QStringList{u"1+2×3＝7"_s} << QStringList();
        // A trailing operator or point is dropped from both entry and history before evaluation.
        QTest::newRow("trailing plus") << u"12+="_s << u"12"_s << u"12"_s
                                       << QStringList{u"12＝12"_s} << QStringList();
        QTest::newRow("trailing times") << u"6*7*="_s << u"42"_s << u"6×7"_s
                                        << QStringList{u"6×7＝42"_s} << QStringList();
        QTest::newRow("trailing point") << u"7.="_s << u"7"_s << u"7"_s
                                        << QStringList{u"7＝7"_s} << QStringList();
        // The second "=" evaluates the entry, which is now 3. Its line still shows the unchanged
        // history 1+2.
        QTest::newRow("twice") << u"1+2=="_s << u"3"_s << u"1+2"_s
                               << QStringList{u"1+2＝3"_s, u"1+2＝3"_s} << QStringList();
        // On unmatched parentheses a box is shown, no line is added, and the entry and history are
        // reset to 0.
        QTest::newRow("unmatched") << u"(1+2="_s << u"0"_s << u"0"_s << QStringList()
                                   << QStringList{UnmatchedParentheses};
        QTest::newRow("two thirds") << u"2/3="_s << u"0.666666666666667"_s << u"2÷3"_s
                                    << QStringList{u"2÷3＝0.666666666666667"_s} << QStringList();
        QTest::newRow("third times three") << u"1/3*3="_s << u"1"_s << u"1÷3×3"_s
                                           << QStringList{u"1÷3×3＝1"_s} << QStringList();
        // A result of 1E15 puts the letter E in the entry. A second "=" filters the E out, leaving
        // 115, and shows the filter box instead of adding a line.
        QTest::newRow("exponent result") << u"1000*1000*1000*1000*1000="_s << u"1E15"_s
                                         << u"1000×1000×1000×1000×1000"_s
                                         << QStringList{u"1000×1000×1000×1000×1000＝1E15"_s} << QStringList();
        QTest::newRow("exponent filtered") << u"1000*1000*1000*1000*1000=="_s << u"115"_s
                                           << u"1000×1000×1000×1000×1000"_s
                                           << QStringList{u"1000×1000×1000×1000×1000＝1E15"_s}
                                           << QStringList{IllegalFiltered};
        // Division by zero shows a box but evaluation goes on with the 5/0 term taken as 0, so
        // 5/0+3 gives 3.
        QTest::newRow("division by zero") << u"5/0+3="_s << u"3"_s << u"5÷0+3"_s
                                          << QStringList{u"5÷0+3＝3"_s} << QStringList{DivisionByZero};
        // An expression error resets the entry and history to 0 and still adds the line "0＝0".
        QTest::newRow("second point") << u"1.5.2="_s << u"0"_s << u"0"_s << QStringList{u"0＝0"_s}
                                       << QStringList{ExpressionError};
        // % and ‰ evaluate as /100 and /1000, but the lines keep the signs.
        QTest::newRow("percent") << u"50%="_s << u"0.5"_s << u"50%"_s << QStringList{u"50%＝0.5"_s}
                                 << QStringList();
        QTest::newRow("permille") << u"5‰="_s << u"0.005"_s << u"5‰"_s << QStringList{u"5‰＝0.005"_s}
                                  << QStringList();
        QTest::newRow("negative result") << u"2-5="_s << u"-3"_s << u"2-5"_s
                                         << QStringList{u"2-5＝-3"_s} << QStringList();
        // The entry -3+1 gives -2. This matches the history 2-5+1, which the line shows.
        QTest::newRow("negative continued") << u"2-5=+1="_s << u"-2"_s << u"2-5+1"_s
                                            << QStringList{u"2-5＝-3"_s, u"2-5+1＝-2"_s} << QStringList();
        // Typed or pasted text reaches the entry only.
        QTest::newRow("typed: empty") << u"{}="_s << QString() << u"0"_s << QStringList() << QStringList();
        // Typed text leaves the history at 0, so every line here begins "0＝".
        QTest::newRow("typed: order of parentheses") << u"{1+2)*(3}="_s << u"0"_s << u"0"_s
                                                     << QStringList{u"0＝0"_s} << QStringList{ExpressionError};
        // Typed text replaces the whole entry. The letter, the full-width digit and the space are
        // filtered out, giving 1+3. This "=" only shows the filter box and adds no line.
        QTest::newRow("typed: pasted letters") << u"{1a+２3 }="_s << u"1+3"_s << u"0"_s << QStringList()
                                               << QStringList{IllegalFiltered};
        // The first "=" filters 1+2a to 1+2, and the second "=" evaluates it. The line shows the
        // history 1+, which the typing left alone.
        QTest::newRow("typed: filtered, then evaluated") << u"1+{1+2a}=="_s << u"3"_s << u"1+"_s
                                                         << QStringList{u"1+＝3"_s} << QStringList{IllegalFiltered};
        QTest::newRow("typed: lone sign") << u"{+}="_s << u"0"_s << u"0"_s << QStringList{u"0＝0"_s}
                                          << QStringList{ExpressionError};
        // A leading minus in typed text is accepted, and the result -2 goes on the entry side
        // only.
        QTest::newRow("typed: leading minus") << u"{-3+1}="_s << u"-2"_s << u"0"_s << QStringList{u"0＝-2"_s}
                                              << QStringList();
        QTest::newRow("typed: empty group") << u"{()}="_s << u"0"_s << u"0"_s << QStringList{u"0＝0"_s}
                                            << QStringList{ExpressionError};
        // The entry -3*3 gives -9. The line shows the history 2-5×3, whose own value would be -13.
        QTest::newRow("negative multiplied") << u"2-5=*3="_s << u"-9"_s << u"2-5×3"_s
                                             << QStringList{u"2-5＝-3"_s, u"2-5×3＝-9"_s} << QStringList();
    }
    void evaluateCommand()
    {
        QFETCH(QString, keys);
        QFETCH(QString, entry);
        QFETCH(QString, history);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, boxes);
        const auto calculator = fresh();
        pressKeys(*calculator, keys);
        QCOMPARE(calculator->entry(), entry);
        QCOMPARE(display(*calculator), history);
        QCOMPARE(addedLines(*calculator), lines);
        QCOMPARE(m_dialogs.texts(), boxes);
    }

    // The evaluator takes the steps in their order: boxes come as the
    // reductions meet them, and what nothing rejects gives a value.
    void evaluationFollowsTheSteps_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("boxes");
        // The division box comes before the error box. After the error, the percentage line is
        // built on a history of (0).
        QTest::newRow("percentage of 5-0/") << u"5-0/P"_s << u"0"_s << QStringList{u"(0)×100%＝0%"_s}
                                            << QStringList{DivisionByZero, ExpressionError};
        // Each division by zero shows its own box before the error, so two divisions give two
        // boxes.
        QTest::newRow("percentage of 5+3/0/") << u"5+3/0/P"_s << u"0"_s << QStringList{u"(0)×100%＝0%"_s}
                                              << QStringList{DivisionByZero, DivisionByZero, ExpressionError};
        QTest::newRow("two decimals of 5-0/") << u"5-0/T"_s << u"0.00"_s << QStringList{u"0＝0.00"_s}
                                              << QStringList{DivisionByZero, ExpressionError};
        // An empty group right after a number is accepted, while the lone empty group in
        // evaluateCommand_data is an error.
        QTest::newRow("typed: empty group after a number") << u"{3()}="_s << u"3"_s << QStringList{u"0＝3"_s}
                                                           << QStringList();
        QTest::newRow("typed: juxtaposed groups, two decimals") << u"{(1)(2)*}T"_s << u"2.00"_s
                                                                << QStringList{u"0＝2.00"_s} << QStringList();
    }
    void evaluationFollowsTheSteps()
    {
        QFETCH(QString, keys);
        QFETCH(QString, entry);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, boxes);
        const auto calculator = fresh();
        pressKeys(*calculator, keys);
        QCOMPARE(calculator->entry(), entry);
        QCOMPARE(addedLines(*calculator), lines);
        QCOMPARE(m_dialogs.texts(), boxes);
    }

    // n counts characters: a pasted character outside the BMP is one, though
    // it takes two UTF-16 units.
    void entryLengthCountsCharacters_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("history");
        // U+1F600 counts as one character. Backspace on it alone gives 0, as it would for a lone
        // digit.
        QTest::newRow("backspace on it alone") << u"{\U0001F600}B"_s << u"0"_s << u"0"_s;
        // ")" after it alone is dropped, as with "3)". The history stays at 0 from the clear.
        QTest::newRow(") after it alone") << u"{\U0001F600})"_s << u"\U0001F600"_s << u"0"_s;
        // Backspace removes both UTF-16 units of the character at once. The history, still "0"
        // from the clear, loses its one character.
        QTest::newRow("backspace after a digit") << u"{5\U0001F600}B"_s << u"5"_s << QString();
        // A digit or point after it is added, and the history, "0" from the clear, gets the same
        // key added.
        QTest::newRow("digit after it alone") << u"{\U0001F600}7"_s << u"\U0001F6007"_s << u"07"_s;
        QTest::newRow("point after it alone") << u"{\U0001F600}."_s << u"\U0001F600."_s << u"0."_s;
    }
    void entryLengthCountsCharacters()
    {
        QFETCH(QString, keys);
        QFETCH(QString, entry);
        QFETCH(QString, history);
        const auto calculator = fresh();
        pressKeys(*calculator, keys);
        QCOMPARE(calculator->entry(), entry);
        QCOMPARE(display(*calculator), history);
        QCOMPARE(m_dialogs.count(), 0);
    }

    void minusAfterParenthesisMakesANegativeNumber()
    {
        const auto calculator = fresh();
        pressKeys(*calculator, u"5*(");
        // Yes turns "5*(" into "5*-", and 3= then evaluates 5*-3.
        m_dialogs.answerNext(MessageResult::Yes);
        pressKeys(*calculator, u"-3=");
        QCOMPARE(calculator->entry(), u"-15"_s);
        QCOMPARE(addedLines(*calculator), QStringList{u"5×-3＝-15"_s});
    }

    void evaluateBoxesAreTopMost()
    {
        const auto calculator = fresh();
        // Three failures in a row: unmatched parentheses, filtered letters, and an expression
        // error. Their boxes carry Ok with the last field true, unlike the question boxes.
        pressKeys(*calculator, u"(1={1x}={1+2)*(3}=");
        QCOMPARE(m_dialogs.shown(), (QList<MessageBoxRequest>{
            {UnmatchedParentheses, u"提示信息"_s, MessageIcon::Information, MessageButtons::Ok, true},
            {IllegalFiltered, u"提示信息"_s, MessageIcon::Information, MessageButtons::Ok, true},
            {ExpressionError, u"提示信息"_s, MessageIcon::Error, MessageButtons::Ok, true}}));
    }

    // Typing changes the entry only; where the keys then drop the end of
    // HistoryExpression they drop whole GBK characters and stop at its start.
    void historyThatDiffersLosesWholeCharacters_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QByteArray>("history");
        // The history keeps 2×3 while the entry becomes 2*3*. "=" evaluates 6 and leaves the
        // history as 2.
        QTest::newRow("= drops × after a digit") << u"2*3{2*3*}="_s << u"6"_s
                                                 << QByteArray("2");
        // The history is 2× and the entry 2+; "=" gives entry 2 and history 2.
        QTest::newRow("= drops × for a +") << u"2*{2+}="_s << u"2"_s << QByteArray("2");
        QTest::newRow("= drops ‰ for a +") << u"5‰{5/1000+}="_s << u"0.005"_s
                                           << QByteArray("5");
        // An operator key on the entry 2+ replaces the + with -, and the history 2× likewise
        // becomes 2-.
        QTest::newRow("operator replaces ×") << u"2*{2+}-"_s << u"2-"_s
                                             << QByteArray("2-");
        QTest::newRow("backspace drops ×") << u"2*{2+3}B"_s << u"2+"_s << QByteArray("2");
        // Yes after the typed "(" turns the entry into "2*+" and the history into "2+".
        QTest::newRow("yes after ( drops ×") << u"2*{2*(}+"_s << u"2*+"_s
                                             << QByteArray("2+");
        // After C the history is "0". "=" shortens it to empty and not past its start.
        QTest::newRow("= stops at the start") << u"C{5*}="_s << u"5"_s << QByteArray();
        QTest::newRow("backspace stops at the start") << u"C{5*}BB"_s << u"0"_s
                                                      << QByteArray("0");
        QTest::newRow("permille entry longer than history") << u"5‰{1000}B"_s << QString()
                                                            << QByteArray("5");
    }
    void historyThatDiffersLosesWholeCharacters()
    {
        QFETCH(QString, keys);
        QFETCH(QString, entry);
        QFETCH(QByteArray, history);
        const auto calculator = fresh();
        // Yes answers the question that the "2*{2*(}+" row raises. No is set back afterwards.
        m_dialogs.setDefaultAnswer(MessageResult::Yes);
        pressKeys(*calculator, keys);
        m_dialogs.setDefaultAnswer(MessageResult::No);
        QCOMPARE(calculator->entry(), entry);
        QCOMPARE(calculator->HistoryExpression, history);
    }

    void backspaceOnEmptyHistory()
    {
        Calculator calculator;
        // setEntry changes only the entry, so the never-cleared history stays empty through both
        // backspaces.
        calculator.setEntry(u"5*"_s);
        calculator.backspaceKey();
        QCOMPARE(calculator.entry(), u"5"_s);
        QCOMPARE(calculator.HistoryExpression, QByteArray());
        // Backspace removes both UTF-16 units of the character at the end at once.
        calculator.setEntry(u"12\U0001F600"_s);
        calculator.backspaceKey();
        QCOMPARE(calculator.entry(), u"12"_s);
    }

    // T rounds to two decimals and H to three. The line uses ＝ when padding alone gives the text,
    // and ≈ when rounding changed digits.
    void formats_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("history");
        QTest::addColumn<QString>("line");
        QTest::newRow("2: no point") << u"3T"_s << u"3.00"_s << u"3"_s << u"3＝3.00"_s;
        QTest::newRow("2: one decimal") << u"3.5T"_s << u"3.50"_s << u"3.5"_s << u"3.5＝3.50"_s;
        QTest::newRow("2: two decimals") << u"3.14T"_s << u"3.14"_s << u"3.14"_s << u"3.14＝3.14"_s;
        // When digits are cut, the entry keeps the value that was evaluated, and only the line
        // shows the rounded text.
        QTest::newRow("2: cut") << u"3.14159T"_s << u"3.14159"_s << u"3.14159"_s << u"3.14159≈3.14"_s;
        QTest::newRow("2: up") << u"3.145T"_s << u"3.145"_s << u"3.145"_s << u"3.145≈3.15"_s;
        QTest::newRow("2: carry") << u"3.196T"_s << u"3.2"_s << u"3.196"_s << u"3.196≈3.20"_s;
        QTest::newRow("2: carry to integer") << u"3.996T"_s << u"4"_s << u"3.996"_s << u"3.996≈4.00"_s;
        QTest::newRow("2: carry from zero") << u"0.996T"_s << u"1"_s << u"0.996"_s << u"0.996≈1.00"_s;
        QTest::newRow("2: third") << u"1/3T"_s << u"0.333333333333333"_s << u"1÷3"_s << u"1÷3≈0.33"_s;
        // The double nearest 2.675 is just below 2.675, yet 2.68 is expected. The rounding works
        // on the decimal digits.
        QTest::newRow("2: digits, not the double") << u"2.675T"_s << u"2.675"_s << u"2.675"_s
                                                   << u"2.675≈2.68"_s;
        QTest::newRow("3: up") << u"3.1415H"_s << u"3.1415"_s << u"3.1415"_s << u"3.1415≈3.142"_s;
        QTest::newRow("3: up again") << u"3.14159H"_s << u"3.14159"_s << u"3.14159"_s << u"3.14159≈3.142"_s;
        QTest::newRow("3: carry") << u"3.1496H"_s << u"3.15"_s << u"3.1496"_s << u"3.1496≈3.150"_s;
        QTest::newRow("3: carry to integer") << u"3.9996H"_s << u"4"_s << u"3.9996"_s << u"3.9996≈4.000"_s;
        QTest::newRow("3: integer") << u"2H"_s << u"2.000"_s << u"2"_s << u"2＝2.000"_s;
        QTest::newRow("3: one decimal") << u"2.5H"_s << u"2.500"_s << u"2.5"_s << u"2.5＝2.500"_s;
        QTest::newRow("negative pad") << u"2-5=T"_s << u"-3.00"_s << u"2-5"_s << u"2-5＝-3.00"_s;
        QTest::newRow("negative cut") << u"2-5.14159=T"_s << u"-3.14159"_s << u"2-5.14159"_s
                                      << u"2-5.14159≈-3.14"_s;
        QTest::newRow("negative up") << u"2-5.145=T"_s << u"-3.145"_s << u"2-5.145"_s << u"2-5.145≈-3.15"_s;
        QTest::newRow("negative carry") << u"2-5.196=T"_s << u"-3.2"_s << u"2-5.196"_s
                                        << u"2-5.196≈-3.20"_s;
        QTest::newRow("negative carry to integer") << u"2-2.996=T"_s << u"-1"_s << u"2-2.996"_s
                                                   << u"2-2.996≈-1.00"_s;
        // The format's own evaluation gives 1E20 or 1.5E-7: the digits are counted in plain decimals.
        QTest::newRow("large result") << u"1000000000*100000000000T"_s << u"100000000000000000000.00"_s
                                      << u"1000000000×100000000000"_s
                                      << u"1000000000×100000000000＝100000000000000000000.00"_s;
        // 0.00000015 has no nonzero digit within two decimals, so the line shows ≈0.00.
        QTest::newRow("small result") << u"0.0000003/2T"_s << u"0.00000015"_s << u"0.0000003÷2"_s
                                      << u"0.0000003÷2≈0.00"_s;
        QTest::newRow("small result, 3") << u"0.0000009/2H"_s << u"0.00000045"_s << u"0.0000009÷2"_s
                                         << u"0.0000009÷2≈0.000"_s;
        QTest::newRow("negative large result") << u"1-1000000000*100000000000H"_s
                                               << u"-100000000000000000000.000"_s
                                               << u"1-1000000000×100000000000"_s
                                               << u"1-1000000000×100000000000＝-100000000000000000000.000"_s;
        // P multiplies the entry by 100 and wraps the history in (…)×100%. A following M wraps it
        // again with ×1000‰.
        QTest::newRow("percentage") << u"1/4=P"_s << u"25"_s << u"(1÷4)×100%"_s << u"(1÷4)×100%＝25%"_s;
        QTest::newRow("percentage then permillage") << u"1/4=PM"_s << u"25000"_s << u"((1÷4)×100%)×1000‰"_s
                                                    << u"((1÷4)×100%)×1000‰＝25000‰"_s;
        QTest::newRow("percentage of an expression") << u"1+1P"_s << u"200"_s << u"(1+1)×100%"_s
                                                     << u"(1+1)×100%＝200%"_s;
        QTest::newRow("negative percentage") << u"2-2.5=P"_s << u"-50"_s << u"(2-2.5)×100%"_s
                                             << u"(2-2.5)×100%＝-50%"_s;
        QTest::newRow("permillage") << u"3/8M"_s << u"375"_s << u"(3÷8)×1000‰"_s << u"(3÷8)×1000‰＝375‰"_s;
        // The percentage line uses ＝. The T after it rounds 66.6666666666667 and uses ≈.
        QTest::newRow("percentage then two decimals") << u"2/3=PT"_s << u"66.6666666666667"_s
                                                      << u"(2÷3)×100%"_s << u"(2÷3)×100%≈66.67"_s;
    }
    void formats()
    {
        QFETCH(QString, keys);
        QFETCH(QString, entry);
        QFETCH(QString, history);
        QFETCH(QString, line);
        const auto calculator = fresh();
        pressKeys(*calculator, keys);
        QCOMPARE(calculator->entry(), entry);
        QCOMPARE(display(*calculator), history);
        // Only the last history line is checked, because some rows add more than one.
        QCOMPARE(calculator->historyLines().constLast(), line);
        QCOMPARE(m_dialogs.count(), 0);
    }

    void formatsAfterAnExpressionError_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("line");
        // After an expression error, P and T build their line on 0.
        QTest::newRow("percentage") << u"P"_s << u"0"_s << u"(0)×100%＝0%"_s;
        QTest::newRow("two decimals") << u"T"_s << u"0.00"_s << u"0＝0.00"_s;
    }
    // An entry that already shows 1E15 holds a letter, which only "=" filters out.
    void formatOnAnExponentEntryIsAnExpressionError()
    {
        const auto calculator = fresh();
        // The T evaluates the entry holding 1E15 and fails. The line is then built on 0.
        pressKeys(*calculator, u"1000*1000*1000*1000*1000=T");
        QCOMPARE(calculator->entry(), u"0.00"_s);
        QCOMPARE(addedLines(*calculator).constLast(), u"0＝0.00"_s);
        QCOMPARE(m_dialogs.texts(), QStringList{ExpressionError});
    }

    void formatsAfterAnExpressionError()
    {
        QFETCH(QString, format);
        QFETCH(QString, entry);
        QFETCH(QString, line);
        const auto calculator = fresh();
        // The typed unmatched group gives only the expression-error box, not the
        // unmatched-parentheses box.
        pressKeys(*calculator, u"12+{(1+2}"_s + format);
        QCOMPARE(calculator->entry(), entry);
        QCOMPARE(addedLines(*calculator), QStringList{line});
        QCOMPARE(m_dialogs.texts(), QStringList{ExpressionError});
    }

    void noFormatPickedDoesNothing()
    {
        const auto calculator = fresh();
        pressKeys(*calculator, u"3.14159");
        // Index -1, the value when no format is picked, changes nothing and adds no line.
        calculator->applyFormat(-1);
        QCOMPARE(calculator->entry(), u"3.14159"_s);
        QVERIFY(addedLines(*calculator).isEmpty());
    }

    void sameFormatAgainAppliesAgain()
    {
        const auto calculator = fresh();
        // TT adds the same ≈ line twice, and the entry stays 0.125 throughout.
        pressKeys(*calculator, u"1/8=TT");
        QCOMPARE(calculator->entry(), u"0.125"_s);
        QCOMPARE(addedLines(*calculator), (QStringList{u"1÷8＝0.125"_s, u"1÷8≈0.13"_s, u"1÷8≈0.13"_s}));
        // PP multiplies by 100 twice, 0.125 to 12.5 to 1250, and wraps the history twice.
        pressKeys(*calculator, u"PP");
        QCOMPARE(calculator->entry(), u"1250"_s);
        QCOMPARE(addedLines(*calculator).constLast(), u"((1÷8)×100%)×100%＝1250%"_s);
    }

    // The failure leaves the state as it was before the evaluation, apart from
    // the trailing sign "=" dropped first; no infinity reaches the entry.
    void overflowLeavesTheStateAlone_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QByteArray>("history");
        // 10^400 is beyond the largest finite double, which is about 1.8E308.
        const QString huge = u"1"_s + QString(400, u'0');
        // "=" drops the trailing + from both sides before failing. The entry is then the number
        // without the +, and the history changes from 12+ to 12.
        QTest::newRow("= on a number") << huge + u"+"_s << u"="_s << huge << QByteArray("12");
        // Each factor fits in a double, but their product of 10^400 does not.
        const QString product = u"1"_s + QString(200, u'0') + u"*1"_s + QString(200, u'0');
        QTest::newRow("= on a product") << product << u"="_s << product << QByteArray("12+");
        QTest::newRow("percentage") << huge << u"P"_s << huge << QByteArray("12+");
        QTest::newRow("two decimals") << huge << u"T"_s << huge << QByteArray("12+");
        // 10^307 fits in a double, but multiplying it by 1000 for the permillage does not.
        QTest::newRow("permillage of the largest") << u"1"_s + QString(307, u'0') << u"M"_s
                                                   << u"1"_s + QString(307, u'0') << QByteArray("12+");
    }
    void overflowLeavesTheStateAlone()
    {
        QFETCH(QString, typed);
        QFETCH(QString, key);
        QFETCH(QString, entry);
        QFETCH(QByteArray, history);
        const auto calculator = fresh();
        pressKeys(*calculator, u"12+");
        // setEntry replaces the entry and leaves the history 12+ that the keys built.
        calculator->setEntry(typed);
        // The Failure must reach the caller, and the state checks below it show that nothing was
        // committed.
        QVERIFY_THROWS_EXCEPTION(Failure, pressKeys(*calculator, key));
        QCOMPARE(calculator->entry(), entry);
        QCOMPARE(calculator->HistoryExpression, history);
        QVERIFY(addedLines(*calculator).isEmpty());
    }

    void clearKeepsOnlyTheFixedLines()
    {
        const auto calculator = fresh();
        pressKeys(*calculator, u"1+1");
        // 19 evaluations add 19 lines to the 11 fixed ones, 30 lines in all.
        for (int i = 0; i < 19; ++i)
            pressKeys(*calculator, u"=");
        QCOMPARE(calculator->historyLines().size(), 30);
        // C keeps only the fixed lines and resets both the entry and the history to "0".
        pressKeys(*calculator, u"C");
        QCOMPARE(calculator->historyLines(), Calculator::fixedHistoryLines());
        QCOMPARE(calculator->entry(), u"0"_s);
        QCOMPARE(calculator->HistoryExpression, QByteArray("0"));
    }

    void placeholderOnlyShowsItsNotice()
    {
        const auto calculator = fresh();
        pressKeys(*calculator, u"1+2");
        // Shows one box with no icon, and the entry and display keep "1+2".
        calculator->placeholderKey();
        QCOMPARE(m_dialogs.shown(), (QList<MessageBoxRequest>{
            {u"如使用此功能，请关注下个计算器版本！"_s, u"系统提示"_s, MessageIcon::None, MessageButtons::Ok, false}}));
        QCOMPARE(calculator->entry(), u"1+2"_s);
        QCOMPARE(display(*calculator), u"1+2"_s);
    }
};

// Builds main without creating an application object. Boxes go to m_dialogs, so no dialog needs
// one.
QTEST_APPLESS_MAIN(TestCalculator)
#include "tst_calculator.moc"
