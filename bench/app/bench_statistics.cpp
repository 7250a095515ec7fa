// The study record at its heaviest: a record of 100,000 counted answers over
// two years, then
//  - opening "学习统计" from the menu to its first painted frame (goal 150 ms),
//    the first time in a run (the record opened and checked then) and again;
//  - recording one hand-in of 20 questions through the window's recorder (goal 5 ms);
//  - repainting a 200-topic tree with its counts (goal one 16 ms frame).
// Run headless:
//   QT_QPA_PLATFORM=offscreen build/bench/app/bench_statistics [runs]
// With --fill-week FOLDER it writes FOLDER/history.db with a scripted week of
// practice on the shipped topics instead (FOLDER must hold gwygk.docx): the
// figures for a screenshot of the view.
#include "BenchSupport.h"

#include "app/Form1.h"
#include "common/Gbk.h"
#include "sheets/SheetController.h"
#include "sheets/TopicTreeView.h"
#include "stats/StatisticsDialog.h"
#include "stats/StudyRecorder.h"
#include "store/StudyRecord.h"
#include "store/TopicTree.h"

#include <QAction>
#include <QApplication>
#include <QChartView>
#include <QDateTime>
#include <QElapsedTimer>
#include <QMenu>
#include <QRandomGenerator>
#include <QUuid>

using namespace Qt::Literals::StringLiterals;

namespace {

// One selectable topic, flattened for the filler.
struct Topic
{
    // The node's absolute index in the topic tree, which is passed on to the record as the sheet's
    // topic.
    qsizetype index;
    QString caption;
    // The decoded caption of the topic's top-level ancestor, found by climbing parent().
    QString part;
    // True when the node's TopicKind is "Y". Such topics get shorter sheets and are never
    // practice.
    bool reading;
};

// Keeps only the nodes that TopicTreeModel::isTopic accepts, in forEachNode order. For each one it
// climbs to the root node to find the part caption.
QList<Topic> topicsOf(const xc::TopicTree& tree)
{
    QList<Topic> topics;
    tree.forEachNode([&](xc::TopicNode& node) {
        if (!TopicTreeModel::isTopic(node))
            return;
        const xc::TopicNode* part = &node;
        while (part->parent())
            part = part->parent();
        topics.append({tree.absoluteIndexOf(&node), xc::gbk::decode(node.Caption()), xc::gbk::decode(part->Caption()),
                       node.TopicKind() == "Y"});
    });
    return topics;
}

// Writes sheets of study, one transaction per event as the program does.
class Filler
{
public:
    // A fixed seed makes every run write the same sequence of sheets and answers.
    Filler(xc::StudyRecord& record, QList<Topic> topics, quint32 seed)
        : m_record(record)
        , m_topics(std::move(topics))
        , m_random(seed)
    {
    }

    // Answers counted so far. A practice sheet adds all its questions at once, and a choice sheet
    // adds one per written answer.
    int counted() const { return m_counted; }

