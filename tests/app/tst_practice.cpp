/*
 * Drives the practice and browse sheets through the real window with mouse clicks on named widgets
 * and tree nodes. init gives every test a fresh FormFixture and form, and start() can bring the
 * form back up from the same fixture so that saved files are read again. Checks go through
 * ExerciseState, the topic nodes' lists, the texts and icons of the scripted dialogs, and
 * checkSheetLayout. The helpers answer right or wrong by reading each option group's TmDA.
 * answerNext sets the answer of a coming question box.
 */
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
#include <QScrollBar>
#include <QSet>

using namespace Qt::Literals::StringLiterals;

namespace {

int rightIndex(const TOptionGroup* group)
{
    // Position of TmDA in ABCD, for example C gives 2; it is -1 when not found.
    return int(QByteArray("ABCD").indexOf(group->TmDA));
}

} // namespace

class TestPractice : public QObject
{
    Q_OBJECT

private:
    // The running window of the current test.
    std::unique_ptr<FormFixture> m_fixture;
    // Cleanup resets this before the fixture. start() also drops the old form before making a new
    // one.
    std::unique_ptr<TForm1> m_form;

    TForm1& form() { return *m_form; }
    SheetController& sheets() { return m_form->sheets(); }
    ExerciseState& state() { return sheets().state(); }
    TopicTreeView* tree() { return m_form->findChild<TopicTreeView*>(u"fcTreeView1"_s); }
    // This file's sheets are read from RVE4.
    SheetDocument& doc() { return m_form->findChild<DocumentView*>(u"RVE4"_s)->document(); }
    QComboBox* jumps() { return m_form->findChild<QComboBox*>(u"RzComboBox1"_s); }
    QComboBox* marks() { return m_form->findChild<QComboBox*>(u"RzComboBox2"_s); }
    xc::ScriptedDialogs& dialogs() { return m_fixture->dialogs; }

    template<typename T>
    T* child(const QString& name) { return m_form->findChild<T*>(name); }

    // Keeps the existing fixture, so a new form reads whatever the previous one wrote.
    // aPracticeRunsFromTheClickToTheNextStart relies on this after close().
    void start()
    {
        m_form.reset();
        if (!m_fixture)
            m_fixture = std::make_unique<FormFixture>();
        m_form = m_fixture->start();
    }

    xc::TopicNode* topic(const QString& caption) { return FormFixture::node(m_form->topicTree(), caption); }

    void open(const QString& caption)
    {
        FormFixture::clickNode(tree(), topic(caption));
    }

    void click(const QString& name)
    {
        auto* button = child<QAbstractButton>(name);
        // A failure returns only from this helper, not from the calling test.
        QVERIFY2(button, qPrintable(name));
        QTest::mouseClick(button, Qt::LeftButton);
    }

    void choose(int n, int option)
    {
        TOptionGroup* group = sheets().optionGroup(n);
        QVERIFY(group);
        QTest::mouseClick(group->button(option), Qt::LeftButton);
    }

    void chooseRight(int n) { choose(n, rightIndex(sheets().optionGroup(n))); }
    // The option after the right one, wrapping round: right index 3 gives 0, so it never equals
    // the right answer.
    void chooseWrong(int n) { choose(n, (rightIndex(sheets().optionGroup(n)) + 1) % 4); }

    // As the tests use it: 0 is unjudged, 1 is right, 2 is wrong.
    int markOf(int n) { return SheetController::markOf(sheets().answerMark(n)); }

    void checkLayout() { checkSheetLayout(sheets(), doc(), jumps()); }

private slots:
    // A new fixture for each test keeps state from leaking between tests.
    void init() { m_fixture.reset(); start(); }
    void cleanup()
    {
        // The form goes before the fixture that started it.
        m_form.reset();
        m_fixture.reset();
    }

