#pragma once

#include <QByteArray>

#include <array>
#include <optional>

namespace xc {

// A stack of at most 100 entries. A push beyond them is refused, so a long
// expression becomes an expression error instead of a write past the end.
template <typename T>
class EvalStack
{
public:
    static constexpr int Capacity = 100;

    [[nodiscard]] bool push(T value) noexcept
    {
        if (m_size == Capacity)
            return false;
        m_items[m_size++] = value;
        return true;
    }
    void pop() noexcept { --m_size; }
    T& top() noexcept { return m_items[m_size - 1]; }
    int size() const noexcept { return m_size; }

private:
    std::array<T, Capacity> m_items{};
    int m_size = 0;
};

using OperandStack = EvalStack<double>;
// Holds the start sentinel '#' from the first step, so it counts against the 100.
using OperatorStack = EvalStack<char>;

// The calculator's two-stack operator-precedence evaluator over doubles: the
// operators + - * / and parentheses, '#' as start and end sentinel.
//
// A '+' or '-' where an operand is due (at the start, after '(' or after
// another operator) is the sign of the operand that follows, so the negative
// result left in the entry box can be continued (-3+1, 5*-3, (-0.5)*100).
// Every other missing operand, an unknown character, a number with a second
// point and more than 100 entries on either stack are expression errors. A
// missing operand is found only where a reduction needs it, so the boxes come
// in the order the loop reaches them: (5-0/)*100 shows "除数为0" first.
class Evaluator
{
public:
    // `historyExpression`, when given, is reset to "0" after an expression error.
    explicit Evaluator(QByteArray* historyExpression = nullptr) noexcept
        : m_historyExpression(historyExpression)
    {
    }

    // The caller stores the expression here; EvaluateExpression consumes it
    // from the front and leaves what followed the point where it stopped.
    QByteArray EvalBuffer;

    // Evaluates EvalBuffer. An expression error shows "表达式错误!" and gives
    // 0.0; a division by zero shows "除数为0" and counts as 0.0. A value too
    // large for a double raises Failure("Floating point overflow").
    double EvaluateExpression();

    // '<' push, '=' pop the '(', '>' reduce, 'R' done, 'e' expression error.
    static char ComparePrecedence(char top, char incoming) noexcept;

    // One arithmetic step; `a` is the left operand.
    static double ApplyOperator(char op, double a, double b);

private:
    // Reads the number token at the read position (it starts with a digit) and
    // moves past it; nothing for a token with more than one point.
    std::optional<double> ReadNumber();

    double expressionError();

    QByteArray* m_historyExpression;
    qsizetype m_read = 0;
};

} // namespace xc
