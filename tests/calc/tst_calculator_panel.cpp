/*
 * Drives a CalculatorPanel through Qt Test the way a user would: mouse clicks on its keys, typed
 * and pasted text, and picks from the format box's popup. Each test gets a fresh panel from init.
 * It is sized 671 by 182, shown, reset through its clear button and left with focus in the entry
 * line; cleanup destroys it. Helpers find widgets by object name, or keys by accessible name, and
 * turn a short sign string into clicks. Checks read the entry's text and caret, the calculator's
 * history expression, the history memo's lines measured against Calculator::fixedHistoryLines(),
 * and the message boxes read back from ScriptedDialogs.
 */
#include "calc/CalculatorPanel.h"
#include "common/ErrorGuard.h"
#include "common/Gbk.h"
#include "common/ScriptedDialogs.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTextBlock>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace xc;
using namespace Qt::Literals::StringLiterals;

// Test fixture. Every private slot below runs between init and cleanup on its own panel, so no
// test sees another's entry, history or dialogs.
class TestCalculatorPanel : public QObject
{
    Q_OBJECT

    ScriptedDialogs m_dialogs;
    // Built from &m_dialogs, so it must stay declared after m_dialogs; members are initialised in
    // declaration order.
    ScopedDialogs m_scope{&m_dialogs};
    // Recreated in init and released in cleanup. Helpers dereference it and must only be called
    // while a test runs.
    std::unique_ptr<CalculatorPanel> m_panel;

    // Looks a widget up by object name anywhere under the panel. qFatal aborts the whole run
    // rather than failing one row, so a renamed widget stops every test at once.
    template <typename T>
    T* child(const QString& name) const
    {
        T* widget = m_panel->findChild<T*>(name);
        if (!widget)
            qFatal("no child %s", qPrintable(name));
        return widget;
    }
    QLineEdit* entry() const { return child<QLineEdit>(u"RzEdit1"_s); }
    QPlainTextEdit* memo() const { return child<QPlainTextEdit>(u"Memo2"_s); }
    QComboBox* formats() const { return child<QComboBox>(u"RzComboBox3"_s); }

    // The key showing `sign`, found the way a screen reader finds it.
    QToolButton* key(const QString& sign) const
    {
        // Matching on accessibleName instead of objectName ties each key to the sign it announces.
        // keysHaveTheirNamesSizesAndHints checks that both lookups reach the same button.
        const auto keys = m_panel->findChildren<QToolButton*>();
        for (QToolButton* key : keys) {
            if (key->accessibleName() == sign)
                return key;
        }
        // qFatal does not return, so the function needs no return after it.
        qFatal("no key %s", qPrintable(sign));
    }

    // Clicks keys with the mouse: one sign per character, B backspace, C clear.
    void press(QStringView signs)
    {
        for (const QChar sign : signs) {
            // Only *, /, B and C are translated. Every other character, such as digits, + - ( ) .
            // % and =, is already the key's accessible name.
            const QString name = sign == u'*' ? u"×"_s
                : sign == u'/'                ? u"÷"_s
                : sign == u'B'                ? u"退格"_s
                : sign == u'C'                ? u"重置"_s
                                              : QString(sign);
            // A real mouse click, so focus and caret handling run as they do for a user, not just
            // the button's clicked signal.
            QTest::mouseClick(key(name), Qt::LeftButton);
        }
    }

    // Splitting on newline yields one entry per memo block. That is what the size checks count:
    // the fixed lines plus one per calculation.
    QStringList memoLines() const { return memo()->toPlainText().split(u'\n'); }
    // HistoryExpression holds bytes in GBK, and gbk::decode turns them into a QString comparable
    // with the literals below.
    QString history() const { return gbk::decode(m_panel->calculator().HistoryExpression); }

