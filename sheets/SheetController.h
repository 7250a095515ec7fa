#pragma once

#include "sheets/ExerciseState.h"

#include <QObject>
#include <QPointer>
#include <QRandomGenerator>

#include <functional>

#include <vector>

class DocumentView;
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QuestionTable;
class QWidget;
class TOptionGroup;
class TopicTreeView;
struct SheetDescription;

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
    QRadioButton* RzRadioButton1 = nullptr;
    QWidget* RzPanel10 = nullptr;
    QWidget* RzPanel6 = nullptr;
    QWidget* RzPanel7 = nullptr;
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
    // The hidden memo of the sheet's numbers, made when a sheet first needs
    // it: made with the window, its empty document loaded a font of its own
    // before the first frame.
    std::function<QPlainTextEdit*()> Memo1;
    // Presses the calculator's clear key RzToolbarButton4 (nothing to clear
    // while the calculator was never opened).
    std::function<void()> clearCalculator;
};

// The question sheets: the objective, reading and favorites sheets built from
// the trees, judging, hand-in and saving, explanations, marks and jumps,
// favorites, and the topic and status selection. Handlers carry the names of
// the buttons and lists they serve.
class SheetController : public QObject
{
    Q_OBJECT

public:
    enum class SheetType { Objective, Reading, Favorites };
    // One question as a hand-in graded it; choice -1 when unanswered.
    struct GradedQuestion
    {
        int position = 0;
        QByteArray number;
        int choice = -1;
        bool right = false;
    };

    SheetController(const SheetWidgets& widgets, xc::TopicTree& topicTree, xc::TopicTree& favoritesTree,
                    QObject* parent = nullptr);
    ~SheetController() override;

    // The question tables, once the database is open.
    void setTables(QuestionTable* kgt, QuestionTable* ydtTG, QuestionTable* ydt);

    ExerciseState& state() { return m_state; }
    const ExerciseState& state() const { return m_state; }
    // SheetOrder as the builder drew it (the found questions, in sheet order).
    const QList<QByteArray>& sheetOrder() const { return m_sheetOrder; }
    // The topic node an objective or reading sheet was built from (absolute
    // index), -1 for none.
    qsizetype sheetNodeIndex() const { return m_sheetNode; }
    // The favorites node the favorites sheet was built from, -1 for none.
    qsizetype favoritesSheetNodeIndex() const { return m_favoritesSheetNode; }
    // Fixes the random draw (tests); by default each build seeds from the clock.
    void setRandomSeed(quint32 seed);

    // The controls of the question at position n of the open sheet, from the
    // sheet's own index (nullptr past the sheet or after a reset).
    TOptionGroup* optionGroup(int n) const;
    QLabel* answerMark(int n) const;
    QCheckBox* markBox(int n) const;        // "MA" + n
    QCheckBox* explanationBox(int n) const; // "MAK" + n
    QPushButton* clearButton(int n) const;  // "t1" + n
    QPushButton* favoriteButton(int n) const; // "tsc1" + n, nullptr on a reading sheet
    // The editor that holds the questions of the open sheet.
    DocumentView* questionEditor() const { return sheetEditor(); }
    // Which answer-mark picture a label shows: 0 plain, 1 right, 2 wrong.
    static int markOf(const QLabel* label);

public slots:
    void RzBmpButton5Click();  // reset the question area
    void RzBmpButton1Click();  // build the objective sheet
    void RzBmpButton2Click();  // build the reading sheet
    void RzBmpButton6Click();  // build the favorites sheet
    void RzBmpButton4Click();  // hand in
    void RzBut_saveClick();    // save the handed-in results
    void RzBmpButton3Click();  // terminate, after asking
    void RzComboBox1Click();   // jump to a question
    void RzComboBox2Click();   // jump to a marked question
    void fcTreeView1Click();
    void scjClick();
    void RzRadioButton1Click();
    void RzRadioButton2Click();
    void RzRadioButton3Click();

