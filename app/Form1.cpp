#include "app/Form1.h"

#include "app/Program.h"
#include "app/SingleInstance.h"
#include "calc/CalculatorPanel.h"
#include "common/Clock.h"
#include "common/Dialogs.h"
#include "common/ErrorGuard.h"
#include "common/Failure.h"
#include "common/Gbk.h"
#include "sheets/DocumentView.h"
#include "sheets/DropDownList.h"
#include "sheets/InstructionView.h"
#include "sheets/PracticeTimer.h"
#include "sheets/SheetController.h"
#include "sheets/SheetKeyboard.h"
#include "sheets/TopicTreeView.h"
#include "skin/SkinMessages.h"
#include "store/AtomicSave.h"
#include "store/DatabaseOpening.h"
#include "stats/StatisticsDialog.h"
#include "stats/StudyRecorder.h"
#include "store/QuestionDatabase.h"
#include "xingce/Settings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString SystemCaption = u"系统提示"_s;

// The title drawn in the caption area while a topic is selected.
constexpr QPoint TitlePosition(398, 32);

QWidget* panel(const QString& name, QWidget* parent)
{
    auto* w = new QWidget(parent);
    w->setObjectName(name);
    return w;
}

template<typename Layout>
Layout* bareLayout(QWidget* owner)
{
    auto* layout = new Layout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

QString instructionText()
{
    return u"<p align='center' style='color:#008000; font-weight:bold; font-size:20px;'>使用说明</p>"
           "<p style='text-indent:2em;'>本软件收录的试题按国家公务员录用考试行政职业能力测验的题型编写，"
           "按常识判断、言语理解与表达、数量关系、判断推理、资料分析五大部分分类，分为浏览、练习、收藏三个版块，"
           "每个专题的试题又按做题结果细分为未做、做对、做错三类。</p>"
           "<p style='text-indent:2em;'>在浏览模式下，选择选项后程序立即判断正误，并可打开查看该题的解析；"
           "在练习模式下，程序既不即时判断，也不提供解析，交卷后统一评判，保存后做题结果计入各专题的列表。</p>"
           "<p style='text-indent:2em;'>为便于数量关系和资料分析的计算，程序提供了一个表达式计算器。</p>"_s;
}

} // namespace

TForm1::TForm1(const QString& dataFolder, const QString& instanceKey, QWidget* parent)
    : TForm1(xc::DataLocation::inFolder(dataFolder), instanceKey, parent)
{
}

TForm1::TForm1(const xc::DataLocation& location, const QString& instanceKey, QWidget* parent)
    : TSkinForm(parent)
    , m_location(location)
    , m_instanceKey(instanceKey.isEmpty() ? xc::applicationTitle() : instanceKey)
    , m_progress(location.topicTreeFile(), location.favoritesTreeFile(), xc::settings::favoritesKey())
    , m_started(QDateTime::currentDateTime())
{
    setObjectName(u"Form1"_s);
    // The key derivation (a deliberately slow hundred milliseconds and more of
    // one core) starts once the first frame is on screen: on a machine of two
    // cores it would take a core from the window's construction, and nothing
    // can ask for a question before the window is there.
    m_opening = std::make_unique<DatabaseOpening>(databaseFile(), QByteArray(xc::settings::DatabasePasswordUtf8),
                                                  DatabaseOpening::Start::Later);
    buildFrame();
    buildControls();
    prepareInstructions();
    xc::runGuarded([this] { FormCreate(); });
}

TForm1::~TForm1()
{
    if (m_openingPoll)
        m_openingPoll->stop();
    if (m_pageCheckPoll)
        m_pageCheckPoll->stop();
    // The documents own their controls; they go before the form's children.
    delete m_keyboard;
    m_sheets.reset();
}

QString TForm1::defaultDataFolder()
{
    return QCoreApplication::applicationDirPath() + u"/data"_s;
}

QString TForm1::topicTreeFile() const
{
    return m_progress.topicTreeFile();
}

QString TForm1::favoritesTreeFile() const
{
    return m_progress.favoritesTreeFile();
}

QString TForm1::databaseFile() const
{
    return m_location.databaseFile;
}

QString TForm1::historyFile() const
{
    return m_location.progressFolder + u"/history.db"_s;
}