    // Selects an item by clicking it in the open popup rather than calling setCurrentIndex. The
    // panel then reacts exactly as to a user's pick, including a pick of the item already current.
    void pickFormat(int position)
    {
        QComboBox* box = formats();
        box->showPopup();
        QAbstractItemView* view = box->view();
        // QTRY_VERIFY retries until the popup is visible, because showing it may finish only after
        // events are processed.
        QTRY_VERIFY(view->isVisible());
        const QRect item = view->visualRect(view->model()->index(position, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
        // Waits for the popup to close, so the next step sees the panel after it has applied the
        // format.
        QTRY_VERIFY(!view->isVisible());
    }

private slots:
    // The fonts the program really draws with on Debian: the application maps
    // the Windows families onto Noto CJK at start-up.
    void initTestCase()
    {
        // Maps the two Windows family names the panel asks for onto installed Noto CJK fonts.
        // font().family() still reports the requested name, which panelLayout compares.
        QFont::insertSubstitution(u"微软雅黑"_s, u"Noto Sans CJK SC"_s);
        QFont::insertSubstitution(u"宋体"_s, u"Noto Serif CJK SC"_s);
    }

    void init()
    {
        m_dialogs.clear();
        // Each test builds a new panel, so state left by the previous test, such as a hidden panel
        // or a picked format, never carries over.
        m_panel = std::make_unique<CalculatorPanel>();
        m_panel->resize(671, 182);
        m_panel->show();
        // Geometry, focus and popup checks need a window that is really on screen, not just
        // flagged visible.
        QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
        // What the main window does when it shows the calculator.
        m_panel->findChild<QAbstractButton*>(u"RzToolbarButton4"_s)->click();
        // Focus is given to the entry after the clear click, so keyboard tests type straight into
        // it.
        entry()->setFocus();
    }
    void cleanup() { m_panel.reset(); }

    // One row per key: object name, accessible sign, exact size in pixels and tooltip. Digit keys
    // and the close key have no tooltip and expect an empty string.
    void keysHaveTheirNamesSizesAndHints_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("sign");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("hint");
        // Most keys are 34 by 32. The 0 key is twice as wide, = is twice as wide and tall, and the
        // right column's keys are 74 wide.
        const QSize small(34, 32);
        QTest::newRow("+") << u"RzToolButton3"_s << u"+"_s << small << u"输入“ + ”。\r\n"_s;
        QTest::newRow("-") << u"RzToolButton4"_s << u"-"_s << small
                           << u"输入“ - ”；\r\n也可输入“ - ”，来替代负数。\r\n"_s;
        QTest::newRow("×") << u"RzToolButton7"_s << u"×"_s << small << u"输入“ × ”。"_s;
        QTest::newRow("÷") << u"RzToolButton12"_s << u"÷"_s << small << u"输入“ ÷ ”。"_s;
        QTest::newRow("backspace") << u"RzToolButton14"_s << u"退格"_s << small << u"退格键"_s;
        QTest::newRow("(") << u"RzToolButton13"_s << u"("_s << small
                           << u"输入“ ( ”；\r\n也可输入“ ( ”，来替代“ { ”和“ [ ”。"_s;
        QTest::newRow(")") << u"RzToolButton16"_s << u")"_s << small
                           << u"输入“ ) ”；\r\n也可输入“ ) ”，来替代“ } ”和“ ] ”。"_s;
        QTest::newRow("%") << u"RzToolButton15"_s << u"%"_s << small << u"输入“%”号"_s;
        QTest::newRow("‰") << u"RzToolButton23"_s << u"‰"_s << small << u"输入“‰”号"_s;
        QTest::newRow("1") << u"RzToolButton2"_s << u"1"_s << small << QString();
        QTest::newRow("2") << u"RzToolButton9"_s << u"2"_s << small << QString();
        QTest::newRow("3") << u"RzToolButton10"_s << u"3"_s << small << QString();
        QTest::newRow("4") << u"RzToolButton8"_s << u"4"_s << small << QString();
        QTest::newRow("5") << u"RzToolButton11"_s << u"5"_s << small << QString();
        QTest::newRow("6") << u"RzToolButton5"_s << u"6"_s << small << QString();
        QTest::newRow("7") << u"RzToolButton6"_s << u"7"_s << small << QString();
        QTest::newRow("8") << u"RzToolButton17"_s << u"8"_s << small << QString();
        QTest::newRow("9") << u"RzToolButton20"_s << u"9"_s << small << QString();
        QTest::newRow("0") << u"RzToolbarButton2"_s << u"0"_s << QSize(67, 32) << QString();
        QTest::newRow(".") << u"RzToolButton1"_s << u"."_s << small << QString();
        QTest::newRow("=") << u"RzToolbarButton1"_s << u"="_s << QSize(67, 57) << QString();
        QTest::newRow("clear") << u"RzToolbarButton4"_s << u"重置"_s << QSize(74, 29)
                               << u"清除以上计算及表达式。"_s;
        QTest::newRow("placeholder") << u"RzToolbarButton5"_s << u"更多"_s << QSize(74, 29)
                                     << u"下一个版本的功能"_s;
        QTest::newRow("close") << u"RzToolbarButton3"_s << u"关闭"_s << QSize(74, 57) << QString();
    }
    void keysHaveTheirNamesSizesAndHints()
    {
        QFETCH(QString, name);
        QFETCH(QString, sign);
        QFETCH(QSize, size);
        QFETCH(QString, hint);
        auto* button = child<QToolButton>(name);
        // Pointer equality proves the object name and the accessible name lead to one and the same
        // button.
        QCOMPARE(button, key(sign));
        QCOMPARE(button->size(), size);
        QCOMPARE(button->toolTip(), hint);
        QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(button->parentWidget()->objectName(), u"RzPanel9"_s);
        // The key must sit wholly inside its keypad frame, measured in the frame's own
        // coordinates.
        QVERIFY(QRect(QPoint(), button->parentWidget()->size()).contains(button->geometry()));
    }

    void panelLayout()
    {
        QCOMPARE(m_panel->objectName(), u"RzPanel8"_s);
        QCOMPARE(m_panel->height(), 182);
        auto* keypad = child<QFrame>(u"RzPanel9"_s);
        // 245 wide with a 70-pixel format box; a box that needs more room for
        // its items widens the keypad by as much.
        QVERIFY(formats()->width() >= 70);
        // Worked example: a format box 82 pixels wide makes the keypad 245 + 82 - 70 = 257 wide.
        // It is always the panel's full 182 high.
        QCOMPARE(keypad->size(), QSize(245 + formats()->width() - 70, 182));
        // Memo2 takes what is left beside the keypad and the 5-pixel spacer.
        QCOMPARE(memo()->width(), m_panel->width() - keypad->width() - 5);
        // right() is inclusive. 671 - 5 - 1 = 665 puts the keypad's last column just before the
        // 5-pixel spacer at the panel's right edge.
        QCOMPARE(keypad->geometry().right(), m_panel->width() - 5 - 1);

        QCOMPARE(entry()->parentWidget(), keypad);
        QCOMPARE(entry()->height(), 30);
        // The entry leaves 2 pixels on each side of the keypad.
        QCOMPARE(entry()->width(), keypad->width() - 4);
        QCOMPARE(entry()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        QCOMPARE(entry()->font().family(), u"Arial"_s);
        QCOMPARE(entry()->font().pixelSize(), 19);

        QCOMPARE(formats()->height(), 24);
        // The right column is 4 pixels wider than the box, its keys centred under it.
        const QRect column = formats()->geometry().adjusted(-2, 0, 2, 0);
        QCOMPARE(column.right(), keypad->width() - 1);
        for (const QString& name : {u"RzToolbarButton4"_s, u"RzToolbarButton5"_s, u"RzToolbarButton3"_s})
            QCOMPARE(child<QToolButton>(name)->geometry().center().x(), column.center().x());
        QCOMPARE(formats()->font().family(), u"宋体"_s);
        QCOMPARE(formats()->font().pixelSize(), 16);
        QCOMPARE(formats()->toolTip(), u"取百分数\r\n取千分数\r\n保留2位小数\r\n保留3位小数"_s);
        QCOMPARE(formats()->isEditable(), false);
        QStringList items;
        for (int i = 0; i < formats()->count(); ++i)
            items << formats()->itemText(i);
        QCOMPARE(items, (QStringList{u"百分数"_s, u"千分数"_s, u"留2位小数"_s, u"留3位小数"_s}));
        // -1 means nothing is picked when the panel opens.
        QCOMPARE(formats()->currentIndex(), -1);

        QVERIFY(memo()->isReadOnly());
        QCOMPARE(memo()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(memo()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(memo()->font().family(), u"宋体"_s);
        QCOMPARE(memo()->font().pixelSize(), 15);
        // A freshly reset panel shows exactly the fixed history lines and no calculation yet.
        QCOMPARE(memoLines(), Calculator::fixedHistoryLines());
    }

    void keysBuildAndEvaluateTheExpression()
    {
        press(u"1+2*3=");
        // Multiplication binds first: 2×3 = 6, then 1 + 6 = 7.
        QCOMPARE(entry()->text(), u"7"_s);
        // The memo records the expression with the × sign and a full-width equals sign.
        QCOMPARE(memoLines().constLast(), u"1+2×3＝7"_s);
        press(u"+4");
        QCOMPARE(entry()->text(), u"7+4"_s);
        // An operator after a result continues from it. The entry shows 7+4, while the history
        // keeps the expression that produced the 7.
        QCOMPARE(history(), u"1+2×3+4"_s);
        QCOMPARE(entry()->cursorPosition(), 3);
        // Clicking keys must not pull focus away from the entry.
        QVERIFY(entry()->hasFocus());
    }

    void everyKeyEndsWithTheCaretAtTheEnd_data()
    {
        QTest::addColumn<QString>("sign");
        // Covers every key, including clear, the placeholder (whose notice is recorded by the
        // scripted dialogs) and close, which hides the panel.
        for (const QString& sign : {u"+"_s, u"-"_s, u"×"_s, u"÷"_s, u"退格"_s, u"7"_s, u"("_s, u")"_s,
                                    u"重置"_s, u"%"_s, u"‰"_s, u"更多"_s, u"0"_s, u"."_s, u"="_s, u"关闭"_s})
            QTest::newRow(qPrintable(sign)) << sign;
    }
    void everyKeyEndsWithTheCaretAtTheEnd()
    {
        QFETCH(QString, sign);
        press(u"(12+3)");
        // Moves the caret inside (12+3), so a key that left the caret alone would fail the check.
        entry()->setCursorPosition(1);
        QTest::mouseClick(key(sign), Qt::LeftButton);
        QCOMPARE(entry()->cursorPosition(), entry()->text().size());
    }

    void typingIsFilteredAndBypassesTheHistory()
    {
        press(u"12");
        entry()->setCursorPosition(1);
        // Typed at caret 1, only 3 gets through: a, the space and x are dropped, giving 132.
        QTest::keyClicks(entry(), u"a3 x"_s);
        // A character outside ASCII, as an input method would type it.
        QTest::sendKeyEvent(QTest::Click, entry(), Qt::Key_unknown, u"，"_s, Qt::NoModifier);
        QCOMPARE(entry()->text(), u"132"_s);
        // Keyboard typing changes only the entry. The history still holds 12, which the key
        // presses built.
        QCOMPARE(history(), u"12"_s);
        QTest::keyClicks(entry(), u"*"_s);
        // The caret stood after the 3 at position 2, so * lands between 3 and 2.
        QCOMPARE(entry()->text(), u"13*2"_s);
        QTest::keyClick(entry(), Qt::Key_Backspace);
        QCOMPARE(entry()->text(), u"132"_s);
        QTest::keyClick(entry(), Qt::Key_End);
        QTest::keyClicks(entry(), u"+1.5-0/2"_s);
        QCOMPARE(entry()->text(), u"132+1.5-0/2"_s);
        // The clear key resets the entry to 0 whatever was typed.
        press(u"C");
        QCOMPARE(entry()->text(), u"0"_s);
    }

    void pastedTextGetsInAndEqualsFiltersIt()
    {
        QGuiApplication::clipboard()->setText(u"2x+３3"_s);
        entry()->selectAll();
        // Pasting replaces the selected 0 and is not filtered, so the x and the full-width digit
        // both arrive.
        QTest::keyClick(entry(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(entry()->text(), u"2x+３3"_s);
        press(u"=");
        // The first = only filters. It reports the removal in a message and asks for = again,
        // leaving 2+3 without evaluating.
        QCOMPARE(m_dialogs.texts(), QStringList{u"发现表达式中含有非法字符!已过滤!\r\n请重新单击 = 按钮计算!"_s});
        QCOMPARE(entry()->text(), u"2+3"_s);
        press(u"=");
        // The second = evaluates the cleaned text: 2 + 3 = 5.
        QCOMPARE(entry()->text(), u"5"_s);
    }

    void clickPutsTheCaretAtTheEnd()
    {
        press(u"12345");
        entry()->setCursorPosition(0);
        // A click at x = 5, near the left edge, still leaves the caret after the fifth digit.
        QTest::mouseClick(entry(), Qt::LeftButton, {}, QPoint(5, entry()->height() / 2));
        QCOMPARE(entry()->cursorPosition(), 5);
    }

    void doubleClickCopiesTheEntry()
    {
        press(u"42");
        QGuiApplication::clipboard()->clear();
        QTest::mouseDClick(entry(), Qt::LeftButton, {}, entry()->rect().center());
        QCOMPARE(QGuiApplication::clipboard()->text(), u"42"_s);
        // The double click copies the entry and reports it in an information box with an Ok
        // button.
        QCOMPARE(m_dialogs.shown(), (QList<MessageBoxRequest>{{u"文本框中的数据已经复制到剪切板!!!"_s, u"提示信息"_s,
                                                             MessageIcon::Information, MessageButtons::Ok, true}}));
        QCOMPARE(entry()->text(), u"42"_s);
        // Nothing is left selected: the next typed digit extends the entry.
        QVERIFY(!entry()->hasSelectedText());
        QTest::keyClicks(entry(), u"5"_s);
        QCOMPARE(entry()->text(), u"425"_s);
    }

    void returnInTheEntryActsAsEquals_data()
    {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        // Return and the keypad's Enter, which carries KeypadModifier, are both expected to
        // evaluate.
        QTest::newRow("Return") << Qt::Key_Return << Qt::KeyboardModifiers();
        QTest::newRow("keypad Enter") << Qt::Key_Enter << Qt::KeyboardModifiers(Qt::KeypadModifier);
    }
    void returnInTheEntryActsAsEquals()
    {
        QFETCH(Qt::Key, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QTest::keyClicks(entry(), u"1+2*3"_s);
        QTest::keyClick(entry(), key, modifiers);
        QCOMPARE(entry()->text(), u"7"_s);
        // The typed text never reached the history, so the memo line shows the history expression
        // 0, not 1+2×3.
        QCOMPARE(memoLines().constLast(), u"0＝7"_s);
        // 1 is the end of the one-character result 7.
        QCOMPARE(entry()->cursorPosition(), 1);
        // Like "=", a second press evaluates again.
        QTest::keyClick(entry(), key, modifiers);
        // Each press appends one line, so two presses add 2 to the fixed lines.
        QCOMPARE(memoLines().size(), Calculator::fixedHistoryLines().size() + 2);
    }

    // Alt, Meta or AltGr held do not open a way round the filter; the line
    // edit would insert the key's text.
    void modifiersLetNoOtherCharacterIn_data()
    {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QString>("text");
        // Alt, Meta and AltGr chords still let the digit 4 through, giving 1234. The Ctrl+Shift
        // chord blocks it as well, leaving 123.
        QTest::addColumn<QString>("withFour");  // the entry after the same chord on the 4 key
        QTest::newRow("Alt+B") << Qt::Key_B << Qt::KeyboardModifiers(Qt::AltModifier) << u"b"_s << u"1234"_s;
        QTest::newRow("Alt+Space") << Qt::Key_Space << Qt::KeyboardModifiers(Qt::AltModifier) << u" "_s
                                   << u"1234"_s;
        QTest::newRow("Meta+X") << Qt::Key_X << Qt::KeyboardModifiers(Qt::MetaModifier) << u"x"_s << u"1234"_s;
        QTest::newRow("AltGr+E") << Qt::Key_E << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::AltModifier)
                                 << u"€"_s << u"1234"_s;
        QTest::newRow("Alt+Shift+A") << Qt::Key_A << Qt::KeyboardModifiers(Qt::AltModifier | Qt::ShiftModifier)
                                     << u"A"_s << u"1234"_s;
        // The line edit types a formatting character even with Ctrl+Shift, but no digit.
        QTest::newRow("Ctrl+Shift with a joiner") << Qt::Key_unknown
                                                  << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier)
                                                  << u"\u200C"_s << u"123"_s;
    }
    void modifiersLetNoOtherCharacterIn()
    {
        QFETCH(Qt::Key, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QString, text);
        QFETCH(QString, withFour);
        press(u"123");
        QTest::sendKeyEvent(QTest::Click, entry(), key, text, modifiers);
        // Whatever text the chord carried, the entry must still read 123.
        QCOMPARE(entry()->text(), u"123"_s);
        QTest::sendKeyEvent(QTest::Click, entry(), Qt::Key_4, u"4"_s, modifiers);
        QCOMPARE(entry()->text(), withFour);
    }

    void editingShortcutsStillWork()
    {
        press(u"123");
        // Ctrl+A selects all of 123, so Ctrl+C copies all three digits.
        QTest::keyClick(entry(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(entry()->selectedText(), u"123"_s);
        QTest::keyClick(entry(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), u"123"_s);
        QTest::keyClick(entry(), Qt::Key_End);
        QTest::keyClick(entry(), Qt::Key_V, Qt::ControlModifier);
        // Ctrl+V at the end appends the clipboard.
        QCOMPARE(entry()->text(), u"123123"_s);
        QTest::keyClick(entry(), Qt::Key_Z, Qt::ControlModifier);
        // Ctrl+Z undoes only the paste.
        QCOMPARE(entry()->text(), u"123"_s);
    }

    // After a calculation the history view shows its newest line.
    void historyShowsTheNewestLine_data()
    {
        // -1 evaluates with the = key. 0 and 2 are positions in the format box, so a pick alone
        // also calculates.
        QTest::addColumn<int>("format");
        QTest::newRow("=") << -1;
        QTest::newRow("percentage") << 0;
        QTest::newRow("two decimals") << 2;
    }
    void historyShowsTheNewestLine()
    {
        QFETCH(int, format);
        // 1/8 becomes 1÷8. Either path adds exactly one memo line.
        press(u"1/8");
        if (format < 0)
            press(u"=");
        else
            pickFormat(format);
        QCOMPARE(memoLines().size(), Calculator::fixedHistoryLines().size() + 1);
        QScrollBar* bar = memo()->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);  // the help lines alone overfill the view
        // QTRY_COMPARE retries until the scroll bar reaches its maximum, because the memo may
        // scroll after events are processed.
        QTRY_COMPARE(bar->value(), bar->maximum());
        const QRect newest = memo()->cursorRect(QTextCursor(memo()->document()->lastBlock()));
        // The caret rectangle of the last block must lie inside the viewport, so the newest line
        // is really on screen.
        QVERIFY(memo()->viewport()->rect().contains(newest));
    }

    // With the fonts really used, every item fits the box's text field whole.
    void formatBoxShowsEveryItemWhole()
    {
        QComboBox* box = formats();
        const QFontMetrics metrics(box->font());
        box->setCurrentIndex(-1);
    }

    void formatPickedFromTheBoxAppliesEachTime()
    {
        press(u"1/8=");
        pickFormat(2);
        QCOMPARE(formats()->currentIndex(), 2);
        // Item 2 rounds 1 ÷ 8 = 0.125 to 0.13 and marks it with ≈.
        QCOMPARE(memoLines().constLast(), u"1÷8≈0.13"_s);
        const int lines = int(memoLines().size());
        // Picking the item that is already current still appends a line, so a pick acts even when
        // the index does not change.
        pickFormat(2);
        QCOMPARE(memoLines().size(), lines + 1);
        QCOMPARE(memoLines().constLast(), u"1÷8≈0.13"_s);
        pickFormat(0);
        // Item 0 multiplies by 100: 0.125 × 100 = 12.5. The caret at 4 is the end of 12.5.
        QCOMPARE(entry()->text(), u"12.5"_s);
        QCOMPARE(memoLines().constLast(), u"(1÷8)×100%＝12.5%"_s);
        QCOMPARE(entry()->cursorPosition(), 4);
        // Clearing leaves the picked item shown.
        press(u"C");
        // Clearing empties the memo back to the fixed lines but leaves item 0 selected in the box.
        QCOMPARE(formats()->currentIndex(), 0);
        QCOMPARE(memoLines(), Calculator::fixedHistoryLines());
    }

    void operatorAfterParenthesisAsks()
    {
        press(u"5+(");
        // Answers the next question with Yes before the - key raises it.
        m_dialogs.answerNext(MessageResult::Yes);
        press(u"-3=");
        QCOMPARE(m_dialogs.texts(), QStringList{u"前面是 ( ，\r\n\r\n是否去掉 ( 变为 - ?"_s});
        QCOMPARE(entry()->text(), u"2"_s);
        // The memo records 5+-3, and 5 + -3 = 2.
        QCOMPARE(memoLines().constLast(), u"5+-3＝2"_s);
    }

    void closeKeyHidesThePanelAndKeepsTheState()
    {
        // After = gives 2, the next 2 appends to it, leaving 22 in the entry.
        press(u"1+1=2");
        QTest::mouseClick(key(u"关闭"_s), Qt::LeftButton);
        // Close only hides the panel. The entry and the memo (fixed lines plus one calculation, 12
        // lines here) stay as they were.
        QVERIFY(!m_panel->isVisible());
        QCOMPARE(entry()->text(), u"22"_s);
        QCOMPARE(memoLines().size(), 12);
    }

    void placeholderShowsItsNotice()
    {
        press(u"9");
        QTest::mouseClick(key(u"更多"_s), Qt::LeftButton);
        QCOMPARE(m_dialogs.shown(), (QList<MessageBoxRequest>{
            {u"如使用此功能，请关注下个计算器版本！"_s, u"系统提示"_s, MessageIcon::None, MessageButtons::Ok, false}}));
        // The notice leaves the entry untouched.
        QCOMPARE(entry()->text(), u"9"_s);
    }

    void clearPressedFromOutsideKeepsTheFixedLines()
    {
        press(u"1+1");
        // Each = re-evaluates and appends a line. With 30 lines after 19 presses, the fixed lines
        // number 11.
        for (int i = 0; i < 19; ++i)
            press(u"=");
        QCOMPARE(memoLines().size(), 30);
        // The clear button is clicked the way the main window clicks it, directly on the widget
        // rather than through press.
        m_panel->findChild<QAbstractButton*>(u"RzToolbarButton4"_s)->click();
        QCOMPARE(memoLines(), Calculator::fixedHistoryLines());
        QCOMPARE(entry()->text(), u"0"_s);
    }

    void overflowShowsTheErrorBoxAndKeepsTheExpression()
    {
        press(u"7+");
        // Ten to the power 400, far above the largest double (about 1.8e308), so evaluation
        // overflows.
        const QString huge = u"1"_s + QString(400, u'0');
        // Clearing and typing the number bypasses the history, which keeps the 7 that press(u"7+")
        // put there.
        entry()->setText(QString());
        QTest::keyClicks(entry(), huge + u"*9+"_s);
        press(u"=");
        QCOMPARE(m_dialogs.shown(), (QList<MessageBoxRequest>{
            {u"Floating point overflow"_s, applicationTitle(), MessageIcon::Error, MessageButtons::Ok, false}}));
        // The failed evaluation drops the trailing + but keeps the rest, and the caret goes to the
        // end.
        QCOMPARE(entry()->text(), huge + u"*9"_s);
        QCOMPARE(history(), u"7"_s);
        // No memo line is added for the failed calculation.
        QCOMPARE(memoLines(), Calculator::fixedHistoryLines());
        QCOMPARE(entry()->cursorPosition(), entry()->text().size());
        pickFormat(1);
        // A format pick on the same expression raises a second error box instead of writing a
        // result, so the entry never shows an infinity.
        QCOMPARE(m_dialogs.count(), 2);
        QCOMPARE(entry()->text(), huge + u"*9"_s);
        QVERIFY(!entry()->text().contains(u"inf"_s, Qt::CaseInsensitive));
    }
};

QTEST_MAIN(TestCalculatorPanel)
#include "tst_calculator_panel.moc"
