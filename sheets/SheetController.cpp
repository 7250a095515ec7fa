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
#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>

#include <optional>

using namespace Qt::Literals::StringLiterals;
using xc::TopicNode;

namespace {

const QString Caption = u"系统提示"_s;

// Objective sheet geometry of the per-question controls.
constexpr int GroupWidth = 528;
constexpr int GroupHeight = 34;
constexpr int MarkWidth = 32;

QString nameOf(const QString& prefix, int n)
{
    return prefix + QString::number(n);
}

QPixmap markPicture(int index)
{
    return QPixmap(u":/marks/%1.png"_s.arg(index));
}

// The content of a stored field, or nothing when the bytes are damaged.
std::optional<StoredDocument> readStored(const QByteArray& bytes)
{
    StoredDocumentReader reader;
    return reader.read(bytes);
}

// One text line of the numbers memo.
QByteArray memoLine(const QPlainTextEdit* memo, int n)
{
    const QTextBlock block = memo->document()->findBlockByNumber(n);
    return block.isValid() ? xc::gbk::encode(block.text()) : QByteArray();
}

} // namespace

SheetController::SheetController(const SheetWidgets& widgets, xc::TopicTree& topicTree,
                                 xc::TopicTree& favoritesTree, QObject* parent)
    : QObject(parent)
    , m_w(widgets)
    , m_topicTree(topicTree)
    , m_favoritesTree(favoritesTree)
{
    m_state.StatusFilter = u"0"_s;
    m_state.PracticeMode = u"0"_s;
    // An empty drop-down never reports a pick, so the mark list's click is
    // watched directly.
    if (m_w.RzComboBox2)
        m_w.RzComboBox2->installEventFilter(this);
}

SheetController::~SheetController() = default;

void SheetController::setTables(QuestionTable* kgt, QuestionTable* ydtTG, QuestionTable* ydt)
{
    m_kgt = kgt;
    m_ydtTG = ydtTG;
    m_ydt = ydt;
}

void SheetController::setRandomSeed(quint32 seed)
{
    m_random.seed(seed);
    m_fixedSeed = true;
}

