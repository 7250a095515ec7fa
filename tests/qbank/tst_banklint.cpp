// The lint of qbank check over a bank where each file shows one habit a
// test-wise candidate could exploit (or one slip of the author), the
// statistics table and the export for a blind solver.
#include "tools/qbank/BankCommands.h"
#include "tools/qbank/BankLint.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString LintBank = QStringLiteral(XINGCE_TEST_DATA "/bank/lint");

// Builds the location a Problem prints: "path:line", or the bare path when line is 0 or less, as
// for warnings about a whole file such as its letter balance. For example, at("kgt/even.txt", 4)
// gives "<LintBank>/kgt/even.txt:4".
QString at(const QString& file, int line = 0)
{
    // arg(LintBank, file) fills %1 and %2. The multi-argument arg takes only strings, so the int
    // line goes in a second arg call, which fills %3, the lowest marker left.
    return line > 0 ? u"%1/%2:%3"_s.arg(LintBank, file).arg(line) : u"%1/%2"_s.arg(LintBank, file);
}

} // namespace

class TestBankLint : public QObject
{
    Q_OBJECT

private slots:
    // Compiles the fixture once for every slot. The compiler must report nothing, so every problem
    // compared later comes from the lint alone, which writes into its own m_lint.
    void initTestCase()
    {
        m_bank = compileBank(LintBank, m_compile);
        // value(0) gives a default Problem on an empty list, so building the message never indexes
        // past the end when the check passes.
        QVERIFY2(m_compile.problems().isEmpty(), qPrintable(m_compile.problems().value(0).toString()));
        banklint::lint(m_bank, m_lint);
    }

    // Splits the lint's output by severity. Warnings must match the expected list exactly, in any
    // order, and the only error allowed is the 核算： line that cannot be checked.
    void warnsOfEachHabit()
    {
        QStringList warnings;
        QStringList errors;
        for (const Problem& p : m_lint.problems())
            (p.warning ? warnings : errors).append(p.toString());
        // Both lists are sorted before comparing, so the order in which the lint walks files and
        // rules does not matter. A missing or an extra warning still fails.
        std::sort(warnings.begin(), warnings.end());
        // Worked numbers: the skewed topic's key is the uniquely longest option in 4 of 8
        // questions, 50%, above the 40% limit. The even topic has 3 of 8, 37.5%, and gets no such
        // warning.
        QStringList expected = {
            at(u"kgt/copies.txt"_s, 4)
                + u": warning: the stem of 21001 is the same as that of 10101 (%1)"_s.arg(at(u"kgt/even.txt"_s, 4)),
            at(u"kgt/copies.txt"_s, 13)
                + u": warning: the stem of 21002 is nearly that of 10103 (%1)"_s.arg(at(u"kgt/even.txt"_s, 22)),
            at(u"kgt/copies.txt"_s, 22) + u": warning: the explanation of 21003 never names the answer A or its option"_s,
            at(u"kgt/skewed.txt"_s) + u": warning: answer letters A 5, B 1, C 1, D 1 are far from even in 8 questions"_s,
            at(u"kgt/skewed.txt"_s)
                + u": warning: the answer is the uniquely longest option in 4 of 8 questions (50%, at most 40%)"_s,
            // A figure is compared word by word: 40102 is not taken for 40101.
            at(u"kgt/figures.txt"_s, 46)
                + u": warning: the stem of 40103 is the same as that of 40101 (%1)"_s.arg(at(u"kgt/figures.txt"_s, 4)),
            at(u"ydt/table.txt"_s, 27)
                + u": warning: the key A (11.2) of 850102 is not the option closest to 12.6374 recomputed from the table; B is"_s,
        };
        std::sort(expected.begin(), expected.end());
        QCOMPARE(warnings, expected);
        // A 核算： line that names a cell no table has cannot be checked at all.
        QCOMPARE(errors, QStringList{at(u"ydt/table.txt"_s, 37) + u": 核算： no table has the cell [大豆|2023 年]"_s});
    }

    // Topic 0 is the even fixture and topic 1 the skewed one, the same order as the stats
    // command's rows. letters[0] to letters[3] count the keys A to D.
    void statisticsCountLettersAndTheLongestOption()
    {
        const banklint::TopicStats even = banklint::statistics(m_bank.topics.value(0));
        QCOMPARE(even.questions, 8);
        QCOMPARE((QList<int>{even.letters[0], even.letters[1], even.letters[2], even.letters[3]}),
                 (QList<int>{2, 2, 2, 2}));
        // longestIsAnswer counts questions whose key is the option longer than all others. Here 3
        // of 8 stays under the lint's 40%, while the skewed topic's 4 of 8 draws its warning.
        QCOMPARE(even.longestIsAnswer, 3);
        const banklint::TopicStats skewed = banklint::statistics(m_bank.topics.value(1));
        QCOMPARE((QList<int>{skewed.letters[0], skewed.letters[1], skewed.letters[2], skewed.letters[3]}),
                 (QList<int>{5, 1, 1, 1}));
        QCOMPARE(skewed.longestIsAnswer, 4);
    }

