// Favorites on the real window: added from a browse sheet, refused twice,
// practised as their own sheet, removed, and kept across a restart.
#include "FormFixture.h"
#include "SheetChecks.h"

#include "sheets/OptionGroup.h"
#include "store/ProtectedTreeFile.h"
#include "xingce/Settings.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// Every test adds its favorites under this one topic; only two tests also touch 数字推理.
const QString Topic = u"类比推理"_s;
}

class TestFavorites : public QObject, public WindowTest
{
    Q_OBJECT

    using WindowTest::topic;

    TopicTreeView* topicView() { return m_form->findChild<TopicTreeView*>(u"fcTreeView1"_s); }
    TopicTreeView* favoritesView() { return m_form->findChild<TopicTreeView*>(u"scj"_s); }
    xc::TopicNode* topic() { return FormFixture::node(m_form->topicTree(), Topic); }
    xc::TopicNode* favorites()
    {
        // The favorites node is the one at the same absolute index in the favorites tree as the
        // topic node has in the topic tree.
        return m_form->favoritesTree().nodeAt(m_form->topicTree().absoluteIndexOf(topic()));
    }
    // Captions are stored as GBK bytes and are decoded here so they can be compared with QString
    // literals.
    QString caption(const xc::TopicNode* node) { return xc::gbk::decode(node->Caption()); }

    void start()
    {
        // The old form is destroyed before the new one starts, so it cannot outlive the restart or
        // keep its own copy of the trees alive.
        m_form.reset();
        m_form = m_fixture->start();
    }

    // Adds the questions at these positions of a browse sheet of the topic.
    QList<QByteArray> addFavorites(QList<int> positions)
    {
        // Clicking the topic opens its browse sheet, whose tsc1n button adds question n; for n = 3
        // that is "tsc13".
        FormFixture::clickNode(topicView(), topic());
        QList<QByteArray> added;
        for (int n : positions) {
            QTest::mouseClick(child<QPushButton>(u"tsc1%1"_s.arg(n)), Qt::LeftButton);
            // Each added question's number is recorded in click order, so tests can compare it
            // with the node's stored list.
            added.append(sheets().optionGroup(n)->TmBH);
        }
        return added;
    }

    void openFavorites()
    {
        // Switching module first shows the favorites tree, and clicking the paired node then
        // builds its sheet.
        FormFixture::clickModule(form(), 104);
        FormFixture::clickNode(favoritesView(), favorites());
    }

private slots:
    void init() { startWindow(); }
    void cleanup() { stopWindow(); }

    void addingAFavoriteCountsItOnceInTheCaption()
    {
        const QList<QByteArray> added = addFavorites({3, 7});
        // Each add shows its own information box, so two adds give two identical texts.
        QCOMPARE(dialogs().texts(), (QStringList{u"收藏成功！"_s, u"收藏成功！"_s}));
        QCOMPARE(dialogs().last().icon, xc::MessageIcon::Information);
        QCOMPARE(favorites()->FavoriteList(), added);
        // The caption gets the count of favorites added after a space, here "类比推理 2".
        QCOMPARE(caption(favorites()), Topic + u" 2"_s);

        // The same question again is refused, even with blanks around the stored number.
        favorites()->FavoriteList()[0] = " " + added[0] + "\r";
        // tsc13 adds question 3 again, which is the first entry of the list and now stored with
        // blanks around its number.
        QTest::mouseClick(child<QPushButton>(u"tsc13"_s), Qt::LeftButton);
        QCOMPARE(dialogs().last().text, u"此题已经收藏过了！"_s);
        // The refused add changes neither the list size nor the count in the caption.
        QCOMPARE(favorites()->FavoriteList().size(), 2);
        QCOMPARE(caption(favorites()), Topic + u" 2"_s);
    }

