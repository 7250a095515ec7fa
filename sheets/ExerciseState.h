#pragma once

#include <QByteArray>
#include <QList>
#include <QRandomGenerator>
#include <QString>

namespace xc {
class TopicNode;
}

// The state of the one open exercise, shared by the sheet operations.
struct ExerciseState
{
    QString SheetTitle;   // shown in the caption area while a sheet is open
    QString SheetKind;    // "T": RVE4 and table kgt; "F": RVE3 and table ydt
    QString PracticeMode; // "0" browse, "1" practice
    QString StatusFilter; // "0" not done, "1" done right, "2" done wrong
    int LastQuestionIndex = 0;
    // Per question found, in sheet order.
    QList<int> ContentItemCounts;
    QList<int> ContentItemTotals;
    QList<int> ExplanationItemCounts;
    QList<int> ExplanationItemTotals;
    // Numbers graded at the last hand-in, in sheet order.
    QList<QByteArray> ExerciseRightList;
    QList<QByteArray> ExerciseWrongList;

    // Where question k's items lie in its sheet document. The number text is
    // N(k) = CT(k-1) + ET(k-1) + 3k: each earlier question adds its rule,
    // number text and option group, and the first question's rule is gone.
    int numberItem(int k) const;
    int explanationItem(int k) const { return numberItem(k) + ContentItemCounts.value(k) + 1; }
    int optionGroupItem(int k) const { return explanationItem(k) + ExplanationItemCounts.value(k); }

    void clearItemCounts();
    // ExplanationItemTotals from ExplanationItemCounts, from the first entry.
    void recomputeExplanationTotals();
};

namespace sheet {

// The most questions an objective sheet takes from a list.
inline constexpr int MaxQuestions = 20;

// The first min(20, n) entries of `source` in a uniformly random order; later
// entries never take part.
QList<QByteArray> drawSheetOrder(const QList<QByteArray>& source, QRandomGenerator& random);

// A jump list text: the one-based position, with one leading blank while the
// position is at most `blankUpTo` (9 on objective sheets, 10 on reading sheets).
QString jumpText(int position, int blankUpTo);

// The node list a sheet draws from: "0" NotDoneList, "1" RightList, "2" WrongList.
QList<QByteArray>& sourceList(xc::TopicNode& node, const QString& statusFilter);

// Moves the graded numbers into the topic's lists and rebuilds its stored
// texts. Each number ends in exactly one of the three lists: a number graded
// right leaves whichever list held it and goes to the end of RightList (where
// it stays put if it is there already); likewise wrong to WrongList.
void saveResults(xc::TopicNode& node, const QList<QByteArray>& right, const QList<QByteArray>& wrong);

} // namespace sheet
