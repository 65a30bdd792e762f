// MainWindow: the one top-level window of the desktop program and the owner of what the
// user works on: the page batch, the page canvas and thumbnail list, the binarisation
// engine, the swap store of the running session, the scanner controller and the
// watch-folder worker.
//
// Every command of the program is a slot or member function of this class; menus,
// toolbar, inspector, batch panel and context menus only connect to them. Commands whose
// behaviour has not arrived yet are declared in their place and do nothing.
//
// Ownership: the binarisation engine and the swap store are owned outright and go when the
// window goes (the store first: its session folder is removed), after the page list is
// released; widgets, the scanner controller, the batch worker, timers and kept dialogs are
// Qt children. Widget members may be absent (null) while the window is built, and every
// operation that touches one checks it first. GUI thread only.
//
// Builds on the swap store and binarisation engine of the imaging core, the OCR settings
// of the recognition layer, the themes and icons of this folder and the prompts seam
// (prompts.h), through which every question it asks goes.
#pragma once

#include "app/shell/batch_page.h"
#include "app/shell/job_profile.h"
#include "app/shell/tasks/page_task.h"
#include "app/shell/theme/app_theme_id.h"
#include "app/shell/view_mode.h"
#include "app/shell/viewer_tool.h"
#include "core/imaging/binarisation/scan_parameters.h"
#include "core/recognition/ocr_settings.h"

#include <QElapsedTimer>
#include <QList>
#include <QMainWindow>
#include <QMap>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAbstractButton;
class QAction;
class QComboBox;
class QDockWidget;
class QDragEnterEvent;
class QDragLeaveEvent;
class QDropEvent;
class QLabel;
class QPrinter;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSlider;
class QTimer;
class QToolButton;

namespace TessivoCore::Pipeline {
class Scanner;
}
namespace TessivoCore::Export {
struct PdfEmbeddedAttachment;
struct PdfStreamedPage;
}  // namespace TessivoCore::Export

namespace Tessivo {

class BatchThumbnailList;
class BatchWorker;
class DocumentViewer;
struct DocumentSummaryView;
class PageSwapStore;
class SearchRedactDialog;
struct RecoverableSession;
class TwainController;
struct ExportRun;
struct PageCleanupChoices;
struct PageEditResult;
struct PageEditRun;
struct PagePlanes;
struct ScanDialogChoices;
struct SplitDocument;
struct SplitMarkSnapshot;
struct SplitRule;
struct StampSettings;
struct TiffStreamedPage;
struct UnifiedExportOptions;

// An action or button whose icon follows the theme: applyTheme re-makes it from the glyph
// (icon_glyph.h) and size in device-independent pixels.
struct IconBinding {
    QAction* action = nullptr;
    QAbstractButton* button = nullptr;
    int glyph = 0;
    int pixelSize = 0;
};

class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    // Creates the scanner controller, the binarisation engine (its worker threads start)
    // and the swap store (it sweeps stale sessions, then opens and locks its own), reads the
    // scanner settings, builds the interface and applies the current theme.
    MainWindow();
    // Releases the pages, deletes the swap store (its session folder is removed), then the
    // engine (its threads are joined); Qt deletes the children.
    ~MainWindow() override;