void TForm1::requestEnd(int exitCode)
{
    if (m_endRequested)
        return;
    m_endRequested = true;
    m_exitCode = exitCode;
    // Called once the message that explains the end was answered. Inside the
    // main loop the end takes effect now: exit() leaves every running loop and
    // closes no window, so neither the exit question nor the saving runs.
    // Before the loop, runMainWindow() sees the request and never enters it;
    // an exit() there would be undone by exec(), or would close the next
    // message box before it could be read.
    if (mainLoopRunning())
        QCoreApplication::exit(exitCode);
}

// --- Controls ----------------------------------------------------------------------

// The frame first, so that its layers paint beside the rest of the construction.
void TForm1::buildFrame()
{
    resize(889, 661);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    AddModuleButton(100, u"浏  览"_s, u"Module_Home_png"_s, u"Skin"_s);
    AddModuleButton(101, u"练  习"_s, u"Module_protec_png"_s, u"Skin"_s);
    AddModuleButton(104, u"收  藏"_s, u"Module_clock_png"_s, u"Skin"_s);
    AddModuleButton(103, u"计算器"_s, u"Module_tools_png"_s, u"Skin"_s);
    SelectModule(100);
    SetBackground(u"BkImage1_jpg"_s, u"Skin"_s, 255, 150, 60, 60);
    // The frame's layers paint on a thread of their own while the controls
    // and the trees are built.
    PrepareSurfaces();
}

// The instructions are laid out and painted beside the construction, on the
// thread that paints the frame's layers, once they are painted: over the
// frame's background, which lies beneath them (the panels in between paint
// nothing). That needs their place now: the layouts place the controls before
// the first show. A picture so painted holds text in grey levels only; on a
// screen that shows text in sub-pixel colours the view draws its own.
void TForm1::prepareInstructions()
{
    if (!InstructionView::screenTextIsGrey(fcTreeView1->font()))
        return;
    FormResize();
    RzPanel1->layout()->activate();
    RzPanel10->layout()->activate();
    const SkinLook frame = PresentLook();
    const QRect area = SMWJ->contentsRect().translated(SMWJ->mapTo(this, QPoint(0, 0)));
    const QRect device = QRectF(area.x() * frame.ratio, area.y() * frame.ratio, area.width() * frame.ratio,
                                area.height() * frame.ratio)
                             .toAlignedRect();
    PaintOverPreparedSurfaces([paint = SMWJ->preparePicture([this, frame] { return SurfacesPaintedFrom(frame); }),
                               device](const SkinLayers& layers) {
        const QImage& background = layers.background;
        paint(background.rect().contains(device) ? background.copy(device).convertToFormat(QImage::Format_RGB32)
                                                 : QImage());
    });
}

