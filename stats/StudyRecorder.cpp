/*
 * Turns what the sheets report into events in the study record and answers read queries from it.
 * sheetOpened keeps the open sheet's details, including topic and part names from the tree.
 * choiceMade adds up the time spent per question, choiceJudged writes a Choice event at once,
 * handedIn writes a HandIn event and keeps its answers by number, and saved writes a Save event
 * that reuses those answers. Writing opens the record on first use; the first failure shows a
 * message, and every later write in the run is skipped. Reads open the record read-only, and the
 * last-practised times are cached and kept up to date by successful writes.
 */
#include "stats/StudyRecorder.h"

#include "common/Clock.h"
#include "common/Dialogs.h"
#include "common/Gbk.h"
#include "store/TopicTree.h"

#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;
using xc::RecordedAnswer;
using xc::RecordedEvent;
using xc::RecordedEventType;
using xc::StudyRecord;

namespace {

// 0 gives "A" and 3 gives "D"; any other value, such as a negative one for no choice, gives an
// empty string.
QString letter(int choice)
{
    return choice >= 0 && choice < 4 ? QString(QChar(u'A' + choice)) : QString();
}

// The return after the switch covers a value outside the enumerators.
QString kindName(SheetController::SheetType type)
{
    switch (type) {
    case SheetController::SheetType::Objective:
        return u"objective"_s;
    case SheetController::SheetType::Reading:
        return u"reading"_s;
    case SheetController::SheetType::Favorites:
        return u"favorites"_s;
    }
    return u"objective"_s;
}

} // namespace

StudyRecorder::StudyRecorder(const QString& file, const xc::TopicTree& topicTree, QObject* parent)
    : QObject(parent)
    , m_record(file)
    , m_topicTree(topicTree)
{
}

StudyRecorder::~StudyRecorder() = default;

// None, Missing and Failed share the generic "cannot write" wording. The text has two lines: the
// cause, and that recording stops for this run.
QString StudyRecorder::failureMessage(StudyRecord::Error error, const QString& file)
{
    const QString name = QFileInfo(file).fileName();
    QString what;
    switch (error) {
    case StudyRecord::Error::FolderReadOnly:
        what = u"无法建立：数据文件夹是只读的"_s;
        break;
    case StudyRecord::Error::ReadOnly:
        what = u"是只读的，不能写入"_s;
        break;
    case StudyRecord::Error::Locked:
        what = u"正被其他程序占用"_s;
        break;
    case StudyRecord::Error::Damaged:
        what = u"已损坏，或不是本程序的学习记录；文件保持原样"_s;
        break;
    case StudyRecord::Error::NewerVersion:
        what = u"由更新版本的程序写成；文件保持原样"_s;
        break;
    case StudyRecord::Error::None:
    case StudyRecord::Error::Missing:
    case StudyRecord::Error::Failed:
        what = u"无法写入"_s;
        break;
    }
    return u"学习记录 %1 %2。\n本次运行不再记录做题情况；做题、交卷和保存进度照常进行。"_s.arg(name, what);
}

// A missing file is not a problem, because it reads as an empty record. Otherwise only the first
// line of the failure message is returned.
QString StudyRecorder::problem() const
{
    if (m_record.error() == StudyRecord::Error::None || m_record.error() == StudyRecord::Error::Missing)
        return {};
    return failureMessage(m_record.error(), m_record.path()).section(u'\n', 0, 0);
}

// --- Reading -----------------------------------------------------------------

void StudyRecorder::loadActivity()
{
    // The flag is set before the read, so a failed read is not retried; lastPractised then gives 0
    // for every topic.
    if (m_activityLoaded)
        return;
    m_activityLoaded = true;
    if (!m_record.isOpen() && !m_readTried) {
        m_readTried = true;
        m_record.open(false);
    }
    if (!m_record.isOpen())
        return;
    // When several entries share a topic key, the latest time wins.
    for (const xc::TopicActivity& a : m_record.lastPractised()) {
        qint64& last = m_activity[{a.topicIndex, a.topic}];
        last = std::max(last, a.lastMs);
    }
}

qint64 StudyRecorder::lastPractised(qsizetype topicIndex, const QByteArray& caption)
{
    loadActivity();
    // The caption is decoded from GBK, because the cache keys hold decoded text.
    return m_activity.value({topicIndex, xc::gbk::decode(caption)}, 0);
}

std::optional<xc::StudyStatistics> StudyRecorder::statistics(QDate today)
{
    // Opens read-only when needed. A Missing file yields empty statistics, which the dialog shows
    // as its hint; any other error yields nothing, and problem() gives the reason.
    if (!m_record.isOpen() && !m_record.open(false)) {
        // No file yet: nothing recorded, which the view shows as such.
        if (m_record.error() == StudyRecord::Error::Missing)
            return xc::StudyStatistics{};
        return std::nullopt;
    }
    return m_record.statistics(today);
}

// --- Recording ---------------------------------------------------------------

bool StudyRecorder::openForWriting()
{
    // A record that is open without error but not writable is not reopened; it counts as
    // read-only, which pause() then reports.
    if (m_record.isWritable())
        return true;
    if (!m_record.isOpen() || m_record.error() != StudyRecord::Error::None)
        m_record.open(true);
    return m_record.isWritable();
}

