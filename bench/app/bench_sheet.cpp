// Building the objective sheet of 20 questions from the shipped bank, beside
// a floor that creates and lays out the same 20 option groups with their
// controls and the same text without the sheet document; then showing and
// hiding explanations on the sheet. Run headless:
//   QT_QPA_PLATFORM=offscreen build/bench/app/bench_sheet [runs]
#include "BenchSupport.h"

#include "app/Form1.h"
#include "common/Gbk.h"
#include "sheets/DocumentView.h"
#include "sheets/OptionGroup.h"
#include "sheets/SheetController.h"
#include "sheets/TopicTreeView.h"
#include "skin/SkinMessages.h"
#include "store/QuestionDatabase.h"
#include "store/StoredDocument.h"
#include "xingce/Settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QUuid>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// Returns the first node in tree-walk order whose GBK-decoded caption equals `caption`, or nullptr
// when none does. The callback cannot stop forEachNode, so every node is still visited. The
// `!found` test keeps the earliest match rather than the last.
xc::TopicNode* findTopic(xc::TopicTree& tree, const QString& caption)
{
    xc::TopicNode* found = nullptr;
    tree.forEachNode([&](xc::TopicNode& n) {
        if (!found && xc::gbk::decode(n.Caption()) == caption)
            found = &n;
    });
    return found;
}

// The same per-question controls as the sheet, in a plain widget.
TOptionGroup* floorGroup(QWidget* parent, int n)
{
    auto* group = new TOptionGroup(parent);
    // The group has a fixed 528 x 34 size, and every child is placed with absolute geometry inside
    // it, so no layout runs within a group. This keeps the floor's per-group cost down to creating
    // the widgets.
    group->setFixedSize(528, 34);
    auto* mark = new QLabel(group);
    mark->setObjectName(u"Imag%1"_s.arg(n));
    mark->setGeometry(0, 0, 32, 34);
    mark->setPixmap(QPixmap(u":/marks/0.png"_s));
    // The two check boxes use one shared font and the two push buttons use the other, both at 11
    // pt.
    QFont songTi(u"宋体"_s);
    songTi.setPointSize(11);
    QFont times(u"Times New Roman"_s);
    times.setPointSize(11);
    // Each check box is placed 10 px down at its x position. Its width is its size hint, but never
    // less than 68, so a hint of 52 still gives 68. Its height is its size hint's height.
    for (const auto& [text, left] : {std::pair{u"标注"_s, 338}, std::pair{u"查看解析"_s, 430}}) {
        auto* box = new QCheckBox(text, group);
        box->setFont(songTi);
        box->setGeometry(left, 10, std::max(68, box->sizeHint().width()), box->sizeHint().height());
    }
    for (const auto& [text, left] : {std::pair{u"取消"_s, 208}, std::pair{u"收藏"_s, 258}}) {
        auto* button = new QPushButton(text, group);
        button->setFont(times);
        button->setGeometry(left, 4, 40, 26);
    }
    return group;
}

