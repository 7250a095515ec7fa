// The study record, the tree's counts and the practice clock on the real
// window: what a browse sheet, a practice hand-in and a save leave in
// history.db, and a history file that cannot be used, which is reported once
// and left as it is while the program goes on.
#include "ClockedForm.h"
#include "store/RecordSql.h"

#include "sheets/OptionGroup.h"
#include "sheets/PracticeTimer.h"
#include "sheets/SheetController.h"
#include "stats/StudyRecorder.h"
#include "store/StudyRecord.h"

#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString Topic = u"数字推理"_s; // 13 questions in the shipped bank
const QString Part = u"数量关系"_s;
// Every clock starts here, so the event times below are Start plus the seconds the tests advance.
const qint64 Start = QDateTime(QDate(2024, 3, 20), QTime(9, 0)).toMSecsSinceEpoch();

// Gives the position of TmDA in "ABCD", so "B" gives 1.
int rightIndex(const TOptionGroup* group)
{
    return int(QByteArray("ABCD").indexOf(group->TmDA));
}

// Turns an option index back into the letter stored in answers.choice: 0 gives "A" and 2 gives
// "C".
QString letter(int index)
{
    return QString(QChar(u'A' + index));
}

} // namespace

// Each slot gets a new ClockedForm started at Start. m_run owns the form, its fixture folder with
// history.db and the clock that tests advance by hand.
class TestRecord : public QObject
{
    Q_OBJECT

    std::unique_ptr<ClockedForm> m_run;

    TForm1& form() { return *m_run->form; }
    SheetController& sheets() { return form().sheets(); }
    xc::ScriptedDialogs& dialogs() { return m_run->fixture.dialogs; }
    TopicTreeView* tree() { return form().findChild<TopicTreeView*>(u"fcTreeView1"_s); }
    xc::TopicNode* topic(const QString& caption = Topic) { return FormFixture::node(form().topicTree(), caption); }
    // The topic's absolute index in the topic tree, compared with sheets.topic_index.
    qsizetype topicIndex() { return form().topicTree().absoluteIndexOf(topic()); }
    QString history() { return m_run->fixture.path(u"history.db"_s); }
    QLabel* clockLabel() { return form().findChild<QLabel*>(u"PracticeTimer"_s); }