    // Imports document files into the batch in order. Nothing while busy or for an empty
    // list.
    void importFilePaths(const QStringList& paths);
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
    // Cancels a long page command and waits for its page in flight (startPageEditTask).
    // Refused while another long operation runs or the scanner acquires; asks before discarding
    // unsaved pages; otherwise removes the recovery manifest and saves "window/maximized"
    // and "window/geometry".
    void closeEvent(QCloseEvent* event) override;
    // Local files and folders dragged over the window light the canvas's drop highlight;
    // dropping them imports them (importDroppedUrls). Other drags are refused.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private slots:
    void onOpenFiles();
    void onOpenFolder();
    void onInspectPdfA3Archive();
    void onClearPages();
    void onDeleteSelectedPages();
    void onMoveSelectedPagesUp();
    void onMoveSelectedPagesDown();
    void onReorderSelectedPages(int targetRow);
    void onToggleSplitBeforeSelected();
    void onRenameSplitDocument();
    void onOpenSplitBatchDialog();
    void onOpenSearchDialog();
    void onOpenPiiRedactDialog();
    void onTwainScan();
    void onSaveProcessedAs(bool currentPageOnly);
    void onSaveProcessedAs();
    void onOpenExportStudio();
    void onExportPdf();
    void onExportTiff();
    void onExportIndividualPages();
    void onPrintDocument();
    void onPrintPreview();
    void onCopyPageOcrText();
    void onSummarizeDocument();
    void onExportBatchOcrText();
    void onJobProfileSelected(int index);
    void onSaveJobProfile();
    void onDeleteJobProfile();
    void onQuickExportProfilePreferred();
    void onStampDialog();
    void onQuickStampBatch();
    void onUndoPageEdit();
    void onResetPageToOriginal();
    void onViewerRegionSelected(Tessivo::ViewerTool tool, QRect imageRect);
    void onRotateLeft();
    void onRotateRight();
    void onRotate180();
    void onAutoOrientSmart();
    void onAutoOrientCurrent();
    void onAutoOrientAll();
    void onAutoDeskewSmart();
    void onAutoDeskewCurrent();
    void onAutoDeskewAll();
    void onCleanBordersSmart();
    void onCleanBordersCurrent();
    void onCleanBordersAll();
    void onAutoCropBordersSmart();
    void onAutoCropBordersCurrent();
    void onRemovePunchHolesSmart();
    void onRemovePunchHolesCurrent();
    void onRemovePunchHolesAll();
    void onSuppressBleedThroughSmart();
    void onSuppressBleedThroughCurrent();
    void onSuppressBleedThroughAll();
    void onRemoveBlankPages();
    void onPageCleanupPanelDialog();
    void onApplyToAllPages();
    void onThresholdSliderChanged(int value);
    void onStyleChanged(int index);
    void onStrokeChanged(int index);
    void onDespeckleChanged(int index);
    void onViewModeSelected(Tessivo::ViewMode mode);
    void onPageScanned(QImage image, int pageIndex, int dpi);
    void onBatchJobFinished(int totalCompleted, double totalSeconds, double avgPagesPerSec);
    void onConfigureWatchFolder();
    void onWatchFolderToggled();
    void onOcrEngineChanged(int index);
    void onManageOcrModels();
    void onOcrPreferencesDialog();
    // applyTheme, then "Theme switched to <theme name>" in the status bar for 3 s.
    void onThemeSelected(Tessivo::AppThemeId theme);
    void onUserGuideDialog();
    void onCheckForUpdates();
    void onAboutDialog();
    void showThumbnailContextMenu(QPoint localPos);
    void showCanvasContextMenu(QPoint globalPos);

private:
    // ---- Page batch ----------------------------------------------------------------------
    // Rows of the selected thumbnails that are page indexes, ascending and without
    // duplicates; without a selection the current page alone; empty for an empty batch.
    QList<int> selectedPageRows() const;
    // The pages a command of the inspector works on: every page when the "All Pages" scope
    // is checked, else selectedPageRows. Empty for an empty batch.
    QList<int> targetPageRows() const;
    // Rows of the thumbnails the user selected, in selection order; empty without a list.
    QList<int> selectedThumbnailRows() const;
    // Default stem of export files: the first selected page's source stem + "_Cleaned", or
    // "Tessivo_Batch" when it has none or the batch is empty.
    QString defaultExportBaseName() const;
    // Marks page `index` as just used and loads its images from the swap store when it was
    // evicted (then enforces the residency limit, keeping it). False for an invalid index
    // or a state file that is missing or does not fit the page; the page is then unchanged.
    bool ensurePageResident(int index);
    // Brings the resident pages back to kMaxResidentPages by writing the least recently
    // used to the swap store (when their state file is not current) and dropping their
    // images. Never evicts `keepIndex` or the current page. A page whose write fails stays
    // resident. Nothing for batches of kMaxResidentPages pages or fewer.
    void evictResidentPages(int keepIndex);
    // Recomputes size, levels, thumbnails and the blank and separator-sheet flags from the
    // page's images. The original's thumbnail is kept unless `forceThumbnail` or it is null;
    // the 1-bit thumbnail is always rebuilt.
    static void refreshPageDerived(BatchPage& page, bool forceThumbnail);
    // Saves page `index`'s grey original as a new undo step in the swap store and records
    // its settings; drops the oldest step (and its file) beyond kMaxUndoEntries. Without a
    // swap session, with an invalid or unloadable page or when the write fails, no step is
    // taken and nothing is reported.
    void pushUndoSnapshot(int index);
    // "Undo Page Edit" is enabled exactly when the current page has undo steps.
    void updateUndoAction();

