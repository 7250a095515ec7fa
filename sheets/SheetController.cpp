/*
 * Builds question sheets in two document views from question tables, gives every question an
 * option group with its own controls, and then judges, grades, saves, explains, marks and jumps on
 * the sheet. Tree clicks (fcTreeView1Click, scjClick) reset the area and call one of three
 * builders: RzBmpButton1Click and RzBmpButton6Click draw a shuffled sheet through buildDrawnSheet,
 * and RzBmpButton2Click builds a reading sheet after its passage. Each builder goes through
 * findQuestions and buildQuestions, and buildQuestions calls createQuestionControls once per
 * question. The controls live in m_controls, indexed by question position. m_state holds the sheet
 * kind, the mode, the item counts and the graded lists, and RzComboBox1 holds one jump target per
 * question as item data. setTables must run before a build can find any question.
 */
#include "sheets/SheetController.h"

#include "common/Dialogs.h"
#include "common/Gbk.h"
#include "sheets/DocumentView.h"
#include "sheets/OptionGroup.h"
#include "sheets/TopicTreeView.h"
#include "store/QuestionDatabase.h"
#include "store/StoredDocument.h"
#include "store/TopicTree.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTextBlock>

#include <optional>

using namespace Qt::Literals::StringLiterals;
using xc::TopicNode;

// What sets one kind of sheet apart. Everything else (the item layout, the
// controls and how they are found, judging, explanations, marks and jumps)
// is shared.
struct SheetDescription
{
    // Chooses the button placed after the clear button: none, one that adds the question to
    // favorites (SCClick), or one that removes it (QXSCClick).
    enum class FifthButton { None, AddFavorite, RemoveFavorite };

    QString kind;         // SheetKind: "T" questions in RVE4 from kgt, "F" in RVE3 from ydt
    int jumpBlankUpTo;    // jump texts " 1" ... up to this position
    // Width of the whole option group frame, which carries the radio buttons, the clear and fifth
    // buttons and both check boxes.
    int groupWidth;
    bool whiteGroup;      // otherwise the window colour
    int markLeft;         // "标注"
    int explainLeft;      // "查看解析"
    int checkPointSize;
    bool blackChecks;     // otherwise the checks keep the palette's colour
    int clearPointSize;   // "取消"
    FifthButton fifth;
    bool explainAlways;   // otherwise offered in browse mode only
    bool answerHint;      // resting on the group shows its answer letter
    bool rangeHint;       // "查看解析" shows the item range of the question's text
    bool progressBar;     // shown while building
};

namespace {

// The objective and favorites sheets differ only in their fifth button and in explainAlways: the
// favorites sheet offers explanations in every mode, while the objective sheet offers them only in
// browse mode.
const SheetDescription ObjectiveSheet{u"T"_s, 9, 528, true, 338, 430, 11, true, 11,
                                      SheetDescription::FifthButton::AddFavorite, false, false, false, true};
const SheetDescription FavoritesSheet{u"T"_s, 9, 528, true, 338, 430, 11, true, 11,
                                      SheetDescription::FifthButton::RemoveFavorite, true, false, false, true};
// The reading sheet has kind "F", is built in RVE3, has no fifth button or progress bar, and turns
// on both the answer and the range tooltips.
const SheetDescription ReadingSheet{u"F"_s, 10, 458, false, 260, 360, 12, false, 12,
                                    SheetDescription::FifthButton::None, true, true, true, false};

const QString Caption = u"系统提示"_s;

// Height of every option group and of the mark label inside it.
constexpr int GroupHeight = 34;
constexpr int MarkWidth = 32;
// The widest captions the check boxes ever show ("查看解析" becomes
// "隐藏解析" and "显示解析", all as wide).
const QString WidestMarkCaption = u"取消标注"_s;
const QString WidestExplainCaption = u"查看解析"_s;

// Gives per-question object names such as "Imag3" for question 3. The clear button's "hint"
// property refers to its picture by this same name.
QString nameOf(const QString& prefix, int n)
{
    return prefix + QString::number(n);
}

// Loads a mark picture from resources by index. This code uses 0 for no mark, 1 after a right
// choice and 2 after a wrong one.
QPixmap markPicture(int index)
{
    return QPixmap(u":/marks/%1.png"_s.arg(index));
}

// The content of a stored field, or nothing when the bytes are damaged.
std::optional<StoredDocument> readStored(const QByteArray& bytes)
{
    // A fresh reader for each call. An empty optional lets callers skip damaged content instead of
    // showing it.
    StoredDocumentReader reader;
    return reader.read(bytes);
}

// One text line of the numbers memo.
QByteArray memoLine(const QPlainTextEdit* memo, int n)
{
    // The memo holds one question number per line in sheet order, so line n is question n's
    // number. A line past the end gives an empty array.
    const QTextBlock block = memo->document()->findBlockByNumber(n);
    return block.isValid() ? xc::gbk::encode(block.text()) : QByteArray();
}

// A favorite's number as it is compared: without leading and trailing blanks
// and control characters.
QByteArrayView bare(QByteArrayView number)
{
    // Every byte at or below 0x20 is trimmed from both ends, so " 0123\r" and "0123" compare
    // equal.
    while (!number.isEmpty() && quint8(number.front()) <= 0x20)
        number = number.sliced(1);
    while (!number.isEmpty() && quint8(number.back()) <= 0x20)
        number.chop(1);
    return number;
}

// Linear search that returns the first entry matching after trimming, or -1 when none matches.
qsizetype indexOfFavorite(const QList<QByteArray>& list, const QByteArray& number)
{
    for (qsizetype i = 0; i < list.size(); ++i)
        if (bare(list[i]) == bare(number))
            return i;
    return -1;
}

QString emptyListMessage(const TopicNode& node, const QString& statusFilter)
{
    // Filter "1" and filter "2" each pick their own ending. Any other value, "0" included, picks
    // the third one.
    const QString ending = statusFilter == u"1" ? u"】做对的信息"_s
        : statusFilter == u"2"                  ? u"】做错的信息"_s
                                                : u"】未做的信息"_s;
    return u"没有【"_s + xc::gbk::decode(node.Caption()) + ending;
}

} // namespace

