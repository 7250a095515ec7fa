#include "calc/Evaluator.h"

#include "common/Dialogs.h"
#include "common/Failure.h"

#include <charconv>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace xc {
namespace {

// Stands on OperatorStack for a '-' sign; it never comes from the text, since
// only the seven characters of the relation are ever pushed from there.
constexpr char NegateMark = 'n';

constexpr bool isDigit(char c) noexcept
{
    return c >= '0' && c <= '9';
}

// Position of a character in the relation table, -1 when it is not one of the seven.
constexpr int relationIndex(char c) noexcept
{
    switch (c) {
    case '+': return 0;
    case '-': return 1;
    case '*': return 2;
    case '/': return 3;
    case '(': return 4;
    case ')': return 5;
    case '#': return 6;
    default: return -1;
    }
}

[[noreturn]] void floatingPointOverflow()
{
    throw Failure(u"Floating point overflow"_s);
}

void showCalculatorError(const QString& text)
{
    showMessage(text, u"提示信息"_s, MessageIcon::Error, MessageButtons::Ok, true);
}

} // namespace

char Evaluator::ComparePrecedence(char top, char incoming) noexcept
{
    //                                   incoming:  +    -    *    /    (    )    #
    static constexpr char relation[7][8] = {/* + */ ">><<<>>",
                                            /* - */ ">><<<>>",
                                            /* * */ ">>>><>>",
                                            /* / */ ">>>><>>",
                                            /* ( */ "<<<<<=e",
                                            /* ) */ ">>>>e>>",
                                            /* # */ "<<<<<eR"};
    const int row = relationIndex(top);
    const int column = relationIndex(incoming);
    if (row < 0 || column < 0)
        return 'e';
    return relation[row][column];
}

double Evaluator::ApplyOperator(char op, double a, double b)
{
    double result = 0.0;
    switch (op) {
    case '+': result = a + b; break;
    case '-': result = a - b; break;
    case '*': result = a * b; break;
    case '/':
        if (b == 0.0) {
            showCalculatorError(u"除数为0"_s);
            return 0.0;
        }
        result = a / b;
        break;
    default: return 0.0;
    }
    // Operands are always finite, so only an overflow makes an infinity.
    if (std::isinf(result))
        floatingPointOverflow();
    return result;
}

std::optional<double> Evaluator::ReadNumber()
{
    const char* const begin = EvalBuffer.constData() + m_read;
    const char* const end = EvalBuffer.constData() + EvalBuffer.size();
    const char* stop = begin;
    int points = 0;
    bool nonZeroBeforePoint = false;
    for (; stop != end && (isDigit(*stop) || *stop == '.'); ++stop) {
        if (*stop == '.')
            ++points;
        else if (points == 0 && *stop != '0')
            nonZeroBeforePoint = true;
    }
    m_read += stop - begin;
    if (points > 1)
        return std::nullopt;

    // from_chars gives the double nearest to the decimal text and always reads '.'.
    double value = 0.0;
    const auto [parsedEnd, error] = std::from_chars(begin, stop, value, std::chars_format::fixed);
    if (error == std::errc::result_out_of_range) {
        // Out of range below 1 is an underflow, which goes to zero silently.
        if (nonZeroBeforePoint)
            floatingPointOverflow();
        return 0.0;
    }
    if (error != std::errc() || parsedEnd != stop)
        return std::nullopt;
    return value;
}

double Evaluator::expressionError()
{
    EvalBuffer.remove(0, m_read);
    m_read = 0;
    showCalculatorError(u"表达式错误!"_s);
    if (m_historyExpression)
        *m_historyExpression = "0";
    return 0.0;
}

double Evaluator::EvaluateExpression()
{
    EvalBuffer.append('#');
    m_read = 0;
    OperandStack operands;
    OperatorStack operators;
    (void)operators.push('#');
    // For each sign mark on OperatorStack, the number of operands below the
    // one it applies to: the sign has its operand once there are more.
    EvalStack<int> signBases;
    // True where the text is due to give an operand (at the start, after '('
    // and after an operator or a sign): only there is a '+' or '-' a sign.
    // It never rejects anything by itself; a missing operand is found where a
    // reduction needs it, in the order the loop reaches it.
    bool operandDue = true;

    while (m_read < EvalBuffer.size()) {
        const char c = EvalBuffer.at(m_read);
        if (isDigit(c)) {
            const std::optional<double> number = ReadNumber();
            if (!number || !operands.push(*number))
                return expressionError();
            operandDue = false;
            continue;
        }
        ++m_read;

        if (operandDue && (c == '+' || c == '-')) {
            if (c == '-') {
                if (!operators.push(NegateMark))
                    return expressionError();
                (void)signBases.push(operands.size());  // never fuller than OperatorStack
            }
            continue;
        }

        for (;;) {
            if (operators.top() == NegateMark) {
                // A sign binds tighter than any operator; it waits only for the
                // '(' group that follows it.
                if (operandDue && c == '(') {
                    if (!operators.push(c))
                        return expressionError();
                    break;
                }
                if (operands.size() <= signBases.top())
                    return expressionError();
                operands.top() = -operands.top();
                operators.pop();
                signBases.pop();
                continue;
            }
            const char relation = ComparePrecedence(operators.top(), c);
            if (relation == '<') {
                if (!operators.push(c))
                    return expressionError();
                operandDue = true;
                break;
            }
            if (relation == '=') {
                operators.pop();
                operandDue = false;
                break;
            }
            if (relation == '>') {
                // The two operands on top, whoever pushed them, as in (1)(2)*.
                if (operands.size() < 2)
                    return expressionError();
                const char op = operators.top();
                const double right = operands.top();
                operands.pop();
                operands.top() = ApplyOperator(op, operands.top(), right);
                operators.pop();
                continue;
            }
            if (relation == 'R' && operands.size() > 0) {
                // Operands that nothing joined, as in 2(3), are dropped: the top one counts.
                const double result = operands.top();
                EvalBuffer.remove(0, m_read);
                m_read = 0;
                return result;
            }
            return expressionError();
        }
    }
    // Unreachable: the appended '#' always ends the loop above.
    return expressionError();
}

} // namespace xc