    // The number of documents the split marks cut the batch into: 0 without pages, else 1
    // plus the pages after the first whose splitBefore is set.
    int documentCount() const;
    // The documents of the batch in order, each named by the stem on its first page or
    // "<prefix>_<nnn>", names unique regardless of letter case; `stemPrefix` empty means
    // splitDocPrefix. Empty without pages.
    QList<SplitDocument> computeSplitDocuments(const QString& stemPrefix) const;

    // ---- Auto-split ------------------------------------------------------------------------
    // The separator passes of the auto-split: they set document starts (and, for barcodes,
    // stems) on pages whose starts were cleared and append the separator pages to `removal`
    // (ascending) when the rule deletes them. Both show a progress dialog (the keyword pass
    // only with a keyword) and return false when it was cancelled.
    bool markHeaderSeparators(const SplitRule& rule, QList<int>& removal);
    bool markBarcodeSeparators(const SplitRule& rule, QList<int>& removal);
    // The words of page `index` in the top 35 % of the page, joined with spaces; OCR runs
    // first when the page has none that is valid. Empty for a page without words.
    QString pageHeaderText(int index);
    // The first barcode of page `index` (its 1-bit page, else its grey original) that starts
    // with `prefix` (any letter case; empty matches all) and cleans to a file-name stem: that
    // stem. Empty when there is none or the page cannot be made resident.
    QString pageBarcodeName(int index, const QString& prefix);
    // Puts back the starts, stems and prefix of `saved` (rows beyond either list keep
    // theirs) and reports the cancelled auto-split.
    void restoreSplitMarkers(const SplitMarkSnapshot& saved);

    // ---- Page intake and reprocessing --------------------------------------------------
    // The engine's parameters for a style (0 crisp, 1 clean page, 2 faded; others as 0) and
    // a stroke (0 thin, 1 normal, 2 bold; others as 0).
    static TessivoCore::ScanParameters makeScanParameters(int styleIndex, int strokeIndex);
    // The one way a page enters the batch: `image` (any format) is made grey, cleaned by
    // the checked import cleanups, enhanced and binarised with the window's style, stroke,
    // despeckle and threshold rule, and appended with its swap files and thumbnail item.
    // A scanned page (`fromImport` false) becomes current and is shown; an imported one is
    // left for the import to show. False, adding nothing, for a null image, a page that
    // could not be prepared (the engine failed on it or refused it) or a blank page while
    // "Auto-Skip Blank Pages" is checked (a scanned one says so in the status bar). A page
    // that could not be prepared sets `failure` (may be null) to the reason, and a scanned
    // one also says "<displayName> could not be prepared: <reason>." in the status bar; the
    // import names it in its load warning. `dpi` is the page's horizontal resolution.
    bool addPageImage(const QImage& image, int dpi, const QString& displayName,
                      const QString& baseName, bool fromImport, std::string* failure = nullptr);
    // After an edit replaced page `index`'s grey original (any format, made Grayscale8):
    // enhances it again with the page's style and stroke and binarises it at its kept
    // threshold (`keepThreshold`, keptThreshold) or at the new medium level. `refit` fits the
    // canvas again; `batchMode` leaves thumbnails, captions and the inspector to the caller.
    // Nothing for an invalid index, a null image, a page that cannot be made resident or one
    // the engine refuses (the page then stays as it was).
    void reprocessPage(int index, const QImage& newOriginal, bool keepThreshold, bool refit,
                       bool batchMode);
    // The GUI-thread end of reprocessPage: page `index` takes `planes` (computePagePlanes of
    // its new original) as its original, enhancement, threshold and 1-bit page. Nothing for an
    // invalid index or planes the engine refused.
    void installPlanes(int index, PagePlanes planes, bool refit, bool batchMode);
    // Cuts page `index`'s 1-bit page again from its stored enhancement at `threshold` (its
    // low byte), despeckles it and burns its redactions in; the page becomes dirty, its OCR
    // invalid, and the autosave timer restarts. `updateView` shows it when it is current.
    // Nothing for a page that cannot be made resident.
    void rebinarizePage(int index, int threshold, bool updateView, bool refit);
    // After an edit that changed page `index`'s grey original only by fixed black and white
    // marks (a stamp, a redaction): the new original (made Grayscale8) replaces the old one,
    // `drawMarks` (may be empty) draws the marks on the enhancement map and the 1-bit page
    // (packed planes of width x height bytes), and the page's redactions are burnt into both
    // again. Everything else of the page stays: levels, threshold, the rest of both planes.
    // The page becomes dirty and its OCR invalid; `batchMode` as for reprocessPage. A page
    // whose new original differs in size from its planes is reprocessed instead. Nothing for
    // an invalid index, a null image or a page that cannot be made resident.
    void markPage(int index, const QImage& newOriginal,
                  const std::function<void(std::uint8_t* plane, int width, int height)>& drawMarks,
                  bool batchMode);
    // The end of every change of page `index`'s planes: `bitonal` becomes its 1-bit page and
    // display image, derived data and search results follow, the canvas (`updateView`,
    // `refit`) and the thumbnail show it, the autosave timer restarts. `clock` timed the work.
    void installBitonal(int index, std::vector<std::uint8_t> bitonal, bool updateView, bool refit,
                        const QElapsedTimer& clock);
    // After reprocessPage or markPage: thumbnail and captions unless `batchMode`, the
    // residency limit keeping `index`, the threshold (`batchMode`) or the inspector shown.
    void finishPageChange(int index, int threshold, bool batchMode);
    // Enhances page `index`'s original again after a style or stroke change, then
    // rebinarizePage at its kept threshold (`keepThreshold`, keptThreshold) or the new medium
    // level.
    // Nothing for a page that cannot be made resident or that the engine refuses.
    void reenhancePage(int index, bool keepThreshold);