    void aPracticeRunsFromTheClickToTheNextStart()
    {
        FormFixture::clickModule(form(), 101);
        open(u"数字推理"_s);
        QCOMPARE(state().SheetTitle, u"数字推理(练习)"_s);
        QVERIFY(topic(u"数字推理"_s)->CheckMark());
        // Gives a 13-question sheet, questions 0 to 12.
        QCOMPARE(state().LastQuestionIndex, 12);
        QVERIFY(!child<QPushButton>(u"RzBut_save"_s)->isEnabled());
        // Practice hides explanations and favorites.
        for (int n = 0; n <= 12; ++n) {
            QVERIFY(!child<QCheckBox>(u"MAK%1"_s.arg(n))->isVisibleTo(&form()));
            QVERIFY(!child<QPushButton>(u"tsc1%1"_s.arg(n))->isVisibleTo(&form()));
        }
        // Choices wait for the hand-in.
        for (int n = 0; n < 8; ++n)
            chooseRight(n);
        // Question 12 is left unanswered on purpose.
        for (int n = 8; n < 12; ++n)
            chooseWrong(n);
        QCOMPARE(markOf(0), 0);
        click(u"RzBmpButton4"_s);
        QCOMPARE(state().ExerciseRightList.size(), 8);
        QCOMPARE(state().ExerciseWrongList.size(), 4);
        QVERIFY(child<QPushButton>(u"RzBut_save"_s)->isEnabled());

        const QList<QByteArray> wrong = state().ExerciseWrongList;
        // Read before saving: after the save, only this number stays in the not-done list.
        const QByteArray unanswered = sheets().optionGroup(12)->TmBH;
        click(u"RzBut_save"_s);
        QCOMPARE(dialogs().last().text, u"本次练习信息已保存！"_s);
        QCOMPARE(dialogs().last().icon, xc::MessageIcon::None);
        QVERIFY(!child<QPushButton>(u"RzBut_save"_s)->isEnabled());
        xc::TopicNode* node = topic(u"数字推理"_s);
        QCOMPARE(node->NotDoneList(), QList<QByteArray>{unanswered});
        QCOMPARE(node->WrongList(), wrong);
        QCOMPARE(node->RightList().size(), 8);

        // Answers the question that close() asks. The restart then reads the saved lists from the
        // files.
        dialogs().answerNext(xc::MessageResult::Yes);
        QVERIFY(form().close());
        start();
        node = topic(u"数字推理"_s);
        QCOMPARE(node->WrongList(), wrong);
        // The next exercise from the wrong ones draws exactly those.
        QTest::mouseClick(child<QRadioButton>(u"RzRadioButton2"_s), Qt::LeftButton);
        // RzRadioButton2 sets the status filter to 2; the sheet below comes from the saved wrong
        // list.
        QCOMPARE(state().StatusFilter, u"2"_s);
        open(u"数字推理"_s);
        const QList<QByteArray> order = sheets().sheetOrder();
        QCOMPARE(QSet<QByteArray>(order.begin(), order.end()), QSet<QByteArray>(wrong.begin(), wrong.end()));
        QCOMPARE(state().SheetTitle, u"数字推理(浏览)"_s);
    }

    void aSheetTakesTheFirstTwentyNumbersOnly()
    {
        xc::TopicNode* node = topic(u"逻辑填空"_s);
        QCOMPARE(node->NotDoneList().size(), 28);
        // Holds the first 20 of the 28 not-done numbers. Each draw must use exactly these, in any
        // order.
        const QSet<QByteArray> firstTwenty(node->NotDoneList().begin(), node->NotDoneList().begin() + 20);
        QSet<QByteArray> firstPositions;
        for (int draw = 0; draw < 12; ++draw) {
            open(u"逻辑填空"_s);
            const QList<QByteArray> order = sheets().sheetOrder();
            QCOMPARE(order.size(), 20);
            QCOMPARE(QSet<QByteArray>(order.begin(), order.end()), firstTwenty);
            // Memo1 lists the drawn numbers one per line, in sheet order.
            QCOMPARE(child<QPlainTextEdit>(u"Memo1"_s)->toPlainText(),
                     xc::gbk::decode(order.join('\n')));
            firstPositions.insert(order.first());
        }
        // The order is drawn anew each time.
        QVERIFY(firstPositions.size() > 1);
        // Jump entries are 1-based numbers padded to two characters.
        QCOMPARE(jumps()->itemText(8), u" 9"_s);
        QCOMPARE(jumps()->itemText(9), u"10"_s);
        // The group of question n is named Radio1 followed by n, so Radio110 is question 10.
        QCOMPARE(child<QWidget>(u"Radio110"_s), sheets().optionGroup(10));
    }

