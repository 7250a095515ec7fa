#include "FormFixture.h"

#include "calc/CalculatorPanel.h"
#include "common/ErrorGuard.h"
#include "sheets/DocumentView.h"
#include "sheets/SheetController.h"
#include "store/ProtectedTreeFile.h"
#include "xingce/Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>

using namespace Qt::Literals::StringLiterals;

namespace {

QByteArray resource(const char* path)
{
    return FormFixture::read(QString::fromLatin1(path));
}

bool visible(TForm1& form, const char* name)
{
    auto* w = form.findChild<QWidget*>(QString::fromLatin1(name));
    return w && w->isVisibleTo(&form);
}

// Its own visibility, whether or not its parent shows (the practice bar sits
// in the sheet bar, hidden while no sheet is open).
bool shownFlag(TForm1& form, const char* name)
{
    auto* w = form.findChild<QWidget*>(QString::fromLatin1(name));
    return w && !w->isHidden();
}

} // namespace

class TestForm1 : public QObject
{
    Q_OBJECT

private slots:
    void startupWritesMissingTreeFilesFromTheCarriedCopies()
    {
        FormFixture f;
        auto form = f.start();
        QCOMPARE(FormFixture::read(form->topicTreeFile()), resource(":/FILE1/SRC1"));
        QCOMPARE(FormFixture::read(form->favoritesTreeFile()), resource(":/FILE2/SRC2"));
        QCOMPARE(f.dialogs.count(), 0);
        QVERIFY(!form->endRequested());
        QVERIFY(form->databaseOpen());
        // Both trees loaded, same shape, every node expanded.
        QCOMPARE(form->topicTree().topLevelCount(), 5);
        QCOMPARE(form->favoritesTree().nodeCount(), form->topicTree().nodeCount());
        auto* tree = form->findChild<TopicTreeView*>(u"fcTreeView1"_s);
        QVERIFY(tree->isExpanded(tree->topicModel()->indexOf(form->topicTree().nodeAt(0))));
        // The window's initial state.
        QVERIFY(form->findChild<QRadioButton*>(u"RzRadioButton1"_s)->isChecked());
        QVERIFY(visible(*form, "SMWJ"));
        for (const char* hidden : {"RzPanel6", "RzPageControl1", "JvSpecialProgress1", "RzPanel8", "scj", "RzPanel7",
                                   "RzPanel3"})
            QVERIFY2(!visible(*form, hidden), hidden);
        QCOMPARE(form->sheets().state().PracticeMode, u"0"_s);
        QCOMPARE(form->sheets().state().StatusFilter, u"0"_s);
        QCOMPARE(form->findChild<QWidget*>(u"RzPanel1"_s)->geometry(),
                 QRect(0, TForm1::ContentPanelTop, form->width(), form->height() - TForm1::ContentPanelTop));
    }

    void presentTreeFilesAreLeftUntouched()
    {
        FormFixture f;
        xc::TopicTree small;
        small.appendTopLevelNode().setCaption("only");
        xc::ProtectedTreeFile::SaveToProtectedFile(small, f.path(u"tbh.txt"_s), QByteArray());
        xc::ProtectedTreeFile::SaveToProtectedFile(small, f.path(u"scj.txt"_s), xc::settings::favoritesKey());
        const QByteArray topic = FormFixture::read(f.path(u"tbh.txt"_s));
        const QByteArray favorites = FormFixture::read(f.path(u"scj.txt"_s));
        const QDateTime written = QFileInfo(f.path(u"tbh.txt"_s)).lastModified();

        auto form = f.start();
        QCOMPARE(form->topicTree().nodeCount(), 1);
        QCOMPARE(FormFixture::read(f.path(u"tbh.txt"_s)), topic);
        QCOMPARE(FormFixture::read(f.path(u"scj.txt"_s)), favorites);
        QCOMPARE(QFileInfo(f.path(u"tbh.txt"_s)).lastModified(), written);
    }

