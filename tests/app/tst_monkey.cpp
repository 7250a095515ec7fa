// Thousands of random user actions on the real window, with the invariants of
// the progress lists, the favorites tree and the open sheet checked after
// every one; at the end a confirmed exit and a reload of the files.
//   XINGCE_MONKEY_SEED=N      repeat a run (the seed is printed)
//   XINGCE_MONKEY_ACTIONS=N   how many actions (default 1500)
#include "FormFixture.h"
#include "SheetChecks.h"

#include "sheets/OptionGroup.h"
#include "store/ProtectedTreeFile.h"
#include "xingce/Settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QSet>
#include <QSplitter>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {

// Every box answered at random, as a restless user would.
class RandomDialogs final : public xc::Dialogs
{
public:
    // Keeps a reference to the test's own generator, so the answers draw from the same seeded
    // sequence as the actions and a run replays with the same seed. The generator must outlive
    // this object.
    explicit RandomDialogs(QRandomGenerator& random)
        : m_random(random)
    {
    }
    // The exit question is answered No, so the run goes on; the last close says Yes.
    bool allowExit = false;
    // Counts every box this object answered, whatever the answer was. The total is printed after
    // the action loop.
    int shown = 0;

    // Boxes with only an Ok button get Ok, since they offer no choice. The exit question follows
    // allowExit. Every other box is answered Yes or No by one draw from the shared generator, so
    // each box moves the sequence on by one draw.
    xc::MessageResult message(const xc::MessageBoxRequest& request) override
    {
        ++shown;
        if (request.buttons == xc::MessageButtons::Ok)
            return xc::MessageResult::Ok;
        if (request.text == u"您确定要退出吗？"_s)
            return allowExit ? xc::MessageResult::Yes : xc::MessageResult::No;
        return m_random.bounded(2) ? xc::MessageResult::Yes : xc::MessageResult::No;
    }

private:
    QRandomGenerator& m_random;
};

} // namespace

class TestMonkey : public QObject
{
    Q_OBJECT

    QRandomGenerator m_random;
    // Goes into every failure message through where(), so a failing run can be repeated by setting
    // XINGCE_MONKEY_SEED to this value.
    quint32 m_seed = 0;
    // Most cases set this before they act, so a failure names the action that broke the invariant.
    // Cases 14, 15 and 16 leave early on a hidden widget before setting it, and then the previous
    // action's text stays.
    QString m_lastAction;
    // Not owned. It points into the form held by randomActionsKeepEveryInvariant, and the helpers
    // reach it between the start and the end of that test.
    TForm1* m_form = nullptr;

    template<typename T>
    T* child(const QString& name) { return m_form->findChild<T*>(name); }
    // Tolerates null. It measures visibility relative to the form rather than the screen, so
    // widgets on a hidden page count as not shown.
    bool shown(QWidget* w) { return w && w->isVisibleTo(m_form); }
    // Returns a value in 0..n-1, for example pick(4) gives 0 to 3. It returns 0 when n is 0 or
    // negative, because bounded(0) is never asked; pick on an empty list gives 0.
    int pick(int n) { return n > 0 ? int(m_random.bounded(quint32(n))) : 0; }
    // Prefix of every invariant message: the seed and the last action recorded.
    QString where() const { return u"seed %1, after \"%2\""_s.arg(m_seed).arg(m_lastAction); }

    // Clicks only a present, visible, enabled button, so a random name that matches nothing, or a
    // hidden control, is a no-op rather than a crash.
    void clickIfUsable(QAbstractButton* b)
    {
        if (shown(b) && b->isEnabled())
            QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    }

    // --- Actions -------------------------------------------------------------------

