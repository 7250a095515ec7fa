#include "calc/Calculator.h"

#include "calc/ResultText.h"
#include "common/Dialogs.h"
#include "common/Gbk.h"

using namespace Qt::Literals::StringLiterals;

namespace xc {
namespace {

// GBK forms of the double-byte display signs.
constexpr QByteArrayView TimesSign("\xA1\xC1");     // ×
constexpr QByteArrayView DivideSign("\xA1\xC2");    // ÷
constexpr QByteArrayView PermilleSign("\xA1\xEB");  // ‰

const QString ResultSign = u"＝"_s;
const QString ApproximateSign = u"≈"_s;

struct OperatorKey
{
    char16_t internal;
    QByteArrayView display;
    QString question;
    QString caption;
};

const OperatorKey& operatorKey(Calculator::Operator op)
{
    static const OperatorKey keys[] = {
        {u'+', "+", u"前面是 ( ，\r\n\r\n是否去掉 ( 变为 + ?"_s, u"系统提示"_s},
        {u'-', "-", u"前面是 ( ，\r\n\r\n是否去掉 ( 变为 - ?"_s, u"你好！请选择......"_s},
        {u'*', TimesSign, u"前面是 ( ，\r\n\r\n是否去掉 ( 变为×？"_s, u"你好！请选择......"_s},
        {u'/', DivideSign, u"前面是 ( ，\r\n\r\n是否去掉 ( 变为 ÷？"_s, u"你好！请选择......"_s},
    };
    return keys[int(op)];
}

bool isOneOf(QChar c, QStringView set)
{
    return set.contains(c);
}

QChar lastChar(const QString& text)
{
    return text.isEmpty() ? QChar() : text.back();
}

constexpr QStringView Operators = u"+-*/";

void showInformation(const QString& text)
{
    showMessage(text, u"提示信息"_s, MessageIcon::Information, MessageButtons::Ok, true);
}

// `text` with at least `decimals` decimals, a point added when it has none.
QString padDecimals(QString text, int decimals)
{
    qsizetype point = text.indexOf(u'.');
    if (point < 0) {
        point = text.size();
        text += u'.';
    }
    const qsizetype missing = decimals - (text.size() - point - 1);
    if (missing > 0)
        text += QString(missing, u'0');
    return text;
}

} // namespace

const QStringList& Calculator::fixedHistoryLines()
{
    static const QStringList lines{
        u"          行测计算器 1.0"_s,
        u"                     使 用 说 明"_s,
        u"1.四则混合运算,要按照四则运算法则录入表达式；"_s,
        u"  分式表达式的输入规则：(分子)÷(分母)；"_s,
        u"  {}、[]、统一用()代替；"_s,
        u"  表达式输入有误，计算就会出错。"_s,
        u"2.如使用键盘输入，只接收[数字、退格键]、[＋、－、×、÷]；"_s,
        u"3.[重置键]清除表达式及计算的信息；如果不按[退格、重置键]"_s,
        u"  可直接用上面的表达式进行下一步计算；需检查计算是否正确。"_s,
        u"4.(下个版本功能: 函数、分式、平方、立方、开方、方程等)。"_s,
        QString(),
    };
    return lines;
}

double Calculator::evaluate(QByteArrayView expression)
{
    m_evaluator.EvalBuffer = expression.toByteArray();
    return m_evaluator.EvaluateExpression();
}

void Calculator::appendPair(QStringView internal, QByteArrayView display)
{
    m_entry += internal;
    HistoryExpression += display;
}

// Drops the display sign at the end of HistoryExpression: `bytes` bytes,
// widened to whole characters, so a ×, ÷ or ‰ goes whole even where typing
// made HistoryExpression differ from the entry.
void Calculator::dropDisplayBytes(qsizetype bytes)
{
    qsizetype dropped = 0;
    while (dropped < bytes && !HistoryExpression.isEmpty()) {
        const qsizetype size = gbk::lastCharSize(HistoryExpression);
        HistoryExpression.chop(size);
        dropped += size;
    }
}

qsizetype Calculator::entryLength() const
{
    // A character outside the BMP (a pasted emoji) takes two UTF-16 units.
    qsizetype length = m_entry.size();
    for (qsizetype i = 1; i < m_entry.size(); ++i) {
        if (m_entry.at(i).isLowSurrogate() && m_entry.at(i - 1).isHighSurrogate())
            --length;
    }
    return length;
}

void Calculator::dropLastEntryChar()
{
    const qsizetype n = m_entry.size();
    // A pasted character outside the BMP is two UTF-16 units: never leave half of it.
    const bool pair = n >= 2 && m_entry.at(n - 1).isLowSurrogate() && m_entry.at(n - 2).isHighSurrogate();
    m_entry.chop(pair ? 2 : 1);
}

void Calculator::digitKey(int digit)
{
    const QString d(QChar(u'0' + digit));
    if (entryLength() == 1 && m_entry == u"0") {
        m_entry = d;
        HistoryExpression = d.toLatin1();
    } else if (entryLength() != 1 && lastChar(m_entry) == u')') {
        return;
    } else {
        appendPair(d, d.toLatin1());
    }
}

void Calculator::operatorKey(Operator op)
{
    const OperatorKey& key = xc::operatorKey(op);
    const QString internal(QChar(key.internal));
    const QChar last = lastChar(m_entry);
    if (entryLength() == 1) {
        if (m_entry == u"0") {
            // An operator after a lone 0 is refused, and HistoryExpression starts afresh.
            m_entry = u"0"_s;
            HistoryExpression = "0";
        } else if (m_entry != u"(") {
            appendPair(internal, key.display);
        }
    } else if (isOneOf(last, Operators)) {
        m_entry.chop(1);
        dropDisplayBytes(last == u'*' || last == u'/' ? 2 : 1);
        appendPair(internal, key.display);
    } else if (last != u'(') {
        appendPair(internal, key.display);
    } else if (showMessage(key.question, key.caption, MessageIcon::Question, MessageButtons::YesNo)
               == MessageResult::Yes) {
        m_entry.chop(1);
        dropDisplayBytes(1);
        appendPair(internal, key.display);
    }
}

void Calculator::openParenthesisKey()
{
    const QByteArray timesParenthesis = TimesSign.toByteArray() + '(';
    if (entryLength() == 1) {
        if (m_entry == u"(" || m_entry == u"-") {
            appendPair(u"(", "(");
        } else if (m_entry == u"0") {
            m_entry = u"("_s;
            HistoryExpression = "(";
        } else {
            appendPair(u"*(", timesParenthesis);
        }
        return;
    }
    const QChar last = lastChar(m_entry);
    if (isOneOf(last, u"+-*/("))
        appendPair(u"(", "(");
    else if (last != u'.')
        // After a number or ')' a parenthesis multiplies.
        appendPair(u"*(", timesParenthesis);
}

void Calculator::closeParenthesisKey()
{
    if (entryLength() >= 2 && !isOneOf(lastChar(m_entry), u"+-*/(."))
        appendPair(u")", ")");
}

void Calculator::pointKey()
{
    if (entryLength() == 1) {
        if (m_entry != u"(")
            appendPair(u".", ".");
    } else if (!isOneOf(lastChar(m_entry), u"+-*/()."_s)) {
        appendPair(u".", ".");
    }
}

void Calculator::backspaceKey()
{
    const QChar last = lastChar(m_entry);
    const bool permille = gbk::endsWithChar(HistoryExpression, PermilleSign);
    if (entryLength() <= 1) {
        m_entry = u"0"_s;
        HistoryExpression = "0";
    } else if ((last == u'*' || last == u'/') && !permille) {
        m_entry.chop(1);
        dropDisplayBytes(2);
    } else if (permille && m_entry.endsWith(u"1000")) {
        // A permille entry goes whole: "/1000" from the entry, ‰ from HistoryExpression.
        m_entry.chop(5);
        dropDisplayBytes(2);
    } else {
        dropLastEntryChar();
        gbk::chopChars(HistoryExpression, 1);
    }
}

void Calculator::clearKey()
{
    m_entry = u"0"_s;
    HistoryExpression = "0";
    m_lines = fixedHistoryLines();
}

void Calculator::percentKey()
{
    if (!isOneOf(lastChar(m_entry), u"+-*/()."_s))
        appendPair(u"/100", "%");
}

void Calculator::permilleKey()
{
    if (!isOneOf(lastChar(m_entry), u"+-*/()."_s))
        appendPair(u"/1000", PermilleSign);
}

void Calculator::evaluateKey()
{
    if (m_entry.isEmpty() || m_entry == u"0")
        return;
    const QChar last = lastChar(m_entry);
    if (isOneOf(last, u"+-*/.")) {
        m_entry.chop(1);
        dropDisplayBytes(last == u'*' || last == u'/' ? 2 : 1);
    }

    QString filtered;
    filtered.reserve(m_entry.size());
    bool illegal = false;
    int opening = 0;
    int closing = 0;
    for (const QChar c : std::as_const(m_entry)) {
        if (c == u'(')
            ++opening;
        else if (c == u')')
            ++closing;
        if (isOneOf(c, u"()0123456789.+-*/"))
            filtered += c;
        else
            illegal = true;
    }
    if (illegal) {
        showInformation(u"发现表达式中含有非法字符!已过滤!\r\n请重新单击 = 按钮计算!"_s);
        m_entry = filtered;
        return;
    }
    if (opening != closing) {
        showInformation(u"无法找到足够的 ( 与 ) 相匹配!"_s);
        m_entry = u"0"_s;
        HistoryExpression = "0";
        return;
    }
    m_entry = ResultText(evaluate(m_entry.toLatin1()));
    appendLine(gbk::decode(HistoryExpression) + ResultSign + m_entry);
}

void Calculator::placeholderKey()
{
    showMessage(u"如使用此功能，请关注下个计算器版本！"_s, u"系统提示"_s);
}

void Calculator::applyFormat(int position)
{
    switch (position) {
    case int(Format::Percentage): percentageFormat(); break;
    case int(Format::Permillage): permillageFormat(); break;
    case int(Format::TwoDecimals): twoDecimalsFormat(); break;
    case int(Format::ThreeDecimals): threeDecimalsFormat(); break;
    default: break;
    }
}

void Calculator::applyScaleFormat(Format format)
{
    const bool percent = format == Format::Percentage;
    const QByteArray factor = percent ? "*100" : "*1000";
    const QByteArray sign = percent ? QByteArray(")" + TimesSign.toByteArray() + "100%")
                                    : QByteArray(")" + TimesSign.toByteArray() + "1000" + PermilleSign.toByteArray());
    const QString suffix = percent ? u"%"_s : u"‰"_s;

    // The entry is passed as it stands, without the checks of "=".
    const double value = evaluate("(" + gbk::encode(m_entry) + ")" + factor);
    m_entry = ResultText(value);
    HistoryExpression = "(" + HistoryExpression + sign;
    appendLine(gbk::decode(HistoryExpression) + ResultSign + m_entry + suffix);
}

// Rounds the decimal text of the result digit by digit. The entry keeps the
// text that was rounded (in the carry case the text of the sum), the history
// line shows the rounded value. A result in exponent notation is written out
// in plain decimals first, so the exponent never meets the digit rules.
void Calculator::applyRoundingFormat(int decimals)
{
    const QString t = PlainResultText(evaluate(gbk::encode(m_entry)));
    m_entry = t;
    const QString history = gbk::decode(HistoryExpression);
    const qsizetype point = t.indexOf(u'.');
    if (point < 0 || t.size() - point - 1 < decimals + 1) {
        m_entry = padDecimals(t, decimals);
        appendLine(history + ResultSign + m_entry);
        return;
    }

    QString head = t.left(point + decimals);
    const QChar decimalN = t.at(point + decimals);
    const QChar decimalNext = t.at(point + decimals + 1);
    QString tail;
    if (decimalNext < u'5') {
        tail = decimalN;
    } else if (decimalN < u'9') {
        tail = QChar(decimalN.unicode() + 1);
    } else {
        // The carry runs through the evaluator: head plus one unit of its last
        // place, away from zero, so -3.196 becomes -3.1-0.1 and rounds to -3.20.
        const QString unit = u"0."_s + QString(decimals - 2, u'0') + u'1';
        m_entry = head + (t.startsWith(u'-') ? u'-' : u'+') + unit;
        m_entry = ResultText(evaluate(m_entry.toLatin1()));
        head = padDecimals(m_entry, decimals - 1);
        tail = u"0"_s;
    }
    appendLine(history + ApproximateSign + head + tail);
}

} // namespace xc
