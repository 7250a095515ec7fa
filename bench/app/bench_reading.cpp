// Reading sheets of 20, 200 and 800 questions from a generated bank: the time
// from the tree click to the laid-out and to the first painted sheet, their
// ratios, the memory the largest sheet holds, and on the largest sheet the
// time of one answer click, one explanation toggle on question 1 and one jump
// to the last question, each through layout and repaint. Times are the GUI
// thread's CPU time, which stays steady while other work shares the machine.
// Run headless:
//   QT_QPA_PLATFORM=offscreen build/bench/app/bench_reading [runs]
#include "BenchSupport.h"

#include "app/Form1.h"
#include "common/Gbk.h"
#include "sheets/DocumentView.h"
#include "sheets/OptionGroup.h"
#include "sheets/SheetController.h"
#include "sheets/TopicTreeView.h"
#include "store/ProtectedTreeFile.h"
#include "store/QuestionDatabase.h"
#include "store/StoredDocument.h"
#include "xingce/Settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QRadioButton>
#include <QUuid>

using namespace Qt::Literals::StringLiterals;

namespace {

QByteArray gbk(const QString& text)
{
    return xc::gbk::encode(text);
}

QByteArray stored(std::initializer_list<StoredItem> items)
{
    StoredDocument doc;
    doc.items = items;
    return writeStoredDocument(doc);
}

QByteArray number(int n)
{
    // Pads the number to four digits after the fixed prefix: 7 becomes "81010007" and 800 becomes
    // "81010800".
    return "8101" + QByteArray::number(n).rightJustified(4, '0');
}

// A data folder with one reading topic of `count` questions.
bool writeBank(const QString& folder, int count)
{
    QuestionDatabaseContent content;
    QByteArray passage;
    QList<StoredItem> paragraphs;
    // The shared passage is a heading and six paragraphs, each sentence repeated three times, so
    // every question's sheet carries the same long passage.
    paragraphs.append(StoredItem::textRun(gbk(u"生成的阅读材料"_s), TextStyle::Heading, false));
    for (int p = 0; p < 6; ++p)
        paragraphs.append(StoredItem::textRun(
            gbk(u"这是第%1段材料。城市的发展离不开交通、住房、教育和医疗等公共服务的均衡布局，"
                "也离不开对生态环境的持续保护。"_s.arg(p + 1).repeated(3)),
            TextStyle::Normal, true));
    StoredDocument passageDoc;
    passageDoc.items = paragraphs;
    // Keyed by the same key the topic stores as its passage key, which is how the topic finds its
    // passage.
    content.passages.append({"8101", writeStoredDocument(passageDoc)});
    for (int n = 1; n <= count; ++n) {
        // The question body is the stem and four option lines A to D.
        const QByteArray nr = stored({
            StoredItem::textRun(gbk(u"根据材料，下列关于第%1项的说法正确的是："_s.arg(n)), TextStyle::Normal, false),
            StoredItem::textRun(gbk(u"A. 城市发展只需要关注交通"_s), TextStyle::Normal, true),
            StoredItem::textRun(gbk(u"B. 公共服务需要均衡布局"_s), TextStyle::Normal, true),
            StoredItem::textRun(gbk(u"C. 生态环境与城市发展无关"_s), TextStyle::Normal, true),
            StoredItem::textRun(gbk(u"D. 以上说法都不对"_s), TextStyle::Normal, true),
        });
        const QByteArray fx = stored({
            StoredItem::rule(1, RuleStyle::Solid, 0),
            StoredItem::textRun(gbk(u"【解析】"_s), TextStyle::Heading, true),
            StoredItem::textRun(gbk(u"材料指出公共服务需要均衡布局，B 项正确。"_s), TextStyle::Normal, false),
        });
        // The second field is "B", the option the explanation calls correct.
        content.reading.append({number(n), "B", nr, fx});
    }
    QString error;
    // On failure the error text goes to standard error and the bench stops with exit code 1.
    if (!writeQuestionDatabase(folder + u"/gwygk.docx"_s, QByteArray(xc::settings::DatabasePasswordUtf8), content,
                               &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    // Writes two tree files with the same one-topic shape. Only the topic tree (tbh.txt) lists
    // every question as not done; the favorites file (scj.txt) leaves the list empty and is saved
    // with the favorites key.
    for (const bool favorites : {false, true}) {
        xc::TopicTree tree;
        xc::TopicNode& part = tree.appendTopLevelNode();
        part.setCaption(gbk(u"言语理解与表达"_s));
        xc::TopicNode& topic = part.appendChild();
        topic.setCaption(gbk(u"生成的阅读"_s));
        topic.setCheckKind(xc::TopicNode::RadioNode);
        topic.setTopicKind("Y");
        topic.setPassageKey("8101");
        if (!favorites)
            for (int n = 1; n <= count; ++n)
                topic.NotDoneList().append(number(n));
        xc::ProtectedTreeFile::SaveToProtectedFile(tree, folder + (favorites ? u"/scj.txt"_s : u"/tbh.txt"_s),
                                                   favorites ? xc::settings::favoritesKey() : QByteArray());
    }
    return true;
}

double residentMiB()
{
    QFile statm(u"/proc/self/statm"_s);
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    // The second field of statm is resident pages, counted here as 4096 bytes each: 2560 pages
    // give 10 MiB.
    return fields.size() > 1 ? fields[1].toDouble() * 4096 / (1024 * 1024) : 0;
}

struct Figures
{
    double layout = 0;
    double paint = 0;
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    BenchEnvironment environment;
    // The number of runs per bank size comes from the first argument, at least 1, and defaults to
    // 7.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;

    QList<std::pair<int, Figures>> results;
    for (const int count : {20, 200, 800}) {
        QTemporaryDir dir;
        if (!writeBank(dir.path(), count))
            return 1;
        // A fresh random instance key keeps the single-instance lock from clashing with a running
        // copy of the program or with the previous bank's form.
        TForm1 form(dir.path(), QUuid::createUuid().toString());
        form.show();
        QCoreApplication::processEvents();
        SheetController& sheets = form.sheets();
        auto* tree = form.findChild<TopicTreeView*>(u"fcTreeView1"_s);
        auto* rve3 = form.findChild<DocumentView*>(u"RVE3"_s);
        // The node at index 1 is the reading topic, the child of the part written at index 0;
        // selecting it makes the tree click open that topic's sheet.
        xc::TopicNode* topic = form.topicTree().nodeAt(1);
        tree->selectNode(topic);

        QList<double> layout, paint, close;
        double memory = 0;
        for (int i = 0; i < runs; ++i) {
            const double before = residentMiB();
            ThreadCpuTimer t;
            sheets.fcTreeView1Click();
            rve3->ensureLayout();
            layout.append(t.elapsedMs());
            // What the event loop does before the first frame: posted events, then the paint.
            QCoreApplication::processEvents();
            form.repaint();
            // The timer is not restarted after the layout figure, so the paint figure includes the
            // layout time.
            paint.append(t.elapsedMs());
            // Memory is measured on the first build only; later runs rebuild a sheet the process
            // has already grown for.
            if (i == 0)
                memory = residentMiB() - before;
            t.restart();
            sheets.RzBmpButton5Click();
            QCoreApplication::processEvents();
            close.append(t.elapsedMs());
        }
        sheets.fcTreeView1Click();
        QCoreApplication::processEvents();
        // A final opening checks the sheet's size: 800 questions must give LastQuestionIndex 799,
        // or the bench fails with exit code 1.
        if (sheets.state().LastQuestionIndex + 1 != count) {
            std::fprintf(stderr, "expected %d questions, the sheet has %d\n", count, sheets.state().LastQuestionIndex + 1);
            return 1;
        }
        results.append({count, {median(layout), median(paint)}});
        std::printf("%4d questions: click to layout %8.2f ms, to first paint %8.2f ms, closing %7.2f ms\n", count,
                    median(layout), median(paint), median(close));
        if (count != 800)
            continue;

        std::printf("     memory held by the 800-question sheet (first build): %.1f MiB resident\n", memory);
        // Runs an action 15 times, each through layout and repaint, and returns the median (index
        // 7 of the sorted times) and the worst time.
        auto timed = [&](auto action) {
            QList<double> times;
            for (int i = 0; i < 15; ++i) {
                ThreadCpuTimer t;
                action(i);
                rve3->ensureLayout();
                form.repaint();
                times.append(t.elapsedMs());
            }
            std::sort(times.begin(), times.end());
            return std::pair{median(times), times.last()};
        };
        // Clicks options A to D in turn on question 1's group, so every click changes the answer.
        const auto answer = timed([&](int i) { sheets.optionGroup(0)->button(i % 4)->click(); });
        auto* explain = form.findChild<QCheckBox*>(u"MAK0"_s);
        // Each click flips the checkbox, so the 15 runs alternate between showing and hiding the
        // explanation.
        const auto toggle = timed([&](int) { explain->click(); });
        auto* jumps = form.findChild<QComboBox*>(u"RzComboBox1"_s);
        // Even runs jump to the last question and odd runs to the first. activated is emitted by
        // hand because setCurrentIndex() alone does not emit it.
        const auto jump = timed([&](int i) {
            const int to = i % 2 ? 0 : count - 1;
            jumps->setCurrentIndex(to);
            emit jumps->activated(to);
        });
        std::printf("     on the 800-question sheet (median / worst of 15, incl. layout and repaint):\n");
        std::printf("       answer click %.2f / %.2f ms, explanation toggle on question 1 %.2f / %.2f ms, "
                    "jump %.2f / %.2f ms\n",
                    answer.first, answer.second, toggle.first, toggle.second, jump.first, jump.second);
    }
    // The ratios divide by the 20-question figures, so the first line always reads 1.0.
    const Figures& small = results.first().second;
    for (const auto& [count, f] : results)
        std::printf("ratio %d/20: layout %.1f, first paint %.1f\n", count, f.layout / small.layout,
                    f.paint / small.paint);
    return 0;
}
