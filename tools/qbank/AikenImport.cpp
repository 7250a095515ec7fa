/*
 * Turns Aiken-format text into the bank's objective format, one trimmed non-empty line at a time.
 * Lines collect first as stem text and then as lettered options, until an ANSWER line writes the
 * question and resets the state. Each question written takes the current number, which nextNumber
 * then advances at the same width. Problems go to diagnostics with the file and line. Output is
 * produced even when there are errors, so the caller decides from diagnostics whether to use it.
 */
#include "tools/qbank/AikenImport.h"

#include <QRegularExpression>
#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace {

// Matches a capital letter, then "." or ")", then at least one whitespace; the rest of the line is
// captured as the option text.
const QRegularExpression OptionPattern(uR"(^([A-Z])[.)]\s+(.*)$)"_s);
// Captures whatever single token follows ANSWER:, possibly empty. "ANSWER: E" still matches and is
// reported as a problem later.
const QRegularExpression AnswerPattern(uR"(^ANSWER:\s*(\S*)\s*$)"_s);
const QRegularExpression DigitsPattern(uR"(^[0-9]+$)"_s);

// The next number of the same width: 30109 -> 30110.
QString nextNumber(const QString& number)
{
    // Counts like written addition: trailing 9s turn to 0 and carry left, so "0199" becomes
    // "0200".
    QString next = number;
    for (qsizetype i = next.size() - 1; i >= 0; --i) {
        if (next[i] != u'9') {
            next[i] = QChar(char16_t(next[i].unicode() + 1));
            return next;
        }
        next[i] = u'0';
    }
    // Reached only when every digit was 9, so the width grows by one: "99" becomes "100".
    return u'1' + next;
}

} // namespace

QString importAiken(const QString& text, const QString& firstNumber, const QString& file, Diagnostics& diagnostics)
{
    if (!DigitsPattern.match(firstNumber).hasMatch()) {
        diagnostics.error(file, 0, u"the first number \"%1\" is not decimal digits"_s.arg(firstNumber));
        return {};
    }
    QString out;
    QString number = firstNumber;
    QStringList stem;
    QStringList options;
    // Line number of the current question's first non-empty line, or 0 between questions.
    // Question-level errors point here, and a nonzero value at the end shows an unfinished
    // question.
    int start = 0;

    // Trimming after splitting on '\n' also drops a trailing '\r', so CRLF text works too.
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int lineNumber = int(i + 1);
        const QString line = lines[i].trimmed();
        if (line.isEmpty())
            continue;
        if (start == 0)
            start = lineNumber;
        // An ANSWER line closes the question even when it had errors; the question is written
        // anyway and the errors are reported.
        if (const auto answer = AnswerPattern.match(line); answer.hasMatch()) {
            const QString letter = answer.captured(1);
            if (stem.isEmpty())
                diagnostics.error(file, start, u"question without text"_s);
            if (options.size() != 4)
                diagnostics.error(file, start, u"question has %1 options; the bank takes exactly A to D"_s.arg(
                                                   options.size()));
            if (letter.size() != 1 || letter[0] < u'A' || letter[0] > u'D')
                diagnostics.error(file, lineNumber, u"answer \"%1\" is not one of A, B, C, D"_s.arg(letter));
            out += u"== %1\n%2\n%3\n答案：%4\n解析：\n\n"_s.arg(number, stem.join(u'\n'), options.join(u'\n'), letter);
            number = nextNumber(number);
            stem.clear();
            options.clear();
            start = 0;
        } else if (const auto option = OptionPattern.match(line); option.hasMatch() && !stem.isEmpty()) {
            const QChar expected(char16_t(u'A' + options.size()));
            if (option.captured(1) != QString(expected))
                diagnostics.error(file, lineNumber, u"option %1 where option %2 belongs"_s.arg(option.captured(1),
                                                                                              QString(expected)));
            options.append(u"%1. %2"_s.arg(option.captured(1), option.captured(2).trimmed()));
        } else if (options.isEmpty()) {
            stem.append(line);
        } else {
            diagnostics.error(file, lineNumber, u"expected an option or \"ANSWER:\" here"_s);
        }
    }
    // A question still open when the text ends had no ANSWER line and is never written.
    if (start != 0)
        diagnostics.error(file, start, u"question without \"ANSWER:\" line"_s);
    return out;
}
