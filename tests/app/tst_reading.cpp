// The reading-comprehension sheet on the real window: the passage above, all
// not-done questions below, judged at once, explanations and jumps in RVE3.
#include "FormFixture.h"
#include "SheetChecks.h"

#include "sheets/DocumentView.h"
#include "sheets/OptionGroup.h"
#include "sheets/SheetController.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// Caption of the reading topic; the first test expects it to have at least 11 not-done numbers,
// and the other tests edit that list in place before opening it.
const QString Reading = u"篇章阅读：城市热岛"_s;
}

// init starts the window before each slot and cleanup stops it after. The helpers find widgets on
// m_form by their object names, so a renamed widget makes the lookup return null.
class TestReading : public QObject, public WindowTest
{
    Q_OBJECT

    TopicTreeView* tree() { return m_form->findChild<TopicTreeView*>(u"fcTreeView1"_s); }
    // RVE4 holds the passage and RVE3 the questions; the tests tell the two editors apart only by
    // these names.
    DocumentView* passage() { return m_form->findChild<DocumentView*>(u"RVE4"_s); }
    DocumentView* questions() { return m_form->findChild<DocumentView*>(u"RVE3"_s); }
    QComboBox* jumps() { return m_form->findChild<QComboBox*>(u"RzComboBox1"_s); }
    // isVisibleTo(&form()) is used rather than isVisible(), so the check does not depend on
    // whether the top-level window is on screen.
    bool shown(const QString& name) { return child<QWidget>(name)->isVisibleTo(&form()); }

    void open(const QString& caption) { FormFixture::clickNode(tree(), topic(caption)); }
    void choose(int n, int option) { QTest::mouseClick(sheets().optionGroup(n)->button(option), Qt::LeftButton); }
    // Gives the position of TmDA in "ABCD", so "C" gives 2 and a letter outside A to D gives -1.
    int rightIndex(int n) { return int(QByteArray("ABCD").indexOf(sheets().optionGroup(n)->TmDA)); }
    // After a right choice the mark reads 1, after a wrong one 2, and after the t11 reset 0.
    int markOf(int n) { return SheetController::markOf(sheets().answerMark(n)); }
    // Re-run after every change that adds or removes document items, so the groups and jump
    // entries are checked against the current text.
    void checkLayout() { checkSheetLayout(sheets(), questions()->document(), jumps()); }

private slots:
    void init() { startWindow(); }
    void cleanup() { stopWindow(); }

