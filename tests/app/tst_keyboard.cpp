// Drilling from the keyboard: every key presses the button the mouse presses,
// so a sheet driven by keys ends exactly where the same clicks end.
#include "FormFixture.h"

#include "sheets/DocumentView.h"
#include "sheets/OptionGroup.h"
#include "sheets/SheetController.h"
#include "sheets/SheetKeyboard.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString Topic = u"类比推理"_s;

struct Window
{
    std::unique_ptr<FormFixture> fixture = std::make_unique<FormFixture>();
    std::unique_ptr<TForm1> form;

    template<typename T>
    T* child(const QString& name) { return form->findChild<T*>(name); }
    SheetController& sheets() { return form->sheets(); }
    TopicTreeView* tree() { return child<TopicTreeView>(u"fcTreeView1"_s); }
    xc::TopicNode* topic(const QString& caption) { return FormFixture::node(form->topicTree(), caption); }
    void open(const QString& caption)
    {
        sheets().setRandomSeed(7);
        FormFixture::clickNode(tree(), topic(caption));
    }
    QWidget* sheetArea() { return sheets().questionEditor()->viewport(); }
    void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(sheetArea(), Qt::Key(k), m); }
    void pickJump(int at)
    {
        auto* jumps = child<QComboBox>(u"RzComboBox1"_s);
        jumps->setCurrentIndex(at);
        emit jumps->activated(at);
    }
    void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center()); }

    // Everything a key or a click can change, in one comparable text.
    QStringList describe()
    {
        QStringList d;
        const ExerciseState& s = sheets().state();
        for (int n = 0; n <= s.LastQuestionIndex; ++n)
            d << u"%1: option %2 mark %3 explanation %4 marked %5 %6"_s.arg(n)
                     .arg(sheets().optionGroup(n)->ItemIndex())
                     .arg(SheetController::markOf(sheets().answerMark(n)))
                     .arg(s.ExplanationItemCounts.value(n))
                     .arg(sheets().markBox(n)->isChecked())
                     .arg(sheets().markBox(n)->text());
        auto* marks = child<QComboBox>(u"RzComboBox2"_s);
        for (int i = 0; i < marks->count(); ++i)
            d << u"mark list "_s + marks->itemText(i);
        d << u"jump "_s + QString::number(child<QComboBox>(u"RzComboBox1"_s)->currentIndex());
        d << u"caret "_s + QString::number(sheets().questionEditor()->document().caret().item);
        const qsizetype at = form->topicTree().absoluteIndexOf(topic(Topic));
        for (const QByteArray& number : form->favoritesTree().nodeAt(at)->FavoriteList())
            d << u"favorite "_s + QString::fromLatin1(number);
        return d;
    }
};

} // namespace