// One question placed on a sheet: its number, only the first character of its answer field, and
// its decoded content.
struct SheetController::Question
{
    QByteArray number;
    QByteArray answer;
    StoredDocument content;
};

SheetController::SheetController(const SheetWidgets& widgets, xc::TopicTree& topicTree,
                                 xc::TopicTree& favoritesTree, QObject* parent)
    : QObject(parent)
    , m_w(widgets)
    , m_topicTree(topicTree)
    , m_favoritesTree(favoritesTree)
{
    // Both fields start at "0". For PracticeMode, "0" is the browse mode that judges each click at
    // once.
    m_state.StatusFilter = u"0"_s;
    m_state.PracticeMode = u"0"_s;
}

SheetController::~SheetController() = default;

// A null objective table makes drawn sheets come out empty. A null passage table leaves the
// passage blank.
void SheetController::setTables(QuestionTable* kgt, QuestionTable* ydtTG, QuestionTable* ydt)
{
    m_kgt = kgt;
    m_ydtTG = ydtTG;
    m_ydt = ydt;
}

// Marks the seed as fixed, so buildDrawnSheet stops reseeding from the clock and draws become
// repeatable.
void SheetController::setRandomSeed(quint32 seed)
{
    m_random.seed(seed);
    m_fixedSeed = true;
}

// Returns null for a position outside the list, or for a slot whose group pointer is null. Every
// accessor below goes through this check.
const SheetController::QuestionControls* SheetController::controls(int n) const
{
    if (n < 0 || size_t(n) >= m_controls.size() || !m_controls[size_t(n)].group)
        return nullptr;
    return &m_controls[size_t(n)];
}

TOptionGroup* SheetController::optionGroup(int n) const
{
    const QuestionControls* c = controls(n);
    return c ? c->group.data() : nullptr;
}

QLabel* SheetController::answerMark(int n) const
{
    const QuestionControls* c = controls(n);
    return c ? c->mark : nullptr;
}

QCheckBox* SheetController::markBox(int n) const
{
    const QuestionControls* c = controls(n);
    return c ? c->markBox : nullptr;
}

QCheckBox* SheetController::explanationBox(int n) const
{
    const QuestionControls* c = controls(n);
    return c ? c->explain : nullptr;
}

QPushButton* SheetController::clearButton(int n) const
{
    const QuestionControls* c = controls(n);
    return c ? c->clear : nullptr;
}

QPushButton* SheetController::favoriteButton(int n) const
{
    const QuestionControls* c = controls(n);
    return c ? c->fifth : nullptr;
}

// Reads back the picture index that setMark stored, or -1 for a null label.
int SheetController::markOf(const QLabel* label)
{
    return label ? label->property("mark").toInt() : -1;
}

// Sets the pixmap and the "mark" property together, so markOf always reports what is shown. The
// repaint makes the change visible at once.
void SheetController::setMark(int n, int picture)
{
    if (QLabel* label = answerMark(n)) {
        label->setPixmap(markPicture(picture));
        label->setProperty("mark", picture);
        label->repaint();
    }
}

// Reading sheets ("F") live in RVE3; every other kind lives in RVE4.
DocumentView* SheetController::sheetEditor() const
{
    return m_state.SheetKind == u"F" ? m_w.RVE3 : m_w.RVE4;
}

QuestionTable* SheetController::questionTable() const
{
    // Only kind "T" reads the objective table; every other kind, "F" included, reads the reading
    // table.
    return m_state.SheetKind == u"T" ? m_kgt : m_ydt;
}

void SheetController::repaintTrees()
{
    // Both tree models are told that all their nodes changed, so check marks set or cleared
    // elsewhere are drawn again.
    for (TopicTreeView* tree : {m_w.fcTreeView1, m_w.scj})
        if (tree && tree->topicModel())
            tree->topicModel()->allNodesChanged();
}

// --- Reset, terminate -----------------------------------------------------------

void SheetController::discardSheet()
{
    // Each editor is made writable before it is cleared, because a finished sheet is left
    // read-only.
    for (DocumentView* editor : {m_w.RVE4, m_w.RVE3}) {
        editor->document().setReadOnly(false);
        editor->document().clear();
        editor->document().format();
    }
    // The controls list is emptied together with the documents that hold the groups, so no index
    // into it outlives its sheet.
    m_controls.clear();
    m_w.RzComboBox1->clear();
    m_w.RzComboBox2->clear();
}