bool SheetController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_w.RzComboBox2 && event->type() == QEvent::MouseButtonPress && m_w.RzComboBox2->count() == 0) {
        RzComboBox2Click();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

TOptionGroup* SheetController::optionGroup(int n) const
{
    return m_w.form->findChild<TOptionGroup*>(nameOf(u"Radio1"_s, n));
}

QLabel* SheetController::answerMark(int n) const
{
    return m_w.form->findChild<QLabel*>(nameOf(u"Imag"_s, n));
}

int SheetController::markOf(const QLabel* label)
{
    return label ? label->property("mark").toInt() : -1;
}

void SheetController::setMark(int n, int picture)
{
    if (QLabel* label = answerMark(n)) {
        label->setPixmap(markPicture(picture));
        label->setProperty("mark", picture);
        label->repaint();
    }
}

DocumentView* SheetController::sheetEditor() const
{
    return m_state.SheetKind == u"F" ? m_w.RVE3 : m_w.RVE4;
}

QuestionTable* SheetController::questionTable() const
{
    return m_state.SheetKind == u"T" ? m_kgt : m_ydt;
}

void SheetController::repaintTrees()
{
    for (TopicTreeView* tree : {m_w.fcTreeView1, m_w.scj})
        if (tree && tree->topicModel())
            tree->topicModel()->allNodesChanged();
}

// --- Reset, terminate -----------------------------------------------------------

void SheetController::RzBmpButton5Click()
{
    m_state.SheetTitle.clear();
    emit titleChanged();
    m_w.RzPageControl1->hide();
    for (DocumentView* editor : {m_w.RVE4, m_w.RVE3}) {
        editor->document().setReadOnly(false);
        editor->document().clear();
        editor->document().format();
    }
    m_w.RzComboBox1->clear();
    m_w.RzComboBox2->clear();
    m_w.RzPanel8->hide();
    m_w.calculatorClearKey->click();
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
}

void SheetController::RzBmpButton3Click()
{
    if (xc::showMessage(u"终止此次练习吗？"_s, Caption, xc::MessageIcon::Question, xc::MessageButtons::YesNo)
        == xc::MessageResult::Yes)
        RzBmpButton5Click();
}

// --- The objective sheet ----------------------------------------------------------

TOptionGroup* SheetController::createQuestionControls(int n, const QByteArray& number, const QByteArray& answer)
{
    // Created on the hidden page first; the document becomes the parent.
    auto* group = new TOptionGroup(m_w.TabSheet2);
    group->setGeometry(0, 0, GroupWidth, GroupHeight);
    group->setAutoFillBackground(true);
    QPalette pal = group->palette();
    pal.setColor(QPalette::Window, Qt::white);
    group->setPalette(pal);
    group->TmDA = answer;
    group->TmND = n;
    group->TmBH = number;
    connect(group, &TOptionGroup::optionClicked, this, [this, group] { RadioClick(group); });

    auto* mark = new QLabel(group);
    mark->setObjectName(nameOf(u"Imag"_s, n));
    mark->setGeometry(0, 0, MarkWidth, GroupHeight);
    mark->setAlignment(Qt::AlignCenter);
    mark->setPixmap(markPicture(0));
    mark->setProperty("mark", 0);

    QFont songTi(u"宋体"_s);
    songTi.setPointSize(11);
    QFont times(u"Times New Roman"_s);
    times.setPointSize(11);

    auto makeCheck = [&](const QString& prefix, const QString& text, int left) {
        auto* box = new QCheckBox(text, group);
        box->setObjectName(nameOf(prefix, n));
        box->setFont(songTi);
        QPalette p = box->palette();
        p.setColor(QPalette::WindowText, Qt::black);
        box->setPalette(p);
        box->setProperty("tag", n);
        // Never narrower than its caption, even in a larger font.
        box->setGeometry(left, 10, std::max(68, box->sizeHint().width()), box->sizeHint().height());
        return box;
    };
    QCheckBox* markBox = makeCheck(u"MA"_s, u"标注"_s, 338);
    connect(markBox, &QCheckBox::clicked, this, [this, markBox] { BJclick(markBox); });
    QCheckBox* explain = makeCheck(u"MAK"_s, u"查看解析"_s, 430);
    connect(explain, &QCheckBox::clicked, this, [this, explain] { CKDAclick(explain); });

    auto makeButton = [&](const QString& prefix, const QString& text, int left, int width) {
        auto* button = new QPushButton(text, group);
        button->setObjectName(nameOf(prefix, n));
        button->setFont(times);
        button->setGeometry(left, 4, width, 26);
        button->setCursor(Qt::PointingHandCursor);
        return button;
    };
    QPushButton* clear = makeButton(u"t1"_s, u"取消"_s, 208, 40);
    // The clear button finds its question's picture by this name.
    clear->setProperty("hint", nameOf(u"Imag"_s, n));
    connect(clear, &QPushButton::clicked, this, [this, clear] { QxClick(clear); });
    QPushButton* favorite = makeButton(u"tsc1"_s, u"收藏"_s, 258, 40);
    connect(favorite, &QPushButton::clicked, this, [this, favorite] { SCClick(favorite); });

    const bool browse = m_state.PracticeMode == u"0";
    explain->setVisible(browse);
    favorite->setVisible(browse);
    return group;
}

void SheetController::RzBmpButton1Click()
{
    TopicNode* node = m_w.fcTreeView1->selectedNode();
    m_w.RzPanel8->hide();
    m_w.calculatorClearKey->click();
    m_w.RzPanel10->show();
    m_w.RzPanel6->hide();
    m_w.SMWJ->show();
    m_w.SMWJ->repaint();
    m_w.RzBut_save->setEnabled(false);
    m_state.LastQuestionIndex = 0;
    if (!node)
        return;

    const QString caption = xc::gbk::decode(node->Caption());
    auto emptyList = [&] {
        m_w.RzPanel10->show();
        m_w.RzPageControl1->hide();
        const QString ending = m_state.StatusFilter == u"1" ? u"】做对的信息"_s
            : m_state.StatusFilter == u"2"                  ? u"】做错的信息"_s
                                                            : u"】未做的信息"_s;
        xc::showMessage(u"没有【"_s + caption + ending, Caption);
    };
    const QList<QByteArray>& source = sheet::sourceList(*node, m_state.StatusFilter);
    if (source.isEmpty() || !m_kgt) {
        emptyList();
        return;
    }

    // The draw: the first 20 numbers of the list in random order. Numbers the
    // table does not hold are left out entirely, so every list and position
    // below counts only questions that are on the sheet.
    if (!m_fixedSeed)
        m_random.seed(quint32(QDateTime::currentMSecsSinceEpoch()));
    const QList<QByteArray> drawn = sheet::drawSheetOrder(source, m_random);
    m_kgt->first();
    struct Found
    {
        QByteArray number;
        QByteArray answer;
        StoredDocument content;
    };
    QList<Found> found;
    for (const QByteArray& number : drawn) {
        if (!m_kgt->locate(number))
            continue;
        auto content = readStored(m_kgt->blobField("NR"));
        if (!content)
            continue;
        found.append({number, m_kgt->stringField("DA").left(1), std::move(*content)});
    }
    if (found.isEmpty()) {
        emptyList();
        return;
    }

    m_sheetNode = m_topicTree.absoluteIndexOf(node);
    m_state.LastQuestionIndex = int(found.size()) - 1;
    m_w.JvSpecialProgress1->setRange(0, int(found.size()));
    m_w.JvSpecialProgress1->setValue(0);
    m_w.JvSpecialProgress1->show();

    m_sheetOrder.clear();
    m_w.Memo1->clear();
    for (const Found& q : found) {
        m_sheetOrder.append(q.number);
        m_w.Memo1->appendPlainText(xc::gbk::decode(q.number));
    }
    m_w.Memo1->repaint();

    m_state.clearItemCounts();
    m_state.SheetKind = u"T"_s;
    m_w.RzComboBox1->clear();
    m_w.RzComboBox2->clear();

    SheetDocument& doc = m_w.RVE4->document();
    doc.setReadOnly(false);
    doc.clear();
    doc.clearUndo();
    doc.format();
    doc.beginUpdate();
    int total = 0;
    for (int n = 0; n < found.size(); ++n) {
        const Found& q = found[n];
        m_w.JvSpecialProgress1->setValue(n);
        doc.clearUndo();
        doc.appendRule(1, RuleStyle::Solid, 0);
        m_w.RzComboBox1->addItem(sheet::jumpText(n + 1, 9), doc.itemCount() - 1);
        doc.appendParagraph(QByteArray::number(n + 1) + ". ", TextStyle::Normal, ParagraphStyle::Normal);
        doc.format();
        const int c = doc.itemCount();
        doc.setSelection(c - 1, doc.endOffset(c - 1), c - 1, doc.endOffset(c - 1));
        doc.insertStoredDocument(q.content);
        const int added = doc.itemCount() - c;
        total += added;
        m_state.ContentItemCounts.append(added);
        m_state.ContentItemTotals.append(total);
        m_state.ExplanationItemCounts.append(0);
        m_state.ExplanationItemTotals.append(0);
        TOptionGroup* group = createQuestionControls(n, q.number, q.answer);
        doc.insertControl(nameOf(u"Radio1"_s, n), group, SheetDocument::VAlign::Baseline);
    }
    doc.appendRule(2, RuleStyle::Dotted, 0xFF0000FF);
    doc.deleteItems(0, 1);
    doc.format();
    doc.setReadOnly(true);
    doc.endUpdate();
    m_w.RVE4->setVScrollPos(0);

    m_w.SMWJ->hide();
    m_w.RzPanel6->show();
    m_w.RzPanel10->show();
    m_w.RzPageControl1->show();
    m_w.JvSpecialProgress1->setValue(0);
    m_w.JvSpecialProgress1->hide();
    m_w.RzComboBox1->setCurrentIndex(0);
    m_w.RzPanel8->hide();
}

// --- Judging -----------------------------------------------------------------------

void SheetController::RadioClick(TOptionGroup* sender)
{
    TOptionGroup* group = m_w.form->findChild<TOptionGroup*>(sender->objectName());
    if (!group)
        return;
    const int chosen = group->ItemIndex();
    if (chosen == -1 || m_state.PracticeMode != u"0")
        return;
    const bool right = QString::fromLatin1(group->TmDA) == TOptionGroup::itemText(chosen);
    setMark(group->TmND, right ? 1 : 2);
}

void SheetController::QxClick(QAbstractButton* sender)
{
    if (auto* group = qobject_cast<TOptionGroup*>(sender->parentWidget()))
        group->setItemIndex(-1);
    if (auto* label = m_w.form->findChild<QLabel*>(sender->property("hint").toString())) {
        label->setPixmap(markPicture(0));
        label->setProperty("mark", 0);
        label->repaint();
    }
}

void SheetController::RzBmpButton4Click()
{
    m_state.ExerciseRightList.clear();
    m_state.ExerciseWrongList.clear();
    for (int n = 0; n <= m_state.LastQuestionIndex; ++n) {
        TOptionGroup* group = optionGroup(n);
        if (!group)
            continue;
        group->setHint(u"本题的答案： "_s + QString::fromLatin1(group->TmDA));
        group->setShowHint(true);
        if (auto* clear = m_w.form->findChild<QAbstractButton*>(nameOf(u"t1"_s, n)))
            clear->setEnabled(false);
        if (auto* explain = m_w.form->findChild<QCheckBox*>(nameOf(u"MAK"_s, n)))
            explain->setEnabled(false);
        const int chosen = group->ItemIndex();
        if (chosen == -1)
            continue;
        if (QString::fromLatin1(group->TmDA) == TOptionGroup::itemText(chosen)) {
            m_state.ExerciseRightList.append(group->TmBH);
            setMark(n, 1);
        } else {
            m_state.ExerciseWrongList.append(group->TmBH);
            setMark(n, 2);
        }
    }
    m_w.RzBut_save->setEnabled(true);
    sheetEditor()->setVScrollPos(0);
}

// --- Saving ------------------------------------------------------------------------

void SheetController::RzBut_saveClick()
{
    // The results belong to the topic the sheet was drawn from, wherever the
    // tree's selection has moved since.
    TopicNode* node = m_topicTree.nodeAt(m_sheetNode);
    if (!node)
        return;
    sheet::saveResults(*node, m_state.ExerciseRightList, m_state.ExerciseWrongList);
    xc::showMessage(u"本次练习信息已保存！"_s, Caption);
    m_w.RzBut_save->setEnabled(false);
}

// --- Explanations, marks, jumps ------------------------------------------------------

void SheetController::CKDAclick(QCheckBox* sender)
{
    const int n = sender->property("tag").toInt();
    DocumentView* editor = sheetEditor();
    SheetDocument& doc = editor->document();
    if (n < 0 || n >= m_state.ExplanationItemCounts.size()) {
        m_w.RVE4->document().setReadOnly(true);
        m_w.RVE3->document().setReadOnly(true);
        return;
    }
    const int start = m_state.explanationItem(n);
    int before = doc.itemCount();
    if (sender->isChecked()) {
        sender->setText(u"隐藏解析"_s);
        QuestionTable* table = questionTable();
        const QByteArray number = memoLine(m_w.Memo1, n);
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
            if (doc.itemCount() > before) {
                m_state.ExplanationItemCounts[n] = doc.itemCount() - before;
                m_state.recomputeExplanationTotals();
            }
        }
    } else {
        sender->setText(u"显示解析"_s);
        editor->setFocus();
        before = doc.itemCount();
        doc.deleteItems(start, m_state.ExplanationItemCounts.value(n));
        doc.format();
        editor->setFocus();
        m_state.ExplanationItemCounts[n] = 0;
        m_state.recomputeExplanationTotals();
    }
    const int delta = doc.itemCount() - before;
    if (delta != 0) {
        for (int i = n + 1; i <= m_state.LastQuestionIndex && i < m_w.RzComboBox1->count(); ++i)
            m_w.RzComboBox1->setItemData(i, m_w.RzComboBox1->itemData(i).toInt() + delta);
    }
    m_w.RVE4->document().setReadOnly(true);
    m_w.RVE3->document().setReadOnly(true);
}

