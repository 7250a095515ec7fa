/*
 * Compiles a question-bank folder into one CompiledBank, reporting every problem to Diagnostics
 * and carrying on wherever it can. compileBank runs a one-shot BankCompiler. It reads topics.txt
 * into indented OutlineEntry lines and turns them into a tree of OutlineNode groups and topics.
 * For each topic it reads the question file under kgt/ or ydt/, splits it with QuestionParser into
 * passages and questions, checks their numbering against the part the topic sits under, and
 * renders stem, options, explanation and passage markup through MarkupCompiler into stored
 * documents. When the tree is complete, it warns about question files no topic uses and
 * cross-checks that every number the tree names has a record.
 */
#include "tools/qbank/BankCompiler.h"

#include "common/Gbk.h"
#include "tools/qbank/FigurePicture.h"
#include "tools/qbank/TablePicture.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

using namespace Qt::Literals::StringLiterals;

namespace {

// A source file larger than this is not a hand-written bank file.
constexpr qint64 MaxSourceBytes = 4 * 1024 * 1024;
// Limit on a caption's length in GBK bytes, not characters; parseOutline reports an over-long
// caption but still keeps the entry.
constexpr int MaxCaptionBytes = 255;
// A reading topic needs between 4 and 15 questions inclusive; compileTopic only checks this when
// the file has a passage.
constexpr int MinReadingQuestions = 4;
constexpr int MaxReadingQuestions = 15;

// Matches "==" alone or "==" followed by whitespace and a title; group 2 is the title and is empty
// for a bare "==". A line such as "==x" does not match and stays ordinary text.
const QRegularExpression HeaderPattern(uR"(^==(\s+(.*))?$)"_s);
// Applied to a header's title. Group 2 is a key without spaces, and a bare "passage" gives an
// empty key. "passage 8203 x" does not match at all, so that header becomes a question whose
// number fails the digits check.
const QRegularExpression PassagePattern(uR"(^passage(\s+(\S*))?\s*$)"_s);
// An option line is a capital A to D, then one of three separator marks, then the text in group 2;
// a lowercase letter makes the line ordinary text.
const QRegularExpression OptionPattern(uR"(^([A-D])[.．、]\s*(.*)$)"_s);
// The answer, explanation and 核算： labels each accept either colon form and take the rest of the
// line as group 1.
const QRegularExpression AnswerPattern(uR"(^答案\s*[：:]\s*(.*)$)"_s);
const QRegularExpression ExplanationPattern(uR"(^解析\s*[：:]\s*(.*)$)"_s);
const QRegularExpression RecomputePattern(uR"(^核算\s*[：:]\s*(.*)$)"_s);
// The whole line must be an image link "![alt](path)"; group 1 is the path, which therefore cannot
// contain ")".
const QRegularExpression PicturePattern(uR"(^!\[[^\]]*\]\(([^)]*)\)$)"_s);
// A table separator cell is one or more dashes with optional colons at either end, such as "---"
// or ":-:"; an empty cell does not count.
const QRegularExpression SeparatorCellPattern(uR"(^:?-+:?$)"_s);
const QRegularExpression DigitsPattern(uR"(^[0-9]+$)"_s);
// Opens a figure block; the block ends at the first line whose trimmed text is exactly ":::".
const QRegularExpression FigureStartPattern(uR"(^:::\s*(figure|options)$)"_s);

// ------------------------------------------------------------- source text

std::optional<QList<SourceLine>> readSource(const QString& path, const QString& shown, Diagnostics& diagnostics)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        diagnostics.error(shown, 0, u"cannot read the file: %1"_s.arg(file.errorString()));
        return std::nullopt;
    }
    // Checked before readAll, so an oversized file is never loaded into memory.
    if (file.size() > MaxSourceBytes) {
        diagnostics.error(shown, 0, u"file is larger than %1 bytes"_s.arg(MaxSourceBytes));
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    // Drops a UTF-8 byte order mark; left in place it would sit before "==" on the first line and
    // stop the header from matching.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QList<SourceLine> lines;
    // Line numbers are the split index plus one; a final newline yields one more, empty line,
    // which every caller skips as empty text.
    const QByteArrayList raw = bytes.split('\n');
    for (qsizetype i = 0; i < raw.size(); ++i) {
        QByteArray line = raw[i];
        // Accepts CRLF files by dropping the carriage return before decoding.
        if (line.endsWith('\r'))
            line.chop(1);
        // A fresh decoder per line keeps hasError about this line only, so one bad sequence does
        // not mark or corrupt the lines after it.
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString text = utf8.decode(line);
        if (utf8.hasError())
            diagnostics.error(shown, int(i + 1), u"not valid UTF-8"_s);
        // The stored text is trimmed, so indentation survives only in indent and tabIndent.
        SourceLine source{int(i + 1), text.trimmed(), 0, false};
        // Counts the leading blanks of the untrimmed text: a space adds 1 and a tab adds 2, one
        // outline level of two spaces. For example "\t  x" gives indent 4 and sets tabIndent.
        for (qsizetype c = 0; c < text.size() && (text[c] == u' ' || text[c] == u'\t'); ++c) {
            source.tabIndent = source.tabIndent || text[c] == u'\t';
            source.indent += text[c] == u'\t' ? 2 : 1;
        }
        lines.append(source);
    }
    return lines;
}

// ------------------------------------------------------ question files

