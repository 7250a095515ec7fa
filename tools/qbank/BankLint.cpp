/*
 * Checks a compiled bank for authoring habits, copies, unsupported keys and uncomputable 核算 lines,
 * and renders per-topic statistics and an answer-free quiz. lint runs the per-topic letter check,
 * then the explanation and recompute checks of each question, then one duplicate scan across the
 * whole bank. Expression is a recursive-descent evaluator: sum calls product, product calls
 * factor, factor calls unary, and unary reaches cell or back into sum for parentheses. All of them
 * share the cursor m_pos and the first error in m_error. Duplicate detection builds a Compared key
 * per question with compared() and checks each question against every earlier one.
 */
#include "tools/qbank/BankLint.h"

#include "tools/qbank/TablePicture.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace banklint {

namespace {

// Maps an option index 0..3 to the letter used in messages and in the quiz.
constexpr char16_t Letters[] = u"ABCD";

// Removes every "**" so markup never counts as text: "a**b**c" becomes "abc".
QString plain(const QString& text)
{
    QString result = text;
    result.remove(u"**"_s);
    return result;
}

// Letters, digits and CJK characters only: what a reader compares.
QString normalized(const QString& text)
{
    // Spaces and punctuation drop out and Latin letters fold to lower case, so "A, b!" and "ab"
    // compare equal.
    QString result;
    for (const QChar c : text)
        if (c.isLetterOrNumber())
            result.append(c.toLower());
    return result;
}

// The set of overlapping two-character slices, so "abca" gives {"ab", "bc", "ca"}. A one-character
// text gives itself, and an empty text gives an empty set.
QSet<QString> pairs(const QString& text)
{
    QSet<QString> result;
    for (qsizetype i = 0; i + 1 < text.size(); ++i)
        result.insert(text.mid(i, 2));
    if (text.size() == 1)
        result.insert(text);
    return result;
}

// Jaccard overlap of the two sets, common / (|a| + |b| − common). It loops over the smaller set
// only. {ab, bc} against {ab, bd} shares 1 pair: 1 / (2 + 2 − 1) ≈ 0.33. An empty side gives 0, so
// empty stems never look alike.
double similarity(const QSet<QString>& a, const QSet<QString>& b)
{
    if (a.isEmpty() || b.isEmpty())
        return 0;
    const QSet<QString>& small = a.size() < b.size() ? a : b;
    const QSet<QString>& large = a.size() < b.size() ? b : a;
    qsizetype common = 0;
    for (const QString& pair : small)
        common += large.contains(pair) ? 1 : 0;
    return double(common) / double(a.size() + b.size() - common);
}

// Only a single upper-case "A".."D" is valid and maps to 0..3. Lower case, "AB" or empty give −1.
int letterIndex(const QString& answer)
{
    return answer.size() == 1 && answer[0] >= u'A' && answer[0] <= u'D' ? answer[0].unicode() - u'A' : -1;
}

// Rounds to a whole percent: 0.4 gives "40%" and 0.375 gives "38%".
QString percent(double share)
{
    return u"%1%"_s.arg(qRound(share * 100));
}

// -------------------------------------------------------- the 核算 expression

class Expression
{
public:
    // Holds only a reference to `tables`, so the tables must outlive the object. evaluate() builds
    // and runs it within one expression.
    Expression(const QString& text, const QList<QList<QStringList>>& tables)
        : m_text(text), m_tables(tables)
    {
    }

    // After the top-level sum, any text left over is an error: "1+2)" parses 3 and then reports
    // the stray ")". A value is returned only when no error was recorded, and an overflow such as
    // 10^400 is rejected as not finite.
    Evaluation run()
    {
        Evaluation result;
        const std::optional<double> value = sum();
        skipSpaces();
        if (value && m_error.isEmpty() && m_pos < m_text.size())
            m_error = u"unexpected \"%1\""_s.arg(m_text.mid(m_pos, 8));
        if (m_error.isEmpty() && value && !std::isfinite(*value))
            m_error = u"the value is not a finite number"_s;
        if (m_error.isEmpty())
            result.value = value;
        result.error = m_error;
        return result;
    }

private:
    // Every factor() call counts one level, and parentheses, unary minus and exponents all pass
    // through factor(). Deep nesting therefore ends in an error instead of unbounded recursion.
    static constexpr int MaxDepth = 64;

    void skipSpaces()
    {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
    }