class TestKeyboard : public QObject
{
    Q_OBJECT

private slots:
    void keysEndWhereTheSameClicksEnd()
    {
        Window keys, clicks;
        keys.form = keys.fixture->start();
        keys.open(Topic);
        clicks.form = clicks.fixture->start();
        clicks.open(Topic);
        QCOMPARE(keys.sheets().sheetOrder(), clicks.sheets().sheetOrder());

        struct Step
        {
            std::function<void()> key;
            std::function<void()> click;
        };
        SheetController& k = keys.sheets();
        SheetController& c = clicks.sheets();
        const QList<Step> steps{
            {[&] { keys.key(Qt::Key_2); }, [&] { clicks.click(c.optionGroup(0)->button(1)); }},
            {[&] { keys.key(Qt::Key_J); }, [&] { clicks.pickJump(1); }},
            {[&] { keys.key(Qt::Key_D); }, [&] { clicks.click(c.optionGroup(1)->button(3)); }},
            {[&] { keys.key(Qt::Key_E); }, [&] { clicks.click(c.explanationBox(1)); }},
            {[&] { keys.key(Qt::Key_M); }, [&] { clicks.click(c.markBox(1)); }},
            {[&] { keys.key(Qt::Key_F); }, [&] { clicks.click(c.favoriteButton(1)); }},
            {[&] { keys.key(Qt::Key_F); }, [&] { clicks.click(c.favoriteButton(1)); }}, // refused twice alike
            {[&] { keys.key(Qt::Key_K); }, [&] { clicks.pickJump(0); }},
            {[&] { keys.key(Qt::Key_0); }, [&] { clicks.click(c.clearButton(0)); }},
            {[&] { keys.key(Qt::Key_Down); keys.key(Qt::Key_Down); }, [&] { clicks.pickJump(2); }},
            {[&] { keys.key(Qt::Key_A); }, [&] { clicks.click(c.optionGroup(2)->button(0)); }},
            {[&] { keys.key(Qt::Key_Delete); }, [&] { clicks.click(c.clearButton(2)); }},
            {[&] { keys.key(Qt::Key_3); }, [&] { clicks.click(c.optionGroup(2)->button(2)); }},
            {[&] { keys.key(Qt::Key_E); keys.key(Qt::Key_E); }, [&] { clicks.click(c.explanationBox(2)); clicks.click(c.explanationBox(2)); }},
            {[&] { keys.key(Qt::Key_Up); keys.key(Qt::Key_M); }, [&] { clicks.pickJump(1); clicks.click(c.markBox(1)); }},
        };
        for (qsizetype i = 0; i < steps.size(); ++i) {
            steps[i].key();
            steps[i].click();
            const QStringList byKeys = keys.describe();
            const QStringList byClicks = clicks.describe();
            if (byKeys != byClicks)
                qWarning("step %lld\nkeys:   %s\nclicks: %s", static_cast<long long>(i),
                         qPrintable(byKeys.join(u" | "_s)), qPrintable(byClicks.join(u" | "_s)));
            QCOMPARE(byKeys, byClicks);
        }
        QVERIFY(k.explanationBox(1)->isChecked());
        // Message boxes go through one process-wide seam, the one installed
        // last: every box came twice, once from the keys and once from the clicks.
        QCOMPARE(clicks.fixture->dialogs.texts(),
                 (QStringList{u"收藏成功！"_s, u"收藏成功！"_s, u"此题已经收藏过了！"_s, u"此题已经收藏过了！"_s}));
    }