    void theFavoritesSheetIsABrowseSheetOfTheFavorites()
    {
        const QList<QByteArray> added = addFavorites({0, 1, 2});
        // From the practice module: the favorites sheet still judges at once.
        FormFixture::clickModule(form(), 101);
        openFavorites();
        QCOMPARE(state().SheetTitle, Topic);
        // Practice mode "0" and the hidden RzPanel7 show the sheet built in its browse form,
        // whatever module was active before.
        QCOMPARE(state().PracticeMode, u"0"_s);
        QVERIFY(favorites()->CheckMark());
        QVERIFY(!child<QWidget>(u"RzPanel7"_s)->isVisibleTo(&form()));
        QVERIFY(child<QWidget>(u"RzPageControl1"_s)->isVisibleTo(&form()));
        QCOMPARE(state().LastQuestionIndex, 2);
        // Both lists are sorted before comparing, because the sheet's order need not match the
        // order in which questions were added.
        QList<QByteArray> onSheet = sheets().sheetOrder();
        std::sort(onSheet.begin(), onSheet.end());
        QList<QByteArray> expected = added;
        std::sort(expected.begin(), expected.end());
        QCOMPARE(onSheet, expected);
        checkSheetLayout(sheets(), form().findChild<DocumentView*>(u"RVE4"_s)->document(),
                         child<QComboBox>(u"RzComboBox1"_s));
        for (int n = 0; n < 3; ++n) {
            auto* remove = child<QPushButton>(u"tsc1%1"_s.arg(n));
            QCOMPARE(remove->text(), u"取消收藏"_s);
            // Every remove button has the same fixed geometry on each question's row.
            QCOMPARE(remove->geometry(), QRect(252, 4, 80, 26));
            QVERIFY(remove->isVisibleTo(&form()));
            QVERIFY(child<QCheckBox>(u"MAK%1"_s.arg(n))->isVisibleTo(&form()));
        }
        TOptionGroup* group = sheets().optionGroup(0);
        // The correct letter's place in "ABCD" picks the button, for example "C" gives index 2, so
        // the question is answered right and its mark becomes 1.
        QTest::mouseClick(group->button(int(QByteArray("ABCD").indexOf(group->TmDA))), Qt::LeftButton);
        QCOMPARE(SheetController::markOf(sheets().answerMark(0)), 1);

        // "做对" lists nothing for a favorites node; the caption carries the count.
        QTest::mouseClick(child<QRadioButton>(u"RzRadioButton3"_s), Qt::LeftButton);
        FormFixture::clickNode(favoritesView(), favorites());
        QCOMPARE(dialogs().last().text, u"没有【"_s + Topic + u" 3】做对的信息"_s);
    }

    void removingAFavoriteAsksAndKeepsTheQuestionOnTheSheet()
    {
        addFavorites({4, 5});
        openFavorites();
        const QByteArray first = sheets().optionGroup(0)->TmBH;
        auto* remove = child<QPushButton>(u"tsc10"_s);

        // Answering No keeps the button enabled and both favorites stored; Yes removes the first
        // one and disables its button.
        dialogs().answerNext(xc::MessageResult::No);
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(dialogs().last().text, u"取消之前的收藏吗？"_s);
        QCOMPARE(dialogs().last().buttons, xc::MessageButtons::YesNo);
        QVERIFY(remove->isEnabled());
        QCOMPARE(favorites()->FavoriteList().size(), 2);

        dialogs().answerNext(xc::MessageResult::Yes);
        QTest::mouseClick(remove, Qt::LeftButton);
        QVERIFY(!remove->isEnabled());
        QVERIFY(!favorites()->FavoriteList().contains(first));
        // With one favorite left the caption shows " 1"; once the list is empty, the bare topic
        // name is shown with no count.
        QCOMPARE(caption(favorites()), Topic + u" 1"_s);
        QVERIFY(sheets().optionGroup(0)); // still on the sheet

        dialogs().answerNext(xc::MessageResult::Yes);
        QTest::mouseClick(child<QPushButton>(u"tsc11"_s), Qt::LeftButton);
        QVERIFY(favorites()->FavoriteList().isEmpty());
        QCOMPARE(caption(favorites()), Topic);
    }

    void aGroupingNodeOfTheFavoritesTreeLeavesTheSheetOpen()
    {
        addFavorites({0});
        openFavorites();
        QVERIFY(!state().SheetTitle.isEmpty());
        // Clicking the favorites node's parent clears the sheet title, but the page and its
        // controls stay visible.
        FormFixture::clickNode(favoritesView(), favorites()->parent());
        QVERIFY(state().SheetTitle.isEmpty());
        QVERIFY(child<QWidget>(u"RzPageControl1"_s)->isVisibleTo(&form()));
        QVERIFY(sheets().optionGroup(0));
    }