    // Skips spaces, then consumes one character only if it is one of `choices`. Full-width forms
    // are listed by callers so that text typed with Chinese input parses too.
    bool take(QStringView choices)
    {
        skipSpaces();
        if (m_pos < m_text.size() && choices.contains(m_text[m_pos])) {
            ++m_pos;
            return true;
        }
        return false;
    }

    // Keeps the first message only, because outer levels of the recursion may fail again on the
    // same input. It returns nullopt so callers can return its result directly.
    std::optional<double> fail(const QString& message)
    {
        if (m_error.isEmpty())
            m_error = message;
        return std::nullopt;
    }

    // Left-associative: "10-3-2" is (10−3)−2 = 5. The loop stops as soon as an operand fails.
    std::optional<double> sum()
    {
        std::optional<double> value = product();
        while (value) {
            skipSpaces();
            // Accepts the ASCII and full-width plus; the minus branch accepts ASCII, full-width
            // and U+2212.
            if (take(u"+＋"))
                value = add(value, product(), 1);
            else if (take(u"-－−"))
                value = add(value, product(), -1);
            else
                break;
        }
        return value;
    }

    // Propagates a failed operand as failure instead of using a partial value.
    static std::optional<double> add(std::optional<double> a, std::optional<double> b, int sign)
    {
        if (!a || !b)
            return std::nullopt;
        return *a + sign * *b;
    }

    // Left-associative like sum: "8/4/2" is 1. A divisor of exactly zero is reported and ends
    // parsing at once.
    std::optional<double> product()
    {
        std::optional<double> value = factor();
        while (value) {
            if (take(u"*×")) {
                const auto b = factor();
                value = b ? std::optional<double>(*value * *b) : std::nullopt;
            } else if (take(u"/÷")) {
                const auto b = factor();
                if (b && *b == 0)
                    return fail(u"division by zero"_s);
                value = b ? std::optional<double>(*value / *b) : std::nullopt;
            } else {
                break;
            }
        }
        return value;
    }

    std::optional<double> factor()
    {
        if (++m_depth > MaxDepth)
            return fail(u"the expression is nested too deeply"_s);
        auto value = unary();
        // A power binds tighter than × and ÷: (1+r)^0.25 for an average growth rate.
        if (value && take(u"^")) {
            const auto exponent = factor();
            value = exponent ? std::optional<double>(std::pow(*value, *exponent)) : std::nullopt;
        }
        --m_depth;
        return value;
    }

    // Unary minus applies to a whole factor, power included, so "-2^2" is −(2^2) = −4.
    std::optional<double> unary()
    {
        if (take(u"-－−")) {
            const auto value = factor();
            return value ? std::optional<double>(-*value) : std::nullopt;
        }
        if (take(u"(（")) {
            const auto value = sum();
            if (!value)
                return value;
            if (!take(u")）"))
                return fail(u"a \"(\" without its \")\""_s);
            return value;
        }
        if (take(u"["))
            return cell();
        skipSpaces();
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && (m_text[m_pos].isDigit() || m_text[m_pos] == u'.'))
            ++m_pos;
        bool ok = false;
        const double value = m_text.mid(start, m_pos - start).toDouble(&ok);
        if (!ok)
            return fail(m_pos < m_text.size() ? u"unexpected \"%1\""_s.arg(m_text.mid(m_pos, 8))
                                              : u"the expression ends too early"_s);
        return value;
    }

    // Reads "[row|column]" up to the next "]", so a cell reference cannot nest. The column is
    // looked up in each table's first row, and the row in the first cell of later rows. With a
    // header "| 年份 | 产量 |" and a row "| 2020 | 12.5 |", "[2020|产量]" is 12.5. The match must be
    // unique across all tables, and the cell must pass both optionValue and
    // tablepicture::isNumber.
    std::optional<double> cell()
    {
        const qsizetype close = m_text.indexOf(u']', m_pos);
        if (close < 0)
            return fail(u"a \"[\" without its \"]\""_s);
        const QString reference = m_text.mid(m_pos, close - m_pos);
        m_pos = close + 1;
        const QStringList parts = reference.split(u'|');
        if (parts.size() != 2)
            return fail(u"a cell is written [row|column], not [%1]"_s.arg(reference));
        const QString row = parts[0].trimmed();
        const QString column = parts[1].trimmed();
        QStringList found;
        for (const QList<QStringList>& table : m_tables) {
            if (table.isEmpty())
                continue;
            const qsizetype c = table.first().indexOf(column);
            if (c < 0)
                continue;
            for (qsizetype r = 1; r < table.size(); ++r)
                if (table[r].value(0) == row)
                    found.append(table[r].value(c));
        }
        if (found.isEmpty())
            return fail(u"no table has the cell [%1]"_s.arg(reference));
        if (found.size() > 1)
            return fail(u"more than one table has the cell [%1]"_s.arg(reference));
        const auto value = optionValue(found.first());
        if (!value || !tablepicture::isNumber(found.first()))
            return fail(u"the cell [%1] holds \"%2\", not a number"_s.arg(reference, found.first()));
        return value;
    }

