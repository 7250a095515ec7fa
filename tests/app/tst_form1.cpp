/*
 * Widget tests for TForm1, each slot building its own FormFixture so no files or dialogs are
 * shared between slots. A slot starts a window on the fixture folder, acts on it through named
 * child widgets, module buttons, tree clicks and scripted message-box answers, then checks the
 * window state, the dialogs recorded by f.dialogs and the tree files on disk. The startup slots
 * check that missing tbh.txt and scj.txt are written from the :/FILE1 and :/FILE2 resources, while
 * present ones keep their bytes and time stamp. The exit slots follow the close question: No keeps
 * everything; Yes writes the topic tree, then the favorites tree. When the backup or any save step
 * fails, the window stays open and the old files stay in place, and a later Yes saves.
 */
#include "FormFixture.h"
#include "store/FailingSaveSteps.h"

#include "calc/CalculatorPanel.h"
#include "common/ErrorGuard.h"
#include "sheets/DocumentView.h"
#include "sheets/InstructionView.h"
#include "sheets/OptionGroup.h"
#include "sheets/SheetController.h"
#include "store/ProtectedTreeFile.h"
#include "xingce/Settings.h"

#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>

using namespace Qt::Literals::StringLiterals;

namespace {

QByteArray resource(const char* path)
{
    // Returns the bytes of a Qt resource path, so carried copies compare byte for byte with the
    // files the window wrote.
    return FormFixture::read(QString::fromLatin1(path));
}

bool visible(TForm1& form, const char* name)
{
    // A name that matches no child gives null, which counts as not visible rather than failing.
    auto* w = form.findChild<QWidget*>(QString::fromLatin1(name));
    // isVisibleTo is true only when the widget and every ancestor up to the form are shown, so a
    // shown child of a hidden panel counts as hidden here.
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

// QTest runs the private slots in declaration order; the startup checks do not depend on that
// order, because every slot starts from a fresh fixture.
class TestForm1 : public QObject
{
    Q_OBJECT

private slots:
    void startupWritesMissingTreeFilesFromTheCarriedCopies()
    {
        FormFixture f;
        // The fixture folder holds no tree files yet, so this start must create both of them.
        auto form = f.start();
        QCOMPARE(FormFixture::read(form->topicTreeFile()), resource(":/FILE1/SRC1"));
        QCOMPARE(FormFixture::read(form->favoritesTreeFile()), resource(":/FILE2/SRC2"));
        QCOMPARE(f.dialogs.count(), 0);
        QVERIFY(!form->endRequested());
        QVERIFY(form->databaseOpen());
        // Both trees loaded, same shape, every node expanded.
        QCOMPARE(form->topicTree().topLevelCount(), 5);
        // The favorites tree has the same node count as the topic tree, which lets later slots
        // pair nodes by absolute index.
        QCOMPARE(form->favoritesTree().nodeCount(), form->topicTree().nodeCount());
        auto* tree = form->findChild<TopicTreeView*>(u"fcTreeView1"_s);
        QVERIFY(tree->isExpanded(tree->topicModel()->indexOf(form->topicTree().nodeAt(0))));
        // The window's initial state.
        QVERIFY(form->findChild<QRadioButton*>(u"RzRadioButton1"_s)->isChecked());
        QVERIFY(visible(*form, "SMWJ"));
        // Its first frame copied the instructions painted beside the window's
        // construction (text in grey levels here).
        auto* instructions = form->findChild<InstructionView*>(u"SMWJ"_s);
        // Polls until either flag is set, so a layout that never painted its copy fails at once on
        // the next line instead of timing out.
        QTRY_VERIFY(instructions->paintedPrepared() || instructions->layoutCount() > 0);
        QVERIFY(instructions->paintedPrepared());
        QVERIFY(instructions->toPlainText().startsWith(u"使用说明"_s));
        for (const char* hidden : {"RzPanel6", "RzPageControl1", "JvSpecialProgress1", "RzPanel8", "scj", "RzPanel7",
                                   "RzPanel3"})
            QVERIFY2(!visible(*form, hidden), hidden);
        QCOMPARE(form->sheets().state().PracticeMode, u"0"_s);
        QCOMPARE(form->sheets().state().StatusFilter, u"0"_s);
        // RzPanel1 must span the full width and everything below ContentPanelTop; for a
        // 600-pixel-high window that is a height of 600 minus ContentPanelTop.
        QCOMPARE(form->findChild<QWidget*>(u"RzPanel1"_s)->geometry(),
                 QRect(0, TForm1::ContentPanelTop, form->width(), form->height() - TForm1::ContentPanelTop));
    }

    void presentTreeFilesAreLeftUntouched()
    {
        FormFixture f;
        xc::TopicTree small;
        small.appendTopLevelNode().setCaption("only");
        // The topic file is written with an empty key and the favorites file with favoritesKey,
        // matching the keys the loads in other slots use.
        xc::ProtectedTreeFile::SaveToProtectedFile(small, f.path(u"tbh.txt"_s), QByteArray());
        xc::ProtectedTreeFile::SaveToProtectedFile(small, f.path(u"scj.txt"_s), xc::settings::favoritesKey());
        const QByteArray topic = FormFixture::read(f.path(u"tbh.txt"_s));
        const QByteArray favorites = FormFixture::read(f.path(u"scj.txt"_s));
        // The modification time lets the check below catch a rewrite that happens to produce the
        // same bytes.
        const QDateTime written = QFileInfo(f.path(u"tbh.txt"_s)).lastModified();

        auto form = f.start();
        // One node proves the window loaded the present small file instead of replacing it with
        // the carried copy.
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
        // A second start on the same folder must ask to end itself, and must do so without any
        // exit question or save.
        auto second = f.start(false);
        QVERIFY(second->endRequested());
        QVERIFY(!first->endRequested());
        second.reset();
        // The first copy's file is unchanged after the second copy is destroyed.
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
        // rebuildListTexts is called after each list edit, so the change is in the node's text
        // form before the close.
        topic->rebuildListTexts();
        const QByteArray before = FormFixture::read(form->topicTreeFile());
        f.dialogs.answerNext(xc::MessageResult::No);
        // close() returns false when the answer is No, and the file on disk still has the bytes
        // from before the edit.
        QVERIFY(!form->close());
        QVERIFY(form->isVisible());
        const xc::MessageBoxRequest expected{u"您确定要退出吗？"_s, u"系统提示"_s, xc::MessageIcon::Question,
                                             xc::MessageButtons::YesNo, false};
        QCOMPARE(f.dialogs.last(), expected);
        QCOMPARE(FormFixture::read(form->topicTreeFile()), before);
    }

    void anInstalledCopyKeepsEveryFileOfTheCandidateInTheProgressFolder()
    {
        // The database where an installation has it; progress in a user folder not made yet.
        FormFixture f;
        QTemporaryDir home;
        xc::DataLocation location;
        location.mode = xc::DataLocation::Mode::Installed;
        location.databaseFile = f.path(u"gwygk.docx"_s);
        // The progress folder does not exist yet; the window has to create it, and the asserts
        // below check what ends up there.
        location.progressFolder = home.path() + u"/share/org.example.Test"_s;
        {
            TForm1 form(location, f.key);
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            QVERIFY(form.databaseOpen());
            QCOMPARE(form.topicTreeFile(), location.progressFolder + u"/tbh.txt"_s);
            QCOMPARE(FormFixture::read(form.topicTreeFile()), resource(":/FILE1/SRC1"));
            QCOMPARE(FormFixture::read(form.favoritesTreeFile()), resource(":/FILE2/SRC2"));
            // An answer goes into the study record, the exit into a backup.
            FormFixture::clickNode(form.findChild<TopicTreeView*>(u"fcTreeView1"_s),
                                   FormFixture::node(form.topicTree(), u"数字推理"_s));
            QVERIFY(form.sheets().optionGroup(0));
            // Clicking the first option of the first question records an answer, which is what
            // puts history.db in the progress folder.
            QTest::mouseClick(form.sheets().optionGroup(0)->button(0), Qt::LeftButton);
            f.dialogs.answerNext(xc::MessageResult::Yes);
            QVERIFY(form.close());
        }
        // Only the exit question is shown, so neither the backup nor the save raised a notice.
        QCOMPARE(f.dialogs.texts(), QStringList{u"您确定要退出吗？"_s});
        const QDir progress(location.progressFolder);
        QVERIFY(progress.exists(u"history.db"_s));
        QVERIFY(!QDir(progress.filePath(u"backup"_s)).isEmpty());
        // Nothing of the candidate's beside the database.
        QCOMPARE(QDir(f.dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{u"gwygk.docx"_s});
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
            // Because both trees share one shape, the favorites node at the topic's absolute index
            // is its counterpart.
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
        // The mark set before the close survives the restart, because the file was written before
        // the reset cleared it in memory.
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
        // A directory named tbh.txt makes both the backup and the write of the topic tree fail.
        QVERIFY(QDir(f.dir.path()).mkdir(u"tbh.txt"_s));
        f.dialogs.answerNext(xc::MessageResult::Yes);
        QVERIFY(!form->close());
        QVERIFY(form->isVisible());
        // The question, the notice that the folder could not be backed up, the error box.
        QCOMPARE(f.dialogs.count(), 3);
        QVERIFY2(f.dialogs.shown().at(1).text.startsWith(u"备份进度文件失败："_s)
                     && f.dialogs.shown().at(1).text.contains(u"tbh.txt"_s),
                 qPrintable(f.dialogs.shown().at(1).text));
        QCOMPARE(f.dialogs.last().icon, xc::MessageIcon::Error);
        QCOMPARE(f.dialogs.last().caption, xc::applicationTitle());
        QVERIFY(f.dialogs.last().text.contains(u"tbh.txt"_s));
        // The favorites file is not written after the topic tree failed.
        QCOMPARE(FormFixture::read(form->favoritesTreeFile()), favorites);
    }

    // Each row names the save step that fails and the errno it reports; the disk-full row gives 0
    // as its error.
    void aFaultAtAnyStepOfTheExitSaveKeepsTheProgramAndItsFiles_data()
    {
        using Step = FailingSaveSteps::Step;
        QTest::addColumn<Step>("step");
        QTest::addColumn<int>("error");
        QTest::newRow("read-only folder") << Step::Open << EROFS;
        QTest::newRow("disk full") << Step::ShortWrite << 0;
        QTest::newRow("sync fails") << Step::Sync << EIO;
        QTest::newRow("close fails") << Step::Close << EDQUOT;
        QTest::newRow("rename fails") << Step::Rename << EBUSY;
        QTest::newRow("folder sync fails") << Step::SyncFolder << EIO;
    }

    void aFaultAtAnyStepOfTheExitSaveKeepsTheProgramAndItsFiles()
    {
        QFETCH(FailingSaveSteps::Step, step);
        QFETCH(int, error);
        FormFixture f;
        auto form = f.start();
        xc::TopicNode* topic = FormFixture::node(form->topicTree(), u"数字推理"_s);
        topic->RightList() = {"30101"};
        topic->rebuildListTexts();
        const QByteArray favorites = FormFixture::read(form->favoritesTreeFile());
        const QByteArray before = FormFixture::read(form->topicTreeFile());

        FailingSaveSteps failing(step, error);
        {
            // The injected fault lasts only while this scope exists, so only the first close sees
            // it.
            xc::ScopedSaveSteps scope(&failing);
            f.dialogs.answerNext(xc::MessageResult::Yes);
            QVERIFY(!form->close());
        }
        QVERIFY(form->isVisible());
        // The backup failed first, was told, and did not stop the save from being tried.
        QCOMPARE(f.dialogs.count(), 3);
        // The backup failure is an Information box, not an error, and the save is still attempted
        // after it.
        QCOMPARE(f.dialogs.shown().at(1).icon, xc::MessageIcon::Information);
        QVERIFY2(f.dialogs.shown().at(1).text.startsWith(u"备份进度文件失败："_s), qPrintable(f.dialogs.shown().at(1).text));
        QCOMPARE(f.dialogs.last().icon, xc::MessageIcon::Error);
        QVERIFY2(f.dialogs.last().text.contains(u"tbh.txt: "_s), qPrintable(f.dialogs.last().text));
        // Nothing half written: the topic tree file is the old one, or (when
        // only the folder sync failed) the complete new one; the favorites file
        // was not touched; no temporary file is left.
        xc::TopicTree onDisk;
        // The topic file must load whatever step failed, including the folder sync, after which
        // the new file may already be in place.
        xc::ProtectedTreeFile::LoadFromProtectedFile(onDisk, form->topicTreeFile(), QByteArray());
        if (step != FailingSaveSteps::Step::SyncFolder)
            QCOMPARE(FormFixture::read(form->topicTreeFile()), before);
        QCOMPARE(FormFixture::read(form->favoritesTreeFile()), favorites);
        // No hidden file matching .*saving* may remain in the folder after a failure.
        QVERIFY(QDir(f.dir.path()).entryList({u".*saving*"_s}, QDir::Files | QDir::Hidden).isEmpty());

        // The fault cleared, a second Yes saves. The backup is not tried again:
        // its failure was told once, and the files are still those it failed on.
        f.dialogs.answerNext(xc::MessageResult::Yes);
        QVERIFY(form->close());
        // The count reaches four: the three earlier boxes plus the new question, with no second
        // backup notice and no error.
        QCOMPARE(f.dialogs.count(), 4);
        // The backup folder holds no files, because the backup is not tried again on the second
        // Yes.
        QCOMPARE(QDir(f.path(u"backup"_s)).entryList(QDir::Files | QDir::Hidden), QStringList());
        xc::ProtectedTreeFile::LoadFromProtectedFile(onDisk, form->topicTreeFile(), QByteArray());
        // The saved file carries the list texts, so the lists are rebuilt from them before
        // comparing.
        onDisk.forEachNode([](xc::TopicNode& n) { n.fillListsFromTexts(); });
        QCOMPARE(FormFixture::node(onDisk, u"数字推理"_s)->RightList(), QList<QByteArray>{"30101"});
    }

    void aRealFullDiskAtExitKeepsTheFilesAndASecondYesSaves()
    {
        // A size-limited tmpfs, where the machine allows mounting one (root).
        QTemporaryDir mountPoint;
        const QString db = FormFixture::builtDatabase();
        // Rounds the database size down to 4096-byte blocks and adds 64 blocks; a 1,000,000-byte
        // database gives (244 + 64) × 4096 = 1,261,568 bytes of tmpfs.
        const qint64 size = (QFileInfo(db).size() / 4096 + 64) * 4096;
        // mount needs privileges; any non-zero exit skips the slot instead of failing it.
        if (QProcess::execute(u"mount"_s, {u"-t"_s, u"tmpfs"_s, u"-o"_s, u"size=%1"_s.arg(size), u"tmpfs"_s,
                                          mountPoint.path()})
            != 0)
            QSKIP("no size-limited tmpfs can be mounted here");
        // The guard unmounts on every way out of the slot, failed checks included.
        const auto unmount = qScopeGuard([&] { QProcess::execute(u"umount"_s, {mountPoint.path()}); });
        const QString folder = mountPoint.path();
        QVERIFY(QFile::copy(db, folder + u"/gwygk.docx"_s));

        xc::ScriptedDialogs dialogs;
        xc::ScopedDialogs scope(&dialogs);
        // A fresh UUID in the second argument keeps this run from sharing anything keyed by it
        // with other runs.
        auto form = std::make_unique<TForm1>(folder, u"xingce-test-"_s + QUuid::createUuid().toString());
        form->show();
        QVERIFY(form->databaseOpen());
        xc::TopicNode* topic = FormFixture::node(form->topicTree(), u"数字推理"_s);
        topic->RightList() = {"30101"};
        topic->rebuildListTexts();
        const QByteArray topicBefore = FormFixture::read(form->topicTreeFile());
        const QByteArray favoritesBefore = FormFixture::read(form->favoritesTreeFile());

        // Fill the disk to the last byte.
        QFile filler(folder + u"/filler"_s);
        QVERIFY(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        // Writes blocks until a write comes up short or a flush fails, which leaves the tmpfs with
        // no free space.
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        filler.close();

        dialogs.answerNext(xc::MessageResult::Yes);
        QVERIFY(!form->close());
        QVERIFY(form->isVisible());
        QCOMPARE(dialogs.last().icon, xc::MessageIcon::Error);
        // The error box must carry the system's text for ENOSPC, decoded in the local encoding.
        QVERIFY2(dialogs.last().text.contains(QString::fromLocal8Bit(std::strerror(ENOSPC))),
                 qPrintable(dialogs.last().text));
        QCOMPARE(FormFixture::read(form->topicTreeFile()), topicBefore);
        QCOMPARE(FormFixture::read(form->favoritesTreeFile()), favoritesBefore);
        // A real short write must leave no hidden .*saving* file behind.
        QVERIFY(QDir(folder).entryList({u".*saving*"_s}, QDir::Files | QDir::Hidden).isEmpty());

        // Room again: the next Yes saves.
        QVERIFY(QFile::remove(filler.fileName()));
        dialogs.answerNext(xc::MessageResult::Yes);
        QVERIFY(form->close());
        xc::TopicTree onDisk;
        xc::ProtectedTreeFile::LoadFromProtectedFile(onDisk, form->topicTreeFile(), QByteArray());
        onDisk.forEachNode([](xc::TopicNode& n) { n.fillListsFromTexts(); });
        QCOMPARE(FormFixture::node(onDisk, u"数字推理"_s)->RightList(), QList<QByteArray>{"30101"});
        // Destroys the window here, while the tmpfs is still mounted; the guard declared earlier
        // unmounts after it.
        form.reset();
    }

    void moduleButtonsSwitchWhatTheWindowShows()
    {
        FormFixture f;
        auto form = f.start();
        ExerciseState& state = form->sheets().state();

        // Module 101 sets PracticeMode to "1", sets RzPanel7's own flag to shown, shows
        // fcTreeView1 and hides scj.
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

        // Module 100 sets the mode back to "0" and clears RzPanel7's own flag.
        FormFixture::clickModule(*form, 100);
        QCOMPARE(state.PracticeMode, u"0"_s);
        QVERIFY(!shownFlag(*form, "RzPanel7"));
        QVERIFY(visible(*form, "fcTreeView1"));
        QVERIFY(!visible(*form, "scj"));
        // Exactly one module button carries the mark.
        int selected = 0;
        // Scans every control, so a second selected button would raise the count above one.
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

        // The calculator builds its keys the first time it is opened.
        QVERIFY(!form->findChild<QLineEdit*>(u"RzEdit1"_s));
        QLineEdit* entry = nullptr;
        // Each opening shows "0" in the entry, so the second round starts fresh instead of
        // continuing the first round's "012+".
        for (int twice = 0; twice < 2; ++twice) {
            FormFixture::clickModule(*form, 103);
            entry = form->findChild<QLineEdit*>(u"RzEdit1"_s);
            QVERIFY(entry);
            QVERIFY(visible(*form, "RzPanel8"));
            QCOMPARE(entry->text(), u"0"_s);
            QTest::keyClicks(entry, u"12+"_s);
        }
        QCOMPARE(entry->text(), u"0"_s + u"12+"_s);
        // The sheet stays open under the calculator.
        QVERIFY(visible(*form, "RzPageControl1"));
        // The sheet's document still has items after the calculator opened over it.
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
        // Clicks 5 pixels inside the rectangle of the control found by FindSystemButton(-5), in
        // form coordinates.
        const auto& button = form->Control(form->FindSystemButton(-5));
        QTest::mouseClick(form.get(), Qt::LeftButton, {}, QPoint(button.Left + 5, button.Top + 5));
        // The second pass delivers events posted while the first pass ran; QTRY_VERIFY then polls
        // until the menu is shown.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
        QTRY_VERIFY(menu->isVisible());
        // Triggers the second action, and the check below requires that it showed no message box.
        menu->actions().at(1)->trigger();
        menu->hide();
        QCOMPARE(f.dialogs.count(), 0);
    }
};

QTEST_MAIN(TestForm1)
#include "tst_form1.moc"