    // ---- Page edits --------------------------------------------------------------------------
    // Walks `rows` (page indexes, in order) and gives each page that can be made resident to
    // `run.edit`; a page it returns a new image for gets an undo step, the new settings and
    // redactions, the redactions burnt into the image, and is reprocessed. Refreshes
    // thumbnails, the inspector and the residency limit as `run.shape` says. Reports nothing.
    // Returns the number of pages changed. Callers refuse to start while busy.
    // A PageEditShape::LongRun starts a task instead (startPageEditTask) and returns 0.
    int runPageEdits(const QList<int>& rows, const PageEditRun& run);
    // Runs `run` over `rows` as the window's long task: busy and the progress bar shown while
    // it runs, each page made resident and read on the GUI thread, edited and enhanced on the
    // task's thread, and given its undo step and new planes on the GUI thread, in order.
    // `run.done` gets the count of pages changed at the end, also after a cancellation (a
    // page is then changed whole or not at all). False, starting nothing, while busy.
    bool startPageEditTask(const QList<int>& rows, const PageEditRun& run);
    // One page's edit taken into the batch: an undo step, the result's settings and
    // redactions, then its new planes: `planes` when given (computed from `result`), else
    // marked or reprocessed here.
    void applyPageEdit(int row, PageEditResult result, PagePlanes* planes, const PageEditRun& run);
    // Every page index of the batch, in order.
    QList<int> allPageRows() const;
    // True when the inspector's scope is the whole batch.
    bool wholeBatchScope() const;
    // Turns the inspector's target pages clockwise by `degrees` and reports `report` with
    // their count.
    void turnTargetPages(int degrees, const QString& report);
    // Crops the dark borders off `rows` and reports how many pages were cropped.
    void cropBordersOf(const QList<int>& rows);
    // Gives every selected page whose `setting` differs from `value` an undo step, the
    // value, and then `reprocess` (its row).
    void changeSelectedPages(int BatchPage::*setting, int value,
                             const std::function<void(int row)>& reprocess);
    // The page cleanup panel's apply step: the import toggles and defaults, then the chosen
    // operations on the chosen pages. Nothing while busy.
    void applyPageCleanupPanel(const PageCleanupChoices& choices);

    // Recognises page `index` unless its OCR is still valid; afterwards `ocrValid` says
    // whether its words and text are usable. A warning of the engine goes to the status bar.
    // On the GUI thread the recognition runs on the global thread pool while a local event
    // loop keeps the window alive; the result goes to the same page (by swap id) wherever
    // it is then, and nowhere when it was removed. Off the GUI thread it recognises there.
    void ensurePageOcr(int index);
    // "Models: Ready" on the inspector's models button when the configured model folder
    // passes the model check, else "Models...". Nothing without the button.
    void updateModelsButton();
    // The pool task of ensurePageOcr: the page engine (page_recognizer.h) on copies.
    static OcrPageResult runPageOcrTask(const QImage& image, const OcrSettings& settings,
                                        const QList<QRect>& exclusions);