    // A sheet on a random topic at `when`; `accuracy` the chance of a right answer.
    bool sheet(qint64 when, double accuracy, bool practice)
    {
        // Picks a topic uniformly. A `topics` list that is empty is not guarded against.
        const Topic& t = m_topics[m_random.bounded(int(m_topics.size()))];
        practice = practice && !t.reading;
        // bounded(n) returns 0 to n-1. A reading sheet therefore has 5 to 10 questions, a practice
        // sheet always 20, and any other sheet 8 to 20.
        const int questions = t.reading ? 5 + m_random.bounded(6) : (practice ? 20 : 8 + m_random.bounded(13));
        xc::RecordedSheet s{0, when, t.index, t.caption, t.part, t.reading ? u"reading"_s : u"objective"_s,
                            practice, u"0"_s, questions};
        QList<xc::RecordedAnswer> answers;
        for (int n = 0; n < questions; ++n)
            answers.append({n, QString::number(30000 + m_random.bounded(900)), u"C"_s,
                            m_random.generateDouble() < accuracy, 15.0 + m_random.bounded(90)});
        qint64 at = when;
        if (practice) {
            // A hand-in is stamped one minute per question after `when`, so 20 questions come
            // 1,200,000 ms later. It scores 50 per question, so 1000 for 20. A Save follows 5 s
            // later. Both events carry the full answer list, but the questions are counted once.
            at += 60'000LL * questions;
            if (!m_record.write(s, {xc::RecordedEventType::HandIn, at, double(questions) * 50.0, answers})
                || !m_record.write(s, {xc::RecordedEventType::Save, at + 5000, std::nullopt, answers}))
                return false;
            m_counted += questions;
            return true;
        }
        // A non-practice sheet writes one Choice event per answer, each advanced by that answer's
        // seconds: 15 s moves `at` on by 15000 ms. A failed write returns false, and the answers
        // written before it stay counted.
        for (const xc::RecordedAnswer& a : answers) {
            at += qint64(*a.seconds * 1000);
            if (!m_record.write(s, {xc::RecordedEventType::Choice, at, std::nullopt, {a}}))
                return false;
            ++m_counted;
        }
        return true;
    }

private:
    xc::StudyRecord& m_record;
    QList<Topic> m_topics;
    QRandomGenerator m_random;
    int m_counted = 0;
};

// Local 19:00 on `day` plus `minutes`, in milliseconds since the epoch. For example, 50 gives
// 19:50.
qint64 evening(QDate day, int minutes)
{
    return QDateTime(day, QTime(19, 0)).addSecs(qint64(minutes) * 60).toMSecsSinceEpoch();
}

// 100,000 counted answers, spread over the last two years.
bool fillTwoYears(const QString& file, const QList<Topic>& topics)
{
    xc::StudyRecord record(file);
    if (!record.open(true))
        return false;
    Filler filler(record, topics, 20240320);
    const QDate today = QDate::currentDate();
    constexpr int Target = 100'000;
    constexpr int Days = 730;
    // Walks the days from 729 days ago up to today, and stops early once the 100,000 target is
    // met.
    for (int d = Days - 1; d >= 0 && filler.counted() < Target; --d) {
        // About 137 answers a day: a few sheets every evening.
        const int goal = int(qint64(Target) * (Days - d) / Days);
        // Sheets are added at 25-minute steps until the day's goal is reached, so a day can
        // overshoot by at most one sheet. Every other sheet, where minute % 50 == 0, is asked to
        // be practice. Accuracy rises linearly from just over 0.55 to 0.75 today.
        for (int minute = 0; filler.counted() < goal; minute += 25)
            if (!filler.sheet(evening(today.addDays(-d), minute), 0.55 + 0.2 * (Days - d) / Days, minute % 50 == 0))
                return false;
    }
    std::printf("record: %d counted answers over %d days, %lld bytes\n", filler.counted(), Days,
                QFileInfo(file).size());
    return true;
}

// A week of practice ending today, as a candidate might do it.
bool fillWeek(const QString& file, const QList<Topic>& topics)
{
    xc::StudyRecord record(file);
    if (!record.open(true))
        return false;
    Filler filler(record, topics, 7);
    const QDate today = QDate::currentDate();
    // Seven days, oldest first, with 3 + d % 3 sheets per day: 3 sheets six days ago, 5 at d = 5,
    // 4 at d = 4, and 3 today. Sheets are 30 minutes apart, and the even-numbered ones are
    // practice.
    for (int d = 6; d >= 0; --d)
        for (int s = 0; s < 3 + d % 3; ++s)
            if (!filler.sheet(evening(today.addDays(-d), s * 30), 0.5 + 0.05 * (6 - d), s % 2 == 0))
                return false;
    std::printf("record: %d counted answers over 7 days\n", filler.counted());
    return true;
}

// Until both charts of the view have painted once.
class FirstPaint : public QObject
{
public:
    // Counts distinct objects that received a Paint event, so one object painting twice counts
    // once.
    bool painted() const { return m_seen.size() >= 2; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only objects whose parent is a QChartView are recorded.
        if (event->type() == QEvent::Paint && watched->parent()
            && qobject_cast<QChartView*>(watched->parent()))
            m_seen.insert(watched);
        // Returning false lets every event through, so the probe only watches.
        return false;
    }

private:
    QSet<QObject*> m_seen;
};

struct Timing
{
    double wallMs;
    double cpuMs; // of the GUI thread: steady while other work keeps the machine busy
};

// Triggers the "N4" action with an application-wide filter in place. It processes events until two
// chart children have painted or 10 s pass, so one sample is capped near 10,000 ms.
Timing openView(TForm1& form)
{
    auto* item = form.findChild<QAction*>(u"N4"_s);
    FirstPaint probe;
    qApp->installEventFilter(&probe);
    QElapsedTimer timer;
    // Both clocks start together, so wall time and GUI-thread CPU time cover the same span.
    ThreadCpuTimer cpu;
    timer.start();
    item->trigger();
    while (!probe.painted() && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const Timing ms{timer.nsecsElapsed() / 1e6, cpu.elapsedMs()};
    // The filter is removed before the dialog closes, so painting after the sample is not watched.
    qApp->removeEventFilter(&probe);
    if (auto* dialog = form.findChild<StatisticsDialog*>()) {
        dialog->close();
        // Delivers any deferred deletions queued by the close before the next call opens the view
        // again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return ms;
}

// 10 parts of 20 topics each, with lists of every size.
void fillTree(xc::TopicTree& tree)
{
    // Ten parts of 20 topics each. Topic t of part p gets 3t + p numbers, dealt round-robin into
    // NotDone, Wrong and Right. Part 0, topic 0 gets none, and part 9, topic 19 gets 66, or 22 in
    // each list.
    for (int p = 0; p < 10; ++p) {
        xc::TopicNode& part = tree.appendTopLevelNode();
        part.setCaption(xc::gbk::encode(u"第%1部分"_s.arg(p + 1)));
        for (int t = 0; t < 20; ++t) {
            xc::TopicNode& topic = part.appendChild();
            topic.setCaption(xc::gbk::encode(u"专题%1-%2：经济利润与比例问题"_s.arg(p + 1).arg(t + 1)));
            topic.setCheckKind(xc::TopicNode::RadioNode);
            topic.setTopicKind("T");
            for (int i = 0; i < 3 * t + p; ++i)
                (i % 3 == 0 ? topic.NotDoneList() : i % 3 == 1 ? topic.WrongList() : topic.RightList())
                    .append(QByteArray::number(30000 + i));
        }
    }
}

void benchTree(int runs)
{
    xc::TopicTree tree;
    fillTree(tree);
    TopicTreeModel model(tree);
    // The same model is shown in a view of the form's height and in one tall enough for every row,
    // to see how the cost depends on the rows drawn.
    for (const auto& [name, height] : {std::pair{"the form's tree (218 x 557)", 557}, std::pair{"every row shown", 4700}}) {
        TopicTreeView view;
        QFont font(u"宋体"_s);
        font.setPixelSize(15);
        view.setFont(font);
        view.setTopicModel(&model);
        view.resize(218, height);
        view.expandAll();
        view.show();
        QCoreApplication::processEvents();
        QList<double> paint, fit;
        for (int i = 0; i < runs; ++i) {
            ThreadCpuTimer cpu;
            view.viewport()->repaint();
            // Repaints are timed in GUI-thread CPU time, not wall time.
            paint.append(cpu.elapsedMs());
            // What a save costs the view: the groups above change, the column is fitted.
            cpu.restart();
            // i % 10 cycles k from 0 to 9, so 1 + 21k visits indexes 1, 22, 43 and so on up to
            // 190. Each step moves by 21 because each part holds itself and its 20 topics.
            model.nodeChanged(tree.nodeAt(1 + 21 * (i % 10)));
            view.fitColumn();
            view.viewport()->repaint();
            fit.append(cpu.elapsedMs());
        }
        std::printf("tree of 200 topics, %-28s repaint %6.2f ms, after a save %6.2f ms (median CPU)\n", name,
                    median(paint), median(fit));
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    BenchEnvironment environment;

    // The fill-week mode needs a folder and a path after the flag. It builds the form only to read
    // its topic tree, never shows it, and exits with 0 when the week was written and 1 when it was
    // not.
    if (argc > 2 && QString::fromLocal8Bit(argv[1]) == u"--fill-week") {
        const QString folder = QString::fromLocal8Bit(argv[2]);
        auto form = std::make_unique<TForm1>(folder, QUuid::createUuid().toString());
        return fillWeek(folder + u"/history.db"_s, topicsOf(form->topicTree())) ? 0 : 1;
    }
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 15;

    QTemporaryDir dir;
    if (!prepareDataFolder(dir)) {
        std::fprintf(stderr, "no built database: build the project first\n");
        return 1;
    }
    const QString key = QUuid::createUuid().toString();
    QList<Topic> topics;
    {
        // The form exists only inside this block, long enough to copy its topics out before the
        // record is filled.
        TForm1 form(dir.path(), key);
        topics = topicsOf(form.topicTree());
    }
    QElapsedTimer fill;
    fill.start();
    if (!fillTwoYears(dir.filePath(u"history.db"_s), topics)) {
        std::fprintf(stderr, "cannot write the record\n");
        return 1;
    }
    std::printf("filled in %.1f s\n", fill.elapsed() / 1000.0);

    {
        // Where the time of the view goes, once.
        xc::StudyRecord record(dir.filePath(u"history.db"_s));
        QElapsedTimer t;
        t.start();
        // The open, the statistics read, the last-practice read, the view construction and the
        // grab are each timed on their own by restarting one timer.
        record.open(false);
        const double openMs = t.nsecsElapsed() / 1e6;
        t.restart();
        const auto stats = record.statistics(QDate::currentDate());
        const double statsMs = t.nsecsElapsed() / 1e6;
        t.restart();
        record.lastPractised();
        const double lastMs = t.nsecsElapsed() / 1e6;
        t.restart();
        StatisticsDialog view(stats, QString());
        const double buildMs = t.nsecsElapsed() / 1e6;
        t.restart();
        view.grab();
        std::printf("parts: record opened and checked %.1f ms, figures read %.1f ms, view built %.1f ms, drawn %.1f ms;"
                    " last practice of each topic (the tree's tooltips, once) %.1f ms\n",
                    openMs, statsMs, buildMs, t.nsecsElapsed() / 1e6, lastMs);
    }
    {
        QList<double> first, again, firstCpu, againCpu;
        // Each of up to five fresh forms gives one first-in-a-run sample and three repeat samples,
        // so there are up to 5 and 15 values.
        for (int i = 0; i < std::min(runs, 5); ++i) {
            TForm1 form(dir.path(), key);
            form.show();
            QCoreApplication::processEvents();
            const Timing t = openView(form);
            first.append(t.wallMs);
            firstCpu.append(t.cpuMs);
            for (int j = 0; j < 3; ++j) {
                const Timing u = openView(form);
                again.append(u.wallMs);
                againCpu.append(u.cpuMs);
            }
        }
        std::printf("statistics view to its first paint: first in a run %7.2f ms (CPU %.2f), again %7.2f ms (CPU %.2f)"
                    " (median wall; goal 150 ms)\n",
                    median(first), median(firstCpu), median(again), median(againCpu));
    }

    {
        TForm1 form(dir.path(), key);
        StudyRecorder& recorder = form.recorder();
        QList<SheetController::GradedQuestion> graded;
        // The fourth value is false for n divisible by 3 (0, 3, up to 18), which makes seven of
        // the twenty. The numbers run from 30201 to 30220.
        for (int n = 0; n < 20; ++n)
            graded.append({n, QByteArray::number(30201 + n), n % 4, n % 3 != 0});
        recorder.sheetOpened(SheetController::SheetType::Objective, topics.first().index, true, u"0"_s, 20);
        // This warm-up hand-in is not timed, so opening the record stays out of every sample.
        recorder.handedIn(graded); // opens the record
        QList<double> wall;
        // runs * 10 samples are taken. Before each one the sheet is reopened untimed, on the next
        // topic round-robin.
        for (int i = 0; i < runs * 10; ++i) {
            recorder.sheetOpened(SheetController::SheetType::Objective, topics[i % topics.size()].index, true, u"0"_s,
                                 20);
            QElapsedTimer timer;
            timer.start();
            recorder.handedIn(graded);
            wall.append(timer.nsecsElapsed() / 1e6);
        }
        // The paused flag is printed so that a sample taken while recording was paused can be
        // recognised.
        std::printf("recording a hand-in of 20 questions: %6.3f ms (median wall of %lld, max %.3f; goal 5 ms)%s\n",
                    median(wall), qlonglong(wall.size()), *std::max_element(wall.begin(), wall.end()),
                    recorder.isPaused() ? "  RECORDING PAUSED" : "");
    }

    benchTree(runs);
    return 0;
}