    void theTopicTreeHasTheKeysFromTheStart()
    {
        Window w;
        w.form = w.fixture->start();
        w.form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.form.get()));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.tree()));
        // The practice module keeps the keys in the tree.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_2, Qt::ControlModifier);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(w.sheets().state().PracticeMode, u"1"_s);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.tree()));
        // The tree took its first row on the focus; Down, Return: the first
        // topic under the first part opens.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(w.tree()->selectedNode(), w.form->topicTree().nodeAt(1));
        QVERIFY(w.sheets().optionGroup(0));
    }

    void aPracticeSheetFromOpeningToSavingWithKeysAlone()
    {
        Window w;
        w.form = w.fixture->start();
        xc::TopicNode* node = w.topic(u"逻辑填空"_s);
        const QList<QByteArray> notDone = node->NotDoneList();
        // Ctrl+2 is the practice module; Return on a node is a click on it.
        QTest::keyClick(w.tree(), Qt::Key_2, Qt::ControlModifier);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(w.sheets().state().PracticeMode, u"1"_s);
        w.tree()->setFocus();
        w.tree()->setCurrentIndex(w.tree()->topicModel()->indexOf(node));
        QTest::keyClick(w.tree(), Qt::Key_Return);
        QCOMPARE(w.sheets().state().SheetTitle, u"逻辑填空(练习)"_s);
        QCOMPARE(w.sheets().state().LastQuestionIndex, 19);

        // Every question answered A, one after the other, the focus still in
        // the tree (the sheet takes the keys the tree does not need); the marks
        // stay plain until hand-in.
        for (int n = 0; n < 20; ++n) {
            QTest::keyClick(w.tree(), Qt::Key_1);
            QCOMPARE(w.sheets().optionGroup(n)->ItemIndex(), 0);
            QTest::keyClick(w.tree(), Qt::Key_J);
        }
        QCOMPARE(w.tree()->selectedNode(), node); // J moved the sheet, not the tree
        QCOMPARE(SheetController::markOf(w.sheets().answerMark(0)), 0);
        w.key(Qt::Key_Return, Qt::ControlModifier);
        const ExerciseState& s = w.sheets().state();
        QCOMPARE(s.ExerciseRightList.size() + s.ExerciseWrongList.size(), 20);
        QVERIFY(w.child<QPushButton>(u"RzBut_save"_s)->isEnabled());
        w.key(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(w.fixture->dialogs.last().text, u"本次练习信息已保存！"_s);
        QCOMPARE(node->NotDoneList().size(), notDone.size() - 20);

        // Esc asks before it ends an exercise.
        QTest::keyClick(w.tree(), Qt::Key_Return);
        w.fixture->dialogs.answerNext(xc::MessageResult::No);
        w.key(Qt::Key_Escape);
        QCOMPARE(w.fixture->dialogs.last().text, u"终止此次练习吗？"_s);
        QVERIFY(w.sheets().optionGroup(0));
        w.fixture->dialogs.answerNext(xc::MessageResult::Yes);
        w.key(Qt::Key_Escape);
        QVERIFY(!w.sheets().optionGroup(0));
    }

    void theCurrentQuestionFollowsTheFocusElseTheTopOfTheEditor()
    {
        Window w;
        w.form = w.fixture->start();
        xc::TopicNode* node = w.topic(u"篇章阅读：城市热岛"_s);
        const QList<QByteArray> numbers = node->NotDoneList();
        node->NotDoneList().clear();
        for (int round = 0; round < 15; ++round)
            node->NotDoneList() += numbers;
        FormFixture::clickNode(w.tree(), node);
        auto* keyboard = w.form->findChild<SheetKeyboard*>();
        QVERIFY(keyboard);
        DocumentView* editor = w.sheets().questionEditor();
        const ExerciseState& s = w.sheets().state();
        editor->setFocus();

        editor->setVScrollPos(0);
        QCOMPARE(keyboard->currentQuestion(), 0);
        // In the middle: the question whose number is at the top.
        editor->setVScrollPos(editor->itemTop(s.numberItem(100)));
        QCOMPARE(keyboard->currentQuestion(), 100);
        // Just past a number: the next one is the first at or below the top.
        editor->setVScrollPos(editor->itemTop(s.numberItem(100)) + 3);
        QCOMPARE(keyboard->currentQuestion(), 101);
        QCOMPARE(keyboard->markedQuestion(), 101);
        // At the bottom: the first number at or below the top, or the last
        // question when its number has scrolled above the top.
        editor->setVScrollPos(editor->documentHeight());
        const int atBottom = keyboard->currentQuestion();
        const int last = s.LastQuestionIndex;
        if (editor->itemTop(s.numberItem(last)) < editor->vScrollPos()) {
            QCOMPARE(atBottom, last);
        } else {
            QVERIFY(editor->itemTop(s.numberItem(atBottom)) >= editor->vScrollPos());
            QVERIFY(atBottom == 0 || editor->itemTop(s.numberItem(atBottom - 1)) < editor->vScrollPos());
        }
        // The focus wins: a chosen option makes its question the current one.
        editor->setVScrollPos(editor->itemTop(s.numberItem(40)));
        w.click(w.sheets().optionGroup(41)->button(2));
        QCOMPARE(keyboard->currentQuestion(), 41);
        QCOMPARE(keyboard->markedQuestion(), 41);
        QCOMPARE(w.sheets().optionGroup(41)->palette().color(QPalette::Window), QColor(0xE3, 0xEE, 0xFF));
        // J from there goes to 42, scrolled to the top as a jump does.
        QTest::keyClick(w.sheets().optionGroup(41)->button(2), Qt::Key_J);
        QCOMPARE(keyboard->currentQuestion(), 42);
        QCOMPARE(editor->document().caret().item, s.numberItem(42));
        QVERIFY(w.sheets().optionGroup(41)->palette().color(QPalette::Window) != QColor(0xE3, 0xEE, 0xFF));
        // The tint shows on the screen, beside the options.
        TOptionGroup* marked = w.sheets().optionGroup(42);
        QCoreApplication::processEvents();
        const QImage shown = marked->grab().toImage();
        QCOMPARE(QColor(shown.pixel(shown.width() - 3, shown.height() / 2)), QColor(0xE3, 0xEE, 0xFF));
    }
};

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