    QString m_text;
    const QList<QList<QStringList>>& m_tables;
    // Cursor into m_text shared by every parsing method.
    qsizetype m_pos = 0;
    int m_depth = 0;
    QString m_error;
};

// ----------------------------------------------------------------- checks

struct Located
{
    // Points into the CompiledBank being checked, so it is valid only while that bank is
    // unchanged. `pairs` and `length` come from compared().
    const SourceTopic* topic;
    const SourceQuestion* question;
    QSet<QString> pairs;
    qsizetype length;
};

struct Compared
{
    QString text;        // for exact copies
    QSet<QString> pairs; // for near copies
    // Normalized prose characters plus figure words, the "|" line markers included. It gates which
    // stems are worth comparing.
    qsizetype length = 0;
};

// What two stems are compared by: the prose by its pairs of characters, a
// figure's text by its pairs of words (its numbers are words, and pairs of
// digits would make every figure look like every other). A short stem
// ("下列说法正确的是") says little alone: its options count too.
Compared compared(const SourceQuestion& q)
{
    // A figure block starts at a line matching "::: figure" or ":::options" and ends at a line
    // that is exactly ":::". Its lines are split into words on whitespace, ';' and '='. A "|"
    // after each line keeps the word pairs of neighbouring lines apart.
    static const QRegularExpression figureStart(uR"(^:::\s*(figure|options)$)"_s);
    QStringList prose;
    QStringList figureWords;
    bool inFigure = false;
    for (const QString& line : q.stem) {
        if (!inFigure && figureStart.match(line).hasMatch()) {
            inFigure = true;
        } else if (inFigure && line == u":::"_s) {
            inFigure = false;
        } else if (inFigure) {
            figureWords.append(line.split(QRegularExpression(uR"([\s;=]+)"_s), Qt::SkipEmptyParts));
            figureWords.append(u"|"_s);
        } else {
            prose.append(line);
        }
    }
    Compared result;
    QString stem = normalized(plain(prose.join(u' ')));
    // A stem under 20 normalized characters with no figure takes its options too. "下列说法正确的是" has 8
    // characters, so its options decide the comparison.
    if (stem.size() < 20 && figureWords.isEmpty())
        stem += normalized(plain(q.options.join(u' ')));
    result.pairs = pairs(stem);
    for (qsizetype i = 0; i + 1 < figureWords.size(); ++i)
        result.pairs.insert(u"\u0001"_s + figureWords[i] + u' ' + figureWords[i + 1]);
    result.text = stem + u'\u0001' + figureWords.join(u' ');
    result.length = stem.size() + figureWords.size();
    return result;
}

void checkLetters(const SourceTopic& topic, Diagnostics& diagnostics)
{
    const TopicStats stats = statistics(topic);
    const qsizetype n = stats.letters[0] + stats.letters[1] + stats.letters[2] + stats.letters[3];
    if (n == 0)
        return;
    const double even = double(n) / 4;
    const double tolerance = letterTolerance(n);
    bool far = false;
    for (int count : stats.letters)
        far = far || std::abs(count - even) > tolerance;
    if (far)
        diagnostics.warning(topic.file, 0, u"answer letters A %1, B %2, C %3, D %4 are far from even in %5 questions"_s
                                               .arg(stats.letters[0])
                                               .arg(stats.letters[1])
                                               .arg(stats.letters[2])
                                               .arg(stats.letters[3])
                                               .arg(n));
    if (stats.questions > 0 && double(stats.longestIsAnswer) / double(stats.questions) > MaxLongestShare)
        diagnostics.warning(topic.file, 0,
                            u"the answer is the uniquely longest option in %1 of %2 questions (%3, at most %4)"_s
                                .arg(stats.longestIsAnswer)
                                .arg(stats.questions)
                                .arg(percent(double(stats.longestIsAnswer) / double(stats.questions)),
                                     percent(MaxLongestShare)));
}