void SheetController::BJclick(QCheckBox* sender)
{
    const int n = sender->property("tag").toInt();
    QComboBox* marks = m_w.RzComboBox2;
    if (sender->isChecked()) {
        sender->setText(u"取消标注"_s);
        const QString text = m_w.RzComboBox1->itemText(n);
        // The list stays sorted by text.
        int at = 0;
        while (at < marks->count() && marks->itemText(at) < text)
            ++at;
        marks->insertItem(at, text);
    } else {
        sender->setText(u"标注"_s);
        const QString wanted = QString::number(n + 1);
        for (int i = 0; i < marks->count(); ++i) {
            if (marks->itemText(i).trimmed() == wanted) {
                marks->removeItem(i);
                break;
            }
        }
        marks->setCurrentIndex(marks->count() == 0 ? -1 : 0);
    }
    if (marks->count() > 0)
        marks->setCurrentIndex(0);
    marks->update();
}

void SheetController::jumpTo(int item)
{
    DocumentView* editor = m_state.SheetKind == u"F" ? m_w.RVE3 : m_w.RVE4;
    editor->scrollToItem(item);
    editor->document().setSelection(item, 0, item, 0);
    editor->setFocus();
}

void SheetController::RzComboBox1Click()
{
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
    int item = 0;
    for (int i = 0; i < m_w.RzComboBox1->count(); ++i) {
        if (m_w.RzComboBox1->itemText(i).trimmed() == wanted) {
            item = m_w.RzComboBox1->itemData(i).toInt();
            break;
        }
    }
    jumpTo(item);
}

void SheetController::SCClick(QAbstractButton*)
{
    // Favorites come with the favorites tree's editing.
}

// --- Topic and status selection ------------------------------------------------------

void SheetController::fcTreeView1Click()
{
    TopicNode* node = m_w.fcTreeView1->selectedNode();
    m_state.SheetTitle.clear();
    RzBmpButton5Click();
    if (!node)
        return;
    const bool radio = node->CheckKind() == TopicNode::RadioNode;
    if (node->TopicKind() == "T" && radio) {
        m_w.RVE3->hide();
        m_w.Splitter1->hide();
        m_state.SheetTitle = m_state.PracticeMode == u"0" ? u"(浏览)"_s : u"(练习)"_s;
        node->setCheckMark(true);
        repaintTrees();
        m_state.SheetTitle = xc::gbk::decode(node->Caption()) + m_state.SheetTitle;
        emit titleChanged();
        RzBmpButton1Click();
    } else if (node->TopicKind() == "T" || node->TopicKind() == "Y") {
        emit titleChanged();
    }
}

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
    statusButton(u"2"_s);
}

void SheetController::RzRadioButton3Click()
{
    statusButton(u"1"_s);
}