struct ParsedQuestion
{
    // The header's title as written; checkQuestionNumber decides later whether it is digits.
    QString number;
    int line = 0;
    QList<SourceLine> stem;
    QList<SourceLine> options; // the text after "A." .. "D."
    // Kept apart from answer because an answer line may carry empty or invalid text and still
    // count as given.
    bool hasAnswer = false;
    QString answer;
    QList<SourceLine> explanation;
    // Text after the 核算： label, with its line number kept for SourceTopic.
    QString recompute;
    int recomputeLine = 0;
};

// A "== passage" block: the key from its header and its non-empty lines.
struct ParsedPassage
{
    QString key;
    int line = 0;
    QList<SourceLine> lines;
};

struct ParsedFile
{
    QList<ParsedPassage> passages;
    QList<ParsedQuestion> questions;
    // Set when a question header comes before any passage header; compileTopic reports it only for
    // reading files.
    bool questionBeforePassage = false;
};

// Splits a question file into blocks at "==" headers and parses each as a passage or a question
// into m_file. parse moves m_file out, so each parser serves one parse call.
class QuestionParser
{
public:
    QuestionParser(const QString& shown, Diagnostics& diagnostics)
        : m_shown(shown), m_diagnostics(diagnostics)
    {
    }

    ParsedFile parse(const QList<SourceLine>& lines)
    {
        // Lines before the first header are a free comment.
        qsizetype i = 0;
        // Lines before the first header are skipped without checks.
        while (i < lines.size() && !HeaderPattern.match(lines[i].text).hasMatch())
            ++i;
        while (i < lines.size()) {
            const SourceLine header = lines[i++];
            QList<SourceLine> block;
            while (i < lines.size() && !HeaderPattern.match(lines[i].text).hasMatch())
                block.append(lines[i++]);
            // The block still holds empty lines; parseBlock and parseQuestion drop them.
            parseBlock(header, block);
        }
        return std::move(m_file);
    }

private:
    void error(int line, const QString& message) { m_diagnostics.error(m_shown, line, message); }

    void parseBlock(const SourceLine& header, const QList<SourceLine>& block)
    {
        // captured(2) is empty for a bare "==", which is reported below unless it is a passage.
        const QString title = HeaderPattern.match(header.text).captured(2).trimmed();
        const auto passage = PassagePattern.match(title);
        if (passage.hasMatch()) {
            // A passage with an empty key or no text is reported but still appended, so
            // compileTopic sees it when counting passages.
            ParsedPassage parsed{passage.captured(2), header.number, {}};
            if (parsed.key.isEmpty())
                error(header.number, u"passage without a key: write \"== passage 8203\""_s);
            for (const SourceLine& line : block)
                if (!line.text.isEmpty())
                    parsed.lines.append(line);
            if (parsed.lines.isEmpty())
                error(header.number, u"passage %1 has no text"_s.arg(parsed.key));
            m_file.passages.append(parsed);
            return;
        }
        if (title.isEmpty()) {
            error(header.number, u"\"==\" without a question number"_s);
            return;
        }
        // Only a question seen before any passage sets the flag; questions after a passage do not
        // clear it.
        if (m_file.passages.isEmpty())
            m_file.questionBeforePassage = true;
        m_file.questions.append(parseQuestion(header.number, title, block));
    }

    // Runs a small state machine over the block's non-empty lines: Stem until option A, Options
    // until the answer, Answer until the explanation label, and Explanation to the end. The label
    // lines can arrive out of order; each case reports its error once and keeps as much of the
    // question as it can.
    ParsedQuestion parseQuestion(int headerLine, const QString& number, const QList<SourceLine>& block)
    {
        ParsedQuestion q;
        q.number = number;
        q.line = headerLine;
        enum class State { Stem, Options, Answer, Explanation } state = State::Stem;
        bool reportedNoOptions = false;

        for (const SourceLine& line : block) {
            if (line.text.isEmpty())
                continue;
            const auto option = OptionPattern.match(line.text);
            const auto answer = AnswerPattern.match(line.text);
            const auto explanation = ExplanationPattern.match(line.text);
            // An answer line after the explanation is still the answer, as
            // long as none was given before.
            const bool isAnswer = answer.hasMatch() && (state != State::Explanation || !q.hasAnswer);

            // In the explanation every non-answer line is kept, including lines that look like
            // options or 核算： lines.
            if (state == State::Explanation && !isAnswer) {
                q.explanation.append(line);
                continue;
            }
            if (isAnswer) {
                // An answer with no options sets reportedNoOptions, which suppresses the later
                // explanation and option-count errors so one missing-options problem is reported
                // once.
                if (state == State::Stem && !reportedNoOptions) {
                    error(line.number, u"question %1 has no options before its answer"_s.arg(number));
                    reportedNoOptions = true;
                } else if (q.hasAnswer) {
                    error(line.number, u"question %1 has a second answer"_s.arg(number));
                }
                // A second answer still replaces the first after its error.
                q.hasAnswer = true;
                q.answer = answer.captured(1).trimmed();
                // Exactly one capital A to D is valid; "b" or "AB" is reported but stored as
                // written.
                if (!(q.answer.size() == 1 && q.answer[0] >= u'A' && q.answer[0] <= u'D'))
                    error(line.number, u"answer \"%1\" is not one of A, B, C, D"_s.arg(q.answer));
                // Leaves an explanation in progress open, so lines after a late answer keep going
                // to the explanation.
                if (state != State::Explanation)
                    state = State::Answer;
                continue;
            }
            // A 核算： line counts only after option A; in the stem it falls through and becomes stem
            // text.
            if (const auto recompute = RecomputePattern.match(line.text);
                recompute.hasMatch() && (state == State::Options || state == State::Answer)) {
                if (!q.recompute.isEmpty())
                    error(line.number, u"question %1 has a second 核算： line"_s.arg(number));
                q.recompute = recompute.captured(1).trimmed();
                q.recomputeLine = line.number;
                if (q.recompute.isEmpty())
                    error(line.number, u"核算： without an expression"_s);
                continue;
            }
            // The label switches to Explanation from any state, even straight after the options
            // with no answer yet.
            if (explanation.hasMatch()) {
                if (state == State::Stem && !reportedNoOptions) {
                    error(line.number, u"question %1 has no options before its explanation"_s.arg(number));
                    reportedNoOptions = true;
                }
                state = State::Explanation;
                const QString rest = explanation.captured(1).trimmed();
                if (!rest.isEmpty())
                    q.explanation.append({line.number, rest});
                continue;
            }
            switch (state) {
            case State::Stem:
                // The options must start at A; a B, C or D in the stem is reported and dropped,
                // and the state stays Stem.
                if (option.hasMatch() && option.captured(1) == u"A"_s) {
                    state = State::Options;
                    addOption(q, line, option.captured(1), option.captured(2));
                } else if (option.hasMatch()) {
                    error(line.number, u"option %1 comes before option A"_s.arg(option.captured(1)));
                } else {
                    q.stem.append(line);
                }
                break;
            case State::Options:
                // In Options every non-empty line must be the next option, so an option's text
                // cannot wrap onto a second line.
                if (option.hasMatch())
                    addOption(q, line, option.captured(1), option.captured(2));
                else
                    error(line.number, u"expected option %1 or 答案： here (an option is one line)"_s.arg(
                                           QChar(char16_t(u'A' + q.options.size()))));
                break;
            // After the answer only 核算：, a repeated answer or the explanation label are accepted;
            // anything else is reported and dropped.
            case State::Answer:
                error(line.number, u"expected 解析： after the answer"_s);
                break;
            case State::Explanation:
                break;
            }
        }

        // These final checks report at the header line, since the missing part has no line of its
        // own.
        if (q.stem.isEmpty())
            error(headerLine, u"question %1 has no stem"_s.arg(number));
        // A count other than four is reported here unless the no-options error was already given.
        if (q.options.size() != 4 && !reportedNoOptions)
            error(headerLine, q.options.isEmpty() ? u"question %1 has no options"_s.arg(number)
                                                  : u"question %1 has %2 options; it needs A, B, C and D"_s.arg(number)
                                                        .arg(q.options.size()));
        if (!q.hasAnswer)
            error(headerLine, u"question %1 has no answer (答案：)"_s.arg(number));
        if (q.explanation.isEmpty())
            error(headerLine, u"question %1 has no explanation (解析：)"_s.arg(number));
        return q;
    }

