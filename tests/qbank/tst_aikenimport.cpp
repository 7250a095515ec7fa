// Moodle "Aiken" questions become questions of the bank's format.
#include "tools/qbank/AikenImport.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Runs without a QApplication because importAiken only turns text into text and records problems
// in a Diagnostics, with no GUI or event loop involved.
class TestAikenImport : public QObject
{
    Q_OBJECT

private slots:
    void convertsQuestionsAndNumbersThem()
    {
        // Option letters may be followed by "." or ")": "B) 北京" comes out as "B. 北京". A blank line
        // separates questions, ANSWER: becomes 答案：, and an empty 解析： line is added to each
        // question.
        const QString aiken = u"我国的首都是哪座城市？\n"
                              "A. 上海\n"
                              "B) 北京\n"
                              "C. 广州\n"
                              "D. 深圳\n"
                              "ANSWER: B\n"
                              "\n"
                              "下列数中最大的是：\n"
                              "A. 0.5\n"
                              "B. 0.45\n"
                              "C. 0.09\n"
                              "D. 0.499\n"
                              "ANSWER: A\n"_s;
        Diagnostics diagnostics;
        // The given first number goes to the first question and each later question gets the next
        // value, so 10109 is followed by 10110.
        const QString bank = importAiken(aiken, u"10109"_s, u"in.txt"_s, diagnostics);
        QVERIFY(diagnostics.problems().isEmpty());
        QCOMPARE(bank, u"== 10109\n我国的首都是哪座城市？\nA. 上海\nB. 北京\nC. 广州\nD. 深圳\n答案：B\n解析：\n\n"
                       "== 10110\n下列数中最大的是：\nA. 0.5\nB. 0.45\nC. 0.09\nD. 0.499\n答案：A\n解析：\n\n"_s);
    }

    void reportsWhatTheBankCannotTake_data()
    {
        QTest::addColumn<QString>("aiken");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("problem");

        const QString tail = u"A. a\nB. b\nC. c\nD. d\n"_s;
        QTest::newRow("five options") << u"Q\n"_s + tail + u"E. e\nANSWER: A\n"_s << u"1"_s
                                      << u"in.txt:1: question has 5 options; the bank takes exactly A to D"_s;
        QTest::newRow("answer E") << u"Q\n"_s + tail + u"ANSWER: E\n"_s << u"1"_s
                                  << u"in.txt:6: answer \"E\" is not one of A, B, C, D"_s;
        QTest::newRow("no answer") << u"\nQ\n"_s + tail << u"1"_s << u"in.txt:2: question without \"ANSWER:\" line"_s;
        QTest::newRow("letters out of order") << u"Q\nA. a\nC. c\nB. b\nD. d\nANSWER: A\n"_s << u"1"_s
                                              << u"in.txt:3: option C where option B belongs"_s;
        QTest::newRow("text after options") << u"Q\nA. a\nmore\n"_s << u"1"_s
                                            << u"in.txt:3: expected an option or \"ANSWER:\" here"_s;
        QTest::newRow("first number") << u"Q\n"_s + tail + u"ANSWER: A\n"_s << u"1a"_s
                                      << u"in.txt: the first number \"1a\" is not decimal digits"_s;
    }

    void reportsWhatTheBankCannotTake()
    {
        QFETCH(QString, aiken);
        QFETCH(QString, first);
        QFETCH(QString, problem);
        Diagnostics diagnostics;
        importAiken(aiken, first, u"in.txt"_s, diagnostics);
        QVERIFY(diagnostics.hasErrors());
        // Only the first reported problem is compared; further ones may follow without failing the
        // row.
        QCOMPARE(diagnostics.problems().first().toString(), problem);
    }

    // Three questions starting at 30198 must get 30198, 30199 and 30200, so the increment has to
    // carry into the higher digits rather than only change the last character.
    void numbersCarryOverToTheNextDigit()
    {
        QString aiken;
        for (int i = 0; i < 3; ++i)
            aiken += u"Q\nA. a\nB. b\nC. c\nD. d\nANSWER: A\n\n"_s;
        Diagnostics diagnostics;
        const QString bank = importAiken(aiken, u"30198"_s, u"in.txt"_s, diagnostics);
        QVERIFY(bank.contains(u"== 30198\n"_s) && bank.contains(u"== 30199\n"_s) && bank.contains(u"== 30200\n"_s));
    }
};

QTEST_APPLESS_MAIN(TestAikenImport)
#include "tst_aikenimport.moc"
