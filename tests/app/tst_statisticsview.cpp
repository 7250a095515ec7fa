// "学习统计" from the frame's menu on the real window: an empty record, a
// filled one whose tables and charts say what a direct count of the record
// says, and a weak topic's button that opens its "做错" sheet in practice.
#include "ClockedForm.h"
#include "store/RecordSql.h"

#include "sheets/OptionGroup.h"
#include "sheets/PracticeTimer.h"
#include "sheets/SheetController.h"
#include "stats/StatisticsDialog.h"
#include "store/StudyRecord.h"

#include <QAbstractBarSeries>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

using namespace Qt::Literals::StringLiterals;

namespace {

// A fixed date makes the 30-day window and the day bars the same on every run. `Now` (20:00 on
// Today) is the clock given to each ClockedForm.
const QDate Today(2024, 3, 20);
const qint64 Now = QDateTime(Today, QTime(20, 0)).toMSecsSinceEpoch();

// 19:00 on the day `daysBefore` days before Today, plus `minute` minutes. For example, at(2, 3) is
// 2024-03-18 19:03.
qint64 at(int daysBefore, int minute)
{
    return QDateTime(Today.addDays(-daysBefore), QTime(19, 0).addSecs(minute * 60)).toMSecsSinceEpoch();
}

// The index of the group's TmDA letter in "ABCD": A gives 0 and D gives 3, while any other value
// gives -1.
int rightIndex(const TOptionGroup* group)
{
    return int(QByteArray("ABCD").indexOf(group->TmDA));
}

} // namespace

// `init()` starts every test with a new ClockedForm at `Now`, and `cleanup()` drops it, so each
// test begins with an empty history.db.
class TestStatisticsView : public QObject
{
    Q_OBJECT

    std::unique_ptr<ClockedForm> m_run;

    TForm1& form() { return *m_run->form; }
    SheetController& sheets() { return form().sheets(); }
    xc::TopicNode* topic(const QString& caption) { return FormFixture::node(form().topicTree(), caption); }
    QString history() { return m_run->fixture.path(u"history.db"_s); }

    // Opens the view as the user does: the frame's menu button, then "学习统计".
    StatisticsDialog* openView()
    {
        auto* menu = form().findChild<QMenu*>(u"AdvPopupMenu1"_s);
        const auto& button = form().Control(form().FindSystemButton(MenuButtonId));
        // The click lands 5 pixels inside the top-left corner of the frame's menu button, as a
        // mouse would.
        QTest::mouseClick(&form(), Qt::LeftButton, {}, QPoint(button.Left + 5, button.Top + 5));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
        // Returns nullptr if the menu never shows; `qWaitFor` gives up after its default timeout.
        if (!QTest::qWaitFor([&] { return menu->isVisible(); }))
            return nullptr;
        QAction* item = menu->findChild<QAction*>(u"N4"_s);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        // nullptr either when no dialog was created or when it never became exposed, so callers
        // only need to check for null.
        auto* dialog = form().findChild<StatisticsDialog*>();
        if (dialog && !QTest::qWaitForWindowExposed(dialog))
            return nullptr;
        return dialog;
    }