    // Stores options by position: a wrong letter is reported but kept, so A then C stores C's text
    // as the second option. A fifth or later option is reported and dropped.
    void addOption(ParsedQuestion& q, const SourceLine& line, const QString& letter, const QString& text)
    {
        const QChar expected(char16_t(u'A' + q.options.size()));
        if (q.options.size() >= 4) {
            error(line.number, u"question %1 has more than four options"_s.arg(q.number));
            return;
        }
        if (letter != QString(expected))
            error(line.number, u"option %1 where option %2 belongs"_s.arg(letter, QString(expected)));
        if (text.isEmpty())
            error(line.number, u"option %1 is empty"_s.arg(letter));
        // Only the text after the separator is stored; compileQuestion rebuilds the letter from
        // the position.
        q.options.append({line.number, text});
    }

    QString m_shown;
    Diagnostics& m_diagnostics;
    // Filled block by block across parseBlock calls and moved out at the end of parse.
    ParsedFile m_file;
};

// ------------------------------------------------------------ topic outline

struct OutlineEntry
{
    // Outline depth computed from the indent and clamped so it is never more than one below the
    // previous entry.
    int level = 0;
    int line = 0;
    QString caption;
    QString kind; // empty for a grouping node
    // Bank-relative path from the third field of a topic line; empty for a group.
    QString file;
};

} // namespace

// The order gives the part numbers: a caption's index plus one is part 1 to 5, which the
// passage-key and question-number checks test against. The list is built once and shared.
const QStringList& examinationParts()
{
    static const QStringList parts = {u"常识判断"_s, u"言语理解与表达"_s, u"数量关系"_s, u"判断推理"_s, u"资料分析"_s};
    return parts;
}

// ---------------------------------------------------------------- markup

QByteArray MarkupCompiler::encode(const QString& file, int line, const QString& text)
{
    // Encodes the whole text in one call; only on failure does it walk the text again to name the
    // characters GBK lacks. The bytes from the failed encode are still returned, so callers carry
    // on.
    bool ok = true;
    QByteArray bytes = xc::gbk::encode(text, &ok);
    if (!ok) {
        QStringList missing;
        for (qsizetype i = 0; i < text.size();) {
            // A high surrogate followed by another unit is taken as one two-unit character, so a
            // character outside the BMP is tested and named whole.
            const qsizetype size = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            const QString character = text.mid(i, size);
            bool one = true;
            xc::gbk::encode(character, &one);
            // Formats the code point in upper-case hex padded to at least four digits, for example
            // U+00E9; characters above U+FFFF show five or six digits. Each one is listed once
            // however often it occurs.
            const QString shown = u"%1 (U+%2)"_s.arg(character, QString::number(character.toUcs4().value(0), 16).toUpper().rightJustified(4, u'0'));
            if (!one && !missing.contains(shown))
                missing.append(shown);
            i += size;
        }
        m_diagnostics.error(file, line, u"GBK cannot hold %1"_s.arg(missing.join(u", "_s)));
    }
    return bytes;
}