// Full reset. It clears the title, hides the sheet, clears the radio check marks in both trees,
// forgets both sheet nodes and emits sheetClosed. Tree clicks and status buttons run it before
// anything else.
void SheetController::RzBmpButton5Click()
{
    m_state.SheetTitle.clear();
    emit titleChanged();
    m_w.RzPageControl1->hide();
    discardSheet();
    m_w.RzPanel8->hide();
    m_w.clearCalculator();
    m_w.SMWJ->show();
    m_w.RzPanel6->hide();
    for (xc::TopicTree* tree : {&m_topicTree, &m_favoritesTree}) {
        tree->forEachNode([](TopicNode& node) {
            if (node.CheckKind() == TopicNode::RadioNode)
                node.setCheckMark(false);
        });
    }
    repaintTrees();
    m_sheetNode = -1;
    m_favoritesSheetNode = -1;
    emit sheetClosed();
}

void SheetController::RzBmpButton3Click()
{
    // Only a Yes answer resets. Any other answer leaves the sheet as it is.
    if (xc::showMessage(u"终止此次练习吗？"_s, Caption, xc::MessageIcon::Question, xc::MessageButtons::YesNo)
        == xc::MessageResult::Yes)
        RzBmpButton5Click();
}

// --- Building sheets ---------------------------------------------------------------

QList<SheetController::Question> SheetController::findQuestions(QuestionTable* table, const QList<QByteArray>& numbers,
                                                                 qsizetype cap) const
{
    // Numbers the table does not hold, or whose content cannot be read, are
    // left out entirely, so every list and position of the sheet counts only
    // questions that are on it, and they never hide later, valid numbers.
    QList<Question> found;
    // A null table yields an empty list, which the callers treat as "nothing to build".
    if (!table)
        return found;
    table->first();
    for (const QByteArray& number : numbers) {
        // With a cap of 20 and 30 valid numbers, the first 20 valid ones in list order are kept.
        if (found.size() >= cap)
            break;
        if (!table->locate(number))
            continue;
        auto content = readStored(table->blobField("NR"));
        if (!content)
            continue;
        // Only the first character of the answer field is kept, so it compares directly with the
        // letters "A" to "D".
        found.append({number, table->stringField("DA").left(1), std::move(*content)});
    }
    return found;
}

// Hides the calculator and the answer panel before a build. The repaint shows the instructions
// while a long build runs.
void SheetController::prepareQuestionArea(bool showInstructions)
{
    m_w.RzPanel8->hide();
    m_w.clearCalculator();
    m_w.RzPanel10->show();
    m_w.RzPanel6->hide();
    m_w.SMWJ->setVisible(showInstructions);
    if (showInstructions)
        m_w.SMWJ->repaint();
}

// Shows the finished sheet, resets and hides the progress bar, and selects the first jump entry.
void SheetController::finishQuestionArea()
{
    m_w.SMWJ->hide();
    m_w.RzPanel6->show();
    m_w.RzPanel10->show();
    m_w.RzPageControl1->show();
    m_w.JvSpecialProgress1->setValue(0);
    m_w.JvSpecialProgress1->hide();
    m_w.RzComboBox1->setCurrentIndex(0);
    m_w.RzPanel8->hide();
}

