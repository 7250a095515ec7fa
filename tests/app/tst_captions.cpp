// Every caption of the sheet bar, the practice bar and the per-question
// controls shows whole, in every state a caption takes, with the fonts the
// program really uses. CTest runs this at 100 % and at 200 % scale.
#include "FormFixture.h"

#include "common/Clock.h"
#include "sheets/OptionGroup.h"
#include "sheets/PracticeTimer.h"
#include "sheets/SheetController.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>

using namespace Qt::Literals::StringLiterals;

namespace {

// The buttons under `root` (shown ones only) whose caption does not fit.
QStringList clipped(QWidget* root, QWidget* form)
{
    QStringList result;
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(form) || button->text().isEmpty())
            continue;
        int needed = 0;
        int available = button->width();
        if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button)) {
            needed = button->sizeHint().width();
        } else {
            QStyleOptionButton opt;
            opt.initFrom(button);
            opt.rect = button->rect();
            opt.text = button->text();
            if (auto* push = qobject_cast<QPushButton*>(button); push && push->autoDefault())
                opt.features |= QStyleOptionButton::AutoDefaultButton;
            available = button->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, button).width();
            needed = button->fontMetrics().horizontalAdvance(button->text());
        }
        if (needed > available)
            result << u"%1 \"%2\": %3 > %4"_s.arg(button->objectName(), button->text()).arg(needed).arg(available);
    }
    return result;
}

// Controls of one option group that overlap each other.
QStringList overlapping(TOptionGroup* group)
{
    QStringList result;
    QList<QWidget*> parts;
    for (QWidget* w : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->isVisibleTo(group) && !qobject_cast<QRadioButton*>(w))
            parts << w;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (parts[i]->geometry().right() >= group->width())
            result << parts[i]->objectName() + u" leaves the group"_s;
        for (qsizetype j = i + 1; j < parts.size(); ++j)
            if (parts[i]->geometry().intersects(parts[j]->geometry()))
                result << parts[i]->objectName() + u" overlaps "_s + parts[j]->objectName();
    }
    return result;
}

} // namespace

class TestCaptions : public QObject, public WindowTest
{
    Q_OBJECT

    // Every caption of the open sheet, then again with every question marked
    // and its explanation shown ("取消标注", "隐藏解析"), then hidden ("显示解析").
    void checkOpenSheet()
    {
        // The sheet's question area is checked here and again after each round of clicks below,
        // while RzPanel11 is checked only once, before any question is marked.
        QWidget* area = child<QWidget>(u"RzPanel10"_s);
        QStringList problems = clipped(area, m_form.get());
        problems += clipped(child<QWidget>(u"RzPanel11"_s), m_form.get());
        SheetController& sheets = m_form->sheets();
        // At most the first three questions (indexes 0 to 2) are exercised, fewer when the sheet's
        // last index is lower, which keeps the clicks bounded on long sheets.
        const int last = std::min(sheets.state().LastQuestionIndex, 2);
        for (int n = 0; n <= last; ++n)
            problems += overlapping(sheets.optionGroup(n));
        // Round 0 marks every question and opens its explanation; round 1 clicks the same boxes
        // again and so toggles them back, so each caption is measured in both of its states.
        for (int round = 0; round < 2; ++round) {
            for (int n = 0; n <= last; ++n) {
                QTest::mouseClick(child<QCheckBox>(u"MA%1"_s.arg(n)), Qt::LeftButton);
                // The explanation box is clicked only when it is visible to the form, so a
                // question without one is still marked but not expanded.
                if (auto* explain = child<QCheckBox>(u"MAK%1"_s.arg(n)); explain->isVisibleTo(m_form.get()))
                    QTest::mouseClick(explain, Qt::LeftButton);
            }
            problems += clipped(area, m_form.get());
        }
        // Problems from every area and round are gathered before the single check, so one failing
        // run lists every clipped caption and every overlap at once.
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u"; "_s)));
    }