    void aSecondCopyLeavesTheFirstRunningItsOwnWay()
    {
        FormFixture f;
        auto first = f.start();
        const QByteArray topic = FormFixture::read(first->topicTreeFile());
        auto second = f.start(false);
        QVERIFY(second->endRequested());
        QVERIFY(!first->endRequested());
        second.reset();
        QCOMPARE(FormFixture::read(first->topicTreeFile()), topic);
        // Closing the first copy asks as usual.
        f.dialogs.answerNext(xc::MessageResult::No);
        QVERIFY(!first->close());
        QCOMPARE(f.dialogs.last().text, u"您确定要退出吗？"_s);
    }

    void exitAnsweredNoKeepsEverything()
    {
        FormFixture f;
        auto form = f.start();
        xc::TopicNode* topic = FormFixture::node(form->topicTree(), u"数字推理"_s);
        topic->RightList().append("30101");
        topic->rebuildListTexts();
        const QByteArray before = FormFixture::read(form->topicTreeFile());
        f.dialogs.answerNext(xc::MessageResult::No);
        QVERIFY(!form->close());
        QVERIFY(form->isVisible());
        const xc::MessageBoxRequest expected{u"您确定要退出吗？"_s, u"系统提示"_s, xc::MessageIcon::Question,
                                             xc::MessageButtons::YesNo, false};
        QCOMPARE(f.dialogs.last(), expected);
        QCOMPARE(FormFixture::read(form->topicTreeFile()), before);
    }

    void exitAnsweredYesWritesBothTreesAndARestartRestoresThem()
    {
        FormFixture f;
        {
            auto form = f.start();
            xc::TopicNode* topic = FormFixture::node(form->topicTree(), u"数字推理"_s);
            topic->NotDoneList().removeAll("30105");
            topic->RightList() = {"30105", "30101"};
            topic->WrongList() = {"30102"};
            topic->rebuildListTexts();
            topic->setCheckMark(true);
            xc::TopicNode* favorite = form->favoritesTree().nodeAt(form->topicTree().absoluteIndexOf(topic));
            favorite->FavoriteList().append("30107");
            // The topic tree file is written first, with the mark as it stands.
            f.dialogs.answerNext(xc::MessageResult::Yes);
            QVERIFY(form->close());
            QVERIFY(!topic->CheckMark()); // the reset after writing cleared it
        }
        auto form = f.start();
        xc::TopicNode* topic = FormFixture::node(form->topicTree(), u"数字推理"_s);
        QCOMPARE(topic->RightList(), (QList<QByteArray>{"30105", "30101"}));
        QCOMPARE(topic->WrongList(), QList<QByteArray>{"30102"});
        QVERIFY(!topic->NotDoneList().contains("30105"));
        QVERIFY(topic->CheckMark());
        const qsizetype at = form->topicTree().absoluteIndexOf(topic);
        QCOMPARE(form->favoritesTree().nodeAt(at)->FavoriteList(), QList<QByteArray>{"30107"});
    }

    void aFailedWriteAtExitKeepsTheWindowOpen()
    {
        FormFixture f;
        auto form = f.start();
        const QByteArray favorites = FormFixture::read(form->favoritesTreeFile());
        // A folder where the topic tree file should go: the save must fail.
        QVERIFY(QFile::remove(form->topicTreeFile()));
        QVERIFY(QDir(f.dir.path()).mkdir(u"tbh.txt"_s));
        f.dialogs.answerNext(xc::MessageResult::Yes);
        QVERIFY(!form->close());
        QVERIFY(form->isVisible());
        QCOMPARE(f.dialogs.count(), 2);
        QCOMPARE(f.dialogs.last().icon, xc::MessageIcon::Error);
        QCOMPARE(f.dialogs.last().caption, xc::applicationTitle());
        QVERIFY(f.dialogs.last().text.contains(u"tbh.txt"_s));
        // The favorites file is not written after the topic tree failed.
        QCOMPARE(FormFixture::read(form->favoritesTreeFile()), favorites);
    }