// Creates question n's group and appends its controls to m_controls. Callers must go in order n =
// 0, 1, ..., because controls(n) indexes by position.
TOptionGroup* SheetController::createQuestionControls(const SheetDescription& sheet, int n, const QByteArray& number,
                                                      const QByteArray& answer, const QString& rangeHint)
{
    // Created on the hidden page first; the document becomes the parent.
    auto* group = new TOptionGroup(m_w.TabSheet2);
    group->setGeometry(0, 0, sheet.groupWidth, GroupHeight);
    group->setAutoFillBackground(true);
    // Its own colour, not the background role it would take from the editor.
    group->setBackgroundRole(QPalette::Window);
    QPalette pal = group->palette();
    // White groups use plain white; the others take the palette's base colour, so they match the
    // editor behind them.
    pal.setColor(QPalette::Window, sheet.whiteGroup ? QColor(Qt::white) : pal.color(QPalette::Base));
    group->setPalette(pal);
    group->TmDA = answer;
    group->TmND = n;
    group->TmBH = number;
    // Reading sheets show the answer letter as a tooltip from the start.
    if (sheet.answerHint) {
        group->setHint(QString::fromLatin1(answer));
        group->setShowHint(true);
    }
    connect(group, &TOptionGroup::optionClicked, this, [this, group] { RadioClick(group); });

    QuestionControls c;
    c.group = group;
    // The mark label sits at the group's left edge, 32 wide, and starts with picture 0.
    c.mark = new QLabel(group);
    c.mark->setObjectName(nameOf(u"Imag"_s, n));
    c.mark->setGeometry(0, 0, MarkWidth, GroupHeight);
    c.mark->setAlignment(Qt::AlignCenter);
    c.mark->setPixmap(markPicture(0));
    c.mark->setProperty("mark", 0);

    QFont songTi(u"宋体"_s);
    songTi.setPointSize(sheet.checkPointSize);
    // Each box is first sized with the widest caption it will ever show, never narrower than 68,
    // and only then given its real text. Its width then never changes when the caption flips.
    auto makeCheck = [&](const QString& prefix, const QString& text, const QString& widest, int left) {
        auto* box = new QCheckBox(widest, group);
        box->setObjectName(nameOf(prefix, n));
        box->setFont(songTi);
        if (sheet.blackChecks) {
            QPalette p = box->palette();
            p.setColor(QPalette::WindowText, Qt::black);
            box->setPalette(p);
        }
        // CKDAclick and BJclick read the question position from this property.
        box->setProperty("tag", n);
        // Never narrower than the widest caption it will show.
        box->setGeometry(left, 10, std::max(68, box->sizeHint().width()), box->sizeHint().height());
        box->setText(text);
        return box;
    };
    c.markBox = makeCheck(u"MA"_s, u"标注"_s, WidestMarkCaption, sheet.markLeft);
    connect(c.markBox, &QCheckBox::clicked, this, [this, box = c.markBox] { BJclick(box); });
    c.explain = makeCheck(u"MAK"_s, u"查看解析"_s, WidestExplainCaption, sheet.explainLeft);
    connect(c.explain, &QCheckBox::clicked, this, [this, box = c.explain] { CKDAclick(box); });
    if (sheet.rangeHint)
        c.explain->setToolTip(rangeHint);

    QFont times(u"Times New Roman"_s);
    times.setPointSize(sheet.clearPointSize);
    auto makeButton = [&](const QString& prefix, const QString& text, int left, int width) {
        auto* button = new QPushButton(text, group);
        button->setObjectName(nameOf(prefix, n));
        button->setFont(times);
        button->setGeometry(left, 4, width, 26);
        button->setCursor(Qt::PointingHandCursor);
        return button;
    };
    // The clear button sits at 208, just past the 206 up to which the option group lays out its
    // radio buttons.
    c.clear = makeButton(u"t1"_s, u"取消"_s, 208, 40);
    // The clear button names its question's picture.
    c.clear->setProperty("hint", nameOf(u"Imag"_s, n));
    connect(c.clear, &QPushButton::clicked, this, [this, button = c.clear] { QxClick(button); });

    // Browse mode is PracticeMode "0". In practice mode the add button and, on objective sheets,
    // the explanation box start hidden.
    const bool browse = m_state.PracticeMode == u"0";
    if (sheet.fifth == SheetDescription::FifthButton::AddFavorite) {
        QPushButton* add = makeButton(u"tsc1"_s, u"收藏"_s, 258, 40);
        connect(add, &QPushButton::clicked, this, [this, add] { SCClick(add); });
        // The add button shows only in browse mode. The remove button on favorites sheets is
        // always visible.
        add->setVisible(browse);
        c.fifth = add;
    } else if (sheet.fifth == SheetDescription::FifthButton::RemoveFavorite) {
        QPushButton* remove = makeButton(u"tsc1"_s, u"取消收藏"_s, 252, 80);
        connect(remove, &QPushButton::clicked, this, [this, remove] { QXSCClick(remove); });
        c.fifth = remove;
    }
    c.explain->setVisible(browse || sheet.explainAlways);

    // The slot's index equals n only because questions are created in order.
    m_controls.push_back(c);
    return group;
}

// Each question becomes a rule, a "n. " paragraph with the stored content inserted at its end, and
// an embedded option group. A closing dotted rule follows the last question, and the leading rule
// is then deleted.
void SheetController::buildQuestions(const SheetDescription& sheet, DocumentView* editor,
                                     const QList<Question>& questions)
{
    // An empty list gives -1, so every loop from 0 to LastQuestionIndex skips.
    m_state.LastQuestionIndex = int(questions.size()) - 1;
    m_sheetOrder.clear();
    QPlainTextEdit* memo = m_w.Memo1();
    memo->clear();
    QStringList lines;
    for (const Question& q : questions) {
        m_sheetOrder.append(q.number);
        lines.append(xc::gbk::decode(q.number));
    }
    // One number per line; memoLine(n) later reads question n's number back from here.
    memo->setPlainText(lines.join(u'\n'));
    memo->repaint();

    m_state.clearItemCounts();
    m_state.SheetKind = sheet.kind;
    m_w.RzComboBox1->clear();
    m_w.RzComboBox2->clear();
    m_controls.clear();
    m_controls.reserve(size_t(questions.size()));

    SheetDocument& doc = editor->document();
    doc.setReadOnly(false);
    doc.clear();
    doc.clearUndo();
    doc.format();
    doc.beginUpdate();
    int total = 0;
    for (int n = 0; n < questions.size(); ++n) {
        const Question& q = questions[n];
        if (sheet.progressBar)
            m_w.JvSpecialProgress1->setValue(n);
        doc.appendRule(1, RuleStyle::Solid, 0);
        // The jump entry keeps the item index of the rule just appended as its target. CKDAclick
        // shifts these targets when explanations come and go.
        m_w.RzComboBox1->addItem(sheet::jumpText(n + 1, sheet.jumpBlankUpTo), doc.itemCount() - 1);
        doc.appendParagraph(QByteArray::number(n + 1) + ". ", TextStyle::Normal, ParagraphStyle::Normal);
        doc.format();
        const int c = doc.itemCount();
        // A collapsed selection at the end of the number paragraph makes the content continue that
        // paragraph.
        doc.setSelection(c - 1, doc.endOffset(c - 1), c - 1, doc.endOffset(c - 1));
        doc.insertStoredDocument(q.content);
        // Counts of 3 and 5 items for the first two questions give counts [3, 5] and running
        // totals [3, 8].
        const int added = doc.itemCount() - c;
        total += added;
        m_state.ContentItemCounts.append(added);
        m_state.ContentItemTotals.append(total);
        // Explanations start with no items; CKDAclick records their size when one is shown.
        m_state.ExplanationItemCounts.append(0);
        m_state.ExplanationItemTotals.append(0);
        // Where the question's text lies once the first rule is gone.
        const QString range = u"从 %1 开始到 %2 结束"_s.arg(c - 2).arg(doc.itemCount() - 2);
        TOptionGroup* group = createQuestionControls(sheet, n, q.number, q.answer, range);
        doc.insertControl(nameOf(u"Radio1"_s, n), group, SheetDocument::VAlign::Baseline);
    }
    // The closing rule is added before the first item, the first question's leading rule, is
    // deleted, and all of it runs inside one update.
    doc.appendRule(2, RuleStyle::Dotted, 0xFF0000FF);
    doc.deleteItems(0, 1);
    doc.format();
    doc.setReadOnly(true);
    doc.endUpdate();
    // Every build starts at the top of the document.
    editor->setVScrollPos(0);
}

