// MainWindow: the frame of the desktop program's one top-level window (canvas, thumbnail
// list, docks, menus, toolbar) and the owner of what the user works on: the page batch
// model (PageBatch: pages, swap store, undo, autosave), the binarisation engine and the
// scanner controller.
//
// Its own commands are its slots and members; the features' commands belong to feature
// objects made by the top layer's window (DesktopWindow, app/desktop) between this class's
// state and its interface. They work through the window's narrow face (WindowServices) and
// bind their commands in its CommandBindings, to which menus, toolbar, inspector, batch panel
// and context menus connect.
//
// Ownership: the engine and the batch model are owned outright and go with the window (the
// batch first: its pages, then its swap store's session folder); widgets, the scanner
// controller, timers and kept dialogs are Qt children. Widget members (and the kept actions
// and controls) may be absent (null) while the window is built, and every operation that
// touches one checks it first. GUI thread only.
//
// Builds on the batch model (batch/), the imaging core's engine, the recognition layer's
// OCR settings, this folder's themes and icons and the prompts seam (prompts.h), through
// which every question it asks goes.
#pragma once

#include "app/shell/batch/page_batch.h"
#include "app/shell/command_state.h"
#include "app/shell/commands/command_bindings.h"
#include "app/shell/icons/icon_binding.h"
#include "app/shell/tasks/page_task.h"
#include "app/shell/theme/app_theme_id.h"
#include "app/shell/view_mode.h"
#include "app/shell/viewer_tool.h"
#include "app/shell/window_actions.h"
#include "app/shell/window_controls.h"
#include "app/shell/window_services.h"
#include "core/recognition/qt/ocr_settings.h"

#include <QList>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <string>

class QBoxLayout;
class QDockWidget;
class QDragEnterEvent;
class QDragLeaveEvent;
class QDropEvent;

namespace TessivoCore::Pipeline {
class Scanner;
}

namespace Tessivo {

class BatchThumbnailList;
class DocumentViewer;
class PageEditTask;
class PageInspector;
class PageOcrRoad;
class PageReprocessor;
struct RecoverableSession;
class TwainController;
struct PageEditRun;

class MainWindow : public QMainWindow, public WindowServices {
    Q_OBJECT

public:
    // Releases the pages, deletes the swap store (its session folder is removed), then the
    // engine (its threads are joined); Qt deletes the children.
    ~MainWindow() override;

    // The import feature's importFilePaths, for the start-up import: document files join the
    // batch in order as the window's task; `done` (may be empty) runs once the run has ended.
    virtual void importFilePaths(const QStringList& paths, std::function<void()> done = {}) = 0;
    // Offers to resume the newest batch left behind by a crashed run, when the batch is
    // empty: resuming restores it and deletes the other crashed sessions, discarding deletes
    // them all, closing the question keeps them.
    void offerCrashRecovery();
    // Switches the whole window to `theme`: caches it, writes "ui/theme", restyles the
    // window and its status labels, repaints the canvas on the theme's background, checks
    // the theme's action and re-makes in the new colours every bound icon and every icon of
    // its menus, toolbar, inspector and batch panel (setThemedIcon).
    void applyTheme(AppThemeId theme);

protected:
    // Creates the scanner controller, the binarisation engine (its worker threads start)
    // and the batch (its swap store sweeps stale sessions, then opens and locks its own) and
    // reads the scanner settings; the interface comes after the features (buildInterface).
    MainWindow();
    // Builds the frame, docks, menus, toolbar and inspector over the commands bound so far
    // and applies the current theme.
    void buildInterface();
    // Brings the controls to the batch's state, starts listing the scanners, wires the canvas,
    // sizes the docks and names the engine's state.
    void showReadyState();
    BatchThumbnailList* batchThumbnails() { return thumbnailList; }
    TwainController& scannerController() { return *twainController; }
    // The features' own answers (DesktopWindow): the dropped files' import and the scanned
    // pages still waiting to join the batch, dropped before the window closes.
    virtual void importDroppedUrls(const QList<QUrl>& urls) = 0;
    virtual void dropScannedPagesWaiting() = 0;