    void moduleButtonsSwitchWhatTheWindowShows()
    {
        FormFixture f;
        auto form = f.start();
        ExerciseState& state = form->sheets().state();

        FormFixture::clickModule(*form, 101);
        QCOMPARE(state.PracticeMode, u"1"_s);
        QVERIFY(shownFlag(*form, "RzPanel7"));
        QVERIFY(visible(*form, "fcTreeView1"));
        QVERIFY(!visible(*form, "scj"));

        // Favorites keep the mode and the practice bar of the last module.
        FormFixture::clickModule(*form, 104);
        QCOMPARE(state.PracticeMode, u"1"_s);
        QVERIFY(shownFlag(*form, "RzPanel7"));
        QVERIFY(visible(*form, "scj"));
        QVERIFY(!visible(*form, "fcTreeView1"));

        FormFixture::clickModule(*form, 100);
        QCOMPARE(state.PracticeMode, u"0"_s);
        QVERIFY(!shownFlag(*form, "RzPanel7"));
        QVERIFY(visible(*form, "fcTreeView1"));
        QVERIFY(!visible(*form, "scj"));
        // Exactly one module button carries the mark.
        int selected = 0;
        for (int i = 0; i < form->ControlCount(); ++i)
            if (form->Control(i).Selected) {
                ++selected;
                QCOMPARE(form->Control(i).Id, 100);
            }
        QCOMPARE(selected, 1);
    }

    void theCalculatorOpensBesideAnOpenSheet()
    {
        FormFixture f;
        auto form = f.start();
        auto* tree = form->findChild<TopicTreeView*>(u"fcTreeView1"_s);
        FormFixture::clickNode(tree, FormFixture::node(form->topicTree(), u"数字推理"_s));
        QVERIFY(visible(*form, "RzPageControl1"));

        auto* entry = form->findChild<QLineEdit*>(u"RzEdit1"_s);
        for (int twice = 0; twice < 2; ++twice) {
            FormFixture::clickModule(*form, 103);
            QVERIFY(visible(*form, "RzPanel8"));
            QCOMPARE(entry->text(), u"0"_s);
            QTest::keyClicks(entry, u"12+"_s);
        }
        QCOMPARE(entry->text(), u"0"_s + u"12+"_s);
        // The sheet stays open under the calculator.
        QVERIFY(visible(*form, "RzPageControl1"));
        QVERIFY(form->findChild<DocumentView*>(u"RVE4"_s)->document().itemCount() > 0);

        // Browse resets the question area and closes the calculator.
        FormFixture::clickModule(*form, 100);
        QVERIFY(!visible(*form, "RzPageControl1"));
        QVERIFY(!visible(*form, "RzPanel8"));
        QVERIFY(visible(*form, "SMWJ"));
    }

    void theMenuButtonOpensThePopupMenu()
    {
        FormFixture f;
        auto form = f.start();
        auto* menu = form->findChild<QMenu*>(u"AdvPopupMenu1"_s);
        QStringList items;
        for (QAction* a : menu->actions())
            items << a->objectName() + u'=' + a->text();
        // The three of the design, then the statistics view added after them.
        QCOMPARE(items, (QStringList{u"N1=设置"_s, u"N2=帮助"_s, u"N3=关于"_s, u"N4=学习统计"_s}));
        const auto& button = form->Control(form->FindSystemButton(-5));
        QTest::mouseClick(form.get(), Qt::LeftButton, {}, QPoint(button.Left + 5, button.Top + 5));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
        QTRY_VERIFY(menu->isVisible());
        menu->actions().at(1)->trigger();
        menu->hide();
        QCOMPARE(f.dialogs.count(), 0);
    }
};

QTEST_MAIN(TestForm1)
#include "tst_form1.moc"