    void aReadingTopicFromTheClickToJudgedAnswers()
    {
        // Opened from the practice module with "做错" chosen: the sheet is a
        // browse sheet of the not-done list, and the status goes back to "未做".
        FormFixture::clickModule(form(), 101);
        // The "做错" button is chosen before the open; after the open RzRadioButton1 is expected to
        // be checked again with StatusFilter "0".
        QTest::mouseClick(child<QRadioButton>(u"RzRadioButton2"_s), Qt::LeftButton);
        xc::TopicNode* node = topic(Reading);
        const QList<QByteArray> notDone = node->NotDoneList();
        // At least 11 numbers, so that jump entries 9 and 10, checked below, exist.
        QVERIFY(notDone.size() >= 11);
        open(Reading);

        QVERIFY(child<QRadioButton>(u"RzRadioButton1"_s)->isChecked());
        QCOMPARE(state().StatusFilter, u"0"_s);
        QCOMPARE(state().PracticeMode, u"0"_s);
        QCOMPARE(state().SheetKind, u"F"_s);
        QVERIFY(state().SheetTitle.isEmpty());
        QCOMPARE(node->SelectedIndex(), 33);
        QVERIFY(shown(u"RVE3"_s) && shown(u"RVE4"_s) && shown(u"RzPanel6"_s) && shown(u"RzPageControl1"_s));
        QVERIFY(!shown(u"RzPanel7"_s) && !shown(u"SMWJ"_s) && !shown(u"JvSpecialProgress1"_s));

        // The passage continues an empty paragraph; the questions in list order.
        const SheetDocument& text = passage()->document();
        QVERIFY(text.itemCount() > 1);
        // The passage starts with an empty item, and item 1 continues that paragraph rather than
        // opening a new one.
        QVERIFY(text.item(0).text.isEmpty());
        QVERIFY(!text.item(1).newParagraph);
        QCOMPARE(state().LastQuestionIndex, notDone.size() - 1);
        QCOMPARE(sheets().sheetOrder(), notDone);
        // Memo1 holds one line for each not-done number.
        QCOMPARE(child<QPlainTextEdit>(u"Memo1"_s)->toPlainText().split(u'\n').size(), notDone.size());
        // The test pins both spellings: the tenth entry has a leading space and the eleventh has
        // none.
        QCOMPARE(jumps()->itemText(9), u" 10"_s);
        QCOMPARE(jumps()->itemText(10), u"11"_s);
        checkLayout();

        for (int n = 0; n <= state().LastQuestionIndex; ++n) {
            TOptionGroup* group = sheets().optionGroup(n);
            QCOMPARE(group->width(), 458);
            QCOMPARE(group->toolTip(), QString::fromLatin1(group->TmDA));
            // No tsc1<n> button exists on this sheet, while the MAK<n> and MA<n> check boxes sit
            // at fixed x positions.
            QVERIFY(!child<QPushButton>(u"tsc1%1"_s.arg(n)));
            auto* explain = child<QCheckBox>(u"MAK%1"_s.arg(n));
            QVERIFY(explain->isVisibleTo(&form()));
            QCOMPARE(explain->x(), 360);
            QCOMPARE(child<QCheckBox>(u"MA%1"_s.arg(n))->x(), 260);
            // The hint names the items of the question's text.
            const int first = state().numberItem(n);
            // Worked example: with numberItem(n) at 12 and ContentItemCounts[n] at 5, the tooltip
            // reads "从 12 开始到 17 结束".
            QCOMPARE(explain->toolTip(), u"从 %1 开始到 %2 结束"_s.arg(first).arg(first + state().ContentItemCounts[n]));
        }

        choose(0, rightIndex(0));
        QCOMPARE(markOf(0), 1);
        // The option after the right one, wrapping past D, is always wrong: a right index of 3
        // gives 0.
        choose(1, (rightIndex(1) + 1) % 4);
        QCOMPARE(markOf(1), 2);
        // t11 clears question 1: its mark goes back to 0 and its group loses its selection
        // (ItemIndex -1).
        QTest::mouseClick(child<QPushButton>(u"t11"_s), Qt::LeftButton);
        QCOMPARE(markOf(1), 0);
        QCOMPARE(sheets().optionGroup(1)->ItemIndex(), -1);
        // A reading sheet never changes the topic's lists.
        QCOMPARE(node->NotDoneList(), notDone);
        QCOMPARE(m_fixture->dialogs.count(), 0);

        // The next objective topic from the same module is a browse sheet.
        open(u"数字推理"_s);
        // Opening an objective topic after the reading sheet gives the browse title, hides RVE3
        // and shows tsc10 again.
        QCOMPARE(state().SheetTitle, u"数字推理(浏览)"_s);
        QVERIFY(!shown(u"RVE3"_s));
        QVERIFY(child<QPushButton>(u"tsc10"_s)->isVisibleTo(&form()));
    }

    void explanationsInTheQuestionEditorKeepTheJumpsTrue()
    {
        open(Reading);
        const int items = questions()->document().itemCount();
        const int passageItems = passage()->document().itemCount();
        auto toggle = [&](int n) { QTest::mouseClick(child<QCheckBox>(u"MAK%1"_s.arg(n)), Qt::LeftButton); };
        toggle(0);
        QVERIFY(state().ExplanationItemCounts[0] > 0);
        checkLayout();
        // Explanations 0 and 5 are switched on and off in a mixed order. Only the question
        // document changes, so both item counts end where they started.
        toggle(5);
        toggle(0);
        QCOMPARE(state().ExplanationItemCounts[0], 0);
        checkLayout();
        toggle(5);
        QCOMPARE(questions()->document().itemCount(), items);
        QCOMPARE(passage()->document().itemCount(), passageItems);
        checkLayout();

        // A jump lands on the question's number text in the question editor.
        toggle(2);
        // setCurrentIndex does not emit activated, which Qt sends only on user interaction, so the
        // test emits it by hand.
        jumps()->setCurrentIndex(8);
        emit jumps()->activated(8);
        // Explanation 2, shown before entry 8, shifts the items, yet the caret lands on
        // numberItem(8), so the jump follows the current item numbers.
        QCOMPARE(questions()->document().caret().item, state().numberItem(8));
        QVERIFY(questions()->document().isReadOnly() && passage()->document().isReadOnly());
    }

