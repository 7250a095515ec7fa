// qbank check over a bank with one problem per line: every problem is
// reported at its file and line, and nothing else is.
#include "tools/qbank/BankCompiler.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// XINGCE_TEST_DATA is a string-literal macro joined to the path at compile time; every expected
// file is relative to this directory.
const QString BrokenBank = QStringLiteral(XINGCE_TEST_DATA "/bank/broken");

// One data row: tag names the QTest row, file is relative to the bank, and message is matched as a
// prefix of the reported text, so the expected text may stop before any trailing detail.
struct Expected
{
    const char* tag;
    const char* file;
    int line;
    QString message;
};

// One error per line of the broken bank that has one.
QList<Expected> expectedErrors()
{
    QList<Expected> rows;
    // Keeps each expected error to one call of file, line and message.
    const auto row = [&rows](const char* tag, const char* file, int line, const QString& message) {
        rows.append({tag, file, line, message});
    };
    // topics.txt
    row("missing file", "topics.txt", 4, u"file %1/kgt/missing.txt not found"_s.arg(BrokenBank));
    row("unknown kind", "topics.txt", 5, u"kind \"X\" is neither T nor Y"_s);
    row("kind and folder differ", "topics.txt", 6, u"a topic of kind Y takes a file under ydt/"_s);
    // The earlier topic that owns the file is named by its line, 3, so the report points back to
    // the first use.
    row("file used twice", "topics.txt", 7, u"kgt/broken.txt is already the file of the topic on line 3"_s);
    row("tab", "topics.txt", 8, u"indent with two spaces per level, not tabs"_s);
    row("odd indentation", "topics.txt", 9, u"indentation of 3 spaces is not a whole level"_s);
    row("topic with children", "topics.txt", 11, u"a topic cannot hold other nodes"_s);
    row("caption not GBK", "topics.txt", 12, u"GBK cannot hold 😀 (U+1F600)"_s);
    row("level skipped", "topics.txt", 14, u"indented more than one level below the line before"_s);
    row("topic at top level", "topics.txt", 17, u"a topic belongs under one of the parts"_s);
    // an objective file
    row("answer not A-D", "kgt/broken.txt", 8, u"answer \"E\" is not one of A, B, C, D"_s);
    row("duplicate number", "kgt/broken.txt", 10,
        u"question number 10101 is already used at %1/kgt/broken.txt:2"_s.arg(BrokenBank));
    row("no options", "kgt/broken.txt", 20, u"question 10102 has no options before its answer"_s);
    row("three options", "kgt/broken.txt", 22, u"question 10103 has 3 options; it needs A, B, C and D"_s);
    row("options out of order C", "kgt/broken.txt", 32, u"option C where option B belongs"_s);
    row("options out of order B", "kgt/broken.txt", 33, u"option B where option C belongs"_s);
    row("no explanation", "kgt/broken.txt", 37, u"question 10105 has no explanation (解析：)"_s);
    row("no stem", "kgt/broken.txt", 44, u"question 10106 has no stem"_s);
    row("text not GBK", "kgt/broken.txt", 52, u"GBK cannot hold 😀 (U+1F600)"_s);
    row("keywords not closed", "kgt/broken.txt", 58, u"\"**\" without its closing \"**\""_s);
    row("picture outside the bank", "kgt/broken.txt", 60,
        u"picture path \"../outside.png\" must lie inside the bank"_s);
    row("picture missing", "kgt/broken.txt", 61, u"cannot read picture pictures/none.png"_s);
    row("picture not PNG", "kgt/broken.txt", 62, u"pictures/fake.png is not a PNG picture"_s);
    row("table row too long", "kgt/broken.txt", 70, u"table row has 3 cells, the header 2"_s);
    row("number with a letter", "kgt/broken.txt", 71,
        u"question number \"1010X\" is not a string of decimal digits"_s);
    row("number of another part", "kgt/broken.txt", 79,
        u"question number 20109 does not follow the scheme P TT NN"_s);
    row("text after the answer", "kgt/broken.txt", 94, u"expected 解析： after the answer"_s);
    row("option on two lines", "kgt/broken.txt", 100, u"expected option C or 答案： here"_s);
    row("two letters", "kgt/broken.txt", 103, u"answer \"AB\" is not one of A, B, C, D"_s);
    row("no answer", "kgt/broken.txt", 105, u"question 10112 has no answer (答案：)"_s);
    row("empty option", "kgt/broken.txt", 114, u"option A is empty"_s);
    row("header without number", "kgt/broken.txt", 120, u"\"==\" without a question number"_s);
    row("second recomputation", "kgt/broken.txt", 129, u"question 10114 has a second 核算： line"_s);
    row("empty recomputation", "kgt/broken.txt", 129, u"核算： without an expression"_s);
    // reading files
    row("too few questions", "ydt/few.txt", 1, u"a reading topic has 4 to 15 questions, this one 2"_s);
    row("passage key of another part", "ydt/few.txt", 1, u"passage key 8301 does not follow the scheme"_s);
    row("question before the passage", "ydt/order.txt", 9, u"the passage must come before the questions"_s);
    row("second passage", "ydt/order.txt", 27, u"a reading file holds one passage"_s);
    // There are 38 rows: 10 for topics.txt, 24 for kgt/broken.txt and 4 for the reading files;
    // reportsNothingElse compares the error count against this list.
    return rows;
}

} // namespace

