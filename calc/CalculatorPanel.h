#pragma once

#include "calc/Calculator.h"

#include <QFrame>

#include <functional>

class QAbstractButton;
class QComboBox;
class QKeyEvent;
class QLineEdit;
class QPlainTextEdit;

namespace xc {

// The calculator panel "RzPanel8": the history view Memo2 on the left, taking
// the width that is left, the keypad RzPanel9 (entry box, keys, format box)
// and a 5-pixel spacer on the right; 182 pixels high. Children carry their
// object names, so the main window finds the clear key "RzToolbarButton4" and
// the entry box "RzEdit1" by name. The close key hides the panel.
//
// Each handler runs its key on the Calculator under the error-box guard, then
// shows the state again and puts the caret at the end of the entry box.
class CalculatorPanel : public QFrame
{
    Q_OBJECT

public:
    // When the panel builds its keys: at once, or the first time it is shown
    // (the main window hides it until the calculator is asked for, and its
    // keys and fonts would otherwise be a tenth of the window's start-up).
    enum class Build { Now, OnFirstShow };

    explicit CalculatorPanel(QWidget* parent = nullptr, Build build = Build::Now);

    Calculator& calculator() { return m_calculator; }
    void ensureBuilt();
    bool isBuilt() const { return m_entry != nullptr; }
    // The clear key, as a press on it; nothing to clear before the panel was built.
    void clear();

public slots:
    // Digits 1 to 9 and 0.
    void RzToolButton2Click();
    void RzToolButton9Click();
    void RzToolButton10Click();
    void RzToolButton8Click();
    void RzToolButton11Click();
    void RzToolButton5Click();
    void RzToolButton6Click();
    void RzToolButton17Click();
    void RzToolButton20Click();
    void RzToolbarButton2Click();
    // + - × ÷
    void RzToolButton3Click();
    void RzToolButton4Click();
    void RzToolButton7Click();
    void RzToolButton12Click();
    void RzToolButton13Click(); // (
    void RzToolButton16Click(); // )
    void RzToolButton1Click();  // .
    void RzToolButton14Click(); // backspace
    void RzToolButton15Click(); // %
    void RzToolButton23Click(); // ‰
    void RzToolbarButton1Click(); // =
    void RzToolbarButton3Click(); // close
    void RzToolbarButton4Click(); // clear
    void RzToolbarButton5Click(); // placeholder
    void RzComboBox3Click();
    void RzEdit1Click();
    void RzEdit1DblClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void buildKeypad(QWidget* keypad);
    // Takes what was typed into the entry box, runs the key guarded, shows the result.
    void runKey(const std::function<void(Calculator&)>& key);
    void showState();
    // True for a key press the entry box must not see.
    bool RzEdit1KeyPress(const QKeyEvent* event) const;

    Calculator m_calculator;
    QPlainTextEdit* m_history = nullptr;
    QLineEdit* m_entry = nullptr;
    QComboBox* m_formats = nullptr;
    QAbstractButton* m_clearKey = nullptr;
    qsizetype m_shownLines = 0;
};

} // namespace xc