// An occurrence counts only when neither neighbour is an ASCII letter or digit. The "A" in "ABC"
// or "A1" is ignored, but "选A" or "A项" names it, because CJK neighbours are not ASCII.
bool namesLetter(const QString& text, QChar letter)
{
    for (qsizetype i = text.indexOf(letter); i >= 0; i = text.indexOf(letter, i + 1)) {
        const bool before = i > 0 && text[i - 1].isLetterOrNumber() && text[i - 1].unicode() < 128;
        const bool after = i + 1 < text.size() && text[i + 1].isLetterOrNumber() && text[i + 1].unicode() < 128;
        if (!before && !after)
            return true;
    }
    return false;
}

// Skips invalid keys and keys beyond the written options. The check passes if the explanation
// names the letter, or contains the key option's text verbatim with markers removed and the text
// trimmed. An empty option can pass only through its letter.
void checkExplanation(const SourceTopic& topic, const SourceQuestion& q, Diagnostics& diagnostics)
{
    const int index = letterIndex(q.answer);
    if (index < 0 || index >= q.options.size())
        return;
    const QString explanation = plain(q.explanation.join(u'\n'));
    const QString option = plain(q.options[index]).trimmed();
    if (namesLetter(explanation, q.answer[0]) || (!option.isEmpty() && explanation.contains(option)))
        return;
    diagnostics.warning(topic.file, q.line, u"the explanation of %1 never names the answer %2 or its option"_s.arg(
                                                q.number, q.answer));
}

// Tables come from the passage followed by the stem, so a reading topic's material table can be
// cited. A failed evaluation, or any option without a number, is an error at the 核算 line.
void checkRecompute(const SourceTopic& topic, const SourceQuestion& q, Diagnostics& diagnostics)
{
    if (q.recompute.isEmpty())
        return;
    const auto tables = tablesIn(topic.passage + q.stem);
    const Evaluation result = evaluate(q.recompute, tables);
    if (!result.value) {
        diagnostics.error(topic.file, q.recomputeLine, u"核算： %1"_s.arg(result.error));
        return;
    }
    QList<double> values;
    for (qsizetype i = 0; i < q.options.size(); ++i) {
        const auto value = optionValue(q.options[i]);
        if (!value) {
            diagnostics.error(topic.file, q.recomputeLine,
                              u"核算： option %1 of %2 holds no number"_s.arg(QChar(Letters[i]), q.number));
            return;
        }
        values.append(*value);
    }
    const int key = letterIndex(q.answer);
    if (key < 0 || key >= values.size())
        return;
    const double value = *result.value;
    const double keyDistance = std::abs(values[key] - value);
    for (qsizetype i = 0; i < values.size(); ++i) {
        // A tie counts against the key: with value 10, key 9 and another option 11, both are 1
        // away, so the warning names the other option. Only the first such option is reported.
        if (i != key && std::abs(values[i] - value) <= keyDistance) {
            diagnostics.warning(topic.file, q.recomputeLine,
                                u"the key %1 (%2) of %3 is not the option closest to %4 recomputed from the table; %5 is"_s
                                    .arg(q.answer, QString::number(values[key]), q.number,
                                         QString::number(value, 'g', 6), QString(QChar(Letters[i]))));
            return;
        }
    }
}

// Questions are visited in topic order and each is checked against all earlier ones, so the later
// copy is warned and names the earlier one. `exact` keeps the first index of each key, so every
// later exact copy points at that first question. The near-copy search is quadratic in the bank's
// question count.
void checkDuplicates(const CompiledBank& bank, Diagnostics& diagnostics)
{
    QList<Located> seen;
    QHash<QString, qsizetype> exact; // text -> index in seen
    for (const SourceTopic& topic : bank.topics) {
        for (const SourceQuestion& q : topic.questions) {
            Compared c = compared(q);
            // Stems with nothing to compare are neither checked nor remembered.
            if (c.length == 0)
                continue;
            const QString text = c.text;
            Located here{&topic, &q, std::move(c.pairs), c.length};
            const auto same = exact.constFind(text);
            const Located* twin = same != exact.cend() ? &seen[*same] : nullptr;
            double best = 0;
            if (!twin) {
                for (const Located& other : std::as_const(seen)) {
                    const qsizetype shorter = std::min(here.length, other.length);
                    const qsizetype longer = std::max(here.length, other.length);
                    // Jaccard similarity is at most shorter/longer for such sets, so these pairs
                    // cannot reach the threshold and are skipped.
                    if (double(shorter) < NearDuplicateSimilarity * double(longer))
                        continue; // too different in length to be that similar
                    const double s = similarity(here.pairs, other.pairs);
                    // Keeps the highest similarity; on equal scores the earliest question wins.
                    if (s >= NearDuplicateSimilarity && s > best) {
                        best = s;
                        twin = &other;
                    }
                }
            }
            // `twin` points into `seen`, so the warning is issued before the append below, which
            // may move seen's elements. A best of 0 means the twin came from the exact map.
            if (twin)
                diagnostics.warning(topic.file, q.line,
                                    u"the stem of %1 is %2 that of %3 (%4:%5)"_s.arg(
                                        q.number, best > 0 ? u"nearly"_s : u"the same as"_s, twin->question->number,
                                        twin->topic->file, QString::number(twin->question->line)));
            if (same == exact.cend())
                exact.insert(text, seen.size());
            seen.append(std::move(here));
        }
    }
}

} // namespace