    void act()
    {
        SheetController& sheets = m_form->sheets();
        // Counts the questions as 0 when no sheet is open; optionGroup(0) being null means no
        // sheet.
        const int questions = sheets.optionGroup(0) ? sheets.state().LastQuestionIndex + 1 : 0;
        // Picks the question index that all per-question cases share. It is in 0..questions-1, for
        // example 0..19 on a 20-question sheet, and 0 without a sheet.
        const int n = pick(std::max(questions, 1));
        // Chooses among 18 values. Cases 2-4 and 5-7 take three values each, so tree clicks and
        // option choices are each three times as likely as any single other action.
        switch (pick(18)) {
        case 0: {
            const int modules[] = {100, 101, 104, 103};
            const int id = modules[pick(4)];
            m_lastAction = u"module %1"_s.arg(id);
            FormFixture::clickModule(*m_form, id);
            break;
        }
        case 1: {
            const QString name = u"RzRadioButton%1"_s.arg(1 + pick(3));
            m_lastAction = name;
            clickIfUsable(child<QRadioButton>(name));
            break;
        }
        case 2:
        case 3:
        case 4: {
            // Acts on the scj tree while it is shown, and otherwise on fcTreeView1.
            auto* tree = child<TopicTreeView>(shown(child<QWidget>(u"scj"_s)) ? u"scj"_s : u"fcTreeView1"_s);
            xc::TopicTree& model = tree->topicModel()->tree();
            // One click in eight goes to a point near the bottom edge of the viewport rather than
            // to a node's row.
            if (pick(8) == 0) {
                m_lastAction = tree->objectName() + u" blank"_s;
                QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                                  QPoint(10, tree->viewport()->height() - 3));
            } else {
                // Picks any node by absolute index across the whole tree, parts included, not just
                // leaves.
                xc::TopicNode* node = model.nodeAt(pick(int(model.nodeCount())));
                m_lastAction = tree->objectName() + u" node "_s + xc::gbk::decode(node->Caption());
                FormFixture::clickNode(tree, node);
            }
            break;
        }
        case 5:
        case 6:
        case 7:
            // optionGroup(n) is null without a sheet, so this case does nothing then.
            if (TOptionGroup* group = sheets.optionGroup(n)) {
                m_lastAction = u"choose %1 of question %2"_s.arg(pick(4)).arg(n);
                // The click with no position lands on the button's center. The option is drawn by
                // its own pick(4).
                QTest::mouseClick(group->button(pick(4)), Qt::LeftButton);
            }
            break;
        case 8:
            m_lastAction = u"取消 %1"_s.arg(n);
            // The t1 button belongs to question n; its name is t1 followed by n.
            clickIfUsable(child<QAbstractButton>(u"t1%1"_s.arg(n)));
            break;
        case 9: {
            const QString names[] = {u"RzBmpButton4"_s, u"RzBut_save"_s, u"RzBmpButton3"_s, u"RzBmpButton5"_s};
            const QString name = names[pick(4)];
            m_lastAction = name;
            clickIfUsable(child<QAbstractButton>(name));
            break;
        }
        case 10:
            m_lastAction = u"MAK%1"_s.arg(n);
            clickIfUsable(child<QAbstractButton>(u"MAK%1"_s.arg(n)));
            break;
        case 11:
            m_lastAction = u"MA%1"_s.arg(n);
            clickIfUsable(child<QAbstractButton>(u"MA%1"_s.arg(n)));
            break;
        case 12: {
            // Chooses either list at random. An empty list is clicked instead of selected, which
            // exercises its empty path.
            auto* list = child<QComboBox>(pick(2) ? u"RzComboBox1"_s : u"RzComboBox2"_s);
            m_lastAction = list->objectName() + u" pick"_s;
            if (!shown(list))
                break;
            if (list->count() == 0) {
                QTest::mouseClick(list, Qt::LeftButton);
            } else {
                const int at = pick(list->count());
                list->setCurrentIndex(at);
                // setCurrentIndex alone does not emit activated, which Qt sends only for user
                // choices. It is emitted here so the handlers run as they would for a real pick.
                emit list->activated(at);
            }
            break;
        }
        case 13:
            m_lastAction = u"tsc1%1"_s.arg(n);
            clickIfUsable(child<QAbstractButton>(u"tsc1%1"_s.arg(n)));
            break;
        case 14: {
            auto* panel = child<QWidget>(u"RzPanel8"_s);
            if (!shown(panel))
                break;
            const QList<QToolButton*> keys = panel->findChildren<QToolButton*>();
            // value() returns null on an empty list, where pick(0) gives 0, and clickIfUsable
            // ignores null.
            QToolButton* key = keys.value(pick(int(keys.size())));
            m_lastAction = u"calculator key "_s + (key ? key->objectName() : QString());
            clickIfUsable(key);
            break;
        }
        case 15: {
            auto* entry = child<QLineEdit>(u"RzEdit1"_s);
            if (!shown(entry))
                break;
            // Mixes well-formed expressions, a division by zero, unbalanced parentheses, a product
            // large enough to overflow, a character outside the BMP, and a doubled minus.
            static const QString pieces[] = {u"1+2*3"_s, u"(4-1)/0"_s, u"9%"_s, u")("_s, u"1e9*1e9*1e9*1e9"_s,
                                             u"😀"_s, u"5/3"_s, u"--2"_s};
            const QString piece = pieces[pick(8)];
            m_lastAction = u"type "_s + piece;
            entry->setFocus();
            if (pick(2)) {
                // Typed character by character, as a keyboard or an input method sends them.
                for (qsizetype c = 0; c < piece.size();) {
                    // A character outside the BMP is two UTF-16 units. Sending both in one event
                    // keeps a lone surrogate from reaching the field.
                    const qsizetype size = piece.at(c).isHighSurrogate() ? 2 : 1;
                    // Key_unknown with text carries only the character, as an input method would
                    // send it.
                    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, piece.mid(c, size));
                    QApplication::sendEvent(entry, &press);
                    c += size;
                }
            } else {
                // The paste path. It overwrites the system clipboard for the rest of the run.
                QApplication::clipboard()->setText(piece);
                QTest::keyClick(entry, Qt::Key_V, Qt::ControlModifier);
            }
            // Ends with Return to submit or Backspace to edit, chosen at random.
            QTest::keyClick(entry, pick(2) ? Qt::Key_Return : Qt::Key_Backspace);
            break;
        }
        case 16: {
            auto* formats = child<QComboBox>(u"RzComboBox3"_s);
            if (!shown(formats) || formats->count() == 0)
                break;
            const int at = pick(formats->count());
            m_lastAction = u"format %1"_s.arg(at);
            formats->setCurrentIndex(at);
            emit formats->activated(at);
            break;
        }
        case 17: {
            const QList<QSplitter*> splitters = m_form->findChildren<QSplitter*>();
            if (QSplitter* splitter = splitters.value(0)) {
                const int total = splitter->height();
                // Keeps the top pane at least 40 high. For a height of 600, pick(520) gives
                // 0..519, so top is 40..559 and the bottom pane gets at least 41. Below a height
                // of 81 the top is always 40.
                const int top = 40 + pick(std::max(1, total - 80));
                m_lastAction = u"splitter %1"_s.arg(top);
                splitter->setSizes({top, total - top});
            }
            break;
        }
        }
    }

    // --- Invariants ----------------------------------------------------------------

    void checkLists()
    {
        // A number may appear at most once across the not-done, right and wrong lists of one node:
        // a single seen set spans all three lists. This also catches a number repeated within one
        // list.
        m_form->topicTree().forEachNode([&](xc::TopicNode& node) {
            QSet<QByteArray> seen;
            for (const QList<QByteArray>* list : {&node.NotDoneList(), &node.RightList(), &node.WrongList()})
                for (const QByteArray& number : *list) {
                    // Inside the lambda a failing QVERIFY2 returns only from that node's call, so
                    // the walk goes on. The main loop stops the run through currentTestFailed.
                    QVERIFY2(!seen.contains(number),
                             qPrintable(where() + u": %1 twice in %2"_s.arg(QString::fromLatin1(number),
                                                                           xc::gbk::decode(node.Caption()))));
                    seen.insert(number);
                }
        });
    }

    void checkFavorites()
    {
        xc::TopicTree& topics = m_form->topicTree();
        xc::TopicTree& favorites = m_form->favoritesTree();
        // The favorites tree mirrors the topic tree node for node by absolute index, so the counts
        // and child counts must match.
        QCOMPARE(favorites.nodeCount(), topics.nodeCount());
        for (qsizetype i = 0; i < topics.nodeCount(); ++i) {
            const xc::TopicNode* t = topics.nodeAt(i);
            const xc::TopicNode* f = favorites.nodeAt(i);
            QCOMPARE(f->childCount(), t->childCount());
            const qsizetype count = f->FavoriteList().size();
            // A favorites caption is the topic caption, plus a space and the count when the node
            // has favorites. For example, X with 3 favorites reads X 3, and with none it reads X.
            const QByteArray caption = count ? t->Caption() + ' ' + QByteArray::number(count) : t->Caption();
            QVERIFY2(f->Caption() == caption, qPrintable(where() + u": caption "_s + xc::gbk::decode(f->Caption())));
            // A set of the same size as the list means no number is favorited twice.
            QCOMPARE(QSet<QByteArray>(f->FavoriteList().begin(), f->FavoriteList().end()).size(), count);
        }
    }

    void checkSheet()
    {
        SheetController& sheets = m_form->sheets();
        auto* jumps = child<QComboBox>(u"RzComboBox1"_s);
        const QList<TOptionGroup*> groups = m_form->findChildren<TOptionGroup*>();
        // Without a sheet, no TOptionGroup may remain anywhere in the form. This catches groups
        // left behind by a closed sheet.
        if (!sheets.optionGroup(0)) {
            // No sheet: no option group survives anywhere.
            QVERIFY2(groups.isEmpty(), qPrintable(where() + u": %1 groups without a sheet"_s.arg(groups.size())));
            return;
        }
        const bool reading = sheets.state().SheetKind == u"F";
        // Sheets of kind F live in RVE3, all others in RVE4.
        DocumentView* editor = child<DocumentView>(reading ? u"RVE3"_s : u"RVE4"_s);
        checkSheetLayout(sheets, editor->document(), jumps);
        // A failure inside checkSheetLayout returns only from that helper. This adds the seed and
        // the last action to the report.
        QVERIFY2(!QTest::currentTestFailed(), qPrintable(where()));
        QCOMPARE(groups.size(), sheets.state().LastQuestionIndex + 1);
        for (TOptionGroup* group : groups) {
            // Each group must be the one the controller holds for its own TmND, and it must be
            // embedded in the editor's document.
            QVERIFY2(sheets.optionGroup(group->TmND) == group, qPrintable(where()));
            QVERIFY2(editor->document().indexOfControl(group) >= 0, qPrintable(where()));
        }
    }