    void uniquelyLongest_data()
    {
        QTest::addColumn<QStringList>("options");
        // The index is 0-based, in option order A to D.
        QTest::addColumn<int>("longest"); // -1: none is longer than all others
        QTest::newRow("one longer") << QStringList{u"甲"_s, u"乙丙"_s, u"丁"_s, u"戊"_s} << 1;
        // A tie for the greatest length means no option is uniquely longest.
        QTest::newRow("tie") << QStringList{u"甲乙"_s, u"乙丙"_s, u"丁"_s, u"戊"_s} << -1;
        // Length ignores ** markup and spaces. "**甲乙**" counts 2, "乙 丙" counts 2 and "丁戊己" counts
        // 3, so index 2 is the longest alone.
        QTest::newRow("markup and spaces do not count")
            << QStringList{u"**甲乙**"_s, u"乙 丙"_s, u"丁戊己"_s, u"戊"_s} << 2;
        QTest::newRow("all equal") << QStringList{u"A"_s, u"B"_s, u"C"_s, u"D"_s} << -1;
    }

    void uniquelyLongest()
    {
        QFETCH(QStringList, options);
        QFETCH(int, longest);
        // value_or(-1) maps an empty optional onto the column's -1.
        QCOMPARE(banklint::uniquelyLongest(options).value_or(-1), longest);
    }

