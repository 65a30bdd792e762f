// WindowServices: the narrow face of the main window that the desktop's feature objects
// (app/tools, app/workspace) work through: the batch, the command state, the window's task,
// the status bar and the window's page roads. MainWindow implements it; a feature holds a
// reference for its whole life, which the window's own outlives. GUI thread only.
#pragma once

#include <QList>
#include <QRect>
#include <QString>

class QImage;
class QWidget;

namespace TessivoCore::Pipeline {
class Scanner;
}

namespace Tessivo {

class CommandBindings;
class CommandState;
class DocumentViewer;
struct IntakeSettings;
class PageBatch;
class PageInspector;
class PageOcrRoad;
class PageReprocessor;
class PageTask;
struct OcrSettings;
struct PageEditRun;
struct WindowActions;
struct WindowControls;

// The style, stroke and despeckle levels of a page (BatchPage::styleIndex 0..2,
// strokeIndex 0..2, despeckleIndex 0..3).
struct PageStyleLevels {
    int style = 0;
    int stroke = 0;
    int despeckle = 0;
};

// What new pages are cut with: `thresholdMode` 0 light, 1 medium, 2 dark level of each page,
// 3 `fixedThreshold` (0..255). (What they are scanned at: scanResolution.)
struct IntakeDefaults {
    int thresholdMode = 1;
    int fixedThreshold = 128;
};

class WindowServices {
public:
    virtual ~WindowServices() = default;

    // The page batch model: pages, current page, swap store, undo, autosave.
    virtual PageBatch& pageBatch() = 0;
    // Whether a long command may start now; long commands begin() and end() it.
    virtual CommandState& commandState() = 0;
    // What each feature command runs; features bind theirs when they are made.
    virtual CommandBindings& commandBindings() = 0;
    // The window's task for long page commands and exports.
    virtual PageTask& windowTask() = 0;
    // The parent of the dialogs and prompts a feature shows: the window.
    virtual QWidget* dialogParent() = 0;
    // `text` (English, translated when shown) in the status bar for `timeoutMs` ms (0: until
    // replaced).
    virtual void showStatus(const QString& text, int timeoutMs) = 0;
    // `text` in the status bar as given, untranslated (a file name), for `timeoutMs` ms.
    virtual void showStatusAsGiven(const QString& text, int timeoutMs) = 0;
    // True while the binarisation engine runs; otherwise says why (a warning box the first
    // time, the status bar always) and gives false.
    virtual bool engineReady() = 0;
    // The OCR choice the window's recognition uses; a feature that changes it stores it.
    virtual OcrSettings& ocrSettingsInUse() = 0;
    // The inspector's engine combo shows `engine` (0..2), without choosing it again.
    virtual void showOcrEngine(int engine) = 0;
    // The inspector's models button says whether the configured model folder holds the
    // neural models.
    virtual void updateModelsButton() = 0;

    // The selected thumbnail rows, ascending; the current row when none is selected; empty
    // without pages.
    virtual QList<int> selectedPageRows() const = 0;
    // Every page row, ascending.
    virtual QList<int> allPageRows() const = 0;
    // True when the inspector's scope is the whole batch.
    virtual bool wholeBatchScope() const = 0;
    // The rows a page command of the inspector works on: every page when the inspector's
    // scope is the whole batch, else selectedPageRows().
    virtual QList<int> targetPageRows() const = 0;
    // The stem exports propose, without extension: the first selected page's source stem (the
    // first page's with `wholeBatch`) marked "_Cleaned" once, or "Tessivo_Batch".
    virtual QString defaultExportBaseName(bool wholeBatch = false) const = 0;

    // The OCR road: every recognition of batch pages goes through it (page_ocr_road.h).
    virtual PageOcrRoad& pageOcr() = 0;

    // Runs `run`'s edit over the pages `rows` (valid rows) on the window's task, the command
    // state busy meanwhile; false, running nothing, when the state is not idle, `rows` is empty
    // or the engine is missing (page_edit.h).
    virtual bool startPageEditTask(const QList<int>& rows, const PageEditRun& run) = 0;
    // What keeps a page's planes in step with its grey original after an edit, and shows it.
    virtual PageReprocessor& pageReprocessor() = 0;

