#pragma once

#include "sheets/ExerciseState.h"

#include <QObject>
#include <QPointer>
#include <QRandomGenerator>

class DocumentView;
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QuestionTable;
class QWidget;
class TOptionGroup;
class TopicTreeView;

namespace xc {
class TopicNode;
class TopicTree;
} // namespace xc

// The widgets of the question area, all owned by the main form.
struct SheetWidgets
{
    QWidget* form = nullptr;
    TopicTreeView* fcTreeView1 = nullptr;
    TopicTreeView* scj = nullptr;
    QWidget* RzPanel10 = nullptr;
    QWidget* RzPanel6 = nullptr;
    QWidget* RzPanel8 = nullptr;
    QWidget* SMWJ = nullptr;
    QProgressBar* JvSpecialProgress1 = nullptr;
    QWidget* RzPageControl1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    DocumentView* RVE4 = nullptr;
    DocumentView* RVE3 = nullptr;
    QWidget* Splitter1 = nullptr;
    QComboBox* RzComboBox1 = nullptr;
    QComboBox* RzComboBox2 = nullptr;
    QPushButton* RzBut_save = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QAbstractButton* calculatorClearKey = nullptr; // RzToolbarButton4
};

// The question sheets: building an objective sheet from a topic, judging,
// hand-in and saving, explanations, marks and jumps, and the topic and status
// selection. Handlers carry the names of the buttons and lists they serve.
class SheetController : public QObject
{
    Q_OBJECT

public:
    SheetController(const SheetWidgets& widgets, xc::TopicTree& topicTree, xc::TopicTree& favoritesTree,
                    QObject* parent = nullptr);
    ~SheetController() override;

    // The question tables, once the database is open.
    void setTables(QuestionTable* kgt, QuestionTable* ydtTG, QuestionTable* ydt);

    ExerciseState& state() { return m_state; }
    const ExerciseState& state() const { return m_state; }
    // SheetOrder as the builder drew it (the found questions, in sheet order).
    const QList<QByteArray>& sheetOrder() const { return m_sheetOrder; }
    // The topic node the open sheet was built from (absolute index), -1 for none.
    qsizetype sheetNodeIndex() const { return m_sheetNode; }
    // Fixes the random draw (tests); by default each build seeds from the clock.
    void setRandomSeed(quint32 seed);

    // Per-question controls, found by name among the form's children.
    TOptionGroup* optionGroup(int n) const;
    QLabel* answerMark(int n) const;
    // Which answer-mark picture a label shows: 0 plain, 1 right, 2 wrong.
    static int markOf(const QLabel* label);

public slots:
    void RzBmpButton5Click();  // reset the question area
    void RzBmpButton1Click();  // build the objective sheet
    void RzBmpButton4Click();  // hand in
    void RzBut_saveClick();    // save the handed-in results
    void RzBmpButton3Click();  // terminate, after asking
    void RzComboBox1Click();   // jump to a question
    void RzComboBox2Click();   // jump to a marked question
    void fcTreeView1Click();
    void RzRadioButton1Click();
    void RzRadioButton2Click();
    void RzRadioButton3Click();

    void RadioClick(TOptionGroup* sender);
    void QxClick(QAbstractButton* sender);
    void CKDAclick(QCheckBox* sender);
    void BJclick(QCheckBox* sender);
    void SCClick(QAbstractButton* sender);

signals:
    // SheetTitle changed; the form repaints its caption area.
    void titleChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DocumentView* sheetEditor() const;
    QuestionTable* questionTable() const;
    void statusButton(const QString& filter);
    void setMark(int n, int picture);
    TOptionGroup* createQuestionControls(int n, const QByteArray& number, const QByteArray& answer);
    void jumpTo(int item);
    void repaintTrees();

    SheetWidgets m_w;
    xc::TopicTree& m_topicTree;
    xc::TopicTree& m_favoritesTree;
    QuestionTable* m_kgt = nullptr;
    QuestionTable* m_ydtTG = nullptr;
    QuestionTable* m_ydt = nullptr;
    ExerciseState m_state;
    QList<QByteArray> m_sheetOrder;
    qsizetype m_sheetNode = -1;
    QRandomGenerator m_random;
    bool m_fixedSeed = false;
};