void TForm1::buildControls()
{
    RzPanel1 = panel(u"RzPanel1"_s, this);
    auto* contentLayout = bareLayout<QVBoxLayout>(RzPanel1);
    auto* columns = bareLayout<QHBoxLayout>(nullptr);
    contentLayout->addLayout(columns, 1);

    // Left column: status buttons above the two trees.
    RzPanel2 = panel(u"RzPanel2"_s, RzPanel1);
    RzPanel2->setFixedWidth(218);
    columns->addWidget(RzPanel2);
    auto* left = bareLayout<QVBoxLayout>(RzPanel2);
    RzPanel11 = panel(u"RzPanel11"_s, RzPanel2);
    RzPanel11->setFixedHeight(30);
    auto* statusRow = bareLayout<QHBoxLayout>(RzPanel11);
    statusRow->setContentsMargins(12, 0, 12, 0);
    QFont statusFont(u"宋体"_s);
    statusFont.setPixelSize(14);
    auto status = [&](const QString& name, const QString& text) {
        auto* b = new QRadioButton(text, RzPanel11);
        b->setObjectName(name);
        b->setFont(statusFont);
        statusRow->addWidget(b);
        return b;
    };
    RzRadioButton1 = status(u"RzRadioButton1"_s, u"未做"_s);
    RzRadioButton2 = status(u"RzRadioButton2"_s, u"做错"_s);
    RzRadioButton3 = status(u"RzRadioButton3"_s, u"做对"_s);
    RzRadioButton1->setChecked(true);
    left->addWidget(RzPanel11);

    QFont treeFont(u"宋体"_s);
    treeFont.setPixelSize(15);
    m_topicModel = new TopicTreeModel(m_progress.topicTree(), this);
    m_favoritesModel = new TopicTreeModel(m_progress.favoritesTree(), this, TopicTreeModel::Content::Favorites);
    fcTreeView1 = new TopicTreeView(RzPanel2);
    fcTreeView1->setObjectName(u"fcTreeView1"_s);
    fcTreeView1->setFont(treeFont);
    fcTreeView1->setTopicModel(m_topicModel);
    left->addWidget(fcTreeView1, 1);
    scj = new TopicTreeView(RzPanel2);
    scj->setObjectName(u"scj"_s);
    scj->setFont(treeFont);
    scj->setTopicModel(m_favoritesModel);
    scj->hide();
    left->addWidget(scj, 1);

    // Right: the question area.
    RzPanel10 = panel(u"RzPanel10"_s, RzPanel1);
    columns->addWidget(RzPanel10, 1);
    auto* right = bareLayout<QVBoxLayout>(RzPanel10);

    RzPanel6 = panel(u"RzPanel6"_s, RzPanel10);
    RzPanel6->setFixedHeight(30);
    auto* bar = bareLayout<QHBoxLayout>(RzPanel6);
    bar->setContentsMargins(6, 2, 4, 2);
    bar->setSpacing(4);
    QFont barFont(u"宋体"_s);
    barFont.setPixelSize(14);
    auto label = [&](const QString& text) {
        auto* l = new QLabel(text, RzPanel6);
        l->setFont(barFont);
        bar->addWidget(l);
    };
    auto list = [&](const QString& name) {
        auto* c = new DropDownList(RzPanel6);
        c->setObjectName(name);
        c->setMinimumWidth(60);
        bar->addWidget(c);
        return c;
    };
    label(u"查找"_s);
    RzComboBox1 = list(u"RzComboBox1"_s);
    bar->addSpacing(10);
    label(u"标注"_s);
    RzComboBox2 = list(u"RzComboBox2"_s);
    for (const QString& name : {u"Meter1"_s, u"Meter2"_s}) {
        auto* meter = new QProgressBar(RzPanel6);
        meter->setObjectName(name);
        meter->hide();
    }
    bar->addStretch(1);
    auto* timerLabel = new QLabel(RzPanel6);
    timerLabel->setObjectName(u"PracticeTimer"_s);
    // A size smaller than the bar's: after the hand-in the clock says more.
    QFont timerFont(u"宋体"_s);
    timerFont.setPixelSize(12);
    timerLabel->setFont(timerFont);
    timerLabel->setTextFormat(Qt::PlainText);
    bar->addWidget(timerLabel);
    m_practiceTimer = new PracticeTimer(timerLabel, this);
    RzPanel7 = panel(u"RzPanel7"_s, RzPanel6);
    auto* practice = bareLayout<QHBoxLayout>(RzPanel7);
    practice->setSpacing(4);
    auto button = [](const QString& name, const QString& text, QWidget* parent) {
        auto* b = new QPushButton(text, parent);
        b->setObjectName(name);
        b->setCursor(Qt::PointingHandCursor);
        return b;
    };
    RzBmpButton3 = button(u"RzBmpButton3"_s, u"终止练习"_s, RzPanel7);
    RzBmpButton4 = button(u"RzBmpButton4"_s, u"交卷"_s, RzPanel7);
    RzBut_save = button(u"RzBut_save"_s, u"保存"_s, RzPanel7);
    RzBut_save->setEnabled(false);
    practice->addWidget(RzBmpButton3);
    practice->addWidget(RzBmpButton4);
    practice->addWidget(RzBut_save);
    RzPanel7->hide();
    bar->addWidget(RzPanel7);
    RzBmpButton5 = button(u"RzBmpButton5"_s, u"关闭"_s, RzPanel6);
    bar->addWidget(RzBmpButton5);
    RzPanel6->hide();
    right->addWidget(RzPanel6);

    SMWJ = new InstructionView(RzPanel10);
    SMWJ->setObjectName(u"SMWJ"_s);
    SMWJ->setFixedHeight(339);
    SMWJ->setContentsMargins(24, 16, 24, 8);
    QFont instructionFont(u"宋体"_s);
    instructionFont.setPixelSize(16);
    SMWJ->setFont(instructionFont);
    SMWJ->setHtml(instructionText());
    right->addWidget(SMWJ);

    JvSpecialProgress1 = new QProgressBar(RzPanel10);
    JvSpecialProgress1->setObjectName(u"JvSpecialProgress1"_s);
    JvSpecialProgress1->setFixedHeight(28);
    JvSpecialProgress1->setTextVisible(false);
    JvSpecialProgress1->hide();
    right->addWidget(JvSpecialProgress1);

    RzPageControl1 = new QStackedWidget(RzPanel10);
    RzPageControl1->setObjectName(u"RzPageControl1"_s);
    TabSheet1 = panel(u"TabSheet1"_s, RzPageControl1);
    TabSheet2 = panel(u"TabSheet2"_s, RzPageControl1);
    RzPageControl1->addWidget(TabSheet1);
    RzPageControl1->addWidget(TabSheet2);
    auto* RzPanel4 = panel(u"RzPanel4"_s, TabSheet1);
    bareLayout<QVBoxLayout>(TabSheet1)->addWidget(RzPanel4);
    m_splitter = new QSplitter(Qt::Vertical, RzPanel4);
    m_splitter->setChildrenCollapsible(false);
    bareLayout<QVBoxLayout>(RzPanel4)->addWidget(m_splitter);
    RVE4 = new DocumentView(m_splitter);
    RVE4->setObjectName(u"RVE4"_s);
    RVE3 = new DocumentView(m_splitter);
    RVE3->setObjectName(u"RVE3"_s);
    m_splitter->addWidget(RVE4);
    m_splitter->addWidget(RVE3);
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 0);
    m_splitter->setSizes({400, 174});
    m_splitter->handle(1)->setObjectName(u"Splitter1"_s);
    RVE3->hide();
    RzPageControl1->hide();
    right->addWidget(RzPageControl1, 1);
    right->addStretch(0);

    RzPanel8 = new xc::CalculatorPanel(RzPanel10, xc::CalculatorPanel::Build::OnFirstShow);
    RzPanel8->setFixedHeight(182);
    RzPanel8->hide();
    right->addWidget(RzPanel8);

    // The hidden strip with the builders' buttons and the drawn numbers.
    RzPanel3 = panel(u"RzPanel3"_s, RzPanel1);
    RzPanel3->setFixedHeight(28);
    auto* RzPanel5 = panel(u"RzPanel5"_s, RzPanel3);
    RzPanel5->setAutoFillBackground(true);
    QPalette strip = RzPanel5->palette();
    strip.setColor(QPalette::Window, QColor(213, 218, 255));
    RzPanel5->setPalette(strip);
    bareLayout<QHBoxLayout>(RzPanel3)->addWidget(RzPanel5);
    auto* builders = bareLayout<QHBoxLayout>(RzPanel5);
    auto* RzBmpButton1 = button(u"RzBmpButton1"_s, u"客观"_s, RzPanel5);
    auto* RzBmpButton2 = button(u"RzBmpButton2"_s, u"阅读"_s, RzPanel5);
    auto* RzBmpButton6 = button(u"RzBmpButton6"_s, u"收藏"_s, RzPanel5);
    builders->addWidget(RzBmpButton1);
    builders->addWidget(RzBmpButton2);
    builders->addWidget(RzBmpButton6);
    RzPanel3->hide();
    contentLayout->addWidget(RzPanel3);

    AdvPopupMenu1 = new QMenu(this);
    AdvPopupMenu1->setObjectName(u"AdvPopupMenu1"_s);
    const std::pair<const char*, QString> items[] = {{"N1", u"设置"_s}, {"N2", u"帮助"_s}, {"N3", u"关于"_s}};
    for (const auto& [name, text] : items)
        AdvPopupMenu1->addAction(text)->setObjectName(QString::fromLatin1(name));
    QAction* N4 = AdvPopupMenu1->addAction(u"学习统计"_s);
    N4->setObjectName(u"N4"_s);
    connect(N4, &QAction::triggered, this, [this] { xc::runGuarded([this] { openStatistics(); }); });

    SheetWidgets w;
    w.form = this;
    w.fcTreeView1 = fcTreeView1;
    w.scj = scj;
    w.RzRadioButton1 = RzRadioButton1;
    w.RzPanel10 = RzPanel10;
    w.RzPanel6 = RzPanel6;
    w.RzPanel7 = RzPanel7;
    w.RzPanel8 = RzPanel8;
    w.SMWJ = SMWJ;
    w.JvSpecialProgress1 = JvSpecialProgress1;
    w.RzPageControl1 = RzPageControl1;
    w.TabSheet2 = TabSheet2;
    w.RVE4 = RVE4;
    w.RVE3 = RVE3;
    w.Splitter1 = m_splitter->handle(1);
    w.RzComboBox1 = RzComboBox1;
    w.RzComboBox2 = RzComboBox2;
    w.RzBut_save = RzBut_save;
    w.Memo1 = [this, strip = RzPanel5, builders] {
        if (!Memo1) {
            Memo1 = new QPlainTextEdit(strip);
            Memo1->setObjectName(u"Memo1"_s);
            builders->addWidget(Memo1);
        }
        return Memo1;
    };
    w.clearCalculator = [panel = RzPanel8] { panel->clear(); };
    m_sheets = std::make_unique<SheetController>(w, m_progress.topicTree(), m_progress.favoritesTree());
    m_keyboard = new SheetKeyboard(*m_sheets, w, this);
    m_keyboard->setObjectName(u"SheetKeyboard"_s);
    // Ctrl+1 to Ctrl+4 press the module buttons in their order, through the
    // frame's own click message, as a click on them does.
    for (int i = 0; i < 4; ++i) {
        auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + i)), this);
        connect(shortcut, &QShortcut::activated, this, [this, i] {
            int module = 0;
            for (int index = 0; index < ControlCount(); ++index) {
                if (Control(index).Kind == 2 && module++ == i)
                    QCoreApplication::postEvent(this, new SkinMessage(ControlClickMessage, Control(index).Id, index));
            }
        });
    }
    SheetController* s = m_sheets.get();

    // Every handler runs under the error-box guard.
    auto guarded = [](auto handler) { return [handler] { xc::runGuarded(handler); }; };
    connect(s, &SheetController::titleChanged, this, [this] { update(titleRect()); });
    // A sheet needs the question tables: a click before they are taken over waits for them.
    connect(fcTreeView1, &TopicTreeView::treeClicked, this, guarded([this, s] {
        if (ensureDatabase())
            s->fcTreeView1Click();
    }));
    // A status button's handler runs when it becomes selected, also from code.
    const std::pair<QRadioButton*, void (SheetController::*)()> statusButtons[] = {
        {RzRadioButton1, &SheetController::RzRadioButton1Click},
        {RzRadioButton2, &SheetController::RzRadioButton2Click},
        {RzRadioButton3, &SheetController::RzRadioButton3Click},
    };
    for (const auto& [statusButton, handler] : statusButtons) {
        connect(statusButton, &QRadioButton::toggled, this, [s, handler = handler](bool on) {
            if (on)
                xc::runGuarded([s, handler] { (s->*handler)(); });
        });
    }
    connect(scj, &TopicTreeView::treeClicked, this, guarded([this, s] {
        if (ensureDatabase())
            s->scjClick();
    }));
    connect(RzBmpButton1, &QPushButton::clicked, this, guarded([s] { s->RzBmpButton1Click(); }));
    connect(RzBmpButton2, &QPushButton::clicked, this, guarded([s] { s->RzBmpButton2Click(); }));
    connect(RzBmpButton6, &QPushButton::clicked, this, guarded([s] { s->RzBmpButton6Click(); }));
    connect(RzBmpButton3, &QPushButton::clicked, this, guarded([s] { s->RzBmpButton3Click(); }));
    connect(RzBmpButton4, &QPushButton::clicked, this, guarded([s] { s->RzBmpButton4Click(); }));
    connect(RzBut_save, &QPushButton::clicked, this, guarded([s] { s->RzBut_saveClick(); }));
    connect(RzBmpButton5, &QPushButton::clicked, this, guarded([s] { s->RzBmpButton5Click(); }));
    connect(RzComboBox1, &QComboBox::activated, this, guarded([s] { s->RzComboBox1Click(); }));
    connect(RzComboBox2, &QComboBox::activated, this, guarded([s] { s->RzComboBox2Click(); }));
    // An empty mark list opens no popup and reports no pick; its handler says so.
    connect(static_cast<DropDownList*>(RzComboBox2), &DropDownList::emptyListOpened, this,
            guarded([s] { s->RzComboBox2Click(); }));

    // The study record and the practice clock follow the sheets.
    m_recorder = new StudyRecorder(historyFile(), m_progress.topicTree(), this);
    StudyRecorder* r = m_recorder;
    connect(s, &SheetController::sheetOpened, r, &StudyRecorder::sheetOpened);
    connect(s, &SheetController::sheetClosed, r, &StudyRecorder::sheetClosed);
    connect(s, &SheetController::choiceMade, r, &StudyRecorder::choiceMade);
    connect(s, &SheetController::choiceJudged, r, &StudyRecorder::choiceJudged);
    connect(s, &SheetController::handedIn, r, &StudyRecorder::handedIn);
    connect(s, &SheetController::saved, r, &StudyRecorder::saved);
    m_topicModel->setActivityLookup(
        [r](qsizetype index, const QByteArray& caption) { return r->lastPractised(index, caption); });
    PracticeTimer* timer = m_practiceTimer;
    connect(s, &SheetController::sheetOpened, timer,
            [timer](SheetController::SheetType, qsizetype, bool practised, const QString&, int questions) {
                if (practised)
                    timer->start(questions);
                else
                    timer->stop();
            });
    connect(s, &SheetController::handedIn, timer, [timer] { timer->handIn(); });
    connect(s, &SheetController::sheetClosed, timer, &PracticeTimer::stop);
}