    void RadioClick(TOptionGroup* sender);
    void QxClick(QAbstractButton* sender);
    void CKDAclick(QCheckBox* sender);
    void BJclick(QCheckBox* sender);
    void SCClick(QAbstractButton* sender);
    void QXSCClick(QAbstractButton* sender);

signals:
    // SheetTitle changed; the form repaints its caption area.
    void titleChanged();

    // What happens on a sheet, for whoever keeps track of it; the sheets work
    // the same with no one listening. A sheet is opened once it is built, on
    // the topic at topicIndex (the topic paired with the favorites node for
    // a favorites sheet), and closed by the reset.
    void sheetOpened(SheetController::SheetType type, qsizetype topicIndex, bool practice,
                     const QString& statusFilter, int questions);
    void sheetClosed();
    // An option chosen on a practice sheet, judged only at the hand-in.
    void choiceMade(int position, const QByteArray& number, int choice);
    // An option chosen and judged at once (browse, reading and favorites sheets).
    void choiceJudged(int position, const QByteArray& number, int choice, bool right);
    // Every question of the sheet, in sheet order.
    void handedIn(const QList<SheetController::GradedQuestion>& questions);
    // The numbers a save moved, into the topic at topicIndex.
    void saved(qsizetype topicIndex, const QList<QByteArray>& right, const QList<QByteArray>& wrong);

private:
    // One question as it goes onto a sheet.
    struct Question;
    // The controls of one question, kept by position: handlers never search
    // the form, whatever the size of the sheet.
    struct QuestionControls
    {
        QPointer<TOptionGroup> group;
        QLabel* mark = nullptr;
        QCheckBox* markBox = nullptr; // "MA" + n
        QCheckBox* explain = nullptr; // "MAK" + n
        QPushButton* clear = nullptr; // "t1" + n
        QPushButton* fifth = nullptr; // "tsc1" + n
    };

    DocumentView* sheetEditor() const;
    QuestionTable* questionTable() const;
    void statusButton(const QString& filter);
    void setMark(int n, int picture);
    const QuestionControls* controls(int n) const;

    // The numbers of `numbers` that `table` holds with readable content, in
    // list order, at most `cap` of them.
    QList<Question> findQuestions(QuestionTable* table, const QList<QByteArray>& numbers, qsizetype cap) const;
    void prepareQuestionArea(bool showInstructions);
    // Clears both documents (destroying the questions' controls) and the lists.
    void discardSheet();
    // The objective and favorites sheets: up to 20 numbers of the node's list
    // in random order; the message for an empty list.
    bool buildDrawnSheet(xc::TopicNode& node, const SheetDescription& sheet);
    // The layout shared by every sheet: numbers, contents, option groups.
    void buildQuestions(const SheetDescription& sheet, DocumentView* editor, const QList<Question>& questions);
    TOptionGroup* createQuestionControls(const SheetDescription& sheet, int n, const QByteArray& number,
                                         const QByteArray& answer, const QString& rangeHint);
    void finishQuestionArea();
    void jumpTo(int item);
    void repaintTrees();
    // "X n" while the favorites node holds n favorites, X alone without.
    void setFavoritesCaption(xc::TopicNode& favorites, const xc::TopicNode& topic);

    SheetWidgets m_w;
    xc::TopicTree& m_topicTree;
    xc::TopicTree& m_favoritesTree;
    QuestionTable* m_kgt = nullptr;
    QuestionTable* m_ydtTG = nullptr;
    QuestionTable* m_ydt = nullptr;
    ExerciseState m_state;
    QList<QByteArray> m_sheetOrder;
    std::vector<QuestionControls> m_controls;
    qsizetype m_sheetNode = -1;
    qsizetype m_favoritesSheetNode = -1;
    QRandomGenerator m_random;
    bool m_fixedSeed = false;
};
