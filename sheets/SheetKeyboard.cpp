/*
 * Adds keyboard shortcuts to the question sheet by filtering every key press of the application
 * and turning it into clicks on the sheet's own buttons and list, so each key reaches the same
 * slots a mouse click would. The current question is the one whose option group holds the focus;
 * without such a group, it is the first question whose number is at or below the editor's scroll
 * top. refreshMark tints that question's group and restores the palette of the group it tinted
 * before, and it runs again on focus changes, scrolling and document formats. Keys act only while
 * a sheet is open, the form is the target window and no modal dialog is up.
 */
#include "sheets/SheetKeyboard.h"

#include "sheets/DocumentView.h"
#include "sheets/OptionGroup.h"
#include "sheets/SheetController.h"
#include "sheets/TopicTreeView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

using namespace Qt::Literals::StringLiterals;

namespace {

// The tint of the current question's option group: a light blue that still
// shows the answer marks and the controls as they are.
const QColor CurrentTint(0xE3, 0xEE, 0xFF);

bool usable(const QAbstractButton* button)
{
    // A button counts only when it is enabled and shown within its window, so a key never presses
    // a hidden or greyed-out button; a null button is never usable.
    return button && button->isEnabled() && button->isVisibleTo(button->window());
}

} // namespace

SheetKeyboard::SheetKeyboard(SheetController& sheets, const SheetWidgets& w, QObject* parent)
    : QObject(parent)
    , m_sheets(sheets)
    , m_form(w.form)
    , m_area(w.RzPanel10)
    , m_calculator(w.RzPanel8)
    , m_jumps(w.RzComboBox1)
    , m_trees{w.fcTreeView1, w.scj}
    , m_handIn(w.form->findChild<QAbstractButton*>(u"RzBmpButton4"_s))
    , m_save(w.RzBut_save)
    , m_terminate(w.form->findChild<QAbstractButton*>(u"RzBmpButton3"_s))
{
    // Filtering at the application level sees each key press before the focused widget does,
    // whichever child of the form has the focus.
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this] { refreshMark(); });
    for (DocumentView* editor : {w.RVE4, w.RVE3}) {
        connect(editor->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { refreshMark(); });
        // A sheet built or changed: the current question may be another one now.
        connect(&editor->document(), &SheetDocument::formatRequested, this, &SheetKeyboard::refreshMark,
                Qt::QueuedConnection);
    }
    if (w.RzPanel6)
        w.RzPanel6->setToolTip(keyList());
}

SheetKeyboard::~SheetKeyboard()
{
    qApp->removeEventFilter(this);
}

QString SheetKeyboard::keyList()
{
    return u"键盘：1–4 或 A–D 选择选项，0 或 Delete 取消，E 查看解析，M 标注，F 收藏，"
           "J 或 ↓ 下一题，K 或 ↑ 上一题，Ctrl+Enter 交卷，Ctrl+S 保存，Esc 终止练习"_s;
}

