#include "calc/CalculatorPanel.h"

#include "common/Dialogs.h"
#include "common/ErrorGuard.h"

#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace xc {
namespace {

constexpr int PanelHeight = 182;
constexpr int KeypadWidth = 245;
constexpr int SpacerWidth = 5;

// The keypad grid: five columns of 34-pixel keys and a wider right column,
// five rows under the entry box. Keys are 32 high on a 29-pixel pitch, so the
// two-row keys come out at the 57 pixels of "=" and the close key.
constexpr int KeyWidth = 34;
constexpr int KeyHeight = 32;
constexpr int RowPitch = 29;
constexpr int GridLeft = 1;
constexpr int GridTop = 33;
constexpr int RightColumn = 5;
// The right column as designed: 74 wide, with a 70-pixel format box.
constexpr int RightColumnWidth = 74;
constexpr int FormatBoxWidth = 70;
constexpr int FormatBoxHeight = 24;

constexpr int columnX(int column) { return GridLeft + KeyWidth * column; }
constexpr int rowY(int row) { return GridTop + RowPitch * row; }

struct KeyLayout
{
    QStringView objectName;
    QStringView sign;    // accessible name, and the text drawn while there is no picture
    QStringView picture; // :/keys/<picture>.png
    int column;
    int row;
    int width;
    int height;
    QStringView hint;
    void (CalculatorPanel::*handler)();
};

using P = CalculatorPanel;

// clang-format off
const KeyLayout Keys[] = {
    {u"RzToolButton3",    u"+",   u"plus",      0, 0, KeyWidth, KeyHeight, u"输入“ + ”。\r\n", &P::RzToolButton3Click},
    {u"RzToolButton4",    u"-",   u"minus",     1, 0, KeyWidth, KeyHeight, u"输入“ - ”；\r\n也可输入“ - ”，来替代负数。\r\n", &P::RzToolButton4Click},
    {u"RzToolButton7",    u"×",   u"times",     2, 0, KeyWidth, KeyHeight, u"输入“ × ”。", &P::RzToolButton7Click},
    {u"RzToolButton12",   u"÷",   u"divide",    3, 0, KeyWidth, KeyHeight, u"输入“ ÷ ”。", &P::RzToolButton12Click},
    {u"RzToolButton14",   u"退格", u"backspace", 4, 0, KeyWidth, KeyHeight, u"退格键", &P::RzToolButton14Click},
    {u"RzToolButton6",    u"7",   u"7",         0, 1, KeyWidth, KeyHeight, {}, &P::RzToolButton6Click},
    {u"RzToolButton17",   u"8",   u"8",         1, 1, KeyWidth, KeyHeight, {}, &P::RzToolButton17Click},
    {u"RzToolButton20",   u"9",   u"9",         2, 1, KeyWidth, KeyHeight, {}, &P::RzToolButton20Click},
    {u"RzToolButton13",   u"(",   u"lparen",    3, 1, KeyWidth, KeyHeight, u"输入“ ( ”；\r\n也可输入“ ( ”，来替代“ { ”和“ [ ”。", &P::RzToolButton13Click},
    {u"RzToolButton16",   u")",   u"rparen",    4, 1, KeyWidth, KeyHeight, u"输入“ ) ”；\r\n也可输入“ ) ”，来替代“ } ”和“ ] ”。", &P::RzToolButton16Click},
    {u"RzToolbarButton4", u"重置", u"clear",     RightColumn, 1, 74, 29, u"清除以上计算及表达式。", &P::RzToolbarButton4Click},
    {u"RzToolButton8",    u"4",   u"4",         0, 2, KeyWidth, KeyHeight, {}, &P::RzToolButton8Click},
    {u"RzToolButton11",   u"5",   u"5",         1, 2, KeyWidth, KeyHeight, {}, &P::RzToolButton11Click},
    {u"RzToolButton5",    u"6",   u"6",         2, 2, KeyWidth, KeyHeight, {}, &P::RzToolButton5Click},
    {u"RzToolButton15",   u"%",   u"percent",   3, 2, KeyWidth, KeyHeight, u"输入“%”号", &P::RzToolButton15Click},
    {u"RzToolButton23",   u"‰",   u"permille",  4, 2, KeyWidth, KeyHeight, u"输入“‰”号", &P::RzToolButton23Click},
    {u"RzToolbarButton5", u"更多", u"more",      RightColumn, 2, 74, 29, u"下一个版本的功能", &P::RzToolbarButton5Click},
    {u"RzToolButton2",    u"1",   u"1",         0, 3, KeyWidth, KeyHeight, {}, &P::RzToolButton2Click},
    {u"RzToolButton9",    u"2",   u"2",         1, 3, KeyWidth, KeyHeight, {}, &P::RzToolButton9Click},
    {u"RzToolButton10",   u"3",   u"3",         2, 3, KeyWidth, KeyHeight, {}, &P::RzToolButton10Click},
    {u"RzToolbarButton1", u"=",   u"equals",    3, 3, 67, 57, {}, &P::RzToolbarButton1Click},
    {u"RzToolbarButton3", u"关闭", u"close",     RightColumn, 3, 74, 57, {}, &P::RzToolbarButton3Click},
    {u"RzToolbarButton2", u"0",   u"0",         0, 4, 67, KeyHeight, {}, &P::RzToolbarButton2Click},
    {u"RzToolButton1",    u".",   u"point",     2, 4, KeyWidth, KeyHeight, {}, &P::RzToolButton1Click},
};
// clang-format on

// Ctrl and Ctrl+Shift chords are the line edit's editing commands (paste,
// copy, select all, undo); it inserts no text for them, except a formatting
// character such as a joiner, which some keyboards type with Ctrl+Shift.
bool isEditingChord(const QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    return modifiers == Qt::ControlModifier || modifiers == (Qt::ControlModifier | Qt::ShiftModifier);
}

} // namespace