    void aNodeWithoutFavoritesLeavesNoSheetBehind()
    {
        // The favorites click builds without a reset: the sheet it replaces must
        // not linger behind the message with controls no state describes.
        addFavorites({0, 1});
        openFavorites();
        // Two favorites give two option groups, one per question.
        QCOMPARE(m_form->findChildren<TOptionGroup*>().size(), 2);
        // No favorites were added under 数字推理 in this test, so its paired favorites node is empty.
        xc::TopicNode* empty = m_form->favoritesTree().nodeAt(m_form->topicTree().absoluteIndexOf(
            FormFixture::node(m_form->topicTree(), u"数字推理"_s)));
        FormFixture::clickNode(favoritesView(), empty);
        QCOMPARE(dialogs().last().text, u"没有【数字推理】未做的信息"_s);
        QVERIFY(m_form->findChildren<TOptionGroup*>().isEmpty());
        // Besides the option groups, the question combo box is emptied too, so nothing of the
        // replaced sheet remains.
        QCOMPARE(child<QComboBox>(u"RzComboBox1"_s)->count(), 0);
        QVERIFY(!sheets().optionGroup(0));
    }

    void favoritesSurviveAConfirmedExit()
    {
        const QList<QByteArray> added = addFavorites({1, 2});
        // Yes answers the exit question, so close() succeeds and the favorites are written before
        // the restart reads them back.
        dialogs().answerNext(xc::MessageResult::Yes);
        QVERIFY(form().close());
        start();
        QCOMPARE(favorites()->FavoriteList(), added);
        QCOMPARE(caption(favorites()), Topic + u" 2"_s);
    }

    void aLargerFavoritesTreeStillPairsByIndex()
    {
        // A favorites tree with nodes beyond the topic tree's: the nodes that
        // pair up work, the extra ones are never reached through a topic.
        m_form.reset();
        xc::TopicTree topics, larger;
        // The topic tree is read with an empty key and the favorites tree with the favorites key,
        // as the program stores them.
        xc::ProtectedTreeFile::LoadFromProtectedFile(topics, m_fixture->path(u"tbh.txt"_s), QByteArray());
        xc::ProtectedTreeFile::LoadFromProtectedFile(larger, m_fixture->path(u"scj.txt"_s),
                                                     xc::settings::favoritesKey());
        larger.appendTopLevelNode().setCaption("extra");
        xc::ProtectedTreeFile::SaveToProtectedFile(larger, m_fixture->path(u"scj.txt"_s),
                                                   xc::settings::favoritesKey());
        start();
        // The restarted form must keep the extra node, so the favorites tree has exactly one node
        // more than the topic tree.
        QCOMPARE(m_form->favoritesTree().nodeCount(), topics.nodeCount() + 1);
        const QList<QByteArray> added = addFavorites({0});
        QCOMPARE(favorites()->FavoriteList(), added);
        FormFixture::clickModule(form(), 104);
        // Index topics.nodeCount() is the first index past the topic tree, so the node there pairs
        // with no topic and builds no sheet.
        FormFixture::clickNode(favoritesView(), m_form->favoritesTree().nodeAt(topics.nodeCount()));
        QVERIFY(state().SheetTitle.isEmpty()); // a plain node: nothing to build
    }

    void treesOfAnotherShapeNeverPairUpWrongly()
    {
        // A favorites tree with fewer nodes than the topic tree: adding
        // through an index it lacks does nothing and shows nothing.
        m_form.reset();
        xc::TopicTree small;
        // A one-node tree is saved as the favorites file, so the topic's absolute index has no
        // paired node in it.
        small.appendTopLevelNode().setCaption("only");
        xc::ProtectedTreeFile::SaveToProtectedFile(small, m_fixture->path(u"scj.txt"_s),
                                                   xc::settings::favoritesKey());
        start();
        FormFixture::clickNode(topicView(), topic());
        QTest::mouseClick(child<QPushButton>(u"tsc10"_s), Qt::LeftButton);
        // The add click shows no box at all, and the favorites tree still has its single node, so
        // nothing was created to pair it.
        QCOMPARE(dialogs().count(), 0);
        QCOMPARE(m_form->favoritesTree().nodeCount(), 1);
    }
};

QTEST_MAIN(TestFavorites)
#include "tst_favorites.moc"