// --- Start-up ----------------------------------------------------------------------

void TForm1::MusicResToFile(const QString& resName, const QString& resType, const QString& fileName)
{
    QFile resource(u":/"_s + resType.toUpper() + u"/"_s + resName.toUpper());
    if (!resource.open(QIODevice::ReadOnly))
        throw xc::Failure(u"Resource %1 of type %2 not found"_s.arg(resName, resType));
    try {
        xc::saveAtomically(fileName, resource.readAll());
    } catch (const xc::Failure& failure) {
        throw xc::Failure(u"Cannot create file \"%1\". %2"_s.arg(QDir::toNativeSeparators(fileName), failure.message()));
    }
}

bool TForm1::loadTrees()
{
    const auto showTree = [](TopicTreeView* view) {
        view->topicModel()->reset();
        view->setSingleExpand(true);
        view->expandAll();
    };
    // An installed copy keeps progress in the user's own folder, made at the
    // first start; a failure shows as the tree file that cannot be created.
    if (m_location.createsProgressFolder())
        QDir().mkpath(m_location.progressFolder);
    if (!loadTreeFile(xc::ProgressBackups::File::Topic))
        return false;
    showTree(fcTreeView1);
    if (!loadTreeFile(xc::ProgressBackups::File::Favorites))
        return false;
    showTree(scj);
    return true;
}