    // Cancels a long page command and waits for its page in flight (startPageEditTask).
    // Refused while another long operation runs or the scanner acquires; asks before discarding
    // unsaved pages; otherwise removes the recovery manifest and saves "window/maximized"
    // and "window/geometry".
    void closeEvent(QCloseEvent* event) override;
    // Local files and folders dragged over the window light the canvas's drop highlight;
    // dropping them imports them (the import feature). Other drags are refused.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private slots:
    void onViewModeSelected(Tessivo::ViewMode mode);
    // applyTheme, then "Theme switched to <theme name>" in the status bar for 3 s.
    void onThemeSelected(Tessivo::AppThemeId theme);
    void onUserGuideDialog();
    void onAboutDialog();

private:
    // ---- WindowServices --------------------------------------------------------------------
    PageBatch& pageBatch() override;
    CommandState& commandState() override;
    CommandBindings& commandBindings() override;
    PageTask& windowTask() override;
    QWidget* dialogParent() override;
    void showStatus(const QString& text, int timeoutMs) override;
    void showStatusAsGiven(const QString& text, int timeoutMs) override;
    OcrSettings& ocrSettingsInUse() override;
    void showOcrEngine(int engine) override;
    PageOcrRoad& pageOcr() override;
    void updateModelsButton() override;
    // main_window_page_services.cpp
    WindowActions& actions() override;
    DocumentViewer* pageViewer() override;
    void goToPage(int row) override;
    void removePages(const QList<int>& rows, int current, bool refit) override;
    void showMovedPages(int first, int count) override;
    void showClearedBatch() override;
    PageStyleLevels shownPageStyle() const override;
    PageStyleLevels pageStyle() const override;
    PageInspector* pageInspector() override;
    bool wholeBatchScope() const override;
    void refreshThumbnailIcon(int row) override;
    void setPageStyle(const PageStyleLevels& levels, bool show) override;
    // main_window_intake.cpp
    TessivoCore::Pipeline::Scanner* binarisationEngine() override;
    IntakeSettings intakeSettings() const override;
    void pauseThumbnailPainting(bool paused) override;
    bool showNewPage(int row, QImage shownOriginal, QImage shownBitonal) override;
    void showEngineStatus(const QString& text) override;
    void showEngineStatusAsGiven(const QString& text) override;
    // main_window_tool_services.cpp
    WindowControls& windowControls() override;
    IntakeDefaults intakeDefaults() const override;
    void setIntakeDefaults(const IntakeDefaults& defaults) override;
    int shownThreshold() const override;
    void showLiveThreshold(int threshold) override;

    // The helpers' contracts sit at their definitions.
    // ---- Page batch ----------------------------------------------------------------------
    QList<int> selectedPageRows() const override;
    QList<int> targetPageRows() const override;
    QList<int> selectedThumbnailRows() const;
    QString defaultExportBaseName(bool wholeBatch = false) const override;
    void updateUndoAction() override;

    // ---- Page edits --------------------------------------------------------------------------
    bool startPageEditTask(const QList<int>& rows, const PageEditRun& run) override;
    PageReprocessor& pageReprocessor() override;
    QList<int> allPageRows() const override;

    // ---- Layout and batch controls -------------------------------------------------------
    void setupUi();
    void buildBatchDock();
    QBoxLayout* buildBatchPanelHeader(QWidget* panel);
    QBoxLayout* buildBatchPanelFooter(QWidget* panel);
    void buildStatusBarWidgets();
    void buildMenus();
    void buildInspectorDock();
    void buildToolbar();
    void showCurrentRow(int row);
    void syncSelectionControls();
    void updateBatchControls() override;
    void refreshInspector() override;
    void syncStyleActions() override;

    // ---- Context menus, thumbnails and captions ------------------------------------------
    void showThumbnailContextMenu(QPoint localPos);
    void showCanvasContextMenu(QPoint globalPos);
    void updateThumbnailIcon(int index, int documentCount = -1, int documentNumber = 0);
    void refreshAllThumbnailIcons() override;
    void refreshThumbnailCaptions() override;
    void writeThumbnailCaptions();
    void settleAfterPageRemoval(int current, bool refit);
    void showPageInViewer(int index, bool refit);
    bool restoreRecoveredSession(const RecoverableSession& session);
    void connectBatch();
    void connectViewer();
    void updatePixelInfoLabel(int x, int y, int originalGray, bool is1BitBlack);
    void showToolHint(Tessivo::ViewerTool tool);
    // True while the binarisation engine runs. Without one, says so (a warning box the first
    // time, the status bar always) and gives false: page work that needs it is refused.
    bool engineReady() override;
    // The sentence naming why the engine could not start and what to do.
    QString engineStoppedText() const;
    void switchUiLanguage(int language);

    DocumentViewer* viewer = nullptr;
    BatchThumbnailList* thumbnailList = nullptr;
    QDockWidget* batchDock = nullptr;
    TwainController* twainController = nullptr;
    PageInspector* inspector = nullptr;  // the right-hand dock
    // Null when the engine could not start; `engineFailure` then says why.
    std::unique_ptr<TessivoCore::Pipeline::Scanner> scanner;
    std::string engineFailure;
    bool engineWarned = false;         // the first page command without an engine warned of it
    std::unique_ptr<PageBatch> batch;  // after the engine: released first
    // Before the task whose steps it makes: it outlives them.
    std::unique_ptr<PageOcrRoad> ocrRoad;
    // After the engine and the batch: stopped before the engine and pages its work uses.
    std::unique_ptr<PageTask> longTask = std::make_unique<PageTask>();
    // Whether a long command may start; made with the window, after the task and scanner.
    std::unique_ptr<CommandState> runState;
    CommandBindings bindings;
    // After the batch and the engine: what page edits change the pages' planes through.
    std::unique_ptr<PageReprocessor> reprocessor;
    std::unique_ptr<PageEditTask> editTask;
    int styleIndex = 0;
    int strokeIndex = 0;
    int despeckleIndex = 0;
    OcrSettings ocrSettings;
    WindowControls controls;
    int thresholdMode = 1;     // threshold of new pages: 0 light, 1 medium, 2 dark, 3 fixed
    int fixedThreshold = 128;  // used in mode 3
    WindowActions windowActions;
    QList<IconBinding> iconBindings;

    friend void deferredStartupImport(MainWindow& window, const QStringList& startupFiles,
                                      bool splitPreview, std::function<void()> done);
    friend struct MainWindowCommands;   // the command table names its slots and members
    friend class MainWindowTestAccess;  // the tests' way into its state
};

}  // namespace Tessivo