void MarkupCompiler::appendParagraph(StoredDocument& document, const QString& file, const SourceLine& line,
                                     const QString& text, TextStyle style, ParagraphStyle paragraph)
{
    // Text between "**" pairs sits at odd indices and gets the Keywords style. For example "a
    // **b** c" gives ["a ", "b", " c"]: runs "a " and " c" in the given style and "b" in Keywords.
    const QStringList pieces = text.split(u"**"_s);
    // An unclosed "**" leaves an even count, as in "a **b" giving two pieces; it is reported, but
    // "b" is still emitted in Keywords.
    if (pieces.size() % 2 == 0)
        m_diagnostics.error(file, line.number, u"\"**\" without its closing \"**\""_s);
    bool first = true;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        // Empty pieces, as at either end of "**b**", make no run; the first emitted run starts the
        // paragraph.
        if (pieces[i].isEmpty())
            continue;
        const TextStyle runStyle = i % 2 == 1 ? TextStyle::Keywords : style;
        document.items.append(StoredItem::textRun(encode(file, line.number, pieces[i]), runStyle, first, paragraph));
        first = false;
    }
    if (first) // a line of markers only still makes its paragraph
        document.items.append(StoredItem::textRun({}, style, true, paragraph));
}

// Embeds a PNG file from inside the bank folder as-is, with no re-encoding; any failure is
// reported and adds nothing to the document.
void MarkupCompiler::appendPicture(StoredDocument& document, const QString& file, const SourceLine& line,
                                   const QString& path)
{
    // Pictures are files of the bank: the path may not leave the folder.
    const QString clean = QDir::cleanPath(path);
    // Checked on the cleaned path, because "a/../../x" only shows its escape once it collapses to
    // "../x".
    if (path.isEmpty() || QDir::isAbsolutePath(path) || clean.startsWith(u"../"_s) || clean == u".."_s) {
        m_diagnostics.error(file, line.number, u"picture path \"%1\" must lie inside the bank"_s.arg(path));
        return;
    }
    QFile picture(m_bankDir.filePath(clean));
    if (!picture.open(QIODevice::ReadOnly)) {
        m_diagnostics.error(file, line.number, u"cannot read picture %1: %2"_s.arg(clean, picture.errorString()));
        return;
    }
    // The size is checked before reading, so an oversized file is not loaded.
    if (picture.size() > StoredDocumentReader::MaxPictureBytes) {
        m_diagnostics.error(file, line.number, u"picture %1 is larger than 16 MiB"_s.arg(clean));
        return;
    }
    const QByteArray bytes = picture.readAll();
    QImage image;
    // Requires the PNG signature before decoding, so other formats QImage could load are still
    // rejected.
    if (!bytes.startsWith("\x89PNG\r\n\x1a\n") || !image.loadFromData(bytes, "png")) {
        m_diagnostics.error(file, line.number, u"%1 is not a PNG picture"_s.arg(clean));
        return;
    }
    document.items.append(StoredItem::picture(bytes));
}

// Every line starts with "|", since append only gathers such lines. The first pipe and any
// trailing pipe are removed and the rest split into trimmed cells, so "| a | b |" gives "a" and
// "b". Rows made only of separator cells are skipped, and the first remaining row is the header
// that fixes the width.
void MarkupCompiler::appendTable(StoredDocument& document, const QString& file, const QList<SourceLine>& lines)
{
    QList<QStringList> rows;
    bool ok = true;
    for (const SourceLine& line : lines) {
        QString text = line.text.mid(1);
        if (text.endsWith(u'|'))
            text.chop(1);
        QStringList cells = text.split(u'|');
        for (QString& cell : cells)
            cell = cell.trimmed();
        const bool separator = std::all_of(cells.cbegin(), cells.cend(), [](const QString& cell) {
            return SeparatorCellPattern.match(cell).hasMatch();
        });
        if (separator)
            continue;
        // Encoding here only reports characters GBK lacks; the bytes are discarded, because the
        // picture is drawn from the QString cells.
        for (const QString& cell : std::as_const(cells))
            encode(file, line.number, cell); // the same characters as everywhere else
        // A row of the wrong width is reported and kept, but any such row stops the whole table
        // from becoming a picture.
        if (!rows.isEmpty() && cells.size() != rows.first().size()) {
            m_diagnostics.error(file, line.number, u"table row has %1 cells, the header %2"_s.arg(cells.size())
                                                       .arg(rows.first().size()));
            ok = false;
        }
        rows.append(cells);
    }
    // Reached only when every line was a separator row; lines itself is never empty here.
    if (rows.isEmpty()) {
        m_diagnostics.error(file, lines.first().number, u"table without rows"_s);
        return;
    }
    if (ok)
        document.items.append(StoredItem::picture(tablepicture::png(rows)));
}

// Hands the block's text lines to figurepicture::parse with the definitions shared by earlier
// blocks of the same append call. Each problem carries an index into those lines and is reported
// at that line, or at the ":::" start when the block is empty. The picture is added only when
// there are no problems.
void MarkupCompiler::appendFigure(StoredDocument& document, const QString& file, const SourceLine& start,
                                  const QList<SourceLine>& lines, bool options,
                                  figurepicture::Definitions& definitions)
{
    QStringList texts;
    for (const SourceLine& line : lines)
        texts.append(line.text);
    QList<figurepicture::Problem> problems;
    const figurepicture::Figure figure = figurepicture::parse(texts, options, definitions, problems);
    for (const figurepicture::Problem& problem : std::as_const(problems))
        m_diagnostics.error(file, lines.isEmpty() ? start.number : lines.value(problem.index).number,
                            u"figure: %1"_s.arg(problem.message));
    if (problems.isEmpty())
        document.items.append(StoredItem::picture(figurepicture::png(figure)));
}