    // Finds any QAbstractButton by object name, so radio buttons, push buttons and check boxes all
    // work; a missing name is reported in the failure text.
    void click(const QString& name)
    {
        auto* button = form().findChild<QAbstractButton*>(name);
        QVERIFY2(button, qPrintable(name));
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void choose(int n, int option) { QTest::mouseClick(sheets().optionGroup(n)->button(option), Qt::LeftButton); }
    int right(int n) { return rightIndex(sheets().optionGroup(n)); }
    // The next option, wrapping past D: a right index of 3 gives 0, so this never equals right(n).
    int wrong(int n) { return (right(n) + 1) % 4; }
    // The question's TmBH as text, compared with the answers.number column.
    QString number(int n) { return QString::fromLatin1(sheets().optionGroup(n)->TmBH); }

    // Returns not-done, wrong and right counts in that order, the order used by the expected lists
    // such as {13, 0, 0}.
    QList<QVariant> counts(const xc::TopicNode* node)
    {
        const QModelIndex index = tree()->topicModel()->indexOf(node);
        return {index.data(TopicTreeModel::NotDoneCountRole), index.data(TopicTreeModel::WrongCountRole),
                index.data(TopicTreeModel::RightCountRole)};
    }

    // Collects the shown dialog texts that begin with "学习记录"; the history-failure test expects
    // exactly one.
    QStringList failureBoxes()
    {
        QStringList boxes;
        for (const QString& text : dialogs().texts())
            if (text.startsWith(u"学习记录"_s))
                boxes << text;
        return boxes;
    }

private slots:
    void init() { m_run = std::make_unique<ClockedForm>(Start); }
    // Owner write is restored on the fixture folder before m_run is reset, because the
    // read-only-folder case removes it.
    void cleanup()
    {
        if (m_run)
            QFile::setPermissions(m_run->fixture.dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_run.reset();
    }

    void aFolderWithoutHistoryStartsAsBeforeAndMakesNoFileUntilUsed()
    {
        QVERIFY(!QFile::exists(history()));
        // Looking at a topic's tooltip reads the record; it does not make one.
        QVERIFY(tree()->topicModel()->indexOf(topic()).data(Qt::ToolTipRole).toString().endsWith(u"尚未练习"_s));
        FormFixture::clickNode(tree(), topic());
        // The file appears only at the first judged choice, not when the sheet is opened.
        QVERIFY(!QFile::exists(history())); // an opened sheet alone is no event
        choose(0, right(0));
        QVERIFY(QFile::exists(history()));
        QCOMPARE(dialogs().count(), 0);
    }

    void theTreeCountsFollowASaveAtOnce()
    {
        TopicTreeModel* model = tree()->topicModel();
        xc::TopicNode* node = topic();
        xc::TopicNode* part = FormFixture::node(form().topicTree(), Part);
        // The captions are taken before any save, so after the restart they can be compared byte
        // for byte.
        const QList<QByteArray> captions = [&] {
            QList<QByteArray> all;
            form().topicTree().forEachNode([&](xc::TopicNode& n) { all << n.Caption(); });
            return all;
        }();
        QCOMPARE(counts(node), (QList<QVariant>{13, 0, 0}));
        const QList<QVariant> partBefore = counts(part);

        FormFixture::clickModule(form(), 101);
        FormFixture::clickNode(tree(), node);
        // 8 right, 4 wrong and question 12 left open. After the save the counts become 13 - 12 = 1
        // not done, 4 wrong and 8 right, and the part moves by the same amounts.
        for (int n = 0; n < 8; ++n)
            choose(n, right(n));
        for (int n = 8; n < 12; ++n)
            choose(n, wrong(n));
        click(u"RzBmpButton4"_s);
        QCOMPARE(counts(node), (QList<QVariant>{13, 0, 0})); // a hand-in moves nothing

        // While "本次练习信息已保存！" is up, the tree behind it already shows the move.
        QList<QVariant> shownUnderTheBox;
        // The callback reads the counts while the box is up, proving the model changed before the
        // message was shown.
        dialogs().onShow([&](const xc::MessageBoxRequest&) { shownUnderTheBox = counts(node); });
        click(u"RzBut_save"_s);
        QCOMPARE(dialogs().last().text, u"本次练习信息已保存！"_s);
        QCOMPARE(shownUnderTheBox, (QList<QVariant>{1, 4, 8}));
        QCOMPARE(counts(node), (QList<QVariant>{1, 4, 8}));
        QCOMPARE(counts(part), (QList<QVariant>{partBefore[0].toInt() - 12, partBefore[1].toInt() + 4,
                                                partBefore[2].toInt() + 8}));
        // The delegate draws what the model says, right of the whole caption.
        auto* delegate = static_cast<TopicTreeDelegate*>(tree()->itemDelegate());
        // The style option is built the way the view builds it for this row, so rowLayout measures
        // what the view paints.
        QStyleOptionViewItem option;
        option.initFrom(tree()->viewport());
        option.rect = tree()->visualRect(model->indexOf(node));
        option.font = tree()->font();
        option.fontMetrics = QFontMetrics(tree()->font());
        option.widget = tree();
        const TopicTreeDelegate::RowLayout row = delegate->rowLayout(option, model->indexOf(node));
        QCOMPARE(row.countTexts, (QStringList{u"1"_s, u"4"_s, u"8"_s}));
        QCOMPARE(row.captionText, Topic);
        QVERIFY(row.counts.left() > row.caption.right() && row.counts.right() <= option.rect.right());
        const QString tip = model->indexOf(node).data(Qt::ToolTipRole).toString();
        // Rate worked out: 8 right of 12 answered is 0.667, shown as 67%.
        QVERIFY2(tip.contains(u"未做 1 · 做错 4 · 做对 8\n正确率 67%\n上次练习 2024-03-20 09:00"_s), qPrintable(tip));

        // The tree file keeps its captions byte for byte: the counts never reach it.
        dialogs().onShow({});
        dialogs().answerNext(xc::MessageResult::Yes);
        QVERIFY(form().close());
        m_run->restart();
        QList<QByteArray> after;
        form().topicTree().forEachNode([&](xc::TopicNode& n) { after << n.Caption(); });
        // The captions are byte-for-byte the same after the restart, and the counts are still {1,
        // 4, 8}.
        QCOMPARE(after, captions);
        QCOMPARE(counts(topic()), (QList<QVariant>{1, 4, 8}));
    }

    void aBrowseSheetRecordsEveryJudgedChoice()
    {
        FormFixture::clickNode(tree(), topic());
        // Choices fall at 12, 17 and 20 s. Each row's seconds is the time since the previous
        // event: 12, 5 and 3.
        m_run->clock.advanceSeconds(12);
        choose(0, right(0));
        m_run->clock.advanceSeconds(5);
        choose(1, wrong(1));
        m_run->clock.advanceSeconds(3);
        // The second try on question 1 is stored, but with counted 0.
        choose(1, right(1)); // a second try after the cross

        RecordSql sql(history());
        // A browse sheet gives one sheets row: practice 0, status filter "0" and all 13 questions.
        QCOMPARE(sql.rows("SELECT topic_index, topic, part, kind, practice, status_filter, questions FROM sheets"),
                 (QList<QVariantList>{{qint64(topicIndex()), Topic, Part, u"objective"_s, qint64(0), u"0"_s,
                                       qint64(13)}}));
        QCOMPARE(sql.rows("SELECT e.type, e.at, a.position, a.number, a.choice, a.correct, a.seconds, a.counted"
                          " FROM answers a JOIN events e ON e.id = a.event_id ORDER BY e.id"),
                 (QList<QVariantList>{
                     {u"choice"_s, Start + 12000, qint64(0), number(0), letter(right(0)), qint64(1), 12.0, qint64(1)},
                     {u"choice"_s, Start + 17000, qint64(1), number(1), letter(wrong(1)), qint64(0), 5.0, qint64(1)},
                     {u"choice"_s, Start + 20000, qint64(1), number(1), letter(right(1)), qint64(1), 3.0, qint64(0)},
                 }));
        // The tooltip knows when the topic was last practised.
        QVERIFY(tree()->topicModel()->indexOf(topic()).data(Qt::ToolTipRole).toString().endsWith(
            u"上次练习 2024-03-20 09:00"_s));
        // The lists of the tree are not the record's business: browsing moved nothing.
        QCOMPARE(counts(topic()), (QList<QVariant>{13, 0, 0}));
    }

    void everySheetKindRecordsItsChoicesUnderItsTopic_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("topic");
        QTest::addColumn<QString>("part");
        QTest::newRow("objective") << u"objective"_s << u"类比推理"_s << u"判断推理"_s;
        QTest::newRow("reading") << u"reading"_s << u"篇章阅读：城市热岛"_s << u"言语理解与表达"_s;
        QTest::newRow("favorites") << u"favorites"_s << u"类比推理"_s << u"判断推理"_s;
    }

    void everySheetKindRecordsItsChoicesUnderItsTopic()
    {
        QFETCH(QString, kind);
        QFETCH(QString, topic);
        QFETCH(QString, part);
        xc::TopicNode* node = this->topic(topic);
        const qsizetype index = form().topicTree().absoluteIndexOf(node);
        FormFixture::clickNode(tree(), node);
        // For favorites, tsc10 and tsc11 are clicked first. The favorites node at the same
        // absolute index is then opened from module 104, and the row still names the original
        // topic and its index.
        if (kind == u"favorites") {
            // Two favorites; the favorites node's caption becomes "类比推理 2".
            click(u"tsc10"_s);
            click(u"tsc11"_s);
            FormFixture::clickModule(form(), 104);
            FormFixture::clickNode(form().findChild<TopicTreeView*>(u"scj"_s), form().favoritesTree().nodeAt(index));
        }
        m_run->clock.advanceSeconds(9);
        choose(0, wrong(0));

        RecordSql sql(history());
        QCOMPARE(sql.rows("SELECT topic_index, topic, part, kind, practice, status_filter FROM sheets"),
                 (QList<QVariantList>{{qint64(index), topic, part, kind, qint64(0), u"0"_s}}));
        QCOMPARE(sql.rows("SELECT a.number, a.choice, a.correct, a.seconds, a.counted FROM answers a"),
                 (QList<QVariantList>{{number(0), letter(wrong(0)), qint64(0), 9.0, qint64(1)}}));
    }

    void aPracticeHandInAndItsSaveAreRecorded()
    {
        FormFixture::clickModule(form(), 101);
        FormFixture::clickNode(tree(), topic());
        // q0 at 10 s, q1 at 30 s, q0 changed at 35 s, hand-in at 42 s. That gives q0 10 + 5 = 15
        // s, q1 20 s, a hand-in total of 42 s and the save at 72 s with no seconds.
        m_run->clock.advanceSeconds(10);
        choose(0, right(0));
        m_run->clock.advanceSeconds(20);
        choose(1, wrong(1));
        m_run->clock.advanceSeconds(5);
        choose(0, wrong(0)); // changed before the hand-in: the time spent on it adds up
        m_run->clock.advanceSeconds(7);
        // No file exists yet: practice choices are written only at the hand-in.
        QVERIFY(!QFile::exists(history())); // practice choices wait for the hand-in
        click(u"RzBmpButton4"_s);
        m_run->clock.advanceSeconds(30);
        click(u"RzBut_save"_s);

        RecordSql sql(history());
        QCOMPARE(sql.rows("SELECT kind, practice, status_filter, questions FROM sheets"),
                 (QList<QVariantList>{{u"objective"_s, qint64(1), u"0"_s, qint64(13)}}));
        QCOMPARE(sql.rows("SELECT type, at, seconds FROM events ORDER BY id"),
                 (QList<QVariantList>{{u"handin"_s, Start + 42000, 42.0}, {u"save"_s, Start + 72000, QVariant()}}));
        const QList<QVariantList> handIn =
            sql.rows("SELECT a.position, a.number, a.choice, a.correct, a.seconds, a.counted FROM answers a"
                     " JOIN events e ON e.id = a.event_id WHERE e.type = 'handin' ORDER BY a.position");
        // The hand-in writes one row per question. Unanswered ones have null choice, correct and
        // seconds, and counted 0.
        QCOMPARE(handIn.size(), 13);
        QCOMPARE(handIn[0], (QVariantList{qint64(0), number(0), letter(wrong(0)), qint64(0), 15.0, qint64(1)}));
        QCOMPARE(handIn[1], (QVariantList{qint64(1), number(1), letter(wrong(1)), qint64(0), 20.0, qint64(1)}));
        for (int n = 2; n < 13; ++n)
            QCOMPARE(handIn[n], (QVariantList{qint64(n), number(n), QVariant(), QVariant(), QVariant(), qint64(0)}));
        // The save event repeats only the two answered questions, each with counted 0.
        QCOMPARE(sql.rows("SELECT a.number, a.choice, a.correct, a.counted FROM answers a"
                          " JOIN events e ON e.id = a.event_id WHERE e.type = 'save' ORDER BY a.rowid"),
                 (QList<QVariantList>{{number(0), letter(wrong(0)), qint64(0), qint64(0)},
                                      {number(1), letter(wrong(1)), qint64(0), qint64(0)}}));
    }

    void thePracticeClockRunsWhileThePracticeSheetIsOpen()
    {
        QLabel* label = clockLabel();
        // The clock label exists from the start but stays hidden until a practice sheet opens.
        QVERIFY(label && !label->isVisibleTo(&form()));
        FormFixture::clickNode(tree(), topic()); // browse: no clock
        QVERIFY(!label->isVisibleTo(&form()));
        QVERIFY(!form().practiceTimer().isTicking());

        FormFixture::clickModule(form(), 101);
        FormFixture::clickNode(tree(), topic());
        QVERIFY(label->isVisibleTo(&form()));
        QVERIFY(form().practiceTimer().isTicking());
        QCOMPARE(label->text(), u"用时 00:00"_s);
        m_run->clock.advanceSeconds(83);
        // The running ticker shows the new time at its next tick.
        QVERIFY(QMetaObject::invokeMethod(&form().practiceTimer().ticker(), "timeout"));
        QCOMPARE(label->text(), u"用时 01:23"_s);

        // 177 more seconds bring the total to 260 s, shown as 04:20, which is 20 s for each of the
        // 13 questions.
        m_run->clock.advanceSeconds(13 * 20 - 83); // 20 s a question
        click(u"RzBmpButton4"_s);
        QVERIFY(!form().practiceTimer().isTicking());
        QCOMPARE(label->text(), u"用时 04:20 · 每题20秒 · 考试53秒"_s);
        m_run->clock.advanceSeconds(100);
        // After the hand-in the timer has stopped, so a further tick leaves the text unchanged.
        QVERIFY(QMetaObject::invokeMethod(&form().practiceTimer().ticker(), "timeout"));
        QCOMPARE(label->text(), u"用时 04:20 · 每题20秒 · 考试53秒"_s);
        QVERIFY(label->isVisibleTo(&form()));

        click(u"RzBmpButton5"_s); // closing the sheet hides the clock
        QVERIFY(!label->isVisibleTo(&form()));
    }

    void anUnusableHistoryIsReportedOnceAndLeftAsItIs_data()
    {
        QTest::addColumn<QString>("trouble");
        QTest::newRow("damaged") << u"damaged"_s;
        QTest::newRow("read-only file") << u"read-only"_s;
        QTest::newRow("read-only folder") << u"read-only folder"_s;
        QTest::newRow("held by another program") << u"locked"_s;
    }

    void anUnusableHistoryIsReportedOnceAndLeftAsItIs()
    {
        QFETCH(QString, trouble);
        std::unique_ptr<RecordSql> holder;
        if (trouble == u"damaged") {
            QFile f(history());
            QVERIFY(f.open(QIODevice::WriteOnly));
            // 300 copies of a text line give a file that cannot be opened as a database.
            f.write(QByteArray("SQLite format 3 or so, but not really\n").repeated(300));
        } else if (trouble == u"read-only" || trouble == u"locked") {
            // A genuine record with one sheet and one choice is written first, so the file is
            // valid before it is made read-only or locked.
            xc::StudyRecord record(history());
            QVERIFY(record.open(true));
            xc::RecordedSheet s{0, Start, 1, u"政治与法律常识"_s, u"常识判断"_s, u"objective"_s, false, u"0"_s, 20};
            QVERIFY(record.write(s, {xc::RecordedEventType::Choice, Start, std::nullopt,
                                     {xc::RecordedAnswer{0, u"10101"_s, u"A"_s, true, 9.0}}}));
            record.close();
            if (trouble == u"read-only") {
                QVERIFY(QFile::setPermissions(history(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
            } else {
                holder = std::make_unique<RecordSql>(history());
                // BEGIN IMMEDIATE takes SQLite's write lock on this second connection and keeps it
                // until holder is reset.
                QVERIFY(holder->exec("BEGIN IMMEDIATE"));
            }
        } else {
            // Dropping write on the folder means no new file, database or journal, can be created
            // there.
            QVERIFY(QFile::setPermissions(m_run->fixture.dir.path(), QFile::ReadOwner | QFile::ExeOwner));
        }
        // The hash and the file list are taken now, to show at the end that the history was
        // neither changed nor joined by new files.
        const QByteArray before = fileHash(history());
        const QStringList filesBefore = QDir(m_run->fixture.dir.path()).entryList(QDir::Files);

        // Browse: two judged choices; the first one meets the trouble.
        FormFixture::clickNode(tree(), topic());
        choose(0, right(0));
        // The first choice meets the trouble: one warning box is shown and the recorder pauses.
        // The marks on the sheet still work.
        QCOMPARE(failureBoxes().size(), 1);
        QCOMPARE(dialogs().last().caption, u"系统提示"_s);
        QCOMPARE(dialogs().last().icon, xc::MessageIcon::Warning);
        QVERIFY(form().recorder().isPaused());
        choose(1, wrong(1));
        QCOMPARE(SheetController::markOf(sheets().answerMark(0)), 1);
        QCOMPARE(SheetController::markOf(sheets().answerMark(1)), 2);

        // Practice: hand-in and save work as ever, with no second report.
        FormFixture::clickModule(form(), 101);
        FormFixture::clickNode(tree(), topic());
        choose(0, right(0));
        choose(1, wrong(1));
        click(u"RzBmpButton4"_s);
        click(u"RzBut_save"_s);
        QCOMPARE(dialogs().last().text, u"本次练习信息已保存！"_s);
        // The tree lists move without the history: 13 - 2 = 11 not done, 1 wrong and 1 right.
        QCOMPARE(counts(topic()), (QList<QVariant>{11, 1, 1}));
        QCOMPARE(failureBoxes().size(), 1);

        QCOMPARE(fileHash(history()), before);
        QCOMPARE(QDir(m_run->fixture.dir.path()).entryList(QDir::Files), filesBefore);

        // The exit saves the progress as ever.
        holder.reset();
        QFile::setPermissions(m_run->fixture.dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QByteArray treeBefore = FormFixture::read(form().topicTreeFile());
        dialogs().answerNext(xc::MessageResult::Yes);
        QVERIFY(form().close());
        // The tree file changes on exit, while history.db keeps its hash and no second report
        // appears.
        QVERIFY(FormFixture::read(form().topicTreeFile()) != treeBefore);
        QCOMPARE(failureBoxes().size(), 1);
        QCOMPARE(fileHash(history()), before);
    }
};

QTEST_MAIN(TestRecord)
#include "tst_record.moc"