CalculatorPanel::CalculatorPanel(QWidget* parent, Build when)
    : QFrame(parent)
{
    setObjectName(u"RzPanel8"_s);
    setFrameShape(QFrame::NoFrame);
    setFixedHeight(PanelHeight);
    if (when == Build::Now)
        build();
}

void CalculatorPanel::ensureBuilt()
{
    if (!isBuilt())
        build();
}

void CalculatorPanel::showEvent(QShowEvent* event)
{
    ensureBuilt();
    QFrame::showEvent(event);
}

void CalculatorPanel::clear()
{
    if (m_clearKey)
        m_clearKey->click();
}

void CalculatorPanel::build()
{
    m_history = new QPlainTextEdit(this);
    m_history->setObjectName(u"Memo2"_s);
    m_history->setReadOnly(true);
    m_history->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_history->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_history->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont historyFont(u"宋体"_s);
    historyFont.setPixelSize(15);
    m_history->setFont(historyFont);

    auto* keypad = new QFrame(this);
    keypad->setObjectName(u"RzPanel9"_s);
    keypad->setStyleSheet(u"#RzPanel9 { border: 2px groove #87CEEB; }"_s);
    buildKeypad(keypad);

    auto* spacer = new QWidget(this);
    spacer->setFixedWidth(SpacerWidth);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_history, 1);
    layout->addWidget(keypad);
    layout->addWidget(spacer);

    showState();
}