    void aLongSheetShowsAnExplanationWithoutRebuildingAnything()
    {
        // 240 questions (the topic's numbers over and over: a reading topic
        // has no upper limit).
        xc::TopicNode* node = topic(Reading);
        const QList<QByteArray> numbers = node->NotDoneList();
        // numbers is copied first because NotDoneList() is cleared and refilled through the same
        // reference.
        node->NotDoneList().clear();
        for (int round = 0; round < 20; ++round)
            node->NotDoneList() += numbers;
        open(Reading);
        QCOMPARE(state().LastQuestionIndex, 20 * numbers.size() - 1);
        // The group pointers are kept so that, after the explanation is shown, each can be
        // compared with the group then in place.
        QList<TOptionGroup*> groups;
        for (int n = 0; n <= state().LastQuestionIndex; ++n)
            groups.append(sheets().optionGroup(n));
        // The layout is settled before the click, so lastRelayoutCount measures only the
        // explanation's change.
        questions()->ensureLayout();

        QTest::mouseClick(child<QCheckBox>(u"MAK0"_s), Qt::LeftButton);
        questions()->ensureLayout();
        // Only the explanation's own blocks were laid out anew.
        QVERIFY2(questions()->lastRelayoutCount() <= 4, qPrintable(QString::number(questions()->lastRelayoutCount())));
        for (int n = 0; n <= state().LastQuestionIndex; ++n)
            QCOMPARE(sheets().optionGroup(n), groups[n]);
        checkLayout();
        // The last question's group comes to its place once it is in view.
        const int last = state().LastQuestionIndex;
        const int groupTop = questions()->itemTop(state().optionGroupItem(last));
        // The group's top is scrolled to 20 px below the viewport top. The expected y uses the
        // position actually set: groupTop 9000 with position 8980 gives 20, and y must be within 8
        // px of that.
        questions()->setVScrollPos(groupTop - 20);
        const int top = groupTop - questions()->vScrollPos();
        QVERIFY2(std::abs(groups[last]->y() - top) <= 8, qPrintable(u"%1 vs %2"_s.arg(groups[last]->y()).arg(top)));
        QVERIFY(groups[last]->geometry().intersects(questions()->viewport()->rect()));
    }

    void aMissingPassageLeavesThePassageEditorEmpty()
    {
        // A passage key with no passage leaves RVE4 empty, while the questions still load and no
        // dialog appears.
        topic(Reading)->setPassageKey("9999");
        open(Reading);
        QCOMPARE(passage()->document().itemCount(), 0);
        QCOMPARE(state().LastQuestionIndex, topic(Reading)->NotDoneList().size() - 1);
        checkLayout();
        QCOMPARE(m_fixture->dialogs.count(), 0);
    }

    void numbersTheQuestionTableLacksAreLeftOutAndAnEmptyListHidesTheArea()
    {
        xc::TopicNode* node = topic(Reading);
        const QList<QByteArray> all = node->NotDoneList();
        // Numbers missing from the question table are dropped and the rest keep their list order:
        // {999999, all[2], all[0], 888888} gives {all[2], all[0]}.
        node->NotDoneList() = {"999999", all[2], all[0], "888888"};
        open(Reading);
        QCOMPARE(sheets().sheetOrder(), (QList<QByteArray>{all[2], all[0]}));
        checkLayout();

        // With an empty list the question area and RzPageControl1 stay hidden, and no dialog is
        // shown.
        node->NotDoneList().clear();
        open(Reading);
        QVERIFY(!shown(u"RzPanel10"_s));
        QVERIFY(!shown(u"RzPageControl1"_s));
        QCOMPARE(m_fixture->dialogs.count(), 0);
    }
};

QTEST_MAIN(TestReading)
#include "tst_reading.moc"