double letterTolerance(qsizetype questions)
{
    // Examples: 12 questions give 1.5, and 20 give 2.5.
    return std::max(1.5, double(questions) / 8);
}

// For example, "**甲** 乙" has length 2.
qsizetype visibleLength(const QString& text)
{
    qsizetype length = 0;
    for (const QChar c : plain(text))
        length += c.isSpace() ? 0 : 1;
    return length;
}

// Lengths 3, 6, 5, 2 give index 1. Lengths 3, 5, 5, 2 give nullopt because the maximum is shared,
// and an empty list also gives nullopt.
std::optional<int> uniquelyLongest(const QStringList& options)
{
    std::optional<int> longest;
    qsizetype longestLength = -1;
    bool unique = false;
    for (qsizetype i = 0; i < options.size(); ++i) {
        const qsizetype length = visibleLength(options[i]);
        if (length > longestLength) {
            longest = int(i);
            longestLength = length;
            unique = true;
        } else if (length == longestLength) {
            unique = false;
        }
    }
    return unique ? longest : std::nullopt;
}

// `questions` counts every question, but letters and longestIsAnswer count only valid keys. Stem
// length joins all stem lines, figure lines included, and counts visible characters.
TopicStats statistics(const SourceTopic& topic)
{
    TopicStats stats;
    qsizetype stemLength = 0;
    for (const SourceQuestion& q : topic.questions) {
        ++stats.questions;
        const int index = letterIndex(q.answer);
        if (index >= 0)
            ++stats.letters[index];
        if (index >= 0 && uniquelyLongest(q.options) == index)
            ++stats.longestIsAnswer;
        stemLength += visibleLength(q.stem.join(QString()));
    }
    if (stats.questions > 0)
        stats.averageStemLength = double(stemLength) / double(stats.questions);
    return stats;
}

Evaluation evaluate(const QString& expression, const QList<QList<QStringList>>& tables)
{
    return Expression(expression, tables).run();
}

// Each line starting with "|" continues the current table, and any other line ends it. Outer pipes
// are stripped and cells trimmed. Separator rows such as "|---|:--:|" are dropped without breaking
// the table. "|a|b|", "|-|-|", "|1|2|" make one table [[a, b], [1, 2]].
QList<QList<QStringList>> tablesIn(const QStringList& lines)
{
    static const QRegularExpression separatorCell(uR"(^:?-+:?$)"_s);
    QList<QList<QStringList>> tables;
    bool inTable = false;
    for (const QString& line : lines) {
        if (!line.startsWith(u'|')) {
            inTable = false;
            continue;
        }
        QString text = line.mid(1);
        if (text.endsWith(u'|'))
            text.chop(1);
        QStringList cells = text.split(u'|');
        for (QString& cell : cells)
            cell = cell.trimmed();
        if (std::all_of(cells.cbegin(), cells.cend(), [](const QString& c) { return separatorCell.match(c).hasMatch(); }))
            continue;
        if (!inTable)
            tables.append(QList<QStringList>());
        inTable = true;
        tables.last().append(cells);
    }
    return tables;
}