private slots:
    // Each test gets a freshly started window, so no sheet, mode or clock state carries over
    // between tests.
    void init() { startWindow(); }
    void cleanup() { stopWindow(); }

    void theObjectiveSheetInBothModes()
    {
        FormFixture::clickNode(child<TopicTreeView>(u"fcTreeView1"_s), topic(u"数字推理"_s));
        checkOpenSheet();
        // The same topic is opened again after switching module, and RzPanel7 must be visible
        // before the second pass, so the captions check does not silently repeat the first layout.
        FormFixture::clickModule(*m_form, 101);
        FormFixture::clickNode(child<TopicTreeView>(u"fcTreeView1"_s), topic(u"数字推理"_s));
        QVERIFY(child<QWidget>(u"RzPanel7"_s)->isVisibleTo(m_form.get()));
        checkOpenSheet();
    }

    void theReadingSheet()
    {
        FormFixture::clickNode(child<TopicTreeView>(u"fcTreeView1"_s), topic(u"篇章阅读：城市热岛"_s));
        checkOpenSheet();
    }

    void theFavoritesSheet()
    {
        FormFixture::clickNode(child<TopicTreeView>(u"fcTreeView1"_s), topic(u"数字推理"_s));
        // On the browse sheet tsc10 adds the first question to the favorites, which gives the
        // paired favorites node exactly one question to show.
        QTest::mouseClick(child<QPushButton>(u"tsc10"_s), Qt::LeftButton);
        FormFixture::clickModule(*m_form, 104);
        // The favorites node is found by pairing: the node at the same absolute index in the
        // favorites tree as the topic node has in the topic tree.
        xc::TopicNode* favorites = m_form->favoritesTree().nodeAt(m_form->topicTree().absoluteIndexOf(topic(u"数字推理"_s)));
        FormFixture::clickNode(child<TopicTreeView>(u"scj"_s), favorites);
        QVERIFY(child<QPushButton>(u"tsc10"_s)->isVisibleTo(m_form.get()));
        checkOpenSheet();
    }

    void thePracticeClockBeforeAndAfterTheHandIn()
    {
        // The longest times the clock shows: past an hour, and three-digit
        // seconds per question.
        xc::ManualClock clock;
        xc::ScopedClock scope(&clock);
        FormFixture::clickModule(*m_form, 101);
        FormFixture::clickNode(child<TopicTreeView>(u"fcTreeView1"_s), topic(u"数字推理"_s));
        auto* label = child<QLabel>(u"PracticeTimer"_s);
        // 99 * 60 + 59 = 5999 seconds, so the clock must show 1 h 39 min 59 s, the widest total
        // time this test drives.
        clock.advanceSeconds(99 * 60 + 59);
        // Emitting the ticker's timeout directly makes the label take the advanced time now,
        // without waiting a real second for the timer.
        QVERIFY(QMetaObject::invokeMethod(&m_form->practiceTimer().ticker(), "timeout"));
        // QTRY is used because the label's width follows the layout, which may only settle once
        // the event loop has run.
        QTRY_VERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
        QTest::mouseClick(child<QPushButton>(u"RzBmpButton4"_s), Qt::LeftButton);
        QVERIFY(label->isVisibleTo(m_form.get()));
        QTRY_VERIFY2(label->width() >= label->sizeHint().width() && label->height() >= label->sizeHint().height(),
                     qPrintable(u"%1: %2 x %3 < %4 x %5"_s.arg(label->text())
                                    .arg(label->width())
                                    .arg(label->height())
                                    .arg(label->sizeHint().width())
                                    .arg(label->sizeHint().height())));
        // After the hand-in click, the buttons of RzPanel6 are checked as well, with the same
        // visibility and fit rules as the sheet's captions.
        QStringList problems = clipped(child<QWidget>(u"RzPanel6"_s), m_form.get());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u"; "_s)));
    }
};

QTEST_MAIN(TestCaptions)
#include "tst_captions.moc"