bool SheetController::buildDrawnSheet(TopicNode& node, const SheetDescription& sheet)
{
    prepareQuestionArea(true);
    m_w.RzBut_save->setEnabled(false);
    // Reset to 0 so an empty result does not leave the previous sheet's count behind.
    m_state.LastQuestionIndex = 0;

    // The first 20 numbers of the list that the table holds, in random order.
    QList<Question> found = findQuestions(m_kgt, sheet::sourceList(node, m_state.StatusFilter), sheet::MaxQuestions);
    if (found.isEmpty()) {
        m_w.RzPanel10->show();
        m_w.RzPageControl1->hide();
        // A favorites click builds without a reset first: the sheet it replaces
        // goes now, or its hidden controls would outlive it beside a state that
        // no longer describes them.
        discardSheet();
        xc::showMessage(emptyListMessage(node, m_state.StatusFilter), Caption);
        return false;
    }
    // Unless the seed was fixed, each draw is reseeded from the current time.
    if (!m_fixedSeed)
        m_random.seed(quint32(QDateTime::currentMSecsSinceEpoch()));
    QList<QByteArray> numbers;
    for (const Question& q : std::as_const(found))
        numbers.append(q.number);
    // Only the numbers are shuffled. Each found question is then moved into drawn order, and its
    // entry is erased so a number listed twice picks up its second copy next.
    const QList<QByteArray> order = sheet::drawSheetOrder(numbers, m_random);
    QList<Question> drawn;
    drawn.reserve(found.size());
    for (const QByteArray& number : order) {
        const auto it = std::find_if(found.begin(), found.end(), [&](const Question& q) { return q.number == number; });
        drawn.append(std::move(*it));
        found.erase(it);
    }

    // The progress bar runs from 0 to the number of questions, and buildQuestions advances it once
    // per question.
    m_w.JvSpecialProgress1->setRange(0, int(drawn.size()));
    m_w.JvSpecialProgress1->setValue(0);
    m_w.JvSpecialProgress1->show();
    buildQuestions(sheet, m_w.RVE4, drawn);
    finishQuestionArea();
    return true;
}

void SheetController::RzBmpButton1Click()
{
    // Without a chosen topic, only the instructions are shown.
    TopicNode* node = m_topicTree.nodeAt(m_sheetNode);
    if (!node) {
        prepareQuestionArea(true);
        return;
    }
    // A failed build forgets the node, so saving and favorites have no sheet to act on.
    if (!buildDrawnSheet(*node, ObjectiveSheet)) {
        m_sheetNode = -1;
        return;
    }
    emit sheetOpened(SheetType::Objective, m_sheetNode, m_state.PracticeMode == u"1", m_state.StatusFilter,
                     m_state.LastQuestionIndex + 1);
}

void SheetController::RzBmpButton6Click()
{
    // Favorites sheets always open in browse mode, so choices are judged on the spot.
    m_state.PracticeMode = u"0"_s;
    TopicNode* node = m_favoritesTree.nodeAt(m_favoritesSheetNode);
    if (!node) {
        prepareQuestionArea(true);
        return;
    }
    if (buildDrawnSheet(*node, FavoritesSheet)) {
        m_w.RzPanel7->hide();
        emit sheetOpened(SheetType::Favorites, m_favoritesSheetNode, false, m_state.StatusFilter,
                         m_state.LastQuestionIndex + 1);
    }
}

