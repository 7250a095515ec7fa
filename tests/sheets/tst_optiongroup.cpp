/*
 * Tests TOptionGroup: its default fields, where its four radio buttons sit at 528 by 34, the
 * signal it sends for every click, clearing with index -1 while the buttons stay exclusive, and a
 * hint that shows only when switched on.
 */
#include "sheets/OptionGroup.h"

#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestOptionGroup : public QObject
{
    Q_OBJECT

private slots:
    void startsEmptyWithItsFieldsAtTheirDefaults()
    {
        TOptionGroup group;
        // An index of -1 means no option is chosen. The list pointer must be non-null and empty.
        QCOMPARE(group.ItemIndex(), -1);
        QCOMPARE(group.TmBZ, u"F"_s);
        QCOMPARE(group.TmND, 0);
        QVERIFY(group.TmBH.isEmpty());
        QVERIFY(group.TmStringList && group.TmStringList->isEmpty());
        for (int i = 0; i < 4; ++i)
            QCOMPARE(group.button(i)->text(), TOptionGroup::itemText(i));
    }

    void optionsFitInOneRowBeforeTheClearButton()
    {
        TOptionGroup group;
        group.resize(528, 34);
        // The first button sits at (46, 6). Each later button starts right of the previous one's
        // right edge, and the fourth ends before x 208.
        QCOMPARE(group.button(0)->x(), 46);
        QCOMPARE(group.button(0)->y(), 6);
        for (int i = 1; i < 4; ++i)
            QVERIFY(group.button(i)->x() > group.button(i - 1)->geometry().right());
        QVERIFY(group.button(3)->geometry().right() < 208);
    }

    void clickingChoosesAndReportsEveryClick()
    {
        TOptionGroup group;
        group.resize(528, 34);
        group.show();
        QSignalSpy clicks(&group, &TOptionGroup::optionClicked);
        QTest::mouseClick(group.button(2), Qt::LeftButton);
        QCOMPARE(group.ItemIndex(), 2);
        // Clicking the button that is already chosen still emits optionClicked, with the index 2
        // as its argument.
        QTest::mouseClick(group.button(2), Qt::LeftButton);
        QCOMPARE(clicks.count(), 2);
        QCOMPARE(clicks.at(1).at(0).toInt(), 2);
        QTest::mouseClick(group.button(0), Qt::LeftButton);
        QCOMPARE(group.ItemIndex(), 0);
        QVERIFY(!group.button(2)->isChecked());
    }

    void clearingLeavesNoOptionChosen()
    {
        TOptionGroup group;
        group.setItemIndex(3);
        // Setting -1 unchecks all four buttons. Setting 1 and then 2 leaves only button 2 checked.
        group.setItemIndex(-1);
        QCOMPARE(group.ItemIndex(), -1);
        for (int i = 0; i < 4; ++i)
            QVERIFY(!group.button(i)->isChecked());
        // Still exclusive after the clear.
        group.setItemIndex(1);
        group.setItemIndex(2);
        QCOMPARE(group.ItemIndex(), 2);
        QVERIFY(!group.button(1)->isChecked());
    }

    void hintShowsOnlyWhenSwitchedOn()
    {
        TOptionGroup group;
        group.setHint(u"本题的答案： C"_s);
        QVERIFY(group.toolTip().isEmpty());
        // The hint text reaches the tooltips of both the group and its buttons only after
        // setShowHint(true).
        group.setShowHint(true);
        QCOMPARE(group.toolTip(), u"本题的答案： C"_s);
        QCOMPARE(group.button(1)->toolTip(), u"本题的答案： C"_s);
    }
};

QTEST_MAIN(TestOptionGroup)
#include "tst_optiongroup.moc"