int SheetKeyboard::currentQuestion() const
{
    const int last = m_sheets.state().LastQuestionIndex;
    // Without an option group 0 no sheet is open, so there is no current question.
    if (!m_sheets.optionGroup(0))
        return -1;
    // Walks up from the focus widget; a group counts only if the controller still maps its TmND to
    // that same group.
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (auto* group = qobject_cast<TOptionGroup*>(w); group && m_sheets.optionGroup(group->TmND) == group)
            return group->TmND;
    // The first question whose number is at or below the top of the editor;
    // numbers go down the sheet in order, so a binary search finds it.
    DocumentView* editor = m_sheets.questionEditor();
    const int top = editor->vScrollPos();
    // For example, with questions 0 to 19 and the scroll top lying between the tops of numbers 6
    // and 7, the search settles on 7. If every number lies above the top, the search returns last.
    int low = 0;
    int high = last;
    while (low < high) {
        const int middle = (low + high) / 2;
        if (editor->itemTop(m_sheets.state().numberItem(middle)) < top)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

int SheetKeyboard::markedQuestion() const
{
    return m_marked ? m_marked->TmND : -1;
}

void SheetKeyboard::refreshMark()
{
    const int current = currentQuestion();
    TOptionGroup* group = current >= 0 ? m_sheets.optionGroup(current) : nullptr;
    if (group == m_marked)
        return;
    // The previous group gets its saved palette back before a new group is tinted, so this code
    // tints only one group at a time.
    if (m_marked)
        m_marked->setPalette(m_markedPalette);
    m_marked = group;
    if (!group)
        return;
    m_markedPalette = group->palette();
    QPalette tinted = m_markedPalette;
    tinted.setColor(QPalette::Window, CurrentTint);
    group->setPalette(tinted);
}

SheetKeyboard::Area SheetKeyboard::areaOf(QObject* receiver) const
{
    auto* widget = qobject_cast<QWidget*>(receiver);
    // Keys are ignored outside the form's window and while any modal dialog is open.
    if (!widget || widget->window() != m_form || QApplication::activeModalWidget())
        return Area::None;
    // Typing in the calculator, or picking in a list, is theirs.
    if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QComboBox*>(widget))
        return Area::None;
    if (m_calculator && (widget == m_calculator || m_calculator->isAncestorOf(widget)))
        return Area::None;
    for (QWidget* tree : m_trees)
        if (tree && (widget == tree || tree->isAncestorOf(widget)))
            return Area::Tree;
    // Widgets of the form that lie outside the question area and the trees get no shortcuts.
    return widget == m_area || m_area->isAncestorOf(widget) ? Area::Sheet : Area::None;
}

bool SheetKeyboard::eventFilter(QObject* watched, QEvent* event)
{
    // Other events, and every key while no sheet is open, pass through untouched.
    if (event->type() != QEvent::KeyPress || !m_sheets.optionGroup(0))
        return QObject::eventFilter(watched, event);
    const Area area = areaOf(watched);
    auto* key = static_cast<QKeyEvent*>(event);
    if (area == Area::Tree) {
        // The tree keeps its own keys: moving, opening, folding.
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            // With Ctrl held, these tree keys fall through to the shortcuts; for example,
            // Ctrl+Enter hands in even when a tree has the focus.
            if (!(key->modifiers() & Qt::ControlModifier))
                return QObject::eventFilter(watched, event);
            break;
        default:
            break;
        }
    }
    // Returning true swallows the key, so the focused widget never sees it.
    if (area != Area::None && handle(key))
        return true;
    return QObject::eventFilter(watched, event);
}

void SheetKeyboard::press(QAbstractButton* button)
{
    if (usable(button))
        button->click();
}

void SheetKeyboard::jump(int step)
{
    const int last = m_sheets.state().LastQuestionIndex;
    // The target is clamped to the sheet, so J on the last question or K on the first stays where
    // it is.
    const int to = std::clamp(currentQuestion() + step, 0, last);
    if (to >= m_jumps->count())
        return;
    // Exactly what a pick in "查找" does.
    m_jumps->setCurrentIndex(to);
    // Emitting activated by hand runs whatever is connected to a pick in the list, because
    // setCurrentIndex alone does not emit that signal.
    emit m_jumps->activated(to);
    refreshMark();
}

bool SheetKeyboard::handle(QKeyEvent* event)
{
    // The keypad flag is dropped, so keypad Enter and keypad digits count as the main keys.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if (modifiers == Qt::ControlModifier) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            press(m_handIn);
            return true;
        }
        if (key == Qt::Key_S) {
            press(m_save);
            return true;
        }
        return false;
    }
    // Shift is allowed, so capital letters act like lowercase ones; combinations with other
    // modifiers pass through.
    if (modifiers != Qt::NoModifier && modifiers != Qt::ShiftModifier)
        return false;
    // Escape works even with no current question; every key below needs one.
    if (key == Qt::Key_Escape) {
        press(m_terminate);
        return true;
    }
    const int n = currentQuestion();
    if (n < 0)
        return false;
    int option = -1;
    // Keys 1–4 and A–D both map to options 0–3, so C gives 2. The key is swallowed even when the
    // group has no such button.
    if (key >= Qt::Key_1 && key <= Qt::Key_4)
        option = key - Qt::Key_1;
    else if (key >= Qt::Key_A && key <= Qt::Key_D)
        option = key - Qt::Key_A;
    if (option >= 0) {
        if (TOptionGroup* group = m_sheets.optionGroup(n))
            press(group->button(option));
        return true;
    }
    switch (key) {
    case Qt::Key_0:
    case Qt::Key_Delete:
        press(m_sheets.clearButton(n));
        return true;
    case Qt::Key_E:
        press(m_sheets.explanationBox(n));
        return true;
    case Qt::Key_M:
        press(m_sheets.markBox(n));
        return true;
    case Qt::Key_F: {
        QPushButton* favorite = m_sheets.favoriteButton(n);
        // F presses the button only while its caption is 收藏; with any other caption the key is
        // swallowed and nothing happens.
        if (favorite && favorite->text() == u"收藏"_s)
            press(favorite);
        return true;
    }
    case Qt::Key_J:
    case Qt::Key_Down:
        jump(1);
        return true;
    case Qt::Key_K:
    case Qt::Key_Up:
        jump(-1);
        return true;
    default:
        return false;
    }
}