    void handInGradesRightWrongAndUnanswered()
    {
        FormFixture::clickModule(form(), 101);
        open(u"逻辑填空"_s);
        QCOMPARE(state().LastQuestionIndex, 19);
        // 12 right, 5 wrong, 3 left unanswered.
        QList<QByteArray> right, wrong;
        for (int n = 0; n < 12; ++n) {
            chooseRight(n);
            right.append(sheets().optionGroup(n)->TmBH);
        }
        for (int n = 12; n < 17; ++n) {
            chooseWrong(n);
            wrong.append(sheets().optionGroup(n)->TmBH);
        }
        click(u"RzBmpButton4"_s);
        QCOMPARE(state().ExerciseRightList, right);
        QCOMPARE(state().ExerciseWrongList, wrong);
        for (int n = 0; n < 20; ++n) {
            TOptionGroup* group = sheets().optionGroup(n);
            QCOMPARE(group->toolTip(), u"本题的答案： "_s + QString::fromLatin1(group->TmDA));
            // After a hand-in, each question's clear button and explanation box are disabled.
            QVERIFY(!child<QPushButton>(u"t1%1"_s.arg(n))->isEnabled());
            QVERIFY(!child<QCheckBox>(u"MAK%1"_s.arg(n))->isEnabled());
            // Expected mark: 1 if in the right list, 2 if in the wrong list, 0 if never answered.
            const int expected = right.contains(group->TmBH) ? 1 : wrong.contains(group->TmBH) ? 2 : 0;
            QCOMPARE(markOf(n), expected);
        }
        // A changed answer is not judged until the next hand-in, which regrades it:
        // question 0 turns from right to wrong, question 12 from wrong to right,
        // and an unanswered one is answered.
        chooseWrong(0);
        chooseRight(12);
        chooseRight(19);
        // The marks still show the first hand-in until the second one.
        QCOMPARE(markOf(0), 1);
        QCOMPARE(markOf(12), 2);
        QCOMPARE(markOf(19), 0);
        click(u"RzBmpButton4"_s);
        const QByteArray first = sheets().optionGroup(0)->TmBH;
        const QByteArray twelfth = sheets().optionGroup(12)->TmBH;
        const QByteArray last = sheets().optionGroup(19)->TmBH;
        right.removeAll(first);
        // After removing question 0, right holds questions 1 to 11 (11 entries), so index 11 puts
        // 12 after them, and 19 goes last.
        right.insert(12 - 1, twelfth); // sheet order: 1..11, 12, 19
        right.append(last);
        wrong.removeAll(twelfth);
        // Wrong had questions 12 to 16. Question 12 leaves it, and question 0 leads it because the
        // lists follow sheet order.
        wrong.prepend(first);
        QCOMPARE(state().ExerciseRightList, right);
        QCOMPARE(state().ExerciseWrongList, wrong);
        QCOMPARE(markOf(0), 2);
        QCOMPARE(markOf(12), 1);
        QCOMPARE(markOf(19), 1);
    }

    void browseJudgesEachChoiceAtOnce()
    {
        // Without a module click the sheet opens in browse, and each choice is judged at once.
        open(u"类比推理"_s);
        chooseRight(0);
        QCOMPARE(markOf(0), 1);
        chooseWrong(0);
        QCOMPARE(markOf(0), 2);
        // t10 is the clear button of question 0; it takes back both the choice and the mark.
        click(u"t10"_s);
        QCOMPARE(markOf(0), 0);
        QCOMPARE(sheets().optionGroup(0)->ItemIndex(), -1);
        // Browse records nothing for saving.
        QVERIFY(state().ExerciseRightList.isEmpty());
        // Browse leaves the topic's not-done count where it was.
        QCOMPARE(topic(u"类比推理"_s)->NotDoneList().size(), 15);
    }