std::optional<double> optionValue(const QString& option)
{
    // The comma-grouped form is tried first so "1,250" is one number. "1,25" lacks a three-digit
    // group and yields 1. The sign may be ASCII, U+2212 or full-width.
    static const QRegularExpression number(uR"([-−－]?\d{1,3}(,\d{3})+(\.\d+)?|[-−－]?\d+(\.\d+)?)"_s);
    const auto match = number.match(plain(option));
    if (!match.hasMatch())
        return std::nullopt;
    QString text = match.captured(0);
    text.remove(u',');
    if (text.startsWith(u"−"_s) || text.startsWith(u"－"_s))
        text[0] = u'-';
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// Messages come out per topic, then across the bank: letters first, then each question's
// explanation and recompute checks, and duplicates last.
void lint(const CompiledBank& bank, Diagnostics& diagnostics)
{
    for (const SourceTopic& topic : bank.topics) {
        checkLetters(topic, diagnostics);
        for (const SourceQuestion& q : topic.questions) {
            checkExplanation(topic, q, diagnostics);
            checkRecompute(topic, q, diagnostics);
        }
    }
    checkDuplicates(bank, diagnostics);
}

// Fixed field widths keep each row under the header's columns. The total stem length is weighted
// by question counts: topics of 10 questions at 20 and 30 questions at 40 give 35.
QString statisticsTable(const CompiledBank& bank)
{
    const auto row = [](const TopicStats& s, const QString& caption) {
        const double share = s.questions > 0 ? double(s.longestIsAnswer) / double(s.questions) : 0;
        return u"%1 %2 %3 %4 %5 %6 %7  %8\n"_s.arg(s.questions, 9)
            .arg(s.letters[0], 4)
            .arg(s.letters[1], 4)
            .arg(s.letters[2], 4)
            .arg(s.letters[3], 4)
            .arg(percent(share), 8)
            .arg(QString::number(s.averageStemLength, 'f', 1), 5)
            .arg(caption);
    };
    QString text = u"questions    A    B    C    D  longest  stem  topic\n"_s;
    TopicStats total;
    double stemLengths = 0;
    for (const SourceTopic& topic : bank.topics) {
        const TopicStats s = statistics(topic);
        text += row(s, u"%1 / %2"_s.arg(topic.part, topic.caption));
        total.questions += s.questions;
        total.longestIsAnswer += s.longestIsAnswer;
        for (int i = 0; i < 4; ++i)
            total.letters[i] += s.letters[i];
        stemLengths += s.averageStemLength * double(s.questions);
    }
    total.averageStemLength = total.questions > 0 ? stemLengths / double(total.questions) : 0;
    return text + row(total, u"all %1 topics"_s.arg(bank.topics.size()));
}

// Markup markers are stripped, and keys and explanations never appear. A reading topic's passage
// is written once, before its questions, and options are lettered by position.
QString quiz(const CompiledBank& bank)
{
    qsizetype count = 0;
    for (const SourceTopic& topic : bank.topics)
        count += topic.questions.size();
    QString text = u"# %1 questions in %2 topics. Choose one of A-D for each; answer as lines \"NUMBER LETTER\".\n"
                   u"# Tables are written with | between cells; figures as the text that draws them.\n"_s.arg(count)
                       .arg(bank.topics.size());
    // The figure text is the bank's own small language: say how to read it.
    text += u"# Figures: \"::: figure\" is the question row, \"::: options\" the four options A-D; each\n"
            u"#   \"cell = \" line is one square cell, \"?\" the cell to fill. A cell runs from -50 to 50 both\n"
            u"#   ways, (0, 0) in its centre, y growing downwards. line x1 y1 x2 y2; polyline/polygon x y ...;\n"
            u"#   rect x1 y1 x2 y2; circle cx cy r; dot cx cy [r] (filled); arc cx cy r start span (degrees\n"
            u"#   counter-clockwise from 3 o'clock); regular n cx cy r [angle] (first corner straight up);\n"
            u"#   \"filled\" fills a shape black; \"define NAME = ...\" and \"use NAME\" name shapes. After a\n"
            u"#   shape, in order: rotate D (clockwise), mirror h (left-right), mirror v (top-bottom),\n"
            u"#   move dx dy, scale s.\n"_s;
    for (const SourceTopic& topic : bank.topics) {
        text += u"\n======== %1 / %2\n"_s.arg(topic.part, topic.caption);
        if (topic.reading) {
            text += u"\n---- material %1\n"_s.arg(topic.passageKey);
            for (const QString& line : topic.passage)
                text += plain(line) + u'\n';
        }
        for (const SourceQuestion& q : topic.questions) {
            text += u"\n---- %1\n"_s.arg(q.number);
            for (const QString& line : q.stem)
                text += plain(line) + u'\n';
            for (qsizetype i = 0; i < q.options.size(); ++i)
                text += u"%1. %2\n"_s.arg(QChar(Letters[i]), plain(q.options[i]));
        }
    }
    return text;
}

} // namespace banklint