void CalculatorPanel::buildKeypad(QWidget* keypad)
{
    m_entry = new QLineEdit(keypad);
    m_entry->setObjectName(u"RzEdit1"_s);
    m_entry->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont entryFont(u"Arial"_s);
    entryFont.setPixelSize(19);
    m_entry->setFont(entryFont);
    // Typed characters go through the key filter; an input method would
    // commit text around it.
    m_entry->setAttribute(Qt::WA_InputMethodEnabled, false);
    m_entry->installEventFilter(this);

    m_formats = new QComboBox(keypad);
    m_formats->setObjectName(u"RzComboBox3"_s);
    QFont formatFont(u"宋体"_s);
    formatFont.setPixelSize(16);
    m_formats->setFont(formatFont);
    m_formats->setToolTip(u"取百分数\r\n取千分数\r\n保留2位小数\r\n保留3位小数"_s);
    m_formats->addItems({u"百分数"_s, u"千分数"_s, u"留2位小数"_s, u"留3位小数"_s});
    m_formats->setCurrentIndex(-1);
    // `activated` also comes when the shown item is picked again, which applies it again.
    connect(m_formats, &QComboBox::activated, this, &CalculatorPanel::RzComboBox3Click);

    // 70 pixels cut the captions in the fonts at hand (Noto CJK is wider
    // than 宋体 was, and the arrow takes more room): the box takes the width
    // its items need, and the right column and the keypad grow with it.
    m_formats->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    const int formatWidth = qMax(FormatBoxWidth, m_formats->sizeHint().width());
    const int columnWidth = qMax(RightColumnWidth, formatWidth + RightColumnWidth - FormatBoxWidth);
    const int keypadWidth = KeypadWidth + columnWidth - RightColumnWidth;
    keypad->setFixedSize(keypadWidth, PanelHeight);
    m_entry->setGeometry(2, 2, keypadWidth - 4, 30);
    m_formats->setGeometry(columnX(RightColumn) + (columnWidth - formatWidth) / 2, rowY(0) + 4, formatWidth,
                           FormatBoxHeight);

    for (const KeyLayout& keyLayout : Keys) {
        auto* key = new QToolButton(keypad);
        key->setObjectName(keyLayout.objectName.toString());
        const int inset = keyLayout.column == RightColumn ? (columnWidth - keyLayout.width) / 2 : 0;
        key->setGeometry(columnX(keyLayout.column) + inset, rowY(keyLayout.row), keyLayout.width,
                         keyLayout.height);
        key->setText(keyLayout.sign.toString());
        key->setAccessibleName(keyLayout.sign.toString());
        key->setToolTip(keyLayout.hint.toString());
        key->setCursor(Qt::PointingHandCursor);
        key->setAutoRaise(true);
        key->setToolButtonStyle(Qt::ToolButtonIconOnly);
        // Until the key pictures are in the resources the sign is drawn as text.
        const QString picture = u":/keys/"_s + keyLayout.picture.toString() + u".png"_s;
        if (QFile::exists(picture)) {
            key->setIcon(QIcon(picture));
            key->setIconSize(QSize(keyLayout.width - 2, keyLayout.height - 2));
        }
        connect(key, &QToolButton::clicked, this, keyLayout.handler);
        if (keyLayout.handler == &CalculatorPanel::RzToolbarButton4Click)
            m_clearKey = key;
    }
}

void CalculatorPanel::runKey(const std::function<void(Calculator&)>& key)
{
    m_calculator.setEntry(m_entry->text());
    runGuarded([&] { key(m_calculator); });
    showState();
}

void CalculatorPanel::showState()
{
    if (m_entry->text() != m_calculator.entry())
        m_entry->setText(m_calculator.entry());
    m_entry->end(false);

    const QStringList& lines = m_calculator.historyLines();
    if (lines.size() < m_shownLines || m_shownLines == 0) {
        m_history->setPlainText(lines.join(u'\n'));
    } else {
        for (qsizetype i = m_shownLines; i < lines.size(); ++i)
            m_history->appendPlainText(lines.at(i));
        // A read-only view follows appended lines only when already at the
        // bottom; the newest calculation is what the user looks for.
        if (lines.size() > m_shownLines) {
            QScrollBar* bar = m_history->verticalScrollBar();
            bar->setValue(bar->maximum());
        }
    }
    m_shownLines = lines.size();
}

