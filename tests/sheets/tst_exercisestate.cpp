/*
 * Tests the index arithmetic of ExerciseState and the sheet helpers. drawSheetOrder picks and
 * shuffles a sheet's questions, jumpText formats position labels, and saveResults moves graded
 * numbers among a TopicNode's not-done, right and wrong lists. The numbers and split helpers build
 * QByteArray lists for the expected values.
 */
#include "sheets/ExerciseState.h"

#include "store/TopicNode.h"

#include <QSet>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

QList<QByteArray> numbers(std::initializer_list<int> values)
{
    QList<QByteArray> out;
    for (int v : values)
        out.append(QByteArray::number(v));
    return out;
}

QList<QByteArray> split(const QByteArray& text)
{
    // QByteArray::split on an empty array yields one empty entry, so empty text is mapped to an
    // empty list.
    return text.isEmpty() ? QList<QByteArray>() : text.split(',');
}

} // namespace

class TestExerciseState : public QObject
{
    Q_OBJECT

private slots:
    void positionArithmetic()
    {
        ExerciseState s;
        // The totals are running sums of the counts: 4, 4+6, 4+6+5. recomputeExplanationTotals
        // builds the same kind of sums for the explanations: 0, 0+3, 0+3+0.
        s.ContentItemCounts = {4, 6, 5};
        s.ContentItemTotals = {4, 10, 15};
        s.ExplanationItemCounts = {0, 3, 0};
        s.recomputeExplanationTotals();
        QCOMPARE(s.ExplanationItemTotals, (QList<int>{0, 3, 3}));
        // Question 0 starts the document: number, 4 content items, its group.
        QCOMPARE(s.numberItem(0), 0);
        QCOMPARE(s.explanationItem(0), 5);
        // Question 0 has no explanation, so its explanation index equals its group index, 5.
        QCOMPARE(s.optionGroupItem(0), 5);
        // Question 1: rule at 6, number at 7, content 8..13, explanation 14..16, group 17.
        QCOMPARE(s.numberItem(1), 7);
        QCOMPARE(s.explanationItem(1), 14);
        QCOMPARE(s.optionGroupItem(1), 17);
        // Question 2: rule at 18, number at 19.
        QCOMPARE(s.numberItem(2), 4 + 6 + 3 + 6);
        QCOMPARE(s.numberItem(2), 19);
    }

    void drawTakesTheFirstTwentyInEveryOrder()
    {
        QList<QByteArray> source;
        for (int i = 1; i <= 25; ++i)
            source.append(QByteArray::number(100 + i));
        // Only the first twenty of the 25 sources may be drawn. The fixed seed makes the 2000
        // draws repeatable, and each of the twenty positions must see all twenty values.
        const QSet<QByteArray> firstTwenty(source.begin(), source.begin() + 20);
        QRandomGenerator random(7);
        QList<QSet<QByteArray>> seenAt(20);
        for (int draw = 0; draw < 2000; ++draw) {
            const QList<QByteArray> order = sheet::drawSheetOrder(source, random);
            QCOMPARE(order.size(), 20);
            QCOMPARE(QSet<QByteArray>(order.begin(), order.end()), firstTwenty);
            for (int i = 0; i < 20; ++i)
                seenAt[i].insert(order[i]);
        }
        // Every one of the twenty reaches every position.
        for (int i = 0; i < 20; ++i)
            QCOMPARE(seenAt[i].size(), 20);
    }