void SheetController::RzBmpButton2Click()
{
    const qsizetype at = m_sheetNode;
    TopicNode* node = m_topicTree.nodeAt(at);
    prepareQuestionArea(false);
    m_state.SheetTitle.clear();
    emit titleChanged();
    // Without a node or with no not-done questions, the area is hidden instead of showing an empty
    // sheet.
    if (!node || node->NotDoneList().isEmpty()) {
        m_w.RzPanel10->hide();
        m_w.RzPageControl1->hide();
        return;
    }

    m_state.PracticeMode = u"0"_s;
    // Selecting "未做" runs its handler (the filter and a reset) when it was
    // not selected yet; the reset shows the instructions again.
    m_w.RzRadioButton1->setChecked(true);
    m_w.SMWJ->hide();
    m_sheetNode = at;

    // The passage continues an empty paragraph.
    SheetDocument& passage = m_w.RVE4->document();
    passage.setReadOnly(false);
    passage.clear();
    passage.clearUndo();
    passage.format();
    passage.beginUpdate();
    // A missing passage key or unreadable content leaves the passage empty, and the questions are
    // built anyway.
    if (m_ydtTG && m_ydtTG->locate(node->PassageKey())) {
        if (auto content = readStored(m_ydtTG->blobField("NR"))) {
            passage.appendParagraph(QByteArray(), TextStyle::Normal, ParagraphStyle::Normal);
            passage.format();
            const int last = passage.itemCount() - 1;
            passage.setSelection(last, passage.endOffset(last), last, passage.endOffset(last));
            passage.insertStoredDocument(*content);
        }
    }
    passage.endUpdate();

    // Every not-done question in list order, without limit.
    const QList<Question> questions = findQuestions(m_ydt, node->NotDoneList(), node->NotDoneList().size());
    buildQuestions(ReadingSheet, m_w.RVE3, questions);
    m_w.RVE4->setVScrollPos(0);
    // The passage is locked only after the questions are built and the view is scrolled to the
    // top.
    passage.setReadOnly(true);

    m_w.RzPageControl1->show();
    m_w.RzPanel6->show();
    m_w.RzPanel7->hide();
    m_w.RzPanel8->hide();
    m_w.RzComboBox1->setCurrentIndex(0);
    emit sheetOpened(SheetType::Reading, m_sheetNode, false, m_state.StatusFilter, m_state.LastQuestionIndex + 1);
}

// --- Judging -----------------------------------------------------------------------

void SheetController::RadioClick(TOptionGroup* sender)
{
    // A -1 index means nothing is checked, for example right after a clear, and nothing is judged.
    const int chosen = sender->ItemIndex();
    if (chosen == -1)
        return;
    // In practice mode the choice is only reported; answers stay hidden until the hand-in.
    if (m_state.PracticeMode != u"0") {
        emit choiceMade(sender->TmND, sender->TmBH, chosen);
        return;
    }
    // Browse mode judges at once. With answer "C" and index 2, itemText gives "C", the choice is
    // right and mark 1 is shown.
    const bool right = QString::fromLatin1(sender->TmDA) == TOptionGroup::itemText(chosen);
    setMark(sender->TmND, right ? 1 : 2);
    emit choiceJudged(sender->TmND, sender->TmBH, chosen, right);
}

void SheetController::QxClick(QAbstractButton* sender)
{
    // The clear button's parent is its option group. Any other parent is ignored.
    auto* group = qobject_cast<TOptionGroup*>(sender->parentWidget());
    if (!group)
        return;
    group->setItemIndex(-1);
    setMark(group->TmND, 0);
}

// Grades every question. It shows each answer as a tooltip, disables clearing and explanations,
// fills the right and wrong lists, sets marks and emits the whole result.
void SheetController::RzBmpButton4Click()
{
    m_state.ExerciseRightList.clear();
    m_state.ExerciseWrongList.clear();
    QList<GradedQuestion> graded;
    for (int n = 0; n <= m_state.LastQuestionIndex; ++n) {
        const QuestionControls* c = controls(n);
        if (!c)
            continue;
        TOptionGroup* group = c->group;
        group->setHint(u"本题的答案： "_s + QString::fromLatin1(group->TmDA));
        group->setShowHint(true);
        c->clear->setEnabled(false);
        c->explain->setEnabled(false);
        const int chosen = group->ItemIndex();
        // Each entry starts as not right. An unanswered question stays that way, joins neither
        // list and keeps its mark.
        graded.append({n, group->TmBH, chosen, false});
        if (chosen == -1)
            continue;
        if (QString::fromLatin1(group->TmDA) == TOptionGroup::itemText(chosen)) {
            m_state.ExerciseRightList.append(group->TmBH);
            graded.last().right = true;
            setMark(n, 1);
        } else {
            m_state.ExerciseWrongList.append(group->TmBH);
            setMark(n, 2);
        }
    }
    // Saving becomes possible only after a hand-in. RzBut_saveClick disables it again.
    m_w.RzBut_save->setEnabled(true);
    sheetEditor()->setVScrollPos(0);
    emit handedIn(graded);
}

// --- Saving ------------------------------------------------------------------------

void SheetController::RzBut_saveClick()
{
    // The results belong to the topic the sheet was drawn from, wherever the
    // tree's selection has moved since.
    TopicNode* node = m_topicTree.nodeAt(m_sheetNode);
    if (!node)
        return;
    // The lists from the last hand-in are written into the topic node.
    sheet::saveResults(*node, m_state.ExerciseRightList, m_state.ExerciseWrongList);
    // The tree's counts show the move at once, behind the message.
    if (m_w.fcTreeView1 && m_w.fcTreeView1->topicModel())
        m_w.fcTreeView1->topicModel()->nodeChanged(node);
    emit saved(m_sheetNode, m_state.ExerciseRightList, m_state.ExerciseWrongList);
    xc::showMessage(u"本次练习信息已保存！"_s, Caption);
    m_w.RzBut_save->setEnabled(false);
}

// --- Explanations, marks, jumps ------------------------------------------------------