    void savingMovesNumbersByTheSheetsList_data()
    {
        QTest::addColumn<QString>("statusButton");
        QTest::newRow("done right") << u"RzRadioButton3"_s;
        QTest::newRow("done wrong") << u"RzRadioButton2"_s;
    }

    void savingMovesNumbersByTheSheetsList()
    {
        QFETCH(QString, statusButton);
        xc::TopicNode* node = topic(u"定义判断"_s);
        QList<QByteArray> all = node->NotDoneList();
        // Splits the numbers: 2 right, 2 wrong, the rest not done. Each status filter then draws a
        // two-question sheet.
        node->NotDoneList() = all.mid(4);
        node->RightList() = all.mid(0, 2);
        node->WrongList() = all.mid(2, 2);
        FormFixture::clickModule(form(), 101);
        QTest::mouseClick(child<QRadioButton>(statusButton), Qt::LeftButton);
        open(u"定义判断"_s);
        QCOMPARE(state().LastQuestionIndex, 1);
        // First question right, second wrong.
        chooseRight(0);
        chooseWrong(1);
        const QByteArray nowRight = sheets().optionGroup(0)->TmBH;
        const QByteArray nowWrong = sheets().optionGroup(1)->TmBH;
        click(u"RzBmpButton4"_s);
        click(u"RzBut_save"_s);
        QVERIFY(node->RightList().contains(nowRight));
        QVERIFY(node->WrongList().contains(nowWrong));
        QVERIFY(!node->WrongList().contains(nowRight));
        QVERIFY(!node->RightList().contains(nowWrong));
        // Saving moves numbers between the right and wrong lists and never adds any: the four stay
        // four, and not-done is untouched.
        QCOMPARE(node->RightList().size() + node->WrongList().size(), 4);
        QCOMPARE(node->NotDoneList(), all.mid(4));
        // The stored texts are the lists joined by commas.
        QCOMPARE(node->RightListText(), node->RightList().join(','));
        QCOMPARE(node->WrongListText(), node->WrongList().join(','));
    }

    void saveGoesToTheSheetsTopicWhereverTheSelectionMoved()
    {
        FormFixture::clickModule(form(), 101);
        open(u"逻辑判断"_s);
        chooseRight(0);
        click(u"RzBmpButton4"_s);
        // A right click moves the selection without a click handler.
        xc::TopicNode* other = topic(u"类比推理"_s);
        const QModelIndex index = tree()->topicModel()->indexOf(other);
        // A right click selects the other topic without opening it, yet the save below still goes
        // to the open sheet's topic.
        QTest::mouseClick(tree()->viewport(), Qt::RightButton, {}, tree()->visualRect(index).center());
        QCOMPARE(tree()->selectedNode(), other);
        click(u"RzBut_save"_s);
        QCOMPARE(topic(u"逻辑判断"_s)->RightList().size(), 1);
        QVERIFY(other->RightList().isEmpty());
    }

    void numbersTheTableDoesNotHoldAreLeftOut()
    {
        xc::TopicNode* node = topic(u"数字推理"_s);
        node->NotDoneList() = {"99999", "30101", "3010", "30102", "88888"};
        open(u"数字推理"_s);
        // "3010" finds 30101 by its prefix, as lookups do.
        QCOMPARE(state().LastQuestionIndex, 2);
        // 99999 and 88888 are dropped, leaving three questions.
        QCOMPARE(sheets().sheetOrder().size(), 3);
        QVERIFY(!sheets().sheetOrder().contains("99999"));
        QCOMPARE(child<QPlainTextEdit>(u"Memo1"_s)->toPlainText().split(u'\n').size(), 3);
        // No group exists past the last question, so Radio13 is absent.
        QVERIFY(!child<QWidget>(u"Radio13"_s));
        checkLayout();

        // Twenty unknown numbers first never hide the valid ones after them:
        // the sheet takes the first 20 numbers the table holds.
        QList<QByteArray> unknownFirst;
        for (int i = 0; i < 20; ++i)
            unknownFirst.append(QByteArray::number(90000 + i));
        unknownFirst += {"30103", "30104"};
        node->NotDoneList() = unknownFirst;
        open(u"数字推理"_s);
        QList<QByteArray> order = sheets().sheetOrder();
        std::sort(order.begin(), order.end());
        // Sorted, because the sheet's order is shuffled.
        QCOMPARE(order, (QList<QByteArray>{"30103", "30104"}));
        checkLayout();

        // Nothing found: as an empty list.
        node->NotDoneList() = {"99999"};
        open(u"数字推理"_s);
        // A list with no known numbers gives the same box as an empty list, and no sheet opens.
        QCOMPARE(dialogs().last().text, u"没有【数字推理】未做的信息"_s);
        QVERIFY(!child<QWidget>(u"RzPageControl1"_s)->isVisibleTo(&form()));
    }

