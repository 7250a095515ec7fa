/*
 * Holds item-index arithmetic for one open exercise and a few helpers that build and grade sheets.
 * numberItem locates a question's number item from cumulative per-question item counts, whose
 * running totals must be rebuilt after the counts change. drawSheetOrder shuffles at most
 * MaxQuestions entries, and jumpText labels jump-list positions. After grading, saveResults moves
 * each number into exactly one of the topic node's three lists.
 */
#include "sheets/ExerciseState.h"

#include "store/TopicNode.h"

using namespace Qt::Literals::StringLiterals;

int ExerciseState::numberItem(int k) const
{
    if (k <= 0)
        return 0;
    // Totals out of range read as 0. Example: k=2 with CT(1)=10 and ET(1)=4 gives 10 + 4 + 6 = 20.
    return ContentItemTotals.value(k - 1) + ExplanationItemTotals.value(k - 1) + 3 * k;
}

void ExerciseState::clearItemCounts()
{
    ContentItemCounts.clear();
    ContentItemTotals.clear();
    ExplanationItemCounts.clear();
    ExplanationItemTotals.clear();
}

void ExerciseState::recomputeExplanationTotals()
{
    // Running sums: counts 3, 0, 2 give totals 3, 3, 5.
    ExplanationItemTotals.resize(ExplanationItemCounts.size());
    int total = 0;
    for (qsizetype i = 0; i < ExplanationItemCounts.size(); ++i) {
        total += ExplanationItemCounts[i];
        ExplanationItemTotals[i] = total;
    }
}

namespace sheet {

QList<QByteArray> drawSheetOrder(const QList<QByteArray>& source, QRandomGenerator& random)
{
    const int m = int(std::min<qsizetype>(source.size(), MaxQuestions));
    QList<QByteArray> working = source.first(m);
    QList<QByteArray> order;
    order.reserve(m);
    for (int i = 0; i < m; ++i) {
        // Draws without replacement from what is left, so every order of the m entries is equally
        // likely; an empty source yields an empty order.
        const int r = int(random.bounded(quint32(m - i)));
        order.append(working.takeAt(r));
    }
    return order;
}

QString jumpText(int position, int blankUpTo)
{
    const QString digits = QString::number(position);
    // With blankUpTo 9, position 3 gives " 3" and position 10 gives "10".
    return position <= blankUpTo ? u" "_s + digits : digits;
}

QList<QByteArray>& sourceList(xc::TopicNode& node, const QString& statusFilter)
{
    if (statusFilter == u"1")
        return node.RightList();
    if (statusFilter == u"2")
        return node.WrongList();
    // Any other filter, including an empty one, selects NotDoneList.
    return node.NotDoneList();
}

namespace {

void moveInto(xc::TopicNode& node, QList<QByteArray>& target, const QByteArray& number)
{
    for (QList<QByteArray>* list : {&node.NotDoneList(), &node.RightList(), &node.WrongList()}) {
        if (list != &target)
            list->removeAll(number);
    }
    if (!target.contains(number))
        target.append(number);
}

} // namespace

void saveResults(xc::TopicNode& node, const QList<QByteArray>& right, const QList<QByteArray>& wrong)
{
    for (const QByteArray& number : right)
        moveInto(node, node.RightList(), number);
    for (const QByteArray& number : wrong)
        moveInto(node, node.WrongList(), number);
    // Stored texts are rebuilt once, after every number has moved.
    node.rebuildListTexts();
}

} // namespace sheet