private slots:
    void randomActionsKeepEveryInvariant()
    {
        // Without the variable, the clock in milliseconds, cut to 32 bits, seeds the run, and it
        // is printed so the run can be repeated.
        m_seed = qEnvironmentVariableIsSet("XINGCE_MONKEY_SEED")
            ? quint32(qEnvironmentVariableIntValue("XINGCE_MONKEY_SEED"))
            : quint32(QDateTime::currentMSecsSinceEpoch());
        // A missing, zero, negative or unreadable value falls back to 1500.
        const int actions = qEnvironmentVariableIntValue("XINGCE_MONKEY_ACTIONS") > 0
            ? qEnvironmentVariableIntValue("XINGCE_MONKEY_ACTIONS")
            : 1500;
        qInfo("seed %u, %d actions (XINGCE_MONKEY_SEED=%u repeats this run)", m_seed, actions, m_seed);
        // Seeded once. The actions and the dialog answers draw from this generator in the order
        // they happen, so a replay follows the same path only while both repeat.
        m_random.seed(m_seed);

        FormFixture f;
        RandomDialogs dialogs(m_random);
        // RandomDialogs is handed to ScopedDialogs before the form starts and stays in place to
        // the end of the test.
        xc::ScopedDialogs scope(&dialogs);
        auto form = f.start();
        m_form = form.get();
        for (int i = 0; i < actions; ++i) {
            act();
            checkLists();
            checkFavorites();
            checkSheet();
            // Stops at the first broken invariant, so its message, with the seed, stays the first
            // failure and is not buried by later ones.
            if (QTest::currentTestFailed())
                return;
        }
        qInfo("%d boxes answered", dialogs.shown);

        // A confirmed exit writes what is in memory; the files read back the same.
        dialogs.allowExit = true;
        // allowExit makes the exit question come back Yes, so close() must accept, and the form's
        // data are written to its files.
        QVERIFY(form->close());
        for (const bool favorites : {false, true}) {
            xc::TopicTree read;
            // Reads each file into a fresh tree; the favorites file takes the key from the
            // settings.
            xc::ProtectedTreeFile::LoadFromProtectedFile(read, favorites ? form->favoritesTreeFile()
                                                                        : form->topicTreeFile(),
                                                         favorites ? xc::settings::favoritesKey() : QByteArray());
            xc::TopicTree& memory = favorites ? form->favoritesTree() : form->topicTree();
            QCOMPARE(read.nodeCount(), memory.nodeCount());
            for (qsizetype i = 0; i < memory.nodeCount(); ++i) {
                xc::TopicNode* r = read.nodeAt(i);
                // Rebuilds the read node's lists from its loaded texts before they are compared
                // with the lists in memory.
                r->fillListsFromTexts();
                const xc::TopicNode* m = memory.nodeAt(i);
                QCOMPARE(r->Caption(), m->Caption());
                QCOMPARE(r->Lines(), m->Lines());
                // Right and wrong lists are compared only for the topic tree; favorite nodes are
                // compared by caption and lines alone.
                if (!favorites) {
                    QCOMPARE(r->RightList(), m->RightList());
                    QCOMPARE(r->WrongList(), m->WrongList());
                }
            }
        }
        // Cleared before the form is destroyed at the end of the scope.
        m_form = nullptr;
    }
};

QTEST_MAIN(TestMonkey)
#include "tst_monkey.moc"