// Turns markup lines into document items, one paragraph per ordinary line. Multi-line constructs
// such as figure blocks and tables move i past the lines they consume. Definitions live only for
// this call, so a stem, an explanation and a passage each start with none.
void MarkupCompiler::append(StoredDocument& document, const QString& file, const QList<SourceLine>& lines)
{
    figurepicture::Definitions definitions; // shared by the figure blocks of these lines
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const SourceLine& line = lines[i];
        const QString& text = line.text;
        if (text.isEmpty())
            continue;
        if (const auto figure = FigureStartPattern.match(text); figure.hasMatch()) {
            QList<SourceLine> block;
            qsizetype end = i + 1;
            // The closing line must be exactly ":::"; ":::" followed by a word does not close the
            // block.
            while (end < lines.size() && lines[end].text != u":::"_s)
                block.append(lines[end++]);
            // An unclosed figure is reported and the rest of these lines is dropped, because the
            // block would have swallowed them.
            if (end == lines.size()) {
                m_diagnostics.error(file, line.number, u"\"%1\" without its closing \":::\""_s.arg(text));
                return;
            }
            appendFigure(document, file, line, block, figure.captured(1) == u"options"_s, definitions);
            // Landing on the closing ":::" lets the loop's ++i continue with the line after it.
            i = end;
        } else if (text.startsWith(u'|')) {
            QList<SourceLine> table;
            while (i < lines.size() && lines[i].text.startsWith(u'|'))
                table.append(lines[i++]);
            // The inner loop stops on the first non-table line; stepping back once keeps the for
            // loop's ++i from skipping it.
            --i;
            appendTable(document, file, table);
        } else if (const auto picture = PicturePattern.match(text); picture.hasMatch()) {
            appendPicture(document, file, line, picture.captured(1).trimmed());
        } else if (text.startsWith(u"## "_s)) {
            appendParagraph(document, file, line, text.mid(3).trimmed(), TextStyle::Subheading,
                            ParagraphStyle::Normal);
        } else if (text.startsWith(u"# "_s)) {
            appendParagraph(document, file, line, text.mid(2).trimmed(), TextStyle::Heading, ParagraphStyle::Normal);
        } else if (text.startsWith(u">> "_s)) {
            appendParagraph(document, file, line, text.mid(3).trimmed(), TextStyle::Normal, ParagraphStyle::Centered);
        } else {
            appendParagraph(document, file, line, text, TextStyle::Normal, ParagraphStyle::Normal);
        }
    }
}

// ---------------------------------------------------------------- compiler

namespace {

// One-shot compiler for one bank folder: compile fills m_bank and moves it out, and the duplicate
// tables and m_keys assume a single run.
class BankCompiler
{
public:
    // m_markup is built from m_dir, which works only because m_dir is declared, and so
    // initialised, before m_markup.
    BankCompiler(const QString& bankDir, Diagnostics& diagnostics)
        : m_bankArg(bankDir), m_dir(bankDir), m_diagnostics(diagnostics), m_markup(m_dir, diagnostics)
    {
    }

    // Only an unreadable or oversized topics.txt yields an empty bank. Otherwise every phase runs,
    // and warnAboutUnusedFiles and checkOutline come last because compileTopic fills m_usedFiles
    // and the record tables they read.
    CompiledBank compile()
    {
        const QString topics = u"topics.txt"_s;
        const auto lines = readSource(m_dir.filePath(topics), shown(topics), m_diagnostics);
        if (!lines)
            return {};
        const QList<OutlineEntry> entries = parseOutline(*lines);
        qsizetype pos = 0;
        // parseOutline clamps the first entry to level 0 and every later jump to one level, so
        // this call together with its recursion consumes every entry.
        m_bank.outline = buildLevel(entries, pos, 0, 0);
        // Warns when the outline has no topic at all, groups only or empty.
        if (entries.isEmpty() || std::none_of(entries.cbegin(), entries.cend(),
                                              [](const OutlineEntry& e) { return !e.kind.isEmpty(); }))
            m_diagnostics.warning(shown(topics), 0, u"the bank has no topics yet"_s);
        warnAboutUnusedFiles();
        checkOutline(m_bank.outline);
        return std::move(m_bank);
    }

private:
    // Names files for diagnostics the way the user named the bank: with bank "banks/x",
    // "kgt/a.txt" shows as "banks/x/kgt/a.txt".
    QString shown(const QString& inBank) const
    {
        return m_bankArg.isEmpty() ? inBank : QDir::cleanPath(m_bankArg + u'/' + inBank);
    }

