/*
 * Builds the study-statistics dialog: a coloured band on top, then either a hint text (record
 * unreadable or empty) or a page of figures, then a Close button. The figures page has a summary
 * line, a horizontal bar chart of accuracy per part, a day chart that lays an accuracy line over
 * bars of answer counts, two sortable tables and a box of the weakest topics. Helpers in the
 * anonymous namespace turn figures into display text, using a dash where there is no figure. Each
 * table cell keeps its numeric value under ValueRole, so the sorting proxies compare numbers and
 * not text. The table members are set only on the figures path and stay null otherwise.
 */
#include "stats/StatisticsDialog.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

using namespace Qt::Literals::StringLiterals;

namespace {

// The colours of the program: the frame's band, and the answer marks.
const QColor BandColor(50, 150, 190);
// RightColor draws the accuracy line and its axis on the day chart; WrongColor marks the weakest
// topics' percentages.
const QColor RightColor(34, 150, 52);
const QColor WrongColor(210, 40, 36);

// 7200 / 135 ≈ 53.33 seconds; the summary shows it rounded as 53.
constexpr double ExamSecondsPerQuestion = 120.0 * 60.0 / 135.0;

// Sets the size in pixels rather than points, and bold only when asked; every widget and chart in
// the dialog takes its font from here.
QFont songTi(int pixels, bool bold = false)
{
    QFont font(u"宋体"_s);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// Rounds to a whole percent: an accuracy of 0.778 gives "78%". When nothing was answered it shows
// a dash instead of a figure.
QString percent(const xc::AnswerFigures& f)
{
    return f.answered > 0 ? u"%1%"_s.arg(qRound(100.0 * f.accuracy())) : u"—"_s;
}

// One decimal place, so 12.345 gives "12.3"; an empty optional gives a dash.
QString seconds(const xc::AnswerFigures& f)
{
    const auto average = f.averageSeconds();
    return average ? QString::number(*average, 'f', 1) : u"—"_s;
}

// The text is what the user sees, and ValueRole holds the sort key, which can differ from the text
// (an index for name cells). Number cells are right-aligned.
QStandardItem* cell(const QString& text, const QVariant& value, bool number)
{
    auto* item = new QStandardItem(text);
    item->setData(value, StatisticsDialog::ValueRole);
    item->setEditable(false);
    if (number)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// Missing accuracy or average is stored as -1.0, so in ascending order those rows come before
// every row with a figure of zero or more.
QList<QStandardItem*> figureCells(const xc::AnswerFigures& f)
{
    return {cell(QString::number(f.answered), f.answered, true),
            cell(percent(f), f.answered > 0 ? QVariant(f.accuracy()) : QVariant(-1.0), true),
            cell(seconds(f), f.averageSeconds() ? QVariant(*f.averageSeconds()) : QVariant(-1.0), true)};
}

// Animation is off, corners are square and margins are small; the caller adds series and axes.
QChart* plainChart(const QString& title)
{
    auto* chart = new QChart;
    // No animation: the view shows its figures at the first paint.
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setTitle(title);
    chart->setTitleFont(songTi(14, true));
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->setBackgroundRoundness(0);
    chart->legend()->setFont(songTi(12));
    return chart;
}

// A part, topic or day with no answers gets a short "no answers" sentence instead of zeros and
// dashes.
QString figuresTip(const QString& what, const xc::AnswerFigures& f)
{
    if (f.answered == 0)
        return u"%1：没有作答"_s.arg(what);
    return u"%1：作答 %2 题，正确率 %3，平均每题 %4 秒"_s.arg(what).arg(f.answered).arg(percent(f), seconds(f));
}

// The bar under the pointer says its figures.
void showTips(QBarSet* set, const QStringList& tips)
{
    // The lambda copies the tips list, so the list lives as long as the connection. Using the set
    // as context ends the connection when the set is deleted. An index outside the list, or
    // leaving the bar, hides the tip.
    QObject::connect(set, &QBarSet::hovered, set, [tips](bool on, int index) {
        if (on && index >= 0 && index < tips.size())
            QToolTip::showText(QCursor::pos(), tips[index]);
        else
            QToolTip::hideText();
    });
}

// Six ticks make five intervals: with max 100 the labels fall at 0, 20, …, 100.
QValueAxis* valueAxis(double max, const QString& format)
{
    auto* axis = new QValueAxis;
    axis->setRange(0, max);
    axis->setLabelFormat(format);
    axis->setLabelsFont(songTi(11));
    axis->setTickCount(6);
    return axis;
}

} // namespace

// The page depends on three cases: no statistics (a read failure, with `problem` appended), empty
// statistics (how to start), or figures.
StatisticsDialog::StatisticsDialog(const std::optional<xc::StudyStatistics>& statistics, const QString& problem,
                                   QWidget* parent)
    : QDialog(parent)
{
    setObjectName(u"StatisticsDialog"_s);
    setWindowTitle(u"学习统计"_s);
    setFont(songTi(14));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 10);
    layout->setSpacing(8);

    // The frame's band and caption colours, so the window reads as the program's.
    auto* band = new QLabel(u"学习统计"_s, this);
    band->setObjectName(u"Band"_s);
    band->setFont(songTi(20, true));
    band->setAutoFillBackground(true);
    QPalette pal = band->palette();
    pal.setColor(QPalette::Window, BandColor);
    pal.setColor(QPalette::WindowText, Qt::white);
    band->setPalette(pal);
    band->setContentsMargins(16, 10, 16, 10);
    layout->addWidget(band);

    // Stretch 1 gives the middle widget all spare height, so the band and the buttons keep their
    // natural size.
    if (!statistics)
        layout->addWidget(buildEmpty(u"学习记录现在无法读取。\n"_s + problem), 1);
    else if (statistics->isEmpty())
        layout->addWidget(buildEmpty(u"还没有学习记录。\n\n"
                                     "在「浏览」中点开一个专题作答，每道题的对错和用时都会记下来；"
                                     "在「练习」中作答后交卷，整张卷子的成绩也会记下来。\n\n"
                                     "做过题以后再打开这里，就能看到各部分、各专题的答题数、正确率和平均用时，"
                                     "最近 30 天的练习情况，以及最需要加强的专题。"_s),
                          1);
    else
        layout->addWidget(buildFigures(*statistics), 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(u"关闭"_s);
    buttons->setContentsMargins(10, 0, 10, 0);
    // The Close role emits rejected, so closing this way returns Rejected; only a weakest-topic
    // button accepts.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Uses the larger size only when charts and tables are shown.
    resize(statistics && !statistics->isEmpty() ? QSize(940, 700) : QSize(560, 320));
}

QWidget* StatisticsDialog::buildEmpty(const QString& text)
{
    auto* hint = new QLabel(text, this);
    hint->setObjectName(u"EmptyHint"_s);
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    hint->setContentsMargins(24, 12, 24, 12);
    hint->setFont(songTi(15));
    return hint;
}

// The summary sits above a row of charts (stretch 3) and a lower row with the tables and the
// weakest box (stretch 2). The two charts share their row 2:3, and the tables and the weakest box
// share theirs 3:2.
QWidget* StatisticsDialog::buildFigures(const xc::StudyStatistics& stats)
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(10, 0, 10, 0);

    // The average is rounded to whole seconds here, while the tables show one decimal place.
    const auto average = stats.total.averageSeconds();
    auto* summary = new QLabel(page);
    summary->setObjectName(u"Summary"_s);
    summary->setText(u"共作答 %1 题 · 正确率 %2 · 平均每题 %3 秒（考试节奏约每题 %4 秒）"_s.arg(stats.total.answered)
                         .arg(percent(stats.total))
                         .arg(average ? QString::number(qRound(*average)) : u"—"_s)
                         .arg(qRound(ExamSecondsPerQuestion)));
    layout->addWidget(summary);

    auto* charts = new QHBoxLayout;
    charts->addWidget(partChart(stats), 2);
    charts->addWidget(dayChart(stats), 3);
    layout->addLayout(charts, 3);

    // Parts and topics, sortable by any column; the numbers sort as numbers.
    auto* parts = new QStandardItemModel(0, 4, page);
    parts->setHorizontalHeaderLabels({u"部分"_s, u"答题数"_s, u"正确率"_s, u"平均用时（秒）"_s});
    for (qsizetype i = 0; i < stats.parts.size(); ++i) {
        const xc::PartFigures& p = stats.parts[i];
        parts->appendRow(QList<QStandardItem*>{cell(p.part, int(i), false)} + figureCells(p));
    }
    auto* topics = new QStandardItemModel(0, 5, page);
    topics->setHorizontalHeaderLabels({u"部分"_s, u"专题"_s, u"答题数"_s, u"正确率"_s, u"平均用时（秒）"_s});
    for (const xc::TopicFigures& t : stats.topics) {
        // Linear search for the topic's part. A part that is not in the list gives parts.size(),
        // which places such topics after all known parts.
        qsizetype partOrder = 0;
        while (partOrder < stats.parts.size() && stats.parts[partOrder].part != t.part)
            ++partOrder;
        // By part in the examination's order, then by the topic's place in the tree.
        const qint64 order = qint64(partOrder) * 1'000'000 + t.topicIndex;
        // The topic name sorts by topicIndex, that is by place in the tree, not alphabetically.
        topics->appendRow(QList<QStandardItem*>{cell(t.part, order, false), cell(t.topic, qint64(t.topicIndex), false)}
                          + figureCells(t));
    }
    m_partTable = table(parts, u"PartTable"_s);
    m_topicTable = table(topics, u"TopicTable"_s);
    auto* tabs = new QTabWidget(page);
    tabs->setObjectName(u"Tables"_s);
    // The topic tab is added first, so it is the one shown when the dialog opens.
    tabs->addTab(m_topicTable, u"各专题"_s);
    tabs->addTab(m_partTable, u"各部分"_s);

    auto* lower = new QHBoxLayout;
    lower->addWidget(tabs, 3);
    lower->addWidget(weakest(stats), 2);
    layout->addLayout(lower, 2);
    return page;
}

// The proxy is a child of the model, so it goes with the model's parent page. It sorts on
// ValueRole. The view starts sorted by column 0 ascending, which for both tables is the given
// order.
QTableView* StatisticsDialog::table(QAbstractItemModel* model, const QString& name)
{
    auto* proxy = new QSortFilterProxyModel(model);
    proxy->setSourceModel(model);
    proxy->setSortRole(ValueRole);
    auto* view = new QTableView(this);
    view->setObjectName(name);
    view->setModel(proxy);
    view->setSortingEnabled(true);
    view->sortByColumn(0, Qt::AscendingOrder);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    view->horizontalHeader()->setStretchLastSection(true);
    view->setAlternatingRowColors(true);
    return view;
}

// A horizontal bar series draws its first category at the bottom, so the parts are appended in
// reverse.
QChartView* StatisticsDialog::partChart(const xc::StudyStatistics& stats)
{
    // Lying bars: the parts' names read whole down the left.
    QChart* chart = plainChart(u"各部分正确率"_s);
    auto* set = new QBarSet(u"正确率"_s);
    set->setColor(BandColor);
    set->setLabelColor(Qt::white);
    QStringList categories;
    // The first part on top.
    for (qsizetype i = stats.parts.size() - 1; i >= 0; --i) {
        *set << qRound(100.0 * stats.parts[i].accuracy());
        categories << stats.parts[i].part;
    }
    QStringList tips;
    // Built in the same reverse order as the bars, so a hovered bar's index picks its own part's
    // tip.
    for (qsizetype i = stats.parts.size() - 1; i >= 0; --i)
        tips << figuresTip(stats.parts[i].part, stats.parts[i]);
    showTips(set, tips);
    auto* series = new QHorizontalBarSeries;
    series->append(set);
    series->setLabelsVisible(true);
    series->setLabelsFormat(u"@value%"_s);
    series->setLabelsPosition(QAbstractBarSeries::LabelsInsideEnd);
    chart->addSeries(series);
    auto* parts = new QBarCategoryAxis;
    parts->append(categories);
    parts->setLabelsFont(songTi(12));
    chart->addAxis(parts, Qt::AlignLeft);
    series->attachAxis(parts);
    // The scale is fixed at 0–100%, with a label every 20.
    QValueAxis* accuracy = valueAxis(100, u"%d%"_s);
    chart->addAxis(accuracy, Qt::AlignBottom);
    series->attachAxis(accuracy);
    chart->legend()->hide();

    auto* view = new QChartView(chart, this);
    view->setObjectName(u"PartChart"_s);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumHeight(240);
    return view;
}

// The title names the first and last entries of stats.days. Each day is a bar category at index i,
// and its accuracy point is placed at x = i, so both series line up.
QChartView* StatisticsDialog::dayChart(const xc::StudyStatistics& stats)
{
    const QDate first = stats.days.isEmpty() ? QDate() : stats.days.first().day;
    const QDate last = stats.days.isEmpty() ? QDate() : stats.days.last().day;
    QChart* chart = plainChart(u"最近 %1 天（%2 至 %3）"_s.arg(stats.days.size())
                                   .arg(first.toString(u"M月d日"_s), last.toString(u"M月d日"_s)));
    auto* counts = new QBarSet(u"答题数"_s);
    counts->setColor(BandColor);
    auto* accuracy = new QLineSeries;
    accuracy->setName(u"正确率"_s);
    accuracy->setColor(RightColor);
    accuracy->setPointsVisible(true);
    // Remembers the busiest day's count to size the left axis.
    int most = 0;
    for (qsizetype i = 0; i < stats.days.size(); ++i) {
        const xc::DayFigures& d = stats.days[i];
        *counts << d.answered;
        most = std::max(most, d.answered);
        // Days with no answers get no point, so the line joins the neighbouring days instead of
        // dropping to zero.
        if (d.answered > 0)
            accuracy->append(double(i), 100.0 * d.accuracy());
    }
    QStringList tips;
    for (const xc::DayFigures& d : stats.days)
        tips << figuresTip(d.day.toString(u"M月d日"_s), d);
    showTips(counts, tips);
    auto* bars = new QBarSeries;
    bars->append(counts);
    bars->setBarWidth(0.7);
    chart->addSeries(bars);
    chart->addSeries(accuracy);
    // Thirty day names would not fit under the bars: a date every week,
    // counted back from today.
    auto* x = new QCategoryAxis;
    // The range runs half a step beyond both ends, so category index i sits at the centre of bar
    // i.
    x->setRange(-0.5, double(stats.days.size()) - 0.5);
    x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    x->setLabelsFont(songTi(11));
    x->setGridLineVisible(false);
    QList<qsizetype> labelled;
    // With 30 days this labels indices 29, 22, 15, 8 and 1. Prepending keeps them ascending.
    for (qsizetype i = stats.days.size() - 1; i >= 0; i -= 7)
        labelled.prepend(i);
    for (qsizetype i : std::as_const(labelled)) // in rising order, as the axis takes them
        x->append(stats.days[i].day.toString(u"M/d"_s), double(i));
    chart->addAxis(x, Qt::AlignBottom);
    bars->attachAxis(x);
    accuracy->attachAxis(x);
    // A round top for the count axis, a little above the busiest day.
    const int step = most <= 10 ? 2 : most <= 50 ? 10 : most <= 100 ? 20 : 50;
    QValueAxis* left = valueAxis(std::max(step * 5, (most + step - 1) / step * step), u"%d"_s);
    chart->addAxis(left, Qt::AlignLeft);
    bars->attachAxis(left);
    QValueAxis* right = valueAxis(100, u"%d%"_s);
    right->setLinePenColor(RightColor);
    chart->addAxis(right, Qt::AlignRight);
    accuracy->attachAxis(right);
    chart->legend()->setAlignment(Qt::AlignBottom);

    auto* view = new QChartView(chart, this);
    view->setObjectName(u"DayChart"_s);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumHeight(240);
    return view;
}

// Column 0 stretches for the labels and column 1 holds the buttons. The note takes row 0, each
// weakest topic takes row i+1, and a stretch row after the last pushes the rows to the top.
QWidget* StatisticsDialog::weakest(const xc::StudyStatistics& stats)
{
    auto* box = new QGroupBox(u"最需加强的专题"_s, this);
    box->setObjectName(u"Weakest"_s);
    auto* grid = new QGridLayout(box);
    grid->setColumnStretch(0, 1);
    auto* note = new QLabel(u"答满 %1 题、正确率最低的专题（阅读类专题只有“未做”卷，不在其列）"_s.arg(
                                xc::StudyStatistics::WeakestMinimumAnswers),
                            box);
    note->setWordWrap(true);
    note->setFont(songTi(12));
    grid->addWidget(note, 0, 0, 1, 2);
    if (stats.weakest.isEmpty()) {
        auto* none = new QLabel(u"还没有答满 %1 题的专题。"_s.arg(xc::StudyStatistics::WeakestMinimumAnswers), box);
        none->setObjectName(u"NoWeakest"_s);
        grid->addWidget(none, 1, 0, 1, 2);
    }
    for (qsizetype i = 0; i < stats.weakest.size(); ++i) {
        const xc::TopicFigures& t = stats.weakest[i];
        // The topic name is HTML-escaped because the label is rich text; only the percentage is
        // coloured.
        auto* label = new QLabel(u"%1　<span style='color:%2'>%3</span>（%4 题）"_s.arg(t.topic.toHtmlEscaped(),
                                                                                     WrongColor.name(), percent(t))
                                     .arg(t.answered),
                                 box);
        label->setTextFormat(Qt::RichText);
        // Object names carry the row index, so each label and button can be found by position.
        label->setObjectName(u"WeakestTopic%1"_s.arg(i));
        auto* button = new QPushButton(u"练习做错的题"_s, box);
        button->setObjectName(u"Weakest%1"_s.arg(i));
        button->setToolTip(u"在「练习」中打开「%1」的“做错”卷"_s.arg(t.topic));
        // Copies the index and the name, so the slot does not depend on stats after construction.
        // accept() closes the dialog as Accepted before the signal is emitted.
        connect(button, &QPushButton::clicked, this, [this, index = t.topicIndex, topic = t.topic] {
            accept();
            emit practiseWrong(index, topic);
        });
        grid->addWidget(label, int(i) + 1, 0);
        grid->addWidget(button, int(i) + 1, 1);
    }
    grid->setRowStretch(int(stats.weakest.size()) + 1, 1);
    return box;
}