void StudyRecorder::pause()
{
    // Set before the message. write() returns early once paused, so the message appears once per
    // run.
    m_paused = true;
    StudyRecord::Error error = m_record.error();
    // Open, but only for reading: a read-only file.
    if (error == StudyRecord::Error::None)
        error = StudyRecord::Error::ReadOnly;
    xc::showMessage(failureMessage(error, m_record.path()), u"系统提示"_s, xc::MessageIcon::Warning);
}

void StudyRecorder::write(const RecordedEvent& event)
{
    // Events that arrive with no open sheet are dropped.
    if (m_paused || !m_sheet)
        return;
    if (!openForWriting() || !m_record.write(m_sheet->sheet, event)) {
        pause();
        return;
    }
    // Updates the cache only once it is loaded; before that, loadActivity reads the record itself.
    if (m_activityLoaded) {
        qint64& last = m_activity[{m_sheet->sheet.topicIndex, m_sheet->sheet.topic}];
        last = std::max(last, event.atMs);
    }
}

// Needs an open sheet. It uses the steady clock, not wall time, and moves the mark to now, so the
// next stretch starts here.
double StudyRecorder::secondsSinceLastAnswer()
{
    const qint64 now = xc::clock().steadyMs();
    const double seconds = double(now - m_sheet->lastAnswerSteadyMs) / 1000.0;
    m_sheet->lastAnswerSteadyMs = now;
    return seconds;
}

void StudyRecorder::sheetOpened(SheetController::SheetType type, qsizetype topicIndex, bool practice,
                                const QString& statusFilter, int questions)
{
    OpenSheet open;
    // Wall time goes into the record; steady-clock marks are kept only for durations.
    open.sheet.openedAtMs = xc::clock().nowMs();
    open.sheet.topicIndex = topicIndex;
    open.sheet.kind = kindName(type);
    open.sheet.practice = practice;
    open.sheet.statusFilter = statusFilter;
    open.sheet.questions = questions;
    // The topic and the part of the examination above it (a favorites sheet
    // belongs to the topic at the same place).
    if (const xc::TopicNode* node = m_topicTree.nodeAt(topicIndex)) {
        open.sheet.topic = xc::gbk::decode(node->Caption());
        const xc::TopicNode* part = node;
        // Climbs to the top ancestor, whose caption is the part.
        while (part->parent())
            part = part->parent();
        open.sheet.part = xc::gbk::decode(part->Caption());
    }
    open.builtSteadyMs = xc::clock().steadyMs();
    open.lastAnswerSteadyMs = open.builtSteadyMs;
    m_sheet = std::move(open);
}

void StudyRecorder::sheetClosed()
{
    m_sheet.reset();
}

void StudyRecorder::choiceMade(int position, const QByteArray&, int)
{
    if (!m_sheet)
        return;
    // Stretches add up per position: a choice on position 3 after 10 s, then on position 5 at 25
    // s, gives 10 s to 3 and 15 s to 5.
    m_sheet->secondsByPosition[position] += secondsSinceLastAnswer();
}

void StudyRecorder::choiceJudged(int position, const QByteArray& number, int choice, bool right)
{
    if (!m_sheet)
        return;
    // The judged answer takes its own stretch directly; it is not added to secondsByPosition.
    const double seconds = secondsSinceLastAnswer();
    write({RecordedEventType::Choice, xc::clock().nowMs(), std::nullopt,
           {RecordedAnswer{position, xc::gbk::decode(number), letter(choice), right, seconds}}});
}

void StudyRecorder::handedIn(const QList<SheetController::GradedQuestion>& questions)
{
    if (!m_sheet)
        return;
    // The hand-in duration is measured from when the sheet was built.
    RecordedEvent event{RecordedEventType::HandIn, xc::clock().nowMs(),
                        double(xc::clock().steadyMs() - m_sheet->builtSteadyMs) / 1000.0, {}};
    m_sheet->handedIn.clear();
    for (const SheetController::GradedQuestion& q : questions) {
        RecordedAnswer answer{q.position, xc::gbk::decode(q.number), letter(q.choice), std::nullopt, std::nullopt};
        // An unanswered question (negative choice) keeps neither right nor seconds. An answered
        // one takes its accumulated seconds, if any were recorded.
        if (q.choice >= 0) {
            answer.right = q.right;
            if (const auto it = m_sheet->secondsByPosition.constFind(q.position); it != m_sheet->secondsByPosition.cend())
                answer.seconds = *it;
        }
        // Cleared just before, so only the latest hand-in is kept for a later save.
        m_sheet->handedIn.insert(q.number, answer);
        event.answers.append(answer);
    }
    write(event);
}

void StudyRecorder::saved(qsizetype, const QList<QByteArray>& right, const QList<QByteArray>& wrong)
{
    if (!m_sheet)
        return;
    RecordedEvent event{RecordedEventType::Save, xc::clock().nowMs(), std::nullopt, {}};
    // Goes through the right list, then the wrong list. A number from the last hand-in reuses that
    // answer; otherwise it gets position -1 and no choice. Either way, right is set by the list
    // and seconds are dropped.
    for (const auto& [numbers, isRight] : {std::pair{&right, true}, std::pair{&wrong, false}}) {
        for (const QByteArray& number : *numbers) {
            RecordedAnswer answer = m_sheet->handedIn.value(number, RecordedAnswer{-1, xc::gbk::decode(number), QString(), std::nullopt, std::nullopt});
            answer.right = isRight;
            answer.seconds.reset();
            event.answers.append(answer);
        }
    }
    write(event);
}