// One tree file, written from the carried copy when missing, then read. A
// file that cannot be used shows its error box; then, when a backup of that
// file loads, the candidate may take it instead of ending the program.
bool TForm1::loadTreeFile(xc::ProgressBackups::File which)
{
    const bool topic = which == xc::ProgressBackups::File::Topic;
    const auto load = [this, topic] {
        const QString file = topic ? topicTreeFile() : favoritesTreeFile();
        if (!QFileInfo::exists(file))
            MusicResToFile(topic ? u"SRC1"_s : u"SRC2"_s, topic ? u"FILE1"_s : u"FILE2"_s, file);
        if (topic)
            m_progress.loadTopicTree();
        else
            m_progress.loadFavoritesTree();
    };
    if (xc::runGuarded(load))
        return true;
    return restoreFromBackup(which) && xc::runGuarded(load);
}

bool TForm1::restoreFromBackup(xc::ProgressBackups::File which)
{
    // A second copy leaves the files of the running one alone.
    if (m_endRequested)
        return false;
    xc::ProgressBackups backups(m_progress);
    const std::optional<xc::ProgressBackups::Backup> backup = backups.newestLoadable(which);
    if (!backup)
        return false;
    const QString question =
        u"是否从最近的备份恢复？\n备份时间：%1"_s.arg(backup->time.toString(u"yyyy-MM-dd HH:mm"_s));
    if (xc::showMessage(question, SystemCaption, xc::MessageIcon::Question, xc::MessageButtons::YesNo)
        != xc::MessageResult::Yes)
        return false;
    // The damaged file is kept beside the restored one, never deleted.
    return xc::runGuarded([&] {
        backups.restore(which, backup->stamp, xc::ProgressBackups::DamagedMarker, QDateTime::currentDateTime());
    });
}