    // Empty lines and lines starting with "#" are skipped. A line with " | " is a topic, and any
    // other line is a group whose caption is the whole text. Errors are reported, but the entry is
    // still kept with a repaired level or kind, so the tree keeps its shape.
    QList<OutlineEntry> parseOutline(const QList<SourceLine>& lines)
    {
        const QString file = shown(u"topics.txt"_s);
        QList<OutlineEntry> entries;

        int previousLevel = -1;
        for (const SourceLine& line : lines) {
            if (line.text.isEmpty() || line.text.startsWith(u'#'))
                continue;
            // A tab is an error; it counts as one level so the lines below
            // still land where the author meant.
            const int indent = line.indent;
            if (line.tabIndent)
                m_diagnostics.error(file, line.number, u"indent with two spaces per level, not tabs"_s);
            // An odd indent rounds down: 3 spaces give level 1.
            if (indent % 2 != 0)
                m_diagnostics.error(file, line.number, u"indentation of %1 spaces is not a whole level"_s.arg(indent));
            int level = int(indent / 2);
            // A jump of more than one level is clamped. For example a level-3 line after level 1
            // becomes level 2 and becomes the next line's reference.
            if (level > previousLevel + 1) {
                m_diagnostics.error(file, line.number, u"indented more than one level below the line before"_s);
                level = previousLevel + 1;
            }
            previousLevel = level;

            OutlineEntry entry{level, line.number, line.text, {}, {}};
            // The separator needs spaces on both sides, so "a|T|f" is a group captioned with the
            // whole text.
            if (line.text.contains(u" | "_s)) {
                const QStringList parts = line.text.split(u" | "_s);
                entry.caption = parts.value(0).trimmed();
                entry.kind = parts.value(1).trimmed();
                entry.file = parts.value(2).trimmed();
                // With the wrong field count, the first three fields are still used, and missing
                // ones come back empty from value().
                if (parts.size() != 3)
                    m_diagnostics.error(file, line.number, u"a topic line is \"caption | kind | file\""_s);
                // An unknown kind is reported and treated as T, so the topic still compiles as
                // objective.
                if (entry.kind != u"T"_s && entry.kind != u"Y"_s) {
                    m_diagnostics.error(file, line.number, u"kind \"%1\" is neither T nor Y"_s.arg(entry.kind));
                    entry.kind = u"T"_s;
                }
            }
            // Encoding the caption also reports characters GBK lacks, and the byte length decides
            // the limit.
            if (entry.caption.isEmpty())
                m_diagnostics.error(file, line.number, u"empty caption"_s);
            else if (encodeCaption(file, line.number, entry.caption).size() > MaxCaptionBytes)
                m_diagnostics.error(file, line.number, u"caption is longer than %1 GBK bytes"_s.arg(MaxCaptionBytes));
            entries.append(entry);
        }
        return entries;
    }

    QByteArray encodeCaption(const QString& file, int line, const QString& caption)
    {
        return m_markup.encode(file, line, caption);
    }

    // Recursive descent over the flat entries, sharing pos across calls. Each level takes
    // consecutive entries of its own level and recurses for deeper ones. A level-0 caption found
    // in examinationParts gives part 1 to 5, any other gives 0, and deeper nodes inherit their
    // root's part.
    QList<OutlineNode> buildLevel(const QList<OutlineEntry>& entries, qsizetype& pos, int level, int part)
    {
        const QString file = shown(u"topics.txt"_s);
        QList<OutlineNode> nodes;
        while (pos < entries.size() && entries[pos].level == level) {
            const OutlineEntry& entry = entries[pos++];
            const int nodePart = level == 0 ? int(examinationParts().indexOf(entry.caption)) + 1 : part;
            OutlineNode node;
            // GBK problems in the caption were already reported in parseOutline, so this encode
            // ignores them.
            node.caption = xc::gbk::encode(entry.caption);
            node.file = file;
            node.line = entry.line;
            if (entry.kind.isEmpty()) {
                node.imageIndex = treepictures::Group;
                node.selectedIndex = treepictures::GroupSelected;
                if (level == 0 && nodePart == 0)
                    m_diagnostics.warning(file, entry.line, u"\"%1\" is not one of the five parts (%2)"_s.arg(
                                                                entry.caption, examinationParts().join(u", "_s)));
            } else {
                // A topic at level 0 is reported but still compiled, with the part its caption
                // gives, normally 0.
                if (level == 0)
                    m_diagnostics.error(file, entry.line, u"a topic belongs under one of the parts"_s);
                compileTopic(node, entry, nodePart);
            }
            // Children follow directly at a deeper level; a topic with children is reported, but
            // the children are still built.
            if (pos < entries.size() && entries[pos].level > level) {
                if (!entry.kind.isEmpty())
                    m_diagnostics.error(file, entries[pos].line, u"a topic cannot hold other nodes"_s);
                node.children = buildLevel(entries, pos, level + 1, nodePart);
            }
            nodes.append(std::move(node));
        }
        return nodes;
    }