void SheetController::CKDAclick(QCheckBox* sender)
{
    // An out-of-range position only locks both documents again.
    const int n = sender->property("tag").toInt();
    DocumentView* editor = sheetEditor();
    SheetDocument& doc = editor->document();
    if (n < 0 || n >= m_state.ExplanationItemCounts.size()) {
        m_w.RVE4->document().setReadOnly(true);
        m_w.RVE3->document().setReadOnly(true);
        return;
    }
    // m_state gives where question n's explanation goes, from the item counts recorded so far.
    const int start = m_state.explanationItem(n);
    int before = doc.itemCount();
    if (sender->isChecked()) {
        sender->setText(u"隐藏解析"_s);
        QuestionTable* table = questionTable();
        // The question's number comes from the memo line, in sheet order.
        const QByteArray number = memoLine(m_w.Memo1(), n);
        std::optional<StoredDocument> explanation;
        if (table && table->locate(number))
            explanation = readStored(table->blobField("FX"));
        if (explanation) {
            before = doc.itemCount();
            doc.setReadOnly(false);
            editor->setFocus();
            doc.setSelection(start, 0, start, 0);
            editor->setFocus();
            doc.insertStoredDocument(*explanation);
            doc.format();
            // The count is recorded only when items were really added, so a later hide deletes
            // exactly that many.
            if (doc.itemCount() > before) {
                m_state.ExplanationItemCounts[n] = doc.itemCount() - before;
                m_state.recomputeExplanationTotals();
            }
        }
    } else {
        sender->setText(u"显示解析"_s);
        editor->setFocus();
        before = doc.itemCount();
        // Deletes exactly the number of items recorded for this explanation; an unrecorded
        // position counts as zero.
        doc.deleteItems(start, m_state.ExplanationItemCounts.value(n));
        doc.format();
        editor->setFocus();
        m_state.ExplanationItemCounts[n] = 0;
        m_state.recomputeExplanationTotals();
    }
    // Later questions' jump targets move by the change. An explanation of 7 items at question 2
    // adds 7 to entries 3 onward, and hiding it takes the 7 away again.
    const int delta = doc.itemCount() - before;
    if (delta != 0) {
        // The values are not shown: no view needs to hear of each change, and
        // a reading sheet may have hundreds of them.
        const QSignalBlocker quiet(m_w.RzComboBox1->model());
        // The loop stops at the last question or at the last combo entry, whichever comes first.
        for (int i = n + 1; i <= m_state.LastQuestionIndex && i < m_w.RzComboBox1->count(); ++i)
            m_w.RzComboBox1->setItemData(i, m_w.RzComboBox1->itemData(i).toInt() + delta);
    }
    // Both documents are locked again on every path, since showing or hiding an explanation had to
    // unlock one.
    m_w.RVE4->document().setReadOnly(true);
    m_w.RVE3->document().setReadOnly(true);
}

// The marks list copies jump texts in string order. The blank-padded texts keep that order
// numeric, so " 9" sorts before "10".
void SheetController::BJclick(QCheckBox* sender)
{
    const int n = sender->property("tag").toInt();
    QComboBox* marks = m_w.RzComboBox2;
    if (sender->isChecked()) {
        sender->setText(u"取消标注"_s);
        const QString text = m_w.RzComboBox1->itemText(n);
        // The list stays sorted by text.
        int at = 0;
        // New text goes before the first entry that is not smaller, and a duplicate text lands
        // before its equal.
        while (at < marks->count() && marks->itemText(at) < text)
            ++at;
        marks->insertItem(at, text);
    } else {
        sender->setText(u"标注"_s);
        // Removal compares trimmed text with the bare number, so " 3" matches "3". Only the first
        // match is removed.
        const QString wanted = QString::number(n + 1);
        for (int i = 0; i < marks->count(); ++i) {
            if (marks->itemText(i).trimmed() == wanted) {
                marks->removeItem(i);
                break;
            }
        }
        marks->setCurrentIndex(marks->count() == 0 ? -1 : 0);
    }
    // Any non-empty list ends with its first entry selected.
    if (marks->count() > 0)
        marks->setCurrentIndex(0);
    marks->update();
}

void SheetController::jumpTo(int item)
{
    // Chooses the editor by sheet kind, the same way sheetEditor does.
    DocumentView* editor = m_state.SheetKind == u"F" ? m_w.RVE3 : m_w.RVE4;
    editor->scrollToItem(item);
    editor->document().setSelection(item, 0, item, 0);
    editor->setFocus();
}

void SheetController::RzComboBox1Click()
{
    // An empty jump list is ignored, so no stale index is used.
    if (m_w.RzComboBox1->count() == 0)
        return;
    jumpTo(m_w.RzComboBox1->currentData().toInt());
}

void SheetController::RzComboBox2Click()
{
    const QString wanted = m_w.RzComboBox2->currentText().trimmed();
    if (m_w.RzComboBox2->count() == 0 || wanted.isEmpty()) {
        xc::showMessage(u"无标注信息！"_s, Caption, xc::MessageIcon::Information);
        return;
    }
    // When no jump entry matches, the target stays 0, the document's first item.
    int item = 0;
    for (int i = 0; i < m_w.RzComboBox1->count(); ++i) {
        if (m_w.RzComboBox1->itemText(i).trimmed() == wanted) {
            item = m_w.RzComboBox1->itemData(i).toInt();
            break;
        }
    }
    jumpTo(item);
}

// --- Favorites ---------------------------------------------------------------------

void SheetController::setFavoritesCaption(TopicNode& favorites, const TopicNode& topic)
{
    // A topic with 3 favorites is captioned with its topic caption, a blank and "3"; with none,
    // only the topic caption.
    const qsizetype count = favorites.FavoriteList().size();
    favorites.setCaption(count > 0 ? topic.Caption() + ' ' + QByteArray::number(count) : topic.Caption());
    if (m_w.scj && m_w.scj->topicModel())
        m_w.scj->topicModel()->nodeChanged(&favorites);
}

