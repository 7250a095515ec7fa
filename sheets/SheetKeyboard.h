#pragma once

#include <QObject>
#include <QPalette>
#include <QPointer>

class QAbstractButton;
class QComboBox;
class QKeyEvent;
class QWidget;
class SheetController;
class TOptionGroup;
struct SheetWidgets;

// Drilling without the mouse. On an open sheet, keys pressed in the question
// area press the very buttons the mouse presses, so every key runs the same
// handler with the same judging, marks, saves and messages:
//   1–4 or A–D   choose an option of the current question
//   0 or Delete  "取消"                 E  "查看解析"      M  "标注"
//   F            "收藏" (where offered) J / ↓  next question   K / ↑  previous
//   Ctrl+Enter   "交卷"                 Ctrl+S  "保存"     Esc  "终止练习"
// The current question is the one whose option group holds the focus, else the
// first question whose number is at or below the top of the editor; its option
// group is tinted so the candidate sees where a key will land. Tab keeps its
// meaning; nothing is taken from the calculator or the drop-down lists. In the
// trees the arrows, Return and Space keep moving and opening topics, and the
// other keys act on the open sheet, so a topic opened from the keyboard can be
// answered at once.
class SheetKeyboard : public QObject
{
    Q_OBJECT

public:
    SheetKeyboard(SheetController& sheets, const SheetWidgets& widgets, QObject* parent = nullptr);
    ~SheetKeyboard() override;

    // The current question's position, -1 without a sheet.
    int currentQuestion() const;
    // The question whose option group is tinted, -1 for none.
    int markedQuestion() const;

    // The keys, for the sheet bar's tooltip and the README.
    static QString keyList();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool handle(QKeyEvent* event);
    enum class Area { None, Sheet, Tree };
    Area areaOf(QObject* receiver) const;
    void press(QAbstractButton* button);
    void jump(int step);
    void refreshMark();

    SheetController& m_sheets;
    QWidget* m_form;
    QWidget* m_area;       // RzPanel10
    QWidget* m_calculator; // RzPanel8
    QComboBox* m_jumps;    // RzComboBox1
    QWidget* m_trees[2];   // fcTreeView1, scj
    QAbstractButton* m_handIn;
    QAbstractButton* m_save;
    QAbstractButton* m_terminate;
    QPointer<TOptionGroup> m_marked;
    QPalette m_markedPalette;
};