    void drawOfShortListsKeepsThemWhole_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("expected");
        QTest::newRow("one") << 1 << 1;
        QTest::newRow("twenty") << 20 << 20;
        // Lists of up to twenty are kept whole. A list of 21 is cut to its first twenty, and an
        // empty list gives an empty order.
        QTest::newRow("twenty-one") << 21 << 20;
        QTest::newRow("empty") << 0 << 0;
    }

    void drawOfShortListsKeepsThemWhole()
    {
        QFETCH(int, size);
        QFETCH(int, expected);
        QList<QByteArray> source;
        for (int i = 0; i < size; ++i)
            source.append(QByteArray::number(i));
        QRandomGenerator random(1);
        const QList<QByteArray> order = sheet::drawSheetOrder(source, random);
        QCOMPARE(order.size(), expected);
        QCOMPARE(QSet<QByteArray>(order.begin(), order.end()),
                 QSet<QByteArray>(source.begin(), source.begin() + expected));
    }

    void jumpTexts_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("blankUpTo");
        QTest::addColumn<QString>("text");
        // Positions up to blankUpTo get a leading space. With blankUpTo 9, position 10 gets none
        // ("10"). With blankUpTo 10 it does (" 10"), and 11 does not.
        QTest::newRow("first") << 1 << 9 << u" 1"_s;
        QTest::newRow("ninth") << 9 << 9 << u" 9"_s;
        QTest::newRow("tenth objective") << 10 << 9 << u"10"_s;
        QTest::newRow("tenth reading") << 10 << 10 << u" 10"_s;
        QTest::newRow("eleventh reading") << 11 << 10 << u"11"_s;
    }

    void jumpTexts()
    {
        QFETCH(int, position);
        QFETCH(int, blankUpTo);
        QFETCH(QString, text);
        QCOMPARE(sheet::jumpText(position, blankUpTo), text);
    }

    void saveMovesEachNumberIntoExactlyOneList_data()
    {
        QTest::addColumn<QByteArray>("notDone");
        QTest::addColumn<QByteArray>("rightBefore");
        QTest::addColumn<QByteArray>("wrongBefore");
        QTest::addColumn<QByteArray>("graded_right");
        QTest::addColumn<QByteArray>("graded_wrong");
        QTest::addColumn<QByteArray>("notDoneAfter");
        QTest::addColumn<QByteArray>("rightAfter");
        QTest::addColumn<QByteArray>("wrongAfter");
        // A not-done sheet: 12 and 5 right, 7 wrong.
        QTest::newRow("not done") << QByteArray("12,5,7,9") << QByteArray("3") << QByteArray("")
                                  << QByteArray("12,5") << QByteArray("7")
                                  << QByteArray("9") << QByteArray("3,12,5") << QByteArray("7");
        // A right sheet: 5 now wrong moves, 8 right again stays where it is.
        QTest::newRow("right") << QByteArray("") << QByteArray("8,5,2") << QByteArray("1")
                               << QByteArray("8") << QByteArray("5")
                               << QByteArray("") << QByteArray("8,2") << QByteArray("1,5");
        // A wrong sheet: 7 now right moves to the end of the right list.
        QTest::newRow("wrong") << QByteArray("") << QByteArray("4") << QByteArray("7,9")
                               << QByteArray("7") << QByteArray("9")
                               << QByteArray("") << QByteArray("4,7") << QByteArray("9");
        // Unanswered questions stay where they were; nothing graded moves nothing.
        QTest::newRow("nothing answered") << QByteArray("1,2") << QByteArray("") << QByteArray("")
                                          << QByteArray("") << QByteArray("")
                                          << QByteArray("1,2") << QByteArray("") << QByteArray("");
        // A full list is no reason to drop results.
        QTest::newRow("twenty right already")
            << QByteArray("99") << QByteArray("1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20") << QByteArray("")
            << QByteArray("99") << QByteArray("")
            << QByteArray("") << QByteArray("1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,99") << QByteArray("");
    }

    // Graded numbers leave the not-done list and the opposite result list, and are appended to
    // their own list unless they are already in it, as 8 is. Unanswered numbers stay put, and the
    // right list grows past twenty.
    void saveMovesEachNumberIntoExactlyOneList()
    {
        QFETCH(QByteArray, notDone);
        QFETCH(QByteArray, rightBefore);
        QFETCH(QByteArray, wrongBefore);
        QFETCH(QByteArray, graded_right);
        QFETCH(QByteArray, graded_wrong);
        QFETCH(QByteArray, notDoneAfter);
        QFETCH(QByteArray, rightAfter);
        QFETCH(QByteArray, wrongAfter);
        xc::TopicNode node;
        node.NotDoneList() = split(notDone);
        node.RightList() = split(rightBefore);
        node.WrongList() = split(wrongBefore);
        sheet::saveResults(node, split(graded_right), split(graded_wrong));
        QCOMPARE(node.NotDoneList(), split(notDoneAfter));
        QCOMPARE(node.RightList(), split(rightAfter));
        QCOMPARE(node.WrongList(), split(wrongAfter));
        // The stored texts follow the lists.
        QCOMPARE(node.RightListText(), rightAfter);
        QCOMPARE(node.WrongListText(), wrongAfter);
    }

    void savingTwiceAfterAChangedAnswerNeverDuplicates()
    {
        xc::TopicNode node;
        node.NotDoneList() = numbers({1, 2, 3});
        sheet::saveResults(node, numbers({1, 2}), numbers({3}));
        // Handed in again: 2 is now wrong, 3 now right.
        sheet::saveResults(node, numbers({1, 3}), numbers({2}));
        QCOMPARE(node.NotDoneList(), QList<QByteArray>());
        QCOMPARE(node.RightList(), numbers({1, 3}));
        QCOMPARE(node.WrongList(), numbers({2}));
    }
};

QTEST_APPLESS_MAIN(TestExerciseState)
#include "tst_exercisestate.moc"
