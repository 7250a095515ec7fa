#pragma once

#include "skin/SkinForm.h"
#include "store/DataLocation.h"
#include "store/ProgressBackups.h"
#include "store/ProgressFiles.h"

#include <QDateTime>
#include <QString>

#include <memory>

class DocumentView;
class InstructionView;
class PracticeTimer;
class QComboBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSplitter;
class QStackedWidget;
class DatabaseOpening;
class QTimer;
class QuestionDatabase;
class QuestionTable;
class SheetController;
class SheetKeyboard;
class SingleInstance;
class StudyRecorder;
class TopicTreeModel;
class TopicTreeView;

namespace xc {
class CalculatorPanel;
}

// The program's one window: the topic and favorites trees on the left, the
// question area on the right, the calculator below it, in the self-painted
// frame. Where the data lives and the single-instance key are arguments so
// tests run the real form on a copy of the data beside a running program.
class TForm1 : public TSkinForm
{
    Q_OBJECT

public:
    // The database and the progress files in one folder.
    explicit TForm1(const QString& dataFolder = defaultDataFolder(), const QString& instanceKey = QString(),
                    QWidget* parent = nullptr);
    // The database and the progress files where the location says
    // (xc::programDataLocation() for the real program).
    explicit TForm1(const xc::DataLocation& location, const QString& instanceKey = QString(),
                    QWidget* parent = nullptr);
    ~TForm1() override;

    // The folder "data" beside the executable.
    static QString defaultDataFolder();
    // The content panel starts below the caption area and the module bar.
    static constexpr int ContentPanelTop = 104;

    // Exit codes of an end the program requests itself.
    static constexpr int ExitStartupFailure = 1; // a file of the data folder cannot be used
    static constexpr int ExitAnotherInstance = 2;

    // An end requested by the program itself (second instance, unusable
    // files), always after its message box was answered: no exit question,
    // no file written. See runMainWindow() for how the end is carried out.
    bool endRequested() const { return m_endRequested; }
    int exitCode() const { return m_exitCode; }

    xc::TopicTree& topicTree() { return m_progress.topicTree(); }
    xc::TopicTree& favoritesTree() { return m_progress.favoritesTree(); }
    SheetController& sheets() { return *m_sheets; }
    StudyRecorder& recorder() { return *m_recorder; }
    PracticeTimer& practiceTimer() { return *m_practiceTimer; }
    const xc::DataLocation& dataLocation() const { return m_location; }
    // Where tbh.txt, scj.txt, backup/, history.db and any later file of the
    // candidate's live.
    const QString& progressFolder() const { return m_location.progressFolder; }
    // history.db in the progress folder, the study record.
    QString historyFile() const;
    QString topicTreeFile() const;
    QString favoritesTreeFile() const;
    QString databaseFile() const;
    // The question tables are open; waits for the opening started with the
    // window, and shows the failure (and ends the program) if it failed.
    bool databaseOpen() { return ensureDatabase(); }

    // Writes a resource carried by the program ("SRC1" of type "FILE1", ...) to a file.
    void MusicResToFile(const QString& resName, const QString& resType, const QString& fileName);

protected:
    void ModuleCommand(int WParam, int LParam) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildFrame();
    void buildControls();
    void prepareInstructions();
    void FormCreate();
    void FormShow();
    void startDatabase();
    bool ensureDatabase();
    void checkDatabasePages();
    bool FormCloseQuery();
    void FormResize();
    void requestEnd(int exitCode);
    bool loadTrees();
    bool loadTreeFile(xc::ProgressBackups::File which);
    bool restoreFromBackup(xc::ProgressBackups::File which);
    void backUpProgress();
    QRect titleRect() const;
    // The menu's "学习统计".
    void openStatistics();
    // Opens the "做错" sheet of a topic in the practice module, as the
    // module button, the status button and a click on the topic would.
    void practiseWrongOf(qsizetype topicIndex, const QString& topic);

    xc::DataLocation m_location;
    QString m_instanceKey;
    bool m_endRequested = false;
    int m_exitCode = 0;
    bool m_shown = false;
    bool m_painted = false;
    bool m_databaseFailed = false;
    bool m_backupTried = false;
    std::unique_ptr<SingleInstance> m_instance;

    xc::ProgressFiles m_progress;
    QDateTime m_started;
    std::unique_ptr<DatabaseOpening> m_opening;
    QTimer* m_openingPoll = nullptr;
    QTimer* m_pageCheckPoll = nullptr;
    std::unique_ptr<QuestionDatabase> m_database;
    std::unique_ptr<QuestionTable> TinyTable1; // kgt
    std::unique_ptr<QuestionTable> TinyTable3; // ydtTG
    std::unique_ptr<QuestionTable> TinyTable4; // ydt

    QWidget* RzPanel1 = nullptr;
    QWidget* RzPanel2 = nullptr;
    QWidget* RzPanel11 = nullptr;
    QRadioButton* RzRadioButton1 = nullptr;
    QRadioButton* RzRadioButton2 = nullptr;
    QRadioButton* RzRadioButton3 = nullptr;
    TopicTreeView* fcTreeView1 = nullptr;
    TopicTreeView* scj = nullptr;
    TopicTreeModel* m_topicModel = nullptr;
    TopicTreeModel* m_favoritesModel = nullptr;
    QWidget* RzPanel3 = nullptr;
    QWidget* RzPanel10 = nullptr;
    QWidget* RzPanel6 = nullptr;
    QComboBox* RzComboBox1 = nullptr;
    QComboBox* RzComboBox2 = nullptr;
    QWidget* RzPanel7 = nullptr;
    QPushButton* RzBmpButton3 = nullptr;
    QPushButton* RzBmpButton4 = nullptr;
    QPushButton* RzBut_save = nullptr;
    QPushButton* RzBmpButton5 = nullptr;
    InstructionView* SMWJ = nullptr;
    QProgressBar* JvSpecialProgress1 = nullptr;
    QStackedWidget* RzPageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QSplitter* m_splitter = nullptr;
    DocumentView* RVE4 = nullptr;
    DocumentView* RVE3 = nullptr;
    QPlainTextEdit* Memo1 = nullptr; // made when a sheet first needs it
    xc::CalculatorPanel* RzPanel8 = nullptr;
    QMenu* AdvPopupMenu1 = nullptr;
    std::unique_ptr<SheetController> m_sheets;
    SheetKeyboard* m_keyboard = nullptr;
    StudyRecorder* m_recorder = nullptr;
    PracticeTimer* m_practiceTimer = nullptr;
};