    // ---- Views, OCR and defaults of the search, split, cleanup and export features --------
    // The window's kept menu actions (import cleanups, export toggles); any may be null.
    virtual WindowActions& actions() = 0;
    // The page canvas; null while the window is built.
    virtual DocumentViewer* pageViewer() = 0;
    // Makes page `row` (valid) current as choosing its thumbnail does: the canvas shows it
    // and the inspector follows.
    virtual void goToPage(int row) = 0;
    // Takes the pages of `rows` (valid rows, ascending; may be empty) out of the batch, last
    // first, then settles the window on page `current` (clamped; the batch's current page when
    // negative), fitted to the canvas with `refit`: the first page starts the first document,
    // and icons, captions, canvas, inspector, controls and undo follow.
    virtual void removePages(const QList<int>& rows, int current = -1, bool refit = false) = 0;
    // The pages `first`..`first + count - 1` (valid rows), just moved, become the thumbnails'
    // selection and `first` the current page, shown without refitting; inspector, batch
    // controls and undo follow.
    virtual void showMovedPages(int first, int count) = 0;
    // The window shows the batch just cleared: an empty canvas, the inspector, controls and
    // undo following, "Batch cleared • Ready" in the engine status.
    virtual void showClearedBatch() = 0;
    // Redraws every thumbnail's icon (document marks included).
    virtual void refreshAllThumbnailIcons() = 0;
    // Redraws the icon of the thumbnail of page `row` (valid).
    virtual void refreshThumbnailIcon(int row) = 0;
    // Rewrites every thumbnail's caption; marks the batch changed (autosave restarts).
    virtual void refreshThumbnailCaptions() = 0;
    // The inspector shows the current page (or no page) and the style menu its style.
    virtual void refreshInspector() = 0;
    // The right-hand inspector; null while the window is built.
    virtual PageInspector* pageInspector() = 0;
    // The batch panel's and toolbar's controls follow the batch and the selection.
    virtual void updateBatchControls() = 0;
    // The undo action follows the current page's steps.
    virtual void updateUndoAction() = 0;
    // The open search results are dropped: the pages changed under them.
    virtual void invalidateSearchResults() = 0;
    // The quick export of the active job profile: 0 PDF, 1 TIFF.
    virtual int quickExportFormat() const = 0;
    // The style levels the inspector shows (0 each without an inspector).
    virtual PageStyleLevels shownPageStyle() const = 0;
    // The levels new pages and the style commands take (setPageStyle).
    virtual PageStyleLevels pageStyle() const = 0;
    // The levels new pages and the style commands take from now on; with `show` the
    // inspector and the style menu show them too.
    virtual void setPageStyle(const PageStyleLevels& levels, bool show) = 0;

    // ---- Job profiles and the watch folder -------------------------------------------------
    // The window's kept toolbar, batch panel and status bar widgets; any may be null.
    virtual WindowControls& windowControls() = 0;
    // What new pages are cut with from now on.
    virtual IntakeDefaults intakeDefaults() const = 0;
    virtual void setIntakeDefaults(const IntakeDefaults& defaults) = 0;
    // The threshold the inspector's slider shows (128 without an inspector).
    virtual int shownThreshold() const = 0;
    // The inspector's slider shows `threshold` (0..255) without changing any page; nothing
    // without an inspector.
    virtual void showLiveThreshold(int threshold) = 0;
    // The style menu checks the inspector's style.
    virtual void syncStyleActions() = 0;

    // ---- Page intake: import and scanning ---------------------------------------------------
    // The binarisation engine; null when it could not start (engineReady says why).
    virtual TessivoCore::Pipeline::Scanner* binarisationEngine() = 0;
    // The window's import cleanups, style, stroke, despeckle and threshold rule, for a page
    // coming in now.
    virtual IntakeSettings intakeSettings() const = 0;
    // The resolution (dpi, 100..1200) scans ask for and imports give pages that name none;
    // setting it keeps it for this run of the program (the scan dialog stores it).
    virtual int scanResolution() const = 0;
    virtual void setScanResolution(int dpi) = 0;
    // Stops (true) or resumes (false) repainting the thumbnail list, while a run adds pages.
    virtual void pauseThumbnailPainting(bool paused) = 0;
    // Makes the new page `row` (valid) current and alone selected, as an intake ends: the
    // residency limit keeps it, captions follow, the canvas shows it refitted (from
    // `shownOriginal` and `shownBitonal` when made ahead), inspector, controls and undo follow.
    // False when the page could not be loaded: the canvas then keeps what it showed.
    virtual bool showNewPage(int row, QImage shownOriginal, QImage shownBitonal) = 0;
    // `text` (English, translated when shown) in the status bar's engine label.
    virtual void showEngineStatus(const QString& text) = 0;
    // `text` in the engine label as given, untranslated.
    virtual void showEngineStatusAsGiven(const QString& text) = 0;
};

}  // namespace Tessivo