    // A week of study written straight into the record, on the tree's own
    // topics: browse sheets with second tries, practice sheets handed in
    // twice, a reading sheet, and answers from before the last 30 days.
    void writeWeek()
    {
        xc::StudyRecord record(history());
        QVERIFY(record.open(true));
        struct Plan
        {
            QString topic;
            QString part;
            QString kind;
            bool practice;
            int daysBefore;
            int right;
            int wrong;
        };
        // The fields are topic, part, kind, whether it is practice, days before Today, and right
        // and wrong counts. The row 45 days back falls outside the 30-day chart but still counts
        // in the tables.
        const Plan plans[] = {
            {u"数字推理"_s, u"数量关系"_s, u"objective"_s, false, 6, 4, 6},
            {u"数字推理"_s, u"数量关系"_s, u"objective"_s, true, 5, 7, 6},
            {u"行程与工程问题"_s, u"数量关系"_s, u"objective"_s, true, 4, 9, 3},
            {u"逻辑填空"_s, u"言语理解与表达"_s, u"objective"_s, false, 3, 15, 5},
            {u"逻辑填空"_s, u"言语理解与表达"_s, u"favorites"_s, false, 2, 3, 0},
            {u"篇章阅读：城市热岛"_s, u"言语理解与表达"_s, u"reading"_s, false, 1, 2, 8},
            {u"类比推理"_s, u"判断推理"_s, u"objective"_s, true, 0, 11, 9},
            {u"政治与法律常识"_s, u"常识判断"_s, u"objective"_s, false, 45, 6, 4},
        };
        // Never reset between plans, so every event is later than the one before it, within a day
        // and across the whole week.
        int minute = 0;
        for (const Plan& plan : plans) {
            xc::TopicNode* node = topic(plan.topic);
            QVERIFY2(node, qPrintable(plan.topic));
            xc::RecordedSheet sheet{0, at(plan.daysBefore, minute), form().topicTree().absoluteIndexOf(node),
                                    plan.topic, plan.part, plan.kind, plan.practice, u"0"_s,
                                    plan.right + plan.wrong};
            QList<xc::RecordedAnswer> answers;
            for (int n = 0; n < plan.right + plan.wrong; ++n)
                answers.append({n, QString::number(40000 + n), u"B"_s, n < plan.right, 20.0 + n});
            if (plan.practice) {
                // A first hand-in, graded again by the second: only the second counts.
                QList<xc::RecordedAnswer> first = answers;
                // The first hand-in marks everything wrong, the second carries the real grading,
                // and a Save without a time follows.
                for (xc::RecordedAnswer& a : first)
                    a.right = false;
                QVERIFY(record.write(sheet, {xc::RecordedEventType::HandIn, at(plan.daysBefore, ++minute), 600.0, first}));
                QVERIFY(record.write(sheet, {xc::RecordedEventType::HandIn, at(plan.daysBefore, ++minute), 700.0,
                                             answers}));
                QVERIFY(record.write(sheet, {xc::RecordedEventType::Save, at(plan.daysBefore, ++minute), std::nullopt,
                                             answers}));
            } else {
                for (const xc::RecordedAnswer& a : answers) {
                    QVERIFY(record.write(sheet, {xc::RecordedEventType::Choice, at(plan.daysBefore, ++minute),
                                                 std::nullopt, {a}}));
                    // Each wrong first try is followed by a right retry of the same answer.
                    if (!*a.right) { // a second try, recorded but not counted
                        xc::RecordedAnswer retry = a;
                        retry.right = true;
                        QVERIFY(record.write(sheet, {xc::RecordedEventType::Choice, at(plan.daysBefore, ++minute),
                                                     std::nullopt, {retry}}));
                    }
                }
            }
        }
    }

    static QVariant value(QTableView* table, int row, int column)
    {
        // `ValueRole` yields the number behind a cell, so comparisons are not thrown off by how
        // the cell is formatted as text.
        return table->model()->index(row, column).data(StatisticsDialog::ValueRole);
    }
    static QString text(QTableView* table, int row, int column)
    {
        return table->model()->index(row, column).data().toString();
    }

private slots:
    void init() { m_run = std::make_unique<ClockedForm>(Now); }
    void cleanup() { m_run.reset(); }

