#pragma once

#include "calc/Evaluator.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace xc {

// The calculator without its widgets: the entry box's text, HistoryExpression
// (the same expression as written to the history, GBK) and the history lines,
// with one function per key and per result format. Keys keep the expression
// well formed and change the entry and HistoryExpression together; text typed
// or pasted into the entry box reaches the entry only (setEntry).
//
// Message boxes go through xc::showMessage. A value too large for a double
// raises Failure("Floating point overflow") out of the key that evaluated;
// the state is then as it was before the evaluation started.
class Calculator
{
public:
    enum class Operator { Plus, Minus, Times, Divide };
    // Positions of the items of the format box.
    enum class Format { Percentage = 0, Permillage = 1, TwoDecimals = 2, ThreeDecimals = 3 };

    Calculator() = default;
    Calculator(const Calculator&) = delete;
    Calculator& operator=(const Calculator&) = delete;

    // The text of the entry box, in the internal form the evaluator reads.
    const QString& entry() const { return m_entry; }
    // What the user typed or pasted into the entry box.
    void setEntry(const QString& text) { m_entry = text; }

    // The expression in its display form, GBK: × for *, ÷ for /, % for /100,
    // ‰ for /1000. "=" leaves it alone, so further keys extend the expression
    // that gave the result.
    QByteArray HistoryExpression;

    // The history view's lines: the fixed help lines, then one per calculation.
    const QStringList& historyLines() const { return m_lines; }
    static const QStringList& fixedHistoryLines();

    void digitKey(int digit);
    void operatorKey(Operator op);
    void openParenthesisKey();
    void closeParenthesisKey();
    void pointKey();
    void backspaceKey();
    void clearKey();
    void percentKey();
    void permilleKey();
    // "=": drops a trailing sign, filters out illegal characters (asking for a
    // second "="), checks the parenthesis count, evaluates and writes the line.
    void evaluateKey();
    // The key kept for functions of a later version: only a notice.
    void placeholderKey();
    // The formats: the entry evaluated, then shown as a percentage or
    // permillage (HistoryExpression wrapped), or rounded digit by digit.
    void percentageFormat() { applyScaleFormat(Format::Percentage); }
    void permillageFormat() { applyScaleFormat(Format::Permillage); }
    void twoDecimalsFormat() { applyRoundingFormat(2); }
    void threeDecimalsFormat() { applyRoundingFormat(3); }
    // Applies the format at `position` of the format box; -1 (nothing picked) does nothing.
    void applyFormat(int position);

private:
    double evaluate(QByteArrayView expression);
    void appendPair(QStringView internal, QByteArrayView display);
    void dropDisplayBytes(qsizetype bytes);
    // n of the key rules: the entry's length in characters.
    qsizetype entryLength() const;
    void dropLastEntryChar();
    void appendLine(const QString& line) { m_lines.append(line); }
    void applyScaleFormat(Format format);
    void applyRoundingFormat(int decimals);

    QString m_entry;
    QStringList m_lines = fixedHistoryLines();
    Evaluator m_evaluator{&HistoryExpression};
};

} // namespace xc