    void anEmptyListOpensNoSheet()
    {
        QTest::mouseClick(child<QRadioButton>(u"RzRadioButton2"_s), Qt::LeftButton);
        open(u"数字推理"_s);
        // Exactly one box, and the page control stays hidden.
        QCOMPARE(dialogs().texts(), QStringList{u"没有【数字推理】做错的信息"_s});
        QVERIFY(child<QWidget>(u"SMWJ"_s)->isVisibleTo(&form()));
        QVERIFY(!child<QWidget>(u"RzPageControl1"_s)->isVisibleTo(&form()));
        QTest::mouseClick(child<QRadioButton>(u"RzRadioButton3"_s), Qt::LeftButton);
        open(u"数字推理"_s);
        QCOMPARE(dialogs().last().text, u"没有【数字推理】做对的信息"_s);
    }

    void explanationsShownAndHiddenKeepTheArithmeticTrue()
    {
        open(u"逻辑填空"_s);
        checkLayout();
        const int items = doc().itemCount();
        auto toggle = [&](int n) { QTest::mouseClick(child<QCheckBox>(u"MAK%1"_s.arg(n)), Qt::LeftButton); };
        toggle(5);
        QCOMPARE(child<QCheckBox>(u"MAK5"_s)->text(), u"隐藏解析"_s);
        // An open explanation adds items to the document. The count per question drops back to 0
        // when it is hidden.
        QVERIFY(state().ExplanationItemCounts[5] > 0);
        checkLayout();
        toggle(2);
        checkLayout();
        toggle(5);
        QCOMPARE(child<QCheckBox>(u"MAK5"_s)->text(), u"显示解析"_s);
        QCOMPARE(state().ExplanationItemCounts[5], 0);
        QVERIFY(state().ExplanationItemCounts[2] > 0);
        checkLayout();
        toggle(0);
        toggle(19);
        checkLayout();
        // Totals are cumulative over questions: the total for question 19 adds the counts of 0, 2
        // and 19, the only explanations open.
        QCOMPARE(state().ExplanationItemTotals[19],
                 state().ExplanationItemCounts[0] + state().ExplanationItemCounts[2] + state().ExplanationItemCounts[19]);
        for (int n : {0, 2, 19})
            toggle(n);
        // With every explanation closed, the document returns to its starting size.
        QCOMPARE(doc().itemCount(), items);
        checkLayout();
        QVERIFY(doc().isReadOnly());
    }