    void anEmptyRecordSaysHowToStart()
    {
        StatisticsDialog* dialog = openView();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), u"学习统计"_s);
        QVERIFY(dialog->isModal() || dialog->windowModality() != Qt::NonModal);
        auto* hint = dialog->findChild<QLabel*>(u"EmptyHint"_s);
        QVERIFY(hint && hint->isVisible());
        QVERIFY(hint->text().startsWith(u"还没有学习记录。"_s));
        QVERIFY(dialog->findChildren<QChartView*>().isEmpty()); // no empty axes
        QVERIFY(!dialog->topicTable());
        // Opening the view on an empty record must not create history.db.
        QVERIFY(!QFile::exists(history())); // looking makes no file
        QCOMPARE(m_run->fixture.dialogs.count(), 0);
        QTest::keyClick(dialog, Qt::Key_Escape);
        // QTRY keeps polling until the Escape-closed dialog is no longer a child of the form.
        QTRY_VERIFY(!form().findChild<StatisticsDialog*>());
    }

    void aDamagedRecordIsNamedAndLeftAsItIs()
    {
        {
            QFile f(history());
            QVERIFY(f.open(QIODevice::WriteOnly));
            // 500 copies of a 19-byte line, 9500 bytes in all. The hash taken next shows that the
            // view leaves the file unchanged.
            f.write(QByteArray("not a study record\n").repeated(500));
        }
        const QByteArray before = fileHash(history());
        StatisticsDialog* dialog = openView();
        QVERIFY(dialog);
        auto* hint = dialog->findChild<QLabel*>(u"EmptyHint"_s);
        QVERIFY(hint);
        QVERIFY2(hint->text().startsWith(u"学习记录现在无法读取。\n学习记录 history.db 已损坏"_s), qPrintable(hint->text()));
        QVERIFY(dialog->findChildren<QChartView*>().isEmpty());
        QCOMPARE(fileHash(history()), before);
    }

    void aFilledRecordShowsWhatADirectCountSays()
    {
        writeWeek();
        StatisticsDialog* dialog = openView();
        QVERIFY(dialog);
        QVERIFY(!dialog->findChild<QLabel*>(u"EmptyHint"_s));
        RecordSql sql(history());
        // Every expected number below is counted from the record file itself through this shared
        // FROM/WHERE, restricted to answers flagged counted, rather than from the plan table.
        const QByteArray counted = "FROM answers a JOIN events e ON e.id = a.event_id JOIN sheets s ON s.id = e.sheet_id"
                                   " WHERE a.counted = 1";

        QTableView* topics = dialog->topicTable();
        QVERIFY(topics);
        QCOMPARE(topics->model()->rowCount(), sql.count("SELECT count(DISTINCT s.topic) " + counted));
        for (int row = 0; row < topics->model()->rowCount(); ++row) {
            const QByteArray where = " AND s.topic = '" + text(topics, row, StatisticsDialog::TopicName).toUtf8() + "'";
            const QVariantList expected = sql.rows("SELECT count(*), total(a.correct), avg(a.seconds), s.part "
                                                   + counted + where)
                                              .first();
            QCOMPARE(value(topics, row, StatisticsDialog::TopicAnswered).toInt(), expected[0].toInt());
            // Accuracy is stored as a fraction: the correct total divided by the number answered.
            QCOMPARE(value(topics, row, StatisticsDialog::TopicAccuracy).toDouble(),
                     expected[1].toDouble() / expected[0].toDouble());
            QCOMPARE(value(topics, row, StatisticsDialog::TopicSeconds).toDouble(), expected[2].toDouble());
            QCOMPARE(text(topics, row, StatisticsDialog::TopicPart), expected[3].toString());
        }
        // The practice sheets count their last hand-in only, the browse sheets their first tries.
        QCOMPARE(text(topics, 0, StatisticsDialog::TopicName), u"政治与法律常识"_s); // in the tree's order
        const auto rowOf = [&](const QString& caption) {
            for (int row = 0; row < topics->model()->rowCount(); ++row)
                if (text(topics, row, StatisticsDialog::TopicName) == caption)
                    return row;
            return -1;
        };
        // The browse sheet's 10 and the practice sheet's 13 answers make 23; their 4 + 7 = 11
        // right gives 11/23 = 47.8%, shown as 48%.
        QCOMPARE(text(topics, rowOf(u"数字推理"_s), StatisticsDialog::TopicAnswered), u"23"_s);
        QCOMPARE(text(topics, rowOf(u"数字推理"_s), StatisticsDialog::TopicAccuracy), u"48%"_s);

        QTableView* parts = dialog->partTable();
        QCOMPARE(parts->model()->rowCount(), sql.count("SELECT count(DISTINCT s.part) " + counted));
        for (int row = 0; row < parts->model()->rowCount(); ++row) {
            const QByteArray where = " AND s.part = '" + text(parts, row, StatisticsDialog::PartName).toUtf8() + "'";
            QCOMPARE(value(parts, row, StatisticsDialog::PartAnswered).toInt(), sql.count("SELECT count(*) " + counted + where));
        }
        QCOMPARE(text(parts, 0, StatisticsDialog::PartName), u"常识判断"_s);

        // A click on a header sorts by numbers, not by their text.
        QTest::mouseClick(topics->horizontalHeader()->viewport(), Qt::LeftButton, {},
                          QPoint(topics->horizontalHeader()->sectionViewportPosition(StatisticsDialog::TopicAnswered) + 5,
                                 5));
        QList<int> answered;
        for (int row = 0; row < topics->model()->rowCount(); ++row)
            answered << value(topics, row, StatisticsDialog::TopicAnswered).toInt();
        QList<int> sorted = answered;
        std::sort(sorted.begin(), sorted.end());
        if (topics->horizontalHeader()->sortIndicatorOrder() == Qt::DescendingOrder)
            std::reverse(sorted.begin(), sorted.end());
        QCOMPARE(answered, sorted);
        QCOMPARE(topics->horizontalHeader()->sortIndicatorSection(), int(StatisticsDialog::TopicAnswered));

        // The charts: accuracy per part, and the last 30 days (the answers of 45 days ago are not among them).
        auto* partChart = dialog->findChild<QChartView*>(u"PartChart"_s);
        QVERIFY(partChart);
        // The first series of the part chart holds one accuracy bar per part row, as whole
        // percents.
        auto* partBars = qobject_cast<QAbstractBarSeries*>(partChart->chart()->series().first());
        QVERIFY(partBars);
        QBarSet* accuracy = partBars->barSets().first();
        QCOMPARE(accuracy->count(), parts->model()->rowCount());
        // The order is reversed: with four parts, row 0 is compared with bar index 3.
        for (int row = 0; row < parts->model()->rowCount(); ++row) // the first part on top, drawn last
            QCOMPARE(accuracy->at(accuracy->count() - 1 - row),
                     double(qRound(100 * value(parts, row, StatisticsDialog::PartAccuracy).toDouble())));
        auto* dayChart = dialog->findChild<QChartView*>(u"DayChart"_s);
        QVERIFY(dayChart);
        QBarSet* days = nullptr;
        // The day chart may hold other series as well; the bars are taken from the QBarSeries
        // found among them.
        for (QAbstractSeries* series : dayChart->chart()->series())
            if (auto* bars = qobject_cast<QBarSeries*>(series))
                days = bars->barSets().first();
        QVERIFY(days);
        QCOMPARE(days->count(), 30);
        double inDays = 0;
        for (int i = 0; i < days->count(); ++i)
            inDays += days->at(i);
        // Midnight of Today-29, which is 2024-02-20, so the 30 bars cover through Today. The row
        // from 45 days back is left out and the 6-days row is kept.
        const QByteArray from = QByteArray::number(QDateTime(Today.addDays(-29), QTime(0, 0)).toMSecsSinceEpoch());
        const QByteArray today = QByteArray::number(QDateTime(Today, QTime(0, 0)).toMSecsSinceEpoch());
        QCOMPARE(int(inDays), sql.count("SELECT count(*) " + counted + " AND e.at >= " + from));
        // Bar 29 is Today, and holds the answers recorded at or after its midnight.
        QCOMPARE(int(days->at(29)), sql.count("SELECT count(*) " + counted + " AND e.at >= " + today));

        // The weakest: enough answers, lowest accuracy first, no reading topic.
        QCOMPARE(dialog->findChild<QLabel*>(u"WeakestTopic0"_s)->text().section(u'　', 0, 0), u"数字推理"_s);
        QVERIFY(dialog->findChild<QPushButton*>(u"Weakest0"_s));
        for (QLabel* label : dialog->findChildren<QLabel*>())
            if (label->objectName().startsWith(u"WeakestTopic"_s))
                QVERIFY(!label->text().contains(u"篇章阅读"_s));
    }

    void aWeakTopicsButtonOpensItsWrongQuestionsInPractice()
    {
        // A practice save puts ten questions of 数字推理 into its wrong list,
        // and makes it the weakest topic of the record.
        FormFixture::clickModule(form(), 101);
        // Module 101 is the one later expected to stay selected while in practice mode.
        FormFixture::clickNode(form().findChild<TopicTreeView*>(u"fcTreeView1"_s), topic(u"数字推理"_s));
        for (int n = 0; n <= sheets().state().LastQuestionIndex; ++n) {
            TOptionGroup* group = sheets().optionGroup(n);
            // From n = 3 on, (right + 1) % 4 is always a different letter, so those answers are
            // wrong. For example, C (2) becomes D (3), and D (3) wraps to A (0).
            const int choice = n < 3 ? rightIndex(group) : (rightIndex(group) + 1) % 4;
            QTest::mouseClick(group->button(choice), Qt::LeftButton);
        }
        QTest::mouseClick(form().findChild<QPushButton*>(u"RzBmpButton4"_s), Qt::LeftButton);
        QTest::mouseClick(form().findChild<QPushButton*>(u"RzBut_save"_s), Qt::LeftButton);
        const QList<QByteArray> wrong = topic(u"数字推理"_s)->WrongList();
        // The wrong list is read off the topic node after the two button clicks, before the view
        // is opened.
        QCOMPARE(wrong.size(), 10);
        // Back to browsing, the status on "未做".
        FormFixture::clickModule(form(), 100);
        QVERIFY(form().findChild<QRadioButton*>(u"RzRadioButton1"_s)->isChecked());

        StatisticsDialog* dialog = openView();
        QVERIFY(dialog);
        auto* button = dialog->findChild<QPushButton*>(u"Weakest0"_s);
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        // The weakest-topic button also closes the view.
        QTRY_VERIFY(!form().findChild<StatisticsDialog*>());

        const ExerciseState& state = sheets().state();
        QCOMPARE(state.PracticeMode, u"1"_s);
        QCOMPARE(state.StatusFilter, u"2"_s);
        QVERIFY(form().findChild<QRadioButton*>(u"RzRadioButton2"_s)->isChecked());
        QCOMPARE(state.SheetTitle, u"数字推理(练习)"_s);
        const QList<QByteArray> order = sheets().sheetOrder();
        // Compared as sets: the sheet must hold exactly the wrong questions, in any order.
        QCOMPARE(QSet<QByteArray>(order.begin(), order.end()), QSet<QByteArray>(wrong.begin(), wrong.end()));
        QVERIFY(form().findChild<QWidget*>(u"RzPanel7"_s)->isVisibleTo(&form()));
        QVERIFY(form().practiceTimer().isTicking());
        // Of the module buttons, only 101 may end up selected.
        for (int i = 0; i < form().ControlCount(); ++i)
            if (form().Control(i).Kind == ModuleButtonKind)
                QCOMPARE(form().Control(i).Selected, form().Control(i).Id == 101);
    }
};

QTEST_MAIN(TestStatisticsView)
#include "tst_statisticsview.moc"