void CalculatorPanel::RzToolButton2Click() { runKey([](Calculator& c) { c.digitKey(1); }); }
void CalculatorPanel::RzToolButton9Click() { runKey([](Calculator& c) { c.digitKey(2); }); }
void CalculatorPanel::RzToolButton10Click() { runKey([](Calculator& c) { c.digitKey(3); }); }
void CalculatorPanel::RzToolButton8Click() { runKey([](Calculator& c) { c.digitKey(4); }); }
void CalculatorPanel::RzToolButton11Click() { runKey([](Calculator& c) { c.digitKey(5); }); }
void CalculatorPanel::RzToolButton5Click() { runKey([](Calculator& c) { c.digitKey(6); }); }
void CalculatorPanel::RzToolButton6Click() { runKey([](Calculator& c) { c.digitKey(7); }); }
void CalculatorPanel::RzToolButton17Click() { runKey([](Calculator& c) { c.digitKey(8); }); }
void CalculatorPanel::RzToolButton20Click() { runKey([](Calculator& c) { c.digitKey(9); }); }
void CalculatorPanel::RzToolbarButton2Click() { runKey([](Calculator& c) { c.digitKey(0); }); }

void CalculatorPanel::RzToolButton3Click()
{
    runKey([](Calculator& c) { c.operatorKey(Calculator::Operator::Plus); });
}
void CalculatorPanel::RzToolButton4Click()
{
    runKey([](Calculator& c) { c.operatorKey(Calculator::Operator::Minus); });
}
void CalculatorPanel::RzToolButton7Click()
{
    runKey([](Calculator& c) { c.operatorKey(Calculator::Operator::Times); });
}
void CalculatorPanel::RzToolButton12Click()
{
    runKey([](Calculator& c) { c.operatorKey(Calculator::Operator::Divide); });
}

void CalculatorPanel::RzToolButton13Click() { runKey(&Calculator::openParenthesisKey); }
void CalculatorPanel::RzToolButton16Click() { runKey(&Calculator::closeParenthesisKey); }
void CalculatorPanel::RzToolButton1Click() { runKey(&Calculator::pointKey); }
void CalculatorPanel::RzToolButton14Click() { runKey(&Calculator::backspaceKey); }
void CalculatorPanel::RzToolButton15Click() { runKey(&Calculator::percentKey); }
void CalculatorPanel::RzToolButton23Click() { runKey(&Calculator::permilleKey); }
void CalculatorPanel::RzToolbarButton1Click() { runKey(&Calculator::evaluateKey); }
void CalculatorPanel::RzToolbarButton4Click() { runKey(&Calculator::clearKey); }
void CalculatorPanel::RzToolbarButton5Click() { runKey(&Calculator::placeholderKey); }

void CalculatorPanel::RzToolbarButton3Click()
{
    // The calculator keeps its state; showing the panel again clears it.
    hide();
    m_entry->end(false);
}

void CalculatorPanel::RzComboBox3Click()
{
    const int position = m_formats->currentIndex();
    runKey([position](Calculator& c) { c.applyFormat(position); });
}

void CalculatorPanel::RzEdit1Click()
{
    m_entry->end(false);
}

void CalculatorPanel::RzEdit1DblClick()
{
    QGuiApplication::clipboard()->setText(m_entry->text());
    showMessage(u"文本框中的数据已经复制到剪切板!!!"_s, u"提示信息"_s, MessageIcon::Information,
                MessageButtons::Ok, true);
    m_entry->end(false);
}

bool CalculatorPanel::RzEdit1KeyPress(const QKeyEvent* event) const
{
    // Whatever the modifiers, a character the line edit would insert must be
    // one of the listed ones: Alt, Meta and AltGr chords insert their text.
    // Keys without a character (arrows, Delete, Tab) and the editing chords
    // pass; a real shortcut never arrives here, Qt handles it before.
    const bool editingChord = isEditingChord(event);
    for (const QChar c : event->text()) {
        if (QStringView(u"*+-./0123456789").contains(c) || c.category() == QChar::Other_Control)
            continue;
        if (editingChord && c.category() != QChar::Other_Format)
            continue;
        return true;
    }
    return false;
}

bool CalculatorPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_entry) {
        switch (event->type()) {
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // Type an expression, press Return: the "=" key.
                RzToolbarButton1Click();
                return true;
            }
            return RzEdit1KeyPress(key);
        }
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                RzEdit1Click();
            break;
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                // Taken here: the line edit would select a word, which the next
                // typed digit would replace.
                RzEdit1DblClick();
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace xc