    // ---- Batch search and redaction ------------------------------------------------------
    // Shows the search and redaction studio, creating it on first use; in PII mode ticks the
    // SSN, card, e-mail and phone detectors when none of them is ticked. An information box
    // without pages.
    void openSearchRedactStudio(bool piiMode);
    // Drops the studio's results after pages were added, removed, reordered or changed under
    // them; nothing before the studio exists.
    void invalidateSearchResults();
    // Recognises every page whose OCR is not valid, with a cancellable progress dialog
    // (child of `parent`, else of the window). False while busy, on cancel or when the batch
    // shrank meanwhile; pages done before then keep their OCR. A page that cannot be loaded
    // stays without OCR.
    bool indexBatchOcr(QWidget* parent);
    // Shows page `page` (switching and fitting the canvas when it is not current) with the
    // hit rectangles `rects` and the centred `focused` one, page pixels. Ignored while busy
    // or for a page outside the batch.
    void showSearchMatches(int page, const QList<QRect>& rects, const QRect& focused);
    // Burns `rectsByPage` (batch row -> page-pixel rectangles) into the pages for good: each
    // rectangle grown by 2 px and clipped to the page, skipped when under 2 px either way,
    // blackened in the grey original and the 1-bit page, added to the page's redactions, and
    // the OCR words it touches dropped; one undo step per changed page. Rows outside the
    // batch and pages that cannot be loaded are skipped. Returns the pages changed, -1 while
    // busy.
    int redactRegions(const QMap<int, QList<QRect>>& rectsByPage);
    // ---- OCR text and document summary --------------------------------------------------
    // Recognises the pages of the summary's scope (every page, or the summary's current page)
    // that lack valid OCR, busy meanwhile: one page with a status text, several under a
    // cancellable progress dialog. False only when the user cancelled; pages recognised
    // before that keep their OCR.
    bool ensureSummaryOcr(bool allPages);
    // Recomputes the summary, the summary text and the document fields of the scope and
    // redraws summaryView. Nothing without one or when the scope's OCR was cancelled.
    void rebuildSummaryView(bool allPages);
    // The summary dialog's file buttons: the summary text, and the fields as the CSV and
    // JSON sidecars, each to a file the user picks. A file that cannot be written is
    // reported in a warning and leaves an earlier file of that name as it was.
    void saveSummaryText();
    void exportSummaryFieldsCsv();
    void exportSummaryFieldsJson();

    // ---- Watch folder ----------------------------------------------------------------------
    // The batch worker's job progress, status texts, live thresholds and finished jobs.
    void connectBatchWorker();

    // ---- Export ----------------------------------------------------------------------------
    // Writes the batch (or the selected pages) as `options` asks and reports the outcome
    // itself: status bar and completion dialog, an "Export Failed" box, or a cancel message.
    // Nothing, silently, while busy, without pages or without an output path.
    void executeUnifiedExport(const UnifiedExportOptions& options);
    // The branches of one export run: PDF or TIFF documents (one file, or one per split
    // document), individual page files, the OCR transcript.
    void exportDocuments(ExportRun& run, bool split);
    void exportPageFiles(ExportRun& run);
    void exportOcrTranscript(ExportRun& run);
    // The writers' page providers of one export run; false stops the writer.
    bool providePdfPage(ExportRun& run, int index, TessivoCore::Export::PdfStreamedPage& out);
    bool provideSplitPdfPage(ExportRun& run, int index, TessivoCore::Export::PdfStreamedPage& out);
    bool provideTiffPage(ExportRun& run, int index, TiffStreamedPage& out);
    bool provideSplitTiffPage(ExportRun& run, int index, TiffStreamedPage& out);
    // The writer's record of batch page `row`; false when the page cannot be loaded.
    bool fillPdfRecord(ExportRun& run, int row, TessivoCore::Export::PdfStreamedPage& out);
    bool fillTiffRecord(int row, TiffStreamedPage& out);
    // The colour plane of a mixed-raster page: pageHeight rows of pageWidth RGB triples,
    // from the stored colour original when its shape fits the page and the page was never
    // redacted, else from the grey original, with the page's redactions burned in. Empty
    // unless `options.mrc` is set.
    std::vector<std::uint8_t> buildMrcColorPlane(const UnifiedExportOptions& options,
                                                 const BatchPage& page) const;
    // The original scan of page `row` as the JPEG file "page_<nnn>_original.jpg"
    // (pageNumber, 1-based); for a page that was ever redacted its grey original with the
    // redactions burned in instead. False when the page has no original that can be
    // produced.
    bool provideOriginalAttachment(int row, int pageNumber,
                                   TessivoCore::Export::PdfEmbeddedAttachment& out);
    // The export dialog for the selected pages, started on PDF.
    void exportSelectedPages();
    // The export dialog started on `initialFormat`; runs the export it describes when
    // accepted. With `followOcrToggle` a PDF export sets the OCR layer toggle.
    void runExportDialog(int initialFormat, bool followOcrToggle);
    // Paints the pages of `printer`'s print range (all, a range clamped to the batch, or the
    // current page), one per sheet, each fitted into the sheet's printable area with its
    // aspect ratio kept, centred and in its own orientation; pages that cannot be loaded are
    // left out without a sheet. A printer that cannot be opened gets the "Print Error" box.
    // Returns the number of sheets drawn: 0 when nothing was printed.
    int printDocument(QPrinter* printer);