    // Compiles one topic's file into records and fills the node's numbers and passage key. Errors
    // that leave nothing to compile return early; later errors are reported and compilation goes
    // on.
    void compileTopic(OutlineNode& node, const OutlineEntry& entry, int part)
    {
        const bool reading = entry.kind == u"Y"_s;
        node.kind = reading ? OutlineNode::Kind::Reading : OutlineNode::Kind::Objective;
        node.imageIndex = reading ? treepictures::Reading : treepictures::Objective;
        node.selectedIndex = reading ? treepictures::ReadingSelected : treepictures::ObjectiveSelected;

        const QString topics = shown(u"topics.txt"_s);
        const QString folder = reading ? u"ydt/"_s : u"kgt/"_s;
        // Cleaning gives one spelling, so "kgt/./a.txt" and "kgt/a.txt" count as the same file for
        // the duplicate check and for warnAboutUnusedFiles.
        const QString path = QDir::cleanPath(entry.file);
        if (!path.startsWith(folder) || path.contains(u"/../"_s)) {
            m_diagnostics.error(topics, entry.line, u"a topic of kind %1 takes a file under %2"_s.arg(entry.kind, folder));
            return;
        }
        if (const auto used = m_usedFiles.constFind(path); used != m_usedFiles.cend()) {
            m_diagnostics.error(topics, entry.line, u"%1 is already the file of the topic on line %2"_s.arg(path)
                                                        .arg(*used));
            return;
        }
        // Recorded before the existence check, so a second topic naming the same missing file gets
        // the "already the file" error, not a second "not found".
        m_usedFiles.insert(path, entry.line);
        if (!QFileInfo(m_dir.filePath(path)).isFile()) {
            m_diagnostics.error(topics, entry.line, u"file %1 not found"_s.arg(shown(path)));
            return;
        }
        const QString file = shown(path);
        const auto lines = readSource(m_dir.filePath(path), file, m_diagnostics);
        if (!lines)
            return;
        ParsedFile parsed = QuestionParser(file, m_diagnostics).parse(*lines);
        if (parsed.questions.isEmpty())
            m_diagnostics.error(file, 0, u"no questions (each starts with \"== \" and its number)"_s);

        if (!reading) {
            for (const ParsedPassage& passage : std::as_const(parsed.passages))
                m_diagnostics.error(file, passage.line, u"a passage belongs in a reading file under ydt/"_s);
        } else {
            if (parsed.passages.isEmpty())
                m_diagnostics.error(file, 0, u"no passage: a reading file starts with \"== passage\" and its key"_s);
            else if (parsed.questionBeforePassage)
                m_diagnostics.error(file, parsed.passages.first().line, u"the passage must come before the questions"_s);
            for (qsizetype i = 1; i < parsed.passages.size(); ++i)
                m_diagnostics.error(file, parsed.passages[i].line, u"a reading file holds one passage"_s);
            const qsizetype count = parsed.questions.size();
            if (!parsed.passages.isEmpty() && (count < MinReadingQuestions || count > MaxReadingQuestions))
                m_diagnostics.error(file, parsed.passages.first().line,
                                    u"a reading topic has %1 to %2 questions, this one %3"_s.arg(MinReadingQuestions)
                                        .arg(MaxReadingQuestions)
                                        .arg(count));
        }

        // The plain-text SourceTopic is added even when the file had errors.
        m_bank.topics.append(sourceTopic(entry, part, path, file, reading, parsed));
        if (reading && !parsed.passages.isEmpty()) {
            const ParsedPassage& passage = parsed.passages.first();
            checkPassageKey(file, passage, part);
            StoredDocument doc;
            m_markup.append(doc, file, passage.lines);
            // The node keeps the key even when a duplicate claim below keeps the passage out of
            // the table.
            node.passageKey = passage.key.toLatin1();
            if (claim(m_passages, passage.key, file, passage.line, u"passage key"_s))
                m_bank.content.passages.append({node.passageKey, writeStoredDocument(doc)});
        }
        // Every number goes into the node, but only the first claim stores a record. Objective and
        // reading numbers are claimed in separate tables, so the same digits may appear once in
        // each.
        for (const ParsedQuestion& q : std::as_const(parsed.questions)) {
            checkQuestionNumber(file, q, reading, part, node.passageKey);
            QuestionRecord record = compileQuestion(file, q);
            node.numbers.append(record.key);
            auto& seen = reading ? m_readingNumbers : m_objectiveNumbers;
            if (claim(seen, q.number, file, q.line, u"question number"_s))
                (reading ? m_bank.content.reading : m_bank.content.objective).append(std::move(record));
        }
    }

    static QStringList texts(const QList<SourceLine>& lines)
    {
        QStringList result;
        for (const SourceLine& line : lines)
            result.append(line.text);
        return result;
    }

    // Copies the parsed file as plain text beside the compiled records. With part 0, value(-1)
    // gives an empty part name.
    static SourceTopic sourceTopic(const OutlineEntry& entry, int part, const QString& path, const QString& file,
                                   bool reading, const ParsedFile& parsed)
    {
        SourceTopic topic;
        topic.caption = entry.caption;
        topic.part = examinationParts().value(part - 1);
        topic.path = path;
        topic.file = file;
        topic.reading = reading;
        if (!parsed.passages.isEmpty()) {
            topic.passageKey = parsed.passages.first().key;
            topic.passage = texts(parsed.passages.first().lines);
        }
        for (const ParsedQuestion& q : parsed.questions)
            topic.questions.append({q.number, q.line, texts(q.stem), texts(q.options), q.answer, texts(q.explanation),
                                    q.recompute, q.recomputeLine});
        return topic;
    }

    // Records where a key was first used; false (and an error) when it was.
    bool claim(QHash<QString, QString>& seen, const QString& key, const QString& file, int line, const QString& what)
    {
        // The first use is stored as "file:line" and quoted in each later duplicate error.
        const QString here = u"%1:%2"_s.arg(file).arg(line);
        if (const auto first = seen.constFind(key); first != seen.cend()) {
            m_diagnostics.error(file, line, u"%1 %2 is already used at %3"_s.arg(what, key, *first));
            return false;
        }
        seen.insert(key, here);
        return true;
    }

    // A key is four digits: 8, the part and two topic digits. With part 3 "8301" passes and "8201"
    // fails; with part 0 the second digit is not checked. An empty key was already reported by the
    // parser.
    void checkPassageKey(const QString& file, const ParsedPassage& passage, int part)
    {
        const QString& key = passage.key;
        if (key.isEmpty())
            return;
        const bool digits = DigitsPattern.match(key).hasMatch();
        if (!digits || key.size() != 4 || key[0] != u'8' || (part > 0 && key[1] != QChar(char16_t(u'0' + part))))
            m_diagnostics.error(file, passage.line,
                                u"passage key %1 does not follow the scheme 8 P TT (four digits: 8, the part%2, the topic)"_s
                                    .arg(key, part > 0 ? u" %1"_s.arg(part) : QString()));
    }