// Joins the decoded text of the Text items and skips every other kind. A newParagraph item starts
// a new line only once some text exists, so a paragraph break on the very first item adds no empty
// leading line. An empty document gives an empty string.
QString plainText(const StoredDocument& doc)
{
    QString text;
    for (const StoredItem& item : doc.items) {
        if (item.kind != StoredItem::Kind::Text)
            continue;
        if (item.newParagraph && !text.isEmpty())
            text += u'\n';
        text += xc::gbk::decode(item.text);
    }
    return text;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    BenchEnvironment environment;
    // atoi returns 0 for a missing number or a non-numeric argument, and std::max raises that to
    // 1. So "bench_sheet x" runs once, and no argument runs 20 times.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 20;

    // The data folder is a temporary copy, removed when `dir` goes out of scope at the end of
    // main.
    QTemporaryDir dir;
    if (!prepareDataFolder(dir)) {
        std::fprintf(stderr, "no built database: build the project first\n");
        return 1;
    }
    TForm1 form(dir.path(), QUuid::createUuid().toString());
    form.show();
    // Lets the show complete before child widgets are looked up by object name.
    QCoreApplication::processEvents();
    SheetController& sheets = form.sheets();
    auto* tree = form.findChild<TopicTreeView*>(u"fcTreeView1"_s);
    auto* rve4 = form.findChild<DocumentView*>(u"RVE4"_s);
    xc::TopicNode* topic = findTopic(form.topicTree(), u"逻辑填空"_s);
    // The tree selection must be in place before the builder runs, because the builder builds the
    // sheet from the selected topic.
    tree->selectNode(topic);

    // Our build: the builder as the tree click runs it, through layout, then the first paint.
    QList<double> build, buildPaint;
    // Each run first calls RzBmpButton5Click and drains events, both outside the timer. Only the
    // RzBmpButton1Click build, its layout and then its paint are measured.
    for (int i = 0; i < runs; ++i) {
        sheets.RzBmpButton5Click();
        QCoreApplication::processEvents();
        QElapsedTimer t;
        t.start();
        sheets.RzBmpButton1Click();
        rve4->ensureLayout();
        // buildPaint reads the same running timer, so it holds the build plus the paint, not the
        // paint alone. For example, 8.4 ms to layout and 11.0 ms at paint means the paint itself
        // took 2.6 ms.
        build.append(t.nsecsElapsed() / 1e6);
        rve4->viewport()->repaint();
        buildPaint.append(t.nsecsElapsed() / 1e6);
    }

    // The floor: the same texts (read beforehand) and groups in a plain layout.
    QuestionDatabase db;
    QuestionTable kgt(db);
    db.open(dir.path() + u"/gwygk.docx"_s, QByteArrayView(xc::settings::DatabasePasswordUtf8));
    kgt.open("kgt");
    QStringList texts;
    // The question texts are read from the database in sheet order before any floor run. This
    // keeps database reads and blob decoding out of the floor's timing. An unreadable NR blob
    // becomes an empty document and so an empty text, rather than ending the program.
    for (const QByteArray& number : sheets.sheetOrder()) {
        kgt.locate(number);
        StoredDocumentReader reader;
        texts.append(plainText(reader.read(kgt.blobField("NR")).value_or(StoredDocument{})));
    }
    QList<double> floor, floorPaint;
    for (int i = 0; i < runs; ++i) {
        // Each run gets a fresh scroll area of RVE4's size. It is shown and its events are drained
        // before the timer starts, so creating the window is not counted.
        QScrollArea area;
        area.resize(rve4->size());
        area.setWidgetResizable(true);
        area.show();
        QCoreApplication::processEvents();
        QElapsedTimer t;
        t.start();
        // The content widget passes to the scroll area at setWidget and is destroyed with `area`
        // at the end of each iteration.
        auto* content = new QWidget;
        auto* layout = new QVBoxLayout(content);
        QFont body(u"宋体"_s);
        body.setPointSize(14);
        for (int n = 0; n < texts.size(); ++n) {
            // Each label reads "n. text", numbered from 1, and is followed by that question's
            // control group. Twenty questions therefore give forty widgets in the column.
            auto* label = new QLabel(QString::number(n + 1) + u". "_s + texts[n], content);
            label->setWordWrap(true);
            label->setFont(body);
            layout->addWidget(label);
            layout->addWidget(floorGroup(content, n));
        }
        area.setWidget(content);
        // activate and adjustSize force the geometry to be computed now. This matches ensureLayout
        // on the sheet side, so both build times include layout.
        layout->activate();
        content->adjustSize();
        floor.append(t.nsecsElapsed() / 1e6);
        area.viewport()->repaint();
        floorPaint.append(t.nsecsElapsed() / 1e6);
    }

    // Explanations on the open sheet: each click shows, the next hides.
    QList<double> toggles;
    // The five questions are each clicked once per round, three rounds in all, giving 15 timed
    // samples. Clicks alternate show and hide per box, so after round three each of the five boxes
    // has been clicked an odd number of times.
    for (int round = 0; round < 3; ++round) {
        for (int n : {0, 7, 13, 19, 4}) {
            auto* box = form.findChild<QCheckBox*>(u"MAK%1"_s.arg(n));
            QElapsedTimer t;
            t.start();
            box->click();
            rve4->ensureLayout();
            rve4->viewport()->repaint();
            toggles.append(t.nsecsElapsed() / 1e6);
        }
    }

    // A picture of the sheet with the first explanation open, for looking at.
    if (const QString shot = qEnvironmentVariable("XINGCE_SCREENSHOT"); !shot.isEmpty()) {
        // MAK0 is clicked only when question 0 reports no explanation items, so the screenshot is
        // not taken after a click that would hide it again.
        if (sheets.state().ExplanationItemCounts.value(0) == 0)
            form.findChild<QCheckBox*>(u"MAK0"_s)->click();
        // Scrolls back to the top, because the toggles may have moved the view.
        rve4->setVScrollPos(0);
        form.grab().save(shot);
        // And a handed-in practice sheet: first right, second wrong, third unanswered.
        QCoreApplication::postEvent(&form, new SkinMessage(ModuleCommandMessage, 101, 1));
        QCoreApplication::sendPostedEvents();
        tree->selectNode(topic);
        sheets.fcTreeView1Click();
        TOptionGroup* first = sheets.optionGroup(0);
        // The index of TmDA in "ABCD" picks the button, so a key of 'C' clicks button 2, the keyed
        // answer.
        first->button(int(QByteArray("ABCD").indexOf(first->TmDA)))->click();
        TOptionGroup* second = sheets.optionGroup(1);
        // The next button round-robin picks a different letter: 'B' gives button 2, and 'D' wraps
        // to button 0. The third question is never clicked.
        second->button((int(QByteArray("ABCD").indexOf(second->TmDA)) + 1) % 4)->click();
        sheets.RzBmpButton4Click();
        QCoreApplication::processEvents();
        QString practiceShot = shot;
        // replace changes every ".png" in the path, so "shot.png" becomes "shot-practice.png".
        practiceShot.replace(u".png"_s, u"-practice.png"_s);
        form.grab().save(practiceShot);
    }

    std::printf("questions on the sheet: %lld, runs: %d\n", static_cast<long long>(sheets.sheetOrder().size()), runs);
    std::printf("build to layout:     ours %.2f ms, floor %.2f ms, ratio %.2f\n", median(build), median(floor),
                median(build) / median(floor));
    std::printf("build to first paint: ours %.2f ms, floor %.2f ms, ratio %.2f\n", median(buildPaint),
                median(floorPaint), median(buildPaint) / median(floorPaint));
    // Sorting puts the largest time last, so toggles.last() is the maximum printed below.
    std::sort(toggles.begin(), toggles.end());
    std::printf("explanation show/hide incl. layout and repaint: median %.2f ms, max %.2f ms (%lld clicks)\n",
                median(toggles), toggles.last(), static_cast<long long>(toggles.size()));
    return 0;
}