    // ---- Job profiles ----------------------------------------------------------------------
    // The window's current settings as a profile, starting from the profile the toolbar's
    // combo shows (its name and builtIn flag included).
    JobProfile captureJobProfile() const;
    // Makes `profile` the window's settings for new pages, exports and OCR (the OCR choice in
    // memory only), shows its caption on the empty canvas and stores it as the active profile.
    // With `applyToSelection` the selected pages are enhanced again with it, each with an undo
    // step.
    void applyJobProfile(const JobProfile& profile, bool applyToSelection);
    // Reloads jobProfiles, refills the toolbar's combo and applies the active profile there
    // (falling back to the first), without touching any page.
    void reloadJobProfiles();

    // ---- Stamping ----------------------------------------------------------------------------
    // Burns `settings`' stamp text into the pages `rows` (valid page indexes kept, in the
    // given order) as one undoable edit per page, numbering them from a Bates range reserved
    // for them when `settings` auto-increments a template with "{BATES}", else from
    // settings.startNumber. A page that cannot be loaded is skipped and uses no number.
    // Nothing while busy or without pages; a refused reservation is shown in a warning and
    // nothing is stamped.
    void applyStamp(const QList<int>& rows, const StampSettings& settings);

    // ---- Layout and batch controls -------------------------------------------------------
    // The window's frame: title and first size, the canvas, the "Batch Queue" dock with the
    // page count, thumbnail list and page buttons, and the status bar's permanent widgets.
    void setupUi();
    // The seven menus of the menu bar; before the inspector and the toolbar, which share
    // their tool, undo, view-mode and scanner actions.
    void buildMenus();
    // The right-hand "Enhancement && Cleanup Inspector" dock and its four cards.
    void buildInspectorDock();
    // The "Studio Workflow Bar"; the one place that fills iconBindings.
    void buildToolbar();
    // Gives each selected page its own automatic level (0 light, 1 medium, 2 dark). Nothing
    // while busy or without pages.
    void applyThresholdPreset(int level);
    // The threshold slider's press and release: a drag previews on the current page and
    // applies the value to the other selected pages once, at release.
    void beginThresholdDrag();
    void finishThresholdDrag();
    // The thumbnail list's current row becomes the current page: shown in the canvas when
    // it can be loaded, described in the inspector either way. Nothing while busy or for a
    // row outside the batch (a cleared list).
    void showCurrentRow(int row);
    // A new selection in the thumbnail list: inspector and batch controls follow, unless
    // busy (they catch up with the next change).
    void syncSelectionControls();
    // Enables what needs pages (or a selection that can move) and rewrites the page count
    // and scope texts.
    void updateBatchControls();
    // Shows the current page's header line, style, stroke, despeckle and threshold.
    void refreshInspector();
    // Shows `threshold` (clamped to 15..245 on the slider, as given on the label) while
    // pages are produced; forces at most one repaint per 25 ms.
    void showLiveThreshold(int threshold);
    // Checks the style action of the style combo's current item.
    void syncStyleActions();