    // Each row gives either a value with an empty error, or an error. Operators may be ASCII or
    // full-width, with × and ÷ for product and quotient and ^ for power. [row|column] reads a cell
    // of the table built in evaluatesRecomputations.
    void evaluatesRecomputations_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("error");
        QTest::newRow("precedence") << u"2+3×4"_s << 14.0 << QString();
        QTest::newRow("parentheses, full-width") << u"（2＋3）×4÷5"_s << 4.0 << QString();
        // ^ binds tighter than ×: (1+3)^0.5 is 2, and 2×2 gives 4.
        QTest::newRow("power before product") << u"2×(1+3)^0.5"_s << 4.0 << QString();
        // A minus before a number is unary even after a binary minus: -3 - (-2) gives -1.
        QTest::newRow("unary minus") << u"-3 - -2"_s << -1.0 << QString();
        // Row 乙 holds 40 in 2022 年 and 50 in 2023 年, so (50-40)/40*100 gives 25.
        QTest::newRow("cells") << u"([乙|2023 年]-[乙|2022 年])/[乙|2022 年]*100"_s << 25.0 << QString();
        // The cell text "1,250" is read as 1250, with the comma taken as a thousands separator.
        QTest::newRow("thousands in a cell") << u"[合计|2023 年]"_s << 1250.0 << QString();
        QTest::newRow("division by zero") << u"1/(2-2)"_s << 0.0 << u"division by zero"_s;
        QTest::newRow("unclosed") << u"(1+2"_s << 0.0 << u"a \"(\" without its \")\""_s;
        QTest::newRow("trailing text") << u"1+2 x"_s << 0.0 << u"unexpected \"x\""_s;
        QTest::newRow("ends early") << u"1+"_s << 0.0 << u"the expression ends too early"_s;
        QTest::newRow("no such row") << u"[丙|2023 年]"_s << 0.0 << u"no table has the cell [丙|2023 年]"_s;
        // Row 乙's 备注 cell holds the text "新增", so referring to it is an error rather than a zero.
        QTest::newRow("text cell") << u"[乙|备注]"_s << 0.0 << u"the cell [乙|备注] holds \"新增\", not a number"_s;
        QTest::newRow("bad reference") << u"[乙]"_s << 0.0 << u"a cell is written [row|column], not [乙]"_s;
        // 200 nested parentheses go past the evaluator's depth limit. Only the message is checked,
        // not the limit itself.
        QTest::newRow("deep nesting") << QString(200, u'(') + u'1' + QString(200, u')') << 0.0
                                      << u"the expression is nested too deeply"_s;
    }

    void evaluatesRecomputations()
    {
        QFETCH(QString, expression);
        QFETCH(double, value);
        QFETCH(QString, error);
        // tablesIn reads pipe-delimited lines: a header, a separator row, then data rows. A cell
        // is named by the text in its row's first column and by its column's header, as in [乙|2023
        // 年].
        const auto tables = banklint::tablesIn({u"| 项目 | 2022 年 | 2023 年 | 备注 |"_s, u"|---|---|---|---|"_s,
                                                u"| 乙 | 40 | 50 | 新增 |"_s, u"| 合计 | 1,000 | 1,250 | |"_s});
        const banklint::Evaluation result = banklint::evaluate(expression, tables);
        QCOMPARE(result.error, error);
        // A result carries a value exactly when it carries no error, never both.
        QCOMPARE(result.value.has_value(), error.isEmpty());
        if (result.value)
            QCOMPARE(*result.value, value);
    }

    // optionValue takes the first number in an option's text. It skips units and words, drops
    // thousands commas and a trailing %, and reads the full-width minus sign. The lint compares
    // this number with a recomputed value.
    void optionValue_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<double>("value");
        QTest::newRow("percent") << u"46.1%"_s << 46.1;
        QTest::newRow("thousands and unit") << u"约 1,250 人"_s << 1250.0;
        QTest::newRow("minus sign") << u"－1.8%"_s << -1.8;
        QTest::newRow("first number") << u"提高了约 0.9 个百分点"_s << 0.9;
    }

    void optionValue()
    {
        QFETCH(QString, option);
        QFETCH(double, value);
        // value_or(-999) turns "no number found" into a value that no row expects, so it fails the
        // comparison.
        QCOMPARE(banklint::optionValue(option).value_or(-999), value);
    }

    // The output is a header, one line per topic and a total line: 1 + 5 + 1 lines for the
    // fixture's five topics.
    void statsCommandPrintsOneRowPerTopic()
    {
        QString out;
        QString err;
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        QCOMPARE(qbank::stats({LintBank}, outStream, errStream), 0);
        const QStringList lines = out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1 + 5 + 1);
        // After simplified() the columns are: questions, the counts of A to D, then the share
        // where the key is uniquely longest (3 of 8 rounds to 38%). A numeric column and "part /
        // topic" follow.
        QCOMPARE(lines[1].simplified(), u"8 2 2 2 2 38% 30.0 常识判断 / 均匀"_s);
        QCOMPARE(lines[2].simplified(), u"8 5 1 1 1 50% 13.6 常识判断 / 偏斜"_s);
        // The total row sums over all topics. Only its leading counts are fixed here: 26
        // questions, then 10 A, 7 B, 5 C and 4 D.
        QVERIFY2(lines.last().simplified().startsWith(u"26 10 7 5 4 "_s), qPrintable(lines.last()));
    }

    void quizHoldsNeitherAnswersNorExplanations()
    {
        // quiz() renders the whole compiled bank as one text for a solver who has no key.
        const QString text = banklint::quiz(m_bank);
        // Everything a solver needs: number, topic, material, stem, options.
        for (const QString& needed : {u"---- 10101"_s, u"======== 常识判断 / 均匀"_s, u"| 稻谷 | 41.6 | 43.9 |"_s,
                                      u"A. 减少水分蒸发"_s, u"D. 受热后压强增大"_s, u"---- material 8501"_s})
            QVERIFY2(text.contains(needed), qPrintable(needed));
        // Nothing that gives the key away.
        for (const QString& banned : {u"答案"_s, u"解析"_s, u"核算"_s, u"枝叶是蒸腾作用"_s, u"**"_s})
            QVERIFY2(!text.contains(banned), qPrintable(banned));
        // Counts the questions over all topics, to compare with the number of "---- " markers.
        qsizetype questions = 0;
        for (const SourceTopic& topic : std::as_const(m_bank.topics))
            questions += topic.questions.size();
        // Every question and the one material block ("---- material 8501") start a line with "----
        // ". Subtracting 1 leaves one marker per question.
        QCOMPARE(text.count(u"\n---- "_s) - 1, questions); // one material block
        // A figure reaches the solver as the text that draws it, with the key to read it.
        QVERIFY(text.contains(u"rotate D (clockwise)"_s));
        // Option figures reach the text as their source lines under "::: options", not as
        // pictures.
        QVERIFY(text.contains(u"::: options\ncell = dot -30 -30; dot 0 -30; dot 30 -30; dot -30 0\n"_s));
    }

    void quizCommandWritesTheFile()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QString out;
        QString err;
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        const QString path = dir.filePath(u"quiz.txt"_s);
        // The fixture's broken 核算： line is an error: nothing is written.
        QCOMPARE(qbank::quiz({LintBank, path}, outStream, errStream), 1);
        QVERIFY(!QFile::exists(path));
        // The good bank has no lint errors, so the same path is then written and the command
        // returns 0.
        QCOMPARE(qbank::quiz({QStringLiteral(XINGCE_TEST_DATA "/bank/good"), path}, outStream, errStream), 0);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY2(text.contains(u"---- 850101"_s), qPrintable(text.left(400)));
        QVERIFY(!text.contains(u"答案"_s));
    }

private:
    Diagnostics m_compile;
    Diagnostics m_lint;
    CompiledBank m_bank;
};

QTEST_MAIN(TestBankLint)
#include "tst_banklint.moc"