void TForm1::FormCreate()
{
    m_instance = std::make_unique<SingleInstance>(m_instanceKey);
    if (m_instance->anotherIsRunning()) {
        xc::showMessage(u"本程序已经打开过了!"_s, SystemCaption, xc::MessageIcon::Information);
        requestEnd(ExitAnotherInstance);
    }

    // Saves cut short by a kill leave their temporary files behind; the only
    // copy running removes those it did not write itself.
    if (!m_endRequested)
        xc::removeStaleTemporaries({topicTreeFile(), favoritesTreeFile()}, m_started);

    // A tree file that cannot be used (and is not restored from a backup):
    // its error box, then the end. The steps after the failed one do not run.
    bool loaded = false;
    xc::runGuarded([&] { loaded = loadTrees(); });
    if (!loaded) {
        requestEnd(ExitStartupFailure);
        return;
    }

    RVE4->setMargins(RVE4->documentMargins().left(), 5, RVE4->documentMargins().right(), 5);
    m_sheets->state().StatusFilter = u"0"_s;
    m_sheets->state().PracticeMode = u"0"_s;
}

void TForm1::FormShow()
{
    // The database is taken over once the first frame is on screen
    // (paintEvent), or at once when something needs it before that. The
    // topic tree takes the keys from the start, so the keyboard alone can
    // choose and open a topic.
    fcTreeView1->setFocus(Qt::OtherFocusReason);
}