    void marksAreSortedAndJumpsReachTheQuestion()
    {
        open(u"逻辑填空"_s);
        auto mark = [&](int n) { QTest::mouseClick(child<QCheckBox>(u"MA%1"_s.arg(n)), Qt::LeftButton); };
        mark(11);
        mark(2);
        mark(6);
        QStringList texts;
        for (int i = 0; i < marks()->count(); ++i)
            texts << marks()->itemText(i);
        // Marks are listed by question number, not by click order, 1-based and padded, so marks on
        // questions 11, 2 and 6 read 3, 7 and 12.
        QCOMPARE(texts, (QStringList{u" 3"_s, u" 7"_s, u"12"_s}));
        QCOMPARE(marks()->currentText(), u" 3"_s);
        QCOMPARE(child<QCheckBox>(u"MA2"_s)->text(), u"取消标注"_s);
        mark(2);
        QCOMPARE(child<QCheckBox>(u"MA2"_s)->text(), u"标注"_s);
        QCOMPARE(marks()->count(), 2);
        // Unmarking question 2 removes 3, and the current entry moves to the next one, 7.
        QCOMPARE(marks()->currentText(), u" 7"_s);

        // With an explanation open above it, a jump still lands on question 9.
        QTest::mouseClick(child<QCheckBox>(u"MAK1"_s), Qt::LeftButton);
        auto* view = child<DocumentView>(u"RVE4"_s);
        jumps()->setCurrentIndex(8);
        emit jumps()->activated(8);
        // The jump puts question 9's number item at the top, less the top margin, held to the
        // scroll bar's maximum. The explanation opened above it shifts the position.
        QCOMPARE(view->vScrollPos(), std::min(view->itemTop(state().numberItem(8)) - view->documentMargins().top(),
                                              view->verticalScrollBar()->maximum()));
        QCOMPARE(view->document().caret().item, state().numberItem(8));

        // Jump by the mark list to question 12.
        marks()->setCurrentIndex(1);
        emit marks()->activated(1);
        // Entry 1 is now 12, which is question index 11.
        QCOMPARE(view->document().caret().item, state().numberItem(11));
        mark(6);
        mark(11);
        QCOMPARE(marks()->count(), 0);
        QTest::mouseClick(marks(), Qt::LeftButton);
        QCOMPARE(dialogs().last().text, u"无标注信息！"_s);
        QCOMPARE(dialogs().last().icon, xc::MessageIcon::Information);
        // Opened from the keyboard, it says the same.
        const int shown = dialogs().count();
        marks()->setFocus();
        QTest::keyClick(marks(), Qt::Key_F4);
        QTest::keyClick(marks(), Qt::Key_Down, Qt::AltModifier);
        // F4 and Alt+Down each try to open the empty list, and each brings its own information
        // box.
        QCOMPARE(dialogs().count(), shown + 2);
        QCOMPARE(dialogs().last().text, u"无标注信息！"_s);
    }

    void terminateAsksFirst()
    {
        FormFixture::clickModule(form(), 101);
        open(u"数字推理"_s);
        chooseRight(0);
        click(u"RzBmpButton4"_s);
        dialogs().answerNext(xc::MessageResult::No);
        click(u"RzBmpButton3"_s);
        QCOMPARE(dialogs().last().text, u"终止此次练习吗？"_s);
        QVERIFY(child<QWidget>(u"RzPageControl1"_s)->isVisibleTo(&form()));
        QVERIFY(child<QPushButton>(u"RzBut_save"_s)->isEnabled());
        // Refusing keeps the graded sheet, its marks and the save button.
        QCOMPARE(markOf(0), 1);
        dialogs().answerNext(xc::MessageResult::Yes);
        click(u"RzBmpButton3"_s);
        QVERIFY(!child<QWidget>(u"RzPageControl1"_s)->isVisibleTo(&form()));
        QVERIFY(child<QWidget>(u"SMWJ"_s)->isVisibleTo(&form()));
        QVERIFY(state().SheetTitle.isEmpty());
        // Ending the sheet also clears the topic's check mark and every option group.
        QVERIFY(!topic(u"数字推理"_s)->CheckMark());
        QVERIFY(!sheets().optionGroup(0));
    }

    void aGroupingNodeClosesTheSheetAndOpensNone()
    {
        open(u"数字推理"_s);
        QVERIFY(child<QWidget>(u"RzPageControl1"_s)->isVisibleTo(&form()));
        FormFixture::clickNode(tree(), topic(u"数量关系"_s));
        // Clicking the grouping node closes the sheet without a box.
        QVERIFY(!child<QWidget>(u"RzPageControl1"_s)->isVisibleTo(&form()));
        QVERIFY(state().SheetTitle.isEmpty());
        QCOMPARE(dialogs().count(), 0);
        // A new sheet reuses the names freely.
        open(u"数字推理"_s);
        QVERIFY(sheets().optionGroup(0));
        // The widgets of the reopened sheet take the same names again, and the layout checks still
        // hold.
        checkLayout();
    }
};

QTEST_MAIN(TestPractice)
#include "tst_practice.moc"
