// Drives the calculator engine with random input: either a raw expression for
// the evaluator (first byte odd), or a sequence of key presses, typed
// characters, pastes and Yes/No answers (first byte even). Besides memory and
// undefined-behaviour errors it stops on a broken promise: a completed
// calculation must leave a number in the entry, never an infinity or NaN.

#include "calc/Calculator.h"
#include "calc/Evaluator.h"
#include "calc/ResultText.h"
#include "common/Failure.h"
#include "common/Gbk.h"
#include "common/ScriptedDialogs.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

using xc::Calculator;

// -?digits[.digits][E-?digits]: what "=" and the formats leave in the entry.
bool isNumberText(const QString& text)
{
    // The scan moves left to right with i as the cursor. digits() takes ASCII digits only, so a
    // digit that isDigit accepts outside ASCII stops the scan.
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto digits = [&] {
        const qsizetype start = i;
        while (i < n && text.at(i).isDigit() && text.at(i).unicode() < 128)
            ++i;
        return i > start;
    };
    // "-12.5E-3" passes; "12." and ".5" fail because each part needs a digit; "1E+3" fails because
    // a digit must follow E or E-.
    if (i < n && text.at(i) == u'-')
        ++i;
    if (!digits())
        return false;
    if (i < n && text.at(i) == u'.') {
        ++i;
        if (!digits())
            return false;
    }
    if (i < n && text.at(i) == u'E') {
        ++i;
        if (i < n && text.at(i) == u'-')
            ++i;
        if (!digits())
            return false;
    }
    return i == n;
}

void check(bool promise)
{
    if (!promise)
        std::abort();
}

void evaluateRaw(const std::uint8_t* data, std::size_t size)
{
    // The history flag starts as "1", and the evaluator may leave only "1" or "0" there, even
    // after a failure.
    QByteArray history("1");
    xc::Evaluator evaluator(&history);
    evaluator.EvalBuffer = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const double value = evaluator.EvaluateExpression();
        check(std::isfinite(value));
        check(isNumberText(xc::ResultText(value)));
    } catch (const xc::Failure&) {
        // Floating point overflow: the one failure that may leave the evaluator.
    }
    check(history == "1" || history == "0");
}

// Hands out the input one byte at a time and yields 0 once it runs out, so an operation whose
// argument bytes are missing still runs, with zeros.
class KeyReader
{
public:
    KeyReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool atEnd() const { return m_pos >= m_size; }
    std::uint8_t next() { return atEnd() ? 0 : m_data[m_pos++]; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

// What the entry box does with a character the key filter let through.
void type(Calculator& calculator, char c, std::uint8_t caret)
{
    QString entry = calculator.entry();
    // The caret is taken modulo the entry length plus one, so it lands anywhere from before the
    // first character to after the last; entry "12" with caret 7 gives 7 % 3 = 1, between the
    // digits.
    const qsizetype at = caret % (entry.size() + 1);
    if (c == '\b') {
        if (at > 0)
            entry.remove(at - 1, 1);
    } else {
        entry.insert(at, QChar::fromLatin1(c));
    }
    calculator.setEntry(entry);
}

void pressKeys(KeyReader& input, xc::ScriptedDialogs& dialogs)
{
    Calculator calculator;
    // The first byte's low bit decides whether the run starts with a clear key.
    if (input.next() & 1)
        calculator.clearKey();
    // The 16 characters the key filter lets through; sizeof minus one leaves out the terminating
    // zero, so the index is 0..15.
    static const char typable[] = "\b*+-./0123456789";
    while (!input.atEnd()) {
        const std::uint8_t op = input.next();
        // Taken before the step, to check that a failed step added no history line and to see
        // whether an evaluating step added one.
        const qsizetype linesBefore = calculator.historyLines().size();
        bool evaluates = false;
        try {
            // The low five bits choose the action: 0..9 digits, 10..27 keys, 28 a typed character,
            // 29 a GBK paste, 30 the answer for later Yes/No boxes, 31 an ASCII paste.
            switch (op % 32) {
            case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9:
                calculator.digitKey(op % 32);
                break;
            case 10: calculator.operatorKey(Calculator::Operator::Plus); break;
            case 11: calculator.operatorKey(Calculator::Operator::Minus); break;
            case 12: calculator.operatorKey(Calculator::Operator::Times); break;
            case 13: calculator.operatorKey(Calculator::Operator::Divide); break;
            case 14: calculator.openParenthesisKey(); break;
            case 15: calculator.closeParenthesisKey(); break;
            case 16: calculator.pointKey(); break;
            case 17: calculator.backspaceKey(); break;
            case 18: calculator.clearKey(); break;
            case 19: calculator.percentKey(); break;
            case 20: calculator.permilleKey(); break;
            case 21:
                evaluates = true;
                calculator.evaluateKey();
                break;
            case 22: case 23: case 24: case 25: case 26:
                evaluates = true;
                calculator.applyFormat(op % 32 - 23); // -1 (nothing picked) to 3
                break;
            case 27: calculator.placeholderKey(); break;
            case 28: {
                const char c = typable[input.next() % (sizeof typable - 1)];
                type(calculator, c, input.next());
                break;
            }
            case 29: {
                // A paste of GBK text at the caret, replacing nothing.
                const int length = input.next() % 24;
                QByteArray bytes;
                for (int i = 0; i < length; ++i)
                    bytes.append(char(input.next()));
                QString entry = calculator.entry();
                entry.insert(input.next() % (entry.size() + 1), xc::gbk::decode(bytes));
                calculator.setEntry(entry);
                break;
            }
            case 30:
                // Only the default answer is set, and clear() keeps it, so it answers every later
                // Yes/No box in this run until the next op 30.
                dialogs.setDefaultAnswer(input.next() & 1 ? xc::MessageResult::Yes : xc::MessageResult::No);
                break;
            default: {
                // The whole entry replaced by a paste of printable ASCII.
                const int length = input.next() % 24;
                QString entry;
                for (int i = 0; i < length; ++i)
                    entry += QChar(u' ' + input.next() % 95);
                calculator.setEntry(entry);
                break;
            }
            }
        } catch (const xc::Failure&) {
            // A step that raised a Failure skips the remaining checks, after the history is
            // checked to be unchanged.
            check(calculator.historyLines().size() == linesBefore);
            continue;
        }
        // Only an evaluating step that added a history line must leave a number in the entry.
        if (evaluates && calculator.historyLines().size() > linesBefore)
            check(isNumberText(calculator.entry()));
        // However the history is cleared, it must keep at least its fixed lines.
        check(calculator.historyLines().size() >= Calculator::fixedHistoryLines().size());
        // Runs the GBK decoder over whatever bytes the calculator built up; the text is dropped.
        xc::gbk::decode(calculator.HistoryExpression);
        // The record is emptied after each step so that it does not grow over a long input.
        dialogs.clear();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Static, so the dialogs and the scope that installs them last across runs; each run resets
    // the record and sets the default answer back to No.
    static xc::ScriptedDialogs dialogs;
    static const xc::ScopedDialogs scope(&dialogs);
    dialogs.clear();
    dialogs.setDefaultAnswer(xc::MessageResult::No);
    if (size == 0)
        return 0;
    // The first byte only picks the path, either the raw evaluator or the key sequence, and is not
    // passed on.
    if (data[0] & 1) {
        evaluateRaw(data + 1, size - 1);
    } else {
        KeyReader input(data + 1, size - 1);
        pressKeys(input, dialogs);
    }
    return 0;
}