void TForm1::startDatabase()
{
    if (m_database || m_endRequested || m_databaseFailed || !m_opening)
        return;
    // Taken over when ready, so the window never waits for it; a click that
    // needs it sooner waits in ensureDatabase().
    m_opening->start();
    m_openingPoll = new QTimer(this);
    m_openingPoll->setInterval(10);
    connect(m_openingPoll, &QTimer::timeout, this, [this] {
        if (!m_opening || !m_opening->ready())
            return;
        m_openingPoll->stop();
        xc::runGuarded([this] { ensureDatabase(); });
    });
    m_openingPoll->start();
}

bool TForm1::ensureDatabase()
{
    if (m_database)
        return true;
    if (m_endRequested || m_databaseFailed || !m_opening)
        return false;
    DatabaseOpening::Tables tables = m_opening->take();
    if (!tables.isOpen()) {
        m_databaseFailed = true;
        xc::showMessage(u"数据文件丢失或损坏!"_s, SystemCaption, xc::MessageIcon::Information);
        requestEnd(ExitStartupFailure);
        return false;
    }
    m_database = std::move(tables.database);
    TinyTable1 = std::move(tables.kgt);
    TinyTable3 = std::move(tables.ydtTG);
    TinyTable4 = std::move(tables.ydt);
    m_sheets->setTables(TinyTable1.get(), TinyTable3.get(), TinyTable4.get());

    // Every page is read once beside the running window; a damaged file then
    // ends the program as one that cannot be opened.
    m_opening->startPageCheck();
    m_pageCheckPoll = new QTimer(this);
    m_pageCheckPoll->setInterval(20);
    connect(m_pageCheckPoll, &QTimer::timeout, this, &TForm1::checkDatabasePages);
    m_pageCheckPoll->start();
    return true;
}

void TForm1::checkDatabasePages()
{
    const std::optional<QString> verdict = m_opening->pageCheckResult();
    if (!verdict)
        return;
    m_pageCheckPoll->stop();
    if (verdict->isEmpty() || m_endRequested)
        return;
    m_databaseFailed = true;
    xc::showMessage(u"数据文件丢失或损坏!"_s, SystemCaption, xc::MessageIcon::Information);
    requestEnd(ExitStartupFailure);
}

void TForm1::showEvent(QShowEvent* event)
{
    TSkinForm::showEvent(event);
    // Shown again after a restore from minimised: the database is open already.
    if (!m_shown) {
        m_shown = true;
        xc::runGuarded([this] { FormShow(); });
    }
}

// --- Exit ---------------------------------------------------------------------------

bool TForm1::FormCloseQuery()
{
    // The program is ending by its own request: nothing to ask, nothing to write.
    if (m_endRequested)
        return true;
    if (xc::showMessage(u"您确定要退出吗？"_s, SystemCaption, xc::MessageIcon::Question, xc::MessageButtons::YesNo)
        != xc::MessageResult::Yes)
        return false;
    fcTreeView1->copyExpandedToNodes();
    scj->copyExpandedToNodes();
    backUpProgress();
    m_progress.save();
    m_sheets->RzBmpButton5Click();
    return true;
}

// The files as the previous exit left them go into data/backup before they are
// replaced; once a run, since a second Yes after a failed save would only push
// an older backup out with a copy of the same files. Only files read in full
// are worth keeping (and only then is anything saved). A failed backup is
// told once and never keeps the progress from being saved.
void TForm1::backUpProgress()
{
    if (m_backupTried || !m_progress.isLoaded())
        return;
    m_backupTried = true;
    try {
        xc::ProgressBackups(m_progress).backUp(QDateTime::currentDateTime());
    } catch (const xc::Failure& failure) {
        xc::showMessage(u"备份进度文件失败：%1"_s.arg(failure.message()), SystemCaption, xc::MessageIcon::Information);
    }
}