    // ---- Thumbnails, captions and page order ---------------------------------------------
    // The list icon of page `index`: its grey or 1-bit thumbnail ("Grayscale Document
    // Thumbnails"), with a "✂ DOC #n" banner when it starts a document of a batch of
    // several. `documentCount` below 0 and `documentNumber` below 1 are computed.
    void updateThumbnailIcon(int index, int documentCount = -1, int documentNumber = 0);
    void refreshAllThumbnailIcons();
    // Rewrites every item's caption, background and tooltip (page number, name, document
    // start, state), marks the batch unsaved and restarts the autosave timer.
    void refreshThumbnailCaptions();
    // Takes page `row` out of the batch, the swap store and the list. When it started a
    // document and the next page starts none, the next page takes over its start and name.
    void removeBatchPage(int row);
    // After pages left the batch: the first page starts the first document, icons and
    // captions are redrawn, page `current` (clamped) becomes current and is shown, or the
    // canvas is cleared when no page is left; inspector, controls and undo follow.
    void settleAfterPageRemoval(int current, bool refit);
    // Shows page `index` in the canvas when it can be made resident.
    void showPageInViewer(int index, bool refit);
    // Writes dirty pages and the recovery manifest to the swap store (autosave timer); an
    // empty batch removes the manifest. Write failures are not reported: a page whose state
    // write failed stays dirty for the next run.
    void checkpointToSwap();
    // Rebuilds the batch from a crashed session after adopting its folder: each page from
    // its state file, else from its pristine scan turned as the page was (later edits
    // lost), else left out. A redacted page is rebuilt from its scan only when the page is
    // that scan turned (BatchPage::scanTurns and the recorded size agree), so that its
    // redactions cover what they covered; otherwise it is left out and named in the status
    // bar. False, changing nothing, when the session lists no pages or cannot be adopted;
    // false too when no page could be rebuilt.
    bool restoreRecoveredSession(const RecoverableSession& session);
    // The canvas's signals: zone rectangles, tool hint, empty-state commands, zoom text,
    // peek button, pixel information and the canvas menu.
    void connectViewer();
    // Imports the local files and folders dropped on the window or the thumbnail list, in
    // their order: a folder gives its document files (no subfolders) in name order, a file
    // is taken when it is a supported document; anything else is skipped silently. Nothing
    // while busy or when nothing is left.
    void importDroppedUrls(const QList<QUrl>& urls);
    // Opens the scan dialog, or scans at once with the stored settings when the user chose
    // to skip it and `forceDialog` is false. Nothing while busy or scanning.
    void openScanDialog(bool forceDialog);
    // Lists the scanners again (unless the controller is acquiring) into `scannerCombo`,
    // the controller's selection selected. While the start-up listing still runs, empties
    // the combo and fills it when that list arrives.
    void refreshScannerList(QComboBox& scannerCombo);
    // Stores the dialog's choices in the window, the scanner controller and the "scanner/"
    // settings keys.
    void saveScanDialogSettings(const ScanDialogChoices& choices);
    // Starts one acquisition with the stored settings and `sourceMode` (0 flatbed, 1 feeder,
    // 2 duplex); busy until the controller reports the outcome. Nothing while busy or
    // scanning.
    void startTwainScan(int sourceMode);
    // The scanner controller's pages, 1-bit notice, outcome and status texts.
    void connectScannerController();
    // "(x, y) • Src: <grey> → Black|White" under the cursor; cleared for x or y below 0.
    void updatePixelInfoLabel(int x, int y, int originalGray, bool is1BitBlack);
    // Checks the tool's action and shows its one-line hint.
    void showToolHint(Tessivo::ViewerTool tool);
    // Handler of the language actions: makes `language` (a UiLanguage, 0..7) the configured
    // one and retranslates every top-level widget, hidden ones included, and the canvas.
    void switchUiLanguage(int language);
    // Warns once per scan that the scanner delivered 1-bit pages, unless the user ticked
    // "Don't show this warning again" ("twain/suppressOneBitWarning" in the identity store).
    void warnOneBitScan(int pageCount, int detectedDpi);

