// WindowServices: the narrow face of the main window that the desktop's feature objects
// (app/tools, app/workspace) work through: the batch, the command state, the window's task,
// the status bar and the window's page roads. MainWindow implements it; a feature holds a
// reference for its whole life, which the window's own outlives. GUI thread only.
#pragma once

#include <QList>
#include <QRect>
#include <QString>

#include <functional>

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
class PageTask;
struct OcrSettings;
struct OcrPageResult;
struct PageEditRun;
struct PageOcrJob;
struct WindowActions;

// The style, stroke and despeckle levels of a page (BatchPage::styleIndex 0..2,
// strokeIndex 0..2, despeckleIndex 0..3).
struct PageStyleLevels {
    int style = 0;
    int stroke = 0;
    int despeckle = 0;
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
    // The stem exports propose, without extension: the first selected page's source stem (the
    // first page's with `wholeBatch`) marked "_Cleaned" once, or "Tessivo_Batch".
    virtual QString defaultExportBaseName(bool wholeBatch = false) const = 0;

    // The OCR road: recognises the pages `rows` whose OCR is not valid on the window's task,
    // the command state busy meanwhile. `beforeRow`(row now or -1, step) runs before each
    // page on the GUI thread; false from it stops the run. Then `done`(true), at once when
    // no page needs recognition; `done`(false) after a stop, when the window closes, and at
    // once while a long command runs.
    virtual void recognisePages(const QList<int>& rows,
                                std::function<bool(int row, int step)> beforeRow,
                                std::function<void(bool complete)> done) = 0;

    // Runs `run`'s edit over the pages `rows` (valid rows) on the window's task, the command
    // state busy meanwhile; false, running nothing, when the state is not idle, `rows` is empty
    // or the engine is missing (page_edit.h).
    virtual bool startPageEditTask(const QList<int>& rows, const PageEditRun& run) = 0;

    // ---- Views, OCR and defaults of the search, split, cleanup and export features --------
    // The window's kept menu actions (import cleanups, export toggles); any may be null.
    virtual WindowActions& actions() = 0;
    // The page canvas; null while the window is built.
    virtual DocumentViewer* pageViewer() = 0;
    // Makes page `row` (valid) current as choosing its thumbnail does: the canvas shows it
    // and the inspector follows.
    virtual void goToPage(int row) = 0;
    // Takes the pages of `rows` (valid rows, ascending; may be empty) out of the batch, last
    // first, then settles the window on the current page: the first page starts the first
    // document, and icons, captions, canvas, inspector, controls and undo follow.
    virtual void removePages(const QList<int>& rows) = 0;
    // Redraws every thumbnail's icon (document marks included).
    virtual void refreshAllThumbnailIcons() = 0;
    // Rewrites every thumbnail's caption; marks the batch changed (autosave restarts).
    virtual void refreshThumbnailCaptions() = 0;
    // The batch panel's and toolbar's controls follow the batch and the selection.
    virtual void updateBatchControls() = 0;
    // The undo action follows the current page's steps.
    virtual void updateUndoAction() = 0;
    // The open search results are dropped: the pages changed under them.
    virtual void invalidateSearchResults() = 0;
    // What recognising page `row` needs, copied from the page; a job that is not needed for
    // a row outside the batch, a page whose OCR is valid or one that cannot be loaded.
    virtual PageOcrJob pageOcrJob(int row) = 0;
    // `result` becomes the OCR of the job's page wherever that page is now (of none when it
    // was removed); an engine warning goes to the status bar.
    virtual void applyPageOcr(const PageOcrJob& job, const OcrPageResult& result) = 0;
    // The quick export of the active job profile: 0 PDF, 1 TIFF.
    virtual int quickExportFormat() const = 0;
    // The style levels the inspector shows (0 each without an inspector).
    virtual PageStyleLevels shownPageStyle() const = 0;
    // The levels new pages and the style commands take from now on; with `show` the
    // inspector and the style menu show them too.
    virtual void setPageStyle(const PageStyleLevels& levels, bool show) = 0;
    // The Remove Blank Pages command, as its menu item runs it.
    virtual void removeBlankPages() = 0;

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
    // Redraws the thumbnail icon of page `row` (valid).
    virtual void refreshThumbnailIcon(int row) = 0;
    // Stops (true) or resumes (false) repainting the thumbnail list, while a run adds pages.
    virtual void pauseThumbnailPainting(bool paused) = 0;
    // The inspector shows `threshold` (0..255) as the current page's, without choosing it.
    virtual void showLiveThreshold(int threshold) = 0;
    // The inspector follows the current page.
    virtual void refreshInspector() = 0;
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