void SheetController::SCClick(QAbstractButton* sender)
{
    // The topic and its favorites node are looked up at the same absolute index in both trees.
    auto* group = qobject_cast<TOptionGroup*>(sender->parentWidget());
    // The favorites node pairs with the topic the sheet was built from; where
    // the trees do not pair up (files of another shape) nothing happens.
    TopicNode* topic = m_topicTree.nodeAt(m_sheetNode);
    TopicNode* favorites = m_favoritesTree.nodeAt(m_sheetNode);
    if (!group || !topic || !favorites)
        return;
    // The duplicate check compares trimmed numbers, so padded copies count as the same question.
    if (indexOfFavorite(favorites->FavoriteList(), group->TmBH) >= 0) {
        xc::showMessage(u"此题已经收藏过了！"_s, Caption, xc::MessageIcon::Information);
        return;
    }
    xc::showMessage(u"收藏成功！"_s, Caption, xc::MessageIcon::Information);
    favorites->FavoriteList().append(group->TmBH);
    setFavoritesCaption(*favorites, *topic);
}

void SheetController::QXSCClick(QAbstractButton* sender)
{
    auto* group = qobject_cast<TOptionGroup*>(sender->parentWidget());
    // The favorites sheet's own node index is used, since scjClick sets m_sheetNode to -1.
    TopicNode* favorites = m_favoritesTree.nodeAt(m_favoritesSheetNode);
    TopicNode* topic = m_topicTree.nodeAt(m_favoritesSheetNode);
    if (!group || !favorites || !topic)
        return;
    const qsizetype at = indexOfFavorite(favorites->FavoriteList(), group->TmBH);
    if (at < 0)
        return;
    if (xc::showMessage(u"取消之前的收藏吗？"_s, Caption, xc::MessageIcon::Question, xc::MessageButtons::YesNo)
        == xc::MessageResult::Yes) {
        favorites->FavoriteList().removeAt(at);
        // The question stays on the sheet; only its remove button is disabled.
        sender->setEnabled(false);
    }
    // The caption is refreshed whether or not the removal was confirmed.
    setFavoritesCaption(*favorites, *topic);
}

void SheetController::scjClick()
{
    m_state.SheetTitle.clear();
    emit titleChanged();
    TopicNode* node = m_w.scj->selectedNode();
    // Only radio nodes build a sheet. Any other selection leaves just a cleared title.
    if (!node || node->CheckKind() != TopicNode::RadioNode)
        return;
    m_w.RVE3->hide();
    m_w.Splitter1->hide();
    node->setCheckMark(true);
    repaintTrees();
    m_favoritesSheetNode = m_favoritesTree.absoluteIndexOf(node);
    // Clearing the objective sheet node keeps saving and adding favorites from acting on the
    // favorites sheet.
    m_sheetNode = -1;
    // The title comes from the topic at the same index in the topic tree.
    if (const TopicNode* topic = m_topicTree.nodeAt(m_favoritesSheetNode)) {
        m_state.SheetTitle = xc::gbk::decode(topic->Caption());
        emit titleChanged();
    }
    RzBmpButton6Click();
}

// --- Topic and status selection ------------------------------------------------------

void SheetController::fcTreeView1Click()
{
    TopicNode* node = m_w.fcTreeView1->selectedNode();
    m_state.SheetTitle.clear();
    // The reset runs before anything else and clears every radio check mark. The new node's mark
    // is set afterwards.
    RzBmpButton5Click();
    if (!node)
        return;
    const bool radio = node->CheckKind() == TopicNode::RadioNode;
    if (node->TopicKind() == "T" && radio) {
        m_w.RVE3->hide();
        m_w.Splitter1->hide();
        // The mode suffix is chosen first and the node caption is put in front of it below.
        m_state.SheetTitle = m_state.PracticeMode == u"0" ? u"(浏览)"_s : u"(练习)"_s;
        node->setCheckMark(true);
        repaintTrees();
        m_state.SheetTitle = xc::gbk::decode(node->Caption()) + m_state.SheetTitle;
        emit titleChanged();
        m_sheetNode = m_topicTree.absoluteIndexOf(node);
        RzBmpButton1Click();
    } else if (node->TopicKind() == "Y" && radio) {
        node->setSelectedIndex(33);
        m_w.fcTreeView1->topicModel()->nodeChanged(node);
        m_w.RVE3->show();
        m_w.Splitter1->show();
        m_sheetNode = m_topicTree.absoluteIndexOf(node);
        RzBmpButton2Click();
    } else if (node->TopicKind() == "T" || node->TopicKind() == "Y") {
        emit titleChanged();
    }
}

// The new filter applies to the next build, which only starts from a fresh tree click.
void SheetController::statusButton(const QString& filter)
{
    m_state.StatusFilter = filter;
    RzBmpButton5Click();
}

void SheetController::RzRadioButton1Click()
{
    statusButton(u"0"_s);
}

void SheetController::RzRadioButton2Click()
{
    // This button sets filter "2" and the next one sets "1", matching the wording in
    // emptyListMessage.
    statusButton(u"2"_s);
}

void SheetController::RzRadioButton3Click()
{
    statusButton(u"1"_s);
}