    DocumentViewer* viewer = nullptr;
    BatchThumbnailList* thumbnailList = nullptr;
    QDockWidget* batchDock = nullptr;
    QDockWidget* inspectorDock = nullptr;
    QWidget* inspectorBody = nullptr;
    TwainController* twainController = nullptr;
    BatchWorker* batchWorker = nullptr;
    SearchRedactDialog* searchDialog = nullptr;
    DocumentSummaryView* summaryView = nullptr;  // while the summary dialog runs
    std::unique_ptr<TessivoCore::Pipeline::Scanner> scanner;
    // Declared after the engine, so that it is stopped before the engine its work uses.
    std::unique_ptr<PageTask> longTask = std::make_unique<PageTask>();
    std::unique_ptr<PageSwapStore> swapStore;
    QTimer* autosaveTimer = nullptr;
    QElapsedTimer liveThresholdClock;
    qint64 lastLiveRepaintNs = -100000000;
    quint64 lruCounter = 0;
    QList<BatchPage> pages;
    int currentPageIndex = 0;
    int scanCounter = 0;
    bool busy = false;
    bool unsavedChanges = false;
    bool thresholdDragUndoTaken = false;
    QString splitDocPrefix = QStringLiteral("Doc");
    int styleIndex = 0;
    int strokeIndex = 0;
    int despeckleIndex = 0;
    QComboBox* profileCombo = nullptr;
    QPushButton* watchButton = nullptr;
    QToolButton* zoomButton = nullptr;
    QToolButton* peekButton = nullptr;
    QToolButton* saveAsButton = nullptr;
    QLabel* pageCountLabel = nullptr;
    QPushButton* splitButton = nullptr;
    QPushButton* moveUpButton = nullptr;
    QPushButton* moveDownButton = nullptr;
    QPushButton* deleteButton = nullptr;
    QPushButton* clearAllButton = nullptr;
    QLabel* inspectorHeaderLabel = nullptr;
    QSlider* thresholdSlider = nullptr;
    QLabel* thresholdValueLabel = nullptr;
    QComboBox* styleCombo = nullptr;
    QComboBox* strokeCombo = nullptr;
    QComboBox* despeckleCombo = nullptr;
    QPushButton* applyToAllButton = nullptr;
    QRadioButton* scopeSelectedRadio = nullptr;
    QRadioButton* scopeAllRadio = nullptr;
    QLabel* toolHintLabel = nullptr;
    QComboBox* ocrEngineCombo = nullptr;
    QPushButton* modelsButton = nullptr;
    OcrSettings ocrSettings;
    QLabel* pixelInfoLabel = nullptr;
    QLabel* engineStatusLabel = nullptr;
    QProgressBar* watchProgressBar = nullptr;
    // Why each failed file of the running watch-folder job failed ("Not written: <file>:
    // <reason>", or the sentence naming a page that could not be prepared or was refused),
    // for the job's report.
    QStringList watchFolderFailures;
    // The presets, then the custom profiles: the order of the toolbar's combo.
    QList<JobProfile> jobProfiles;
    int scanDpi = 300;             // "scanner/dpi", 100..1200
    int scanSourceMode = 2;        // "scanner/sourceMode": 0 flatbed, 1 feeder, 2 duplex
    bool scanColorMode = false;    // "scanner/colorMode"
    bool skipScanDialog = false;   // "scanner/skipDialog"
    int thresholdMode = 1;         // threshold of new pages: 0 light, 1 medium, 2 dark, 3 fixed
    int fixedThreshold = 128;      // used in mode 3
    int preferredExport = 0;       // quick export of the active profile: 0 PDF, 1 TIFF
    QAction* panAction = nullptr;  // canvas tools, ViewerTool 0..3
    QAction* cropAction = nullptr;
    QAction* eraseAction = nullptr;
    QAction* redactAction = nullptr;
    QAction* cleanedViewAction = nullptr;  // view modes, ViewMode 0..2
    QAction* splitViewAction = nullptr;
    QAction* sideBySideViewAction = nullptr;
    QAction* undoAction = nullptr;
    QAction* resetAction = nullptr;
    QList<QAction*> pageActions;  // enabled only while the batch holds pages
    QAction* grayscaleThumbnailsAction = nullptr;
    QAction* ocrLayerAction = nullptr;
    QAction* embedOriginalsAction = nullptr;
    QAction* nativeScannerUiAction = nullptr;
    QAction* autoOrientAction = nullptr;  // the import cleanups page intake reads
    QAction* autoDeskewAction = nullptr;
    QAction* autoCleanBordersAction = nullptr;
    QAction* autoPunchHolesAction = nullptr;
    QAction* autoSkipBlankAction = nullptr;
    QAction* styleActions[3] = {};
    QAction* themeActions[3] = {};  // by AppThemeId
    QAction* languageActions[8] = {};
    QList<IconBinding> iconBindings;

    friend void deferredStartupImport(MainWindow& window, const QStringList& startupFiles,
                                      bool splitPreview);
    // The command table names the window's slots and members.
    friend struct MainWindowCommands;
    // Tests reach the window's state through this.
    friend class MainWindowTestAccess;
};

}  // namespace Tessivo