    // A reading number is the passage key plus two digits: with key 8301, "830105" passes. An
    // objective number is five digits starting with the part: with part 2, "20317" passes.
    void checkQuestionNumber(const QString& file, const ParsedQuestion& q, bool reading, int part,
                             const QByteArray& passageKey)
    {
        if (!DigitsPattern.match(q.number).hasMatch()) {
            m_diagnostics.error(file, q.line, u"question number \"%1\" is not a string of decimal digits"_s.arg(q.number));
            return;
        }
        if (reading) {
            if (!passageKey.isEmpty()
                && (q.number.size() != passageKey.size() + 2 || !q.number.startsWith(QLatin1StringView(passageKey))))
                m_diagnostics.error(file, q.line, u"question number %1 is not the passage key %2 and two digits"_s.arg(
                                                      q.number, QString::fromLatin1(passageKey)));
        } else if (q.number.size() != 5 || (part > 0 && q.number[0] != QChar(char16_t(u'0' + part)))) {
            m_diagnostics.error(file, q.line,
                                u"question number %1 does not follow the scheme P TT NN (five digits, the first the part%2)"_s
                                    .arg(q.number, part > 0 ? u" %1"_s.arg(part) : QString()));
        }
    }

    // Builds the content document from the stem markup followed by one paragraph per option,
    // relabelled by position as "A. text". The explanation goes into a separate document that
    // starts with the rule and the heading run.
    QuestionRecord compileQuestion(const QString& file, const ParsedQuestion& q)
    {
        QuestionRecord record;
        record.key = q.number.toLatin1();
        record.answer = q.answer.toLatin1();

        StoredDocument content;
        m_markup.append(content, file, q.stem);
        for (qsizetype i = 0; i < q.options.size(); ++i) {
            const QString text = u"%1. %2"_s.arg(QChar(char16_t(u'A' + i)), q.options[i].text);
            m_markup.appendParagraph(content, file, q.options[i], text, TextStyle::Normal, ParagraphStyle::Normal);
        }
        record.content = writeStoredDocument(content);

        // The explanation goes in just above the option group, continuing the
        // last option's paragraph; an invisible rule puts its heading on a
        // line of its own, under the sheet's double line.
        StoredDocument explanation;
        explanation.items.append(StoredItem::rule(1, RuleStyle::Solid, 0));
        explanation.items.append(StoredItem::textRun(xc::gbk::encode(QStringView(ExplanationHeading)),
                                                     TextStyle::Heading, true));
        m_markup.append(explanation, file, q.explanation);
        record.explanation = writeStoredDocument(explanation);
        return record;
    }

    // Looks only at *.txt files directly inside kgt and ydt, by name order; "kgt/name" has the
    // same form as the cleaned paths in m_usedFiles.
    void warnAboutUnusedFiles()
    {
        for (const QString& folder : {u"kgt"_s, u"ydt"_s}) {
            const QStringList files = QDir(m_dir.filePath(folder)).entryList({u"*.txt"_s}, QDir::Files, QDir::Name);
            for (const QString& name : files) {
                const QString path = folder + u'/' + name;
                if (!m_usedFiles.contains(path))
                    m_diagnostics.warning(shown(path), 0, u"no topic in topics.txt uses this file"_s);
            }
        }
    }

    // The tree refers to records by number: every number of a topic must be
    // a record of its table and every passage key a record of ydtTG.
    void checkOutline(const QList<OutlineNode>& nodes)
    {
        // Built on the first, top-level call and reused by the recursion. The table prefix keeps
        // objective, reading and passage keys apart.
        if (m_keys.isEmpty()) {
            for (const auto& r : std::as_const(m_bank.content.objective))
                m_keys.insert(u"kgt:"_s + QString::fromLatin1(r.key));
            for (const auto& r : std::as_const(m_bank.content.reading))
                m_keys.insert(u"ydt:"_s + QString::fromLatin1(r.key));
            for (const auto& r : std::as_const(m_bank.content.passages))
                m_keys.insert(u"ydtTG:"_s + QString::fromLatin1(r.key));
        }
        for (const OutlineNode& node : nodes) {
            const bool reading = node.kind == OutlineNode::Kind::Reading;
            const QString table = reading ? u"ydt"_s : u"kgt"_s;
            // Groups have no numbers of their own, but their children are still visited below.
            if (node.kind != OutlineNode::Kind::Group) {
                for (const QByteArray& number : node.numbers)
                    if (!m_keys.contains(table + u':' + QString::fromLatin1(number)))
                        m_diagnostics.error(node.file, node.line, u"question %1 of this topic is missing from table %2"_s.arg(
                                                                      QString::fromLatin1(number), table));
                if (reading && !node.passageKey.isEmpty()
                    && !m_keys.contains(u"ydtTG:"_s + QString::fromLatin1(node.passageKey)))
                    m_diagnostics.error(node.file, node.line, u"the passage of this topic is missing from table ydtTG"_s);
            }
            checkOutline(node.children);
        }
    }

    QString m_bankArg;
    QDir m_dir;
    Diagnostics& m_diagnostics;
    MarkupCompiler m_markup;
    CompiledBank m_bank;
    QHash<QString, int> m_usedFiles; // file in the bank -> line of topics.txt
    // Key -> "file:line" of its first claim, one table each for objective numbers, reading numbers
    // and passage keys.
    QHash<QString, QString> m_objectiveNumbers, m_readingNumbers, m_passages;
    // Prefixed record keys from all three tables, filled by checkOutline's first call.
    QSet<QString> m_keys;
};

} // namespace

// Uses a fresh compiler per call, so separate banks share no duplicate tables.
CompiledBank compileBank(const QString& bankDir, Diagnostics& diagnostics)
{
    return BankCompiler(bankDir, diagnostics).compile();
}