void TForm1::closeEvent(QCloseEvent* event)
{
    bool canClose = false;
    xc::runGuarded([&] { canClose = FormCloseQuery(); });
    if (canClose)
        event->accept();
    else
        event->ignore();
}

// --- Modules, layout, title -------------------------------------------------------------

void TForm1::ModuleCommand(int WParam, int)
{
    xc::runGuarded([this, WParam] {
        ExerciseState& state = m_sheets->state();
        switch (WParam) {
        case 100:
        case 101:
            SelectModule(WParam);
            m_sheets->RzBmpButton5Click();
            state.PracticeMode = WParam == 100 ? u"0"_s : u"1"_s;
            RzPageControl1->setCurrentWidget(TabSheet1);
            fcTreeView1->show();
            scj->hide();
            RzPanel7->setVisible(WParam == 101);
            break;
        case 104:
            SelectModule(104);
            RzPageControl1->setCurrentWidget(TabSheet1);
            m_sheets->RzBmpButton5Click();
            fcTreeView1->hide();
            scj->show();
            break;
        case 103: {
            SelectModule(103);
            RzPanel10->show();
            RzPanel8->ensureBuilt();
            RzPanel8->show();
            if (auto* entry = RzPanel8->findChild<QLineEdit*>(u"RzEdit1"_s)) {
                entry->setFocus();
                entry->setCursorPosition(int(entry->text().size()));
            }
            if (auto* clear = RzPanel8->findChild<QAbstractButton*>(u"RzToolbarButton4"_s))
                clear->click();
            break;
        }
        case -5:
            AdvPopupMenu1->popup(QCursor::pos());
            break;
        default:
            break;
        }
    });
}

void TForm1::FormResize()
{
    RzPanel1->setGeometry(0, ContentPanelTop, width(), std::max(0, height() - ContentPanelTop));
    update();
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    TSkinForm::resizeEvent(event);
    FormResize();
}

QRect TForm1::titleRect() const
{
    return QRect(TitlePosition, QSize(std::max(0, width() - TitlePosition.x() - 8), 56));
}

void TForm1::paintEvent(QPaintEvent* event)
{
    TSkinForm::paintEvent(event);
    if (!m_painted && m_shown) {
        m_painted = true;
        reportFirstFrame();
        QTimer::singleShot(0, this, [this] { startDatabase(); });
    }
    // The exercise title lives in the caption area while a sheet is titled
    // (an objective topic, or a favorites node).
    if (m_sheets->state().SheetTitle.isEmpty())
        return;
    QPainter painter(this);
    QFont font(u"微软雅黑"_s);
    font.setPointSize(24);
    painter.setFont(font);
    painter.setPen(palette().color(QPalette::Base));
    painter.drawText(titleRect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, m_sheets->state().SheetTitle);
}

// --- Study statistics ------------------------------------------------------------------

void TForm1::openStatistics()
{
    const QDate today = QDateTime::fromMSecsSinceEpoch(xc::clock().nowMs()).date();
    // The figures first: reading them is what may find a problem.
    const std::optional<xc::StudyStatistics> figures = m_recorder->statistics(today);
    auto* dialog = new StatisticsDialog(figures, m_recorder->problem(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    connect(dialog, &StatisticsDialog::practiseWrong, this, [this](qsizetype index, const QString& topic) {
        xc::runGuarded([&] { practiseWrongOf(index, topic); });
    });
    dialog->open();
}

void TForm1::practiseWrongOf(qsizetype topicIndex, const QString& topic)
{
    // The topic where the record saw it, or by its caption if the tree has
    // changed since; only an objective topic has a "做错" sheet.
    const auto fits = [&](const xc::TopicNode* node) {
        return node && node->CheckKind() == xc::TopicNode::RadioNode && node->TopicKind() == "T"
            && xc::gbk::decode(node->Caption()) == topic;
    };
    xc::TopicNode* node = topicTree().nodeAt(topicIndex);
    if (!fits(node)) {
        node = nullptr;
        topicTree().forEachNode([&](xc::TopicNode& n) {
            if (!node && fits(&n))
                node = &n;
        });
    }
    if (!node)
        return;
    ModuleCommand(101, -1);
    RzRadioButton2->setChecked(true);
    fcTreeView1->selectNode(node);
    fcTreeView1->scrollTo(m_topicModel->indexOf(node));
    m_sheets->fcTreeView1Click();
}