// The broken bank is compiled once in initTestCase, and every slot reads the shared m_diagnostics
// and m_bank, so the slots depend on it having run first.
class TestBankCheck : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_bank = compileBank(BrokenBank, m_diagnostics); }

    void reportsTheProblem_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("message");
        for (const Expected& e : expectedErrors())
            QTest::newRow(e.tag) << QString::fromUtf8(e.file) << e.line << e.message;
    }

    void reportsTheProblem()
    {
        QFETCH(QString, file);
        QFETCH(int, line);
        QFETCH(QString, message);
        // Problem.file holds the full path, so the row's relative file is joined to the bank
        // directory with '/' before comparing.
        const QString path = BrokenBank + u'/' + file;
        const auto& problems = m_diagnostics.problems();
        const bool found = std::any_of(problems.cbegin(), problems.cend(), [&](const Problem& p) {
            // A match must be an error (warnings do not count) at exactly this file and line, with
            // a message that begins with the expected text.
            return p.file == path && p.line == line && !p.warning && p.message.startsWith(message);
        });
        // On failure, prints the missing problem in the same file:line: message form the tool
        // uses.
        QVERIFY2(found, qPrintable(u"%1:%2: %3"_s.arg(path).arg(line).arg(message)));
    }

    void reportsNothingElse()
    {
        QStringList errors;
        QStringList warnings;
        // Splits the report by the warning flag so errors and warnings are checked separately.
        for (const Problem& p : m_diagnostics.problems())
            (p.warning ? warnings : errors).append(p.toString());
        // Only the number of errors is compared here; with reportsTheProblem finding each listed
        // row, an extra unlisted error would make this count too large.
        QCOMPARE(errors.size(), expectedErrors().size());
        // Exactly one warning is expected, about the file that no topic refers to, and it carries
        // no line number.
        QCOMPARE(warnings, QStringList{u"%1/kgt/unused.txt: warning: no topic in topics.txt uses this file"_s.arg(BrokenBank)});
    }

    void compilesTheSoundQuestionsAnyway()
    {
        // A broken question does not hide the sound ones from the report:
        // the files of the sound topics still reach the tables.
        QStringList keys;
        // Keys are byte arrays, decoded as Latin-1 to compare with the plain digit strings below.
        for (const QuestionRecord& r : std::as_const(m_bank.content.objective))
            keys.append(QString::fromLatin1(r.key));
        for (const char* key : {"10301", "10401", "10501", "10601", "10701", "10801", "10901", "21001"})
            QVERIFY2(keys.contains(QLatin1StringView(key)), key);
        // 11101 belongs to kgt/unused.txt, which only produced a warning and must not be compiled
        // into the tables.
        QVERIFY(!keys.contains(u"11101"_s)); // the unused file
    }

private:
    Diagnostics m_diagnostics;
    CompiledBank m_bank;
};

QTEST_MAIN(TestBankCheck)
#include "tst_bankcheck.moc"
