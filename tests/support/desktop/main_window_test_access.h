// The desktop tests' way into MainWindow's private state and member functions (the class
// names this one as its friend). Widgets the window has not built can be given to it here;
// they must be its Qt children.
#pragma once

#include "app/shell/inspector/page_inspector.h"
#include "app/shell/main_window.h"
#include "app/tools/export/export_page_extras.h"
#include "app/tools/export/main_window_export.h"
#include "app/tools/export/unified_export_options.h"
#include "core/imaging/qt/swap/recoverable_session.h"
#include "core/writers/pdf_export_options.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace Tessivo {

class MainWindowTestAccess {
public:
    // The window's slot without arguments of this name ("onRotateLeft"), so that a test can
    // ask whether a control is connected to it; null for any other name.
    using Slot = void (MainWindow::*)();
    static Slot slotNamed(const QByteArray& name);

    static bool& busy(MainWindow& w) { return w.busy; }
    static bool longTaskRunning(const MainWindow& w) { return w.longTask->running(); }
    // The window's task for long commands: its progress signals reach a watching test.
    static PageTask& longTask(MainWindow& w) { return *w.longTask; }
    // Processes events until the window's long task (a whole-batch page command) has ended;
    // at once when none runs.
    static void finishLongTask(MainWindow& w)
    {
        while (w.longTask->running())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    // The window's page batch model: pages, current page, swap store, undo, autosave.
    static PageBatch& batch(MainWindow& w) { return *w.batch; }
    // The right-hand dock; its controls through PageInspectorTestAccess.
    static PageInspector& inspector(MainWindow& w) { return *w.inspector; }

    static int scanDpi(const MainWindow& w) { return w.scanDpi; }
    static int scanSourceMode(const MainWindow& w) { return w.scanSourceMode; }
    static bool scanColorMode(const MainWindow& w) { return w.scanColorMode; }
    static bool skipScanDialog(const MainWindow& w) { return w.skipScanDialog; }
    static const OcrSettings& ocrSettings(const MainWindow& w) { return w.ocrSettings; }
    static void onOcrPreferencesDialog(MainWindow& w) { w.onOcrPreferencesDialog(); }
    static void onOcrEngineChanged(MainWindow& w, int engine) { w.onOcrEngineChanged(engine); }
    static void onManageOcrModels(MainWindow& w) { w.onManageOcrModels(); }
    static void onCheckForUpdates(MainWindow& w) { w.onCheckForUpdates(); }
    static void onAboutDialog(MainWindow& w) { w.onAboutDialog(); }

    static QList<IconBinding>& iconBindings(MainWindow& w) { return w.iconBindings; }
    static QAction*& themeAction(MainWindow& w, int theme) { return w.windowActions.themes[theme]; }
    static QAction*& languageAction(MainWindow& w, int language)
    {
        return w.windowActions.languages[language];
    }
    static QAction*& splitViewAction(MainWindow& w) { return w.windowActions.splitView; }
    // The canvas tool actions, by ViewerTool 0..3.
    static QAction*& toolAction(MainWindow& w, int tool)
    {
        QAction** actions[] = {&w.windowActions.pan, &w.windowActions.crop, &w.windowActions.erase,
                               &w.windowActions.redact};
        return *actions[tool];
    }
    static QLabel*& pixelInfoLabel(MainWindow& w) { return w.controls.pixelInfoLabel; }
    static QLabel*& pageCountLabel(MainWindow& w) { return w.controls.pageCountLabel; }

    static QAction*& undoAction(MainWindow& w) { return w.windowActions.undo; }

    static QAction*& styleAction(MainWindow& w, int style) { return w.windowActions.styles[style]; }
    static QToolButton*& peekButton(MainWindow& w) { return w.controls.peekButton; }
    static QToolButton*& zoomButton(MainWindow& w) { return w.controls.zoomButton; }
    static QToolButton* saveAsButton(MainWindow& w) { return w.controls.saveAsButton; }
    static QComboBox* profileCombo(MainWindow& w) { return w.controls.profileCombo; }
    static QPushButton* watchButton(MainWindow& w) { return w.controls.watchButton; }
    static bool& thresholdDragUndoTaken(MainWindow& w) { return w.thresholdDragUndoTaken; }
    static QList<QAction*>& pageActions(MainWindow& w) { return w.windowActions.needingPages; }
    static QDockWidget* batchDock(MainWindow& w) { return w.batchDock; }
    static QPushButton* splitButton(MainWindow& w) { return w.controls.splitButton; }
    static QPushButton* moveUpButton(MainWindow& w) { return w.controls.moveUpButton; }
    static QPushButton* moveDownButton(MainWindow& w) { return w.controls.moveDownButton; }
    static QPushButton* deleteButton(MainWindow& w) { return w.controls.deleteButton; }
    static QPushButton* clearAllButton(MainWindow& w) { return w.controls.clearAllButton; }
    static QProgressBar* watchProgressBar(MainWindow& w) { return w.controls.watchProgressBar; }
    static QLabel* engineStatusLabel(MainWindow& w) { return w.controls.engineStatusLabel; }

    static BatchThumbnailList* thumbnailList(MainWindow& w) { return w.thumbnailList; }
    static DocumentViewer* viewer(MainWindow& w) { return w.viewer; }
    static QAction*& grayscaleThumbnailsAction(MainWindow& w)
    {
        return w.windowActions.grayscaleThumbnails;
    }

    static void onReorderSelectedPages(MainWindow& w, int row) { w.onReorderSelectedPages(row); }
    static void onMoveSelectedPagesUp(MainWindow& w) { w.onMoveSelectedPagesUp(); }
    static void onMoveSelectedPagesDown(MainWindow& w) { w.onMoveSelectedPagesDown(); }
    static void onDeleteSelectedPages(MainWindow& w) { w.onDeleteSelectedPages(); }
    static void onClearPages(MainWindow& w) { w.onClearPages(); }
    static void refreshThumbnailCaptions(MainWindow& w) { w.refreshThumbnailCaptions(); }
    static void refreshAllThumbnailIcons(MainWindow& w) { w.refreshAllThumbnailIcons(); }
    static void showThumbnailContextMenu(MainWindow& w, QPoint localPos)
    {
        w.showThumbnailContextMenu(localPos);
    }
    static void showCanvasContextMenu(MainWindow& w, QPoint globalPos)
    {
        w.showCanvasContextMenu(globalPos);
    }

    static void updateBatchControls(MainWindow& w) { w.updateBatchControls(); }
    static void refreshInspector(MainWindow& w) { w.refreshInspector(); }
    static void showCurrentRow(MainWindow& w, int row) { w.showCurrentRow(row); }
    static void syncSelectionControls(MainWindow& w) { w.syncSelectionControls(); }

    static QList<int> selectedPageRows(const MainWindow& w) { return w.selectedPageRows(); }
    static QList<int> targetPageRows(const MainWindow& w) { return w.targetPageRows(); }
    static QString defaultExportBaseName(const MainWindow& w) { return w.defaultExportBaseName(); }
    static bool restoreRecoveredSession(MainWindow& w, const RecoverableSession& session)
    {
        return w.restoreRecoveredSession(session);
    }
    // Recognises page `index` on the window's task, to its end, unless its OCR is valid.
    static void ensurePageOcr(MainWindow& w, int index)
    {
        w.recognisePages({index}, {}, [](bool) {});
        finishLongTask(w);
    }
    // Indexes the batch's OCR to the end; whether every page got it.
    static bool indexBatchOcr(MainWindow& w, QWidget* parent)
    {
        bool complete = false;
        w.indexBatchOcr(parent, [&complete](bool ready) { complete = ready; });
        finishLongTask(w);
        return complete;
    }
    static void showSearchMatches(MainWindow& w, int page, const QList<QRect>& rects,
                                  const QRect& focused)
    {
        w.showSearchMatches(page, rects, focused);
    }
    static int redactRegions(MainWindow& w, const QMap<int, QList<QRect>>& rectsByPage)
    {
        return w.redactRegions(rectsByPage);
    }
    static OcrSettings& ocrSettings(MainWindow& w) { return w.ocrSettings; }
    static void updateUndoAction(MainWindow& w) { w.updateUndoAction(); }

    static bool addPageImage(MainWindow& w, const QImage& image, int dpi, const QString& name,
                             const QString& stem, bool fromImport)
    {
        return w.addPageImage(image, dpi, name, stem, fromImport);
    }
    static void reprocessPage(MainWindow& w, int index, const QImage& original, bool keep,
                              bool refit, bool batchMode)
    {
        w.reprocessPage(index, original, keep, refit, batchMode);
    }
    static void rebinarizePage(MainWindow& w, int index, int threshold, bool view, bool refit)
    {
        w.rebinarizePage(index, threshold, view, refit);
    }
    static void reenhancePage(MainWindow& w, int index, bool keep) { w.reenhancePage(index, keep); }
    static TessivoCore::ScanParameters makeScanParameters(int style, int stroke)
    {
        return MainWindow::makeScanParameters(style, stroke);
    }
    static TwainController* twainController(MainWindow& w) { return w.twainController; }
    static int scanCounter(const MainWindow& w) { return w.scanCounter; }
    static QAction*& nativeScannerUiAction(MainWindow& w)
    {
        return w.windowActions.nativeScannerUi;
    }
    static void openScanDialog(MainWindow& w, bool forceDialog) { w.openScanDialog(forceDialog); }
    static void startTwainScan(MainWindow& w, int sourceMode) { w.startTwainScan(sourceMode); }
    static int& thresholdMode(MainWindow& w) { return w.thresholdMode; }
    static int& fixedThreshold(MainWindow& w) { return w.fixedThreshold; }
    static int& styleIndex(MainWindow& w) { return w.styleIndex; }
    static int& strokeIndex(MainWindow& w) { return w.strokeIndex; }
    static int& despeckleIndex(MainWindow& w) { return w.despeckleIndex; }
    // The import cleanups and the blank skip page intake reads, in their order.
    enum class IntakeToggle { CleanBorders, PunchHoles, Orient, Deskew, SkipBlank };
    static QAction*& intakeToggle(MainWindow& w, IntakeToggle toggle)
    {
        QAction** actions[] = {&w.windowActions.autoCleanBorders, &w.windowActions.autoPunchHoles,
                               &w.windowActions.autoOrient, &w.windowActions.autoDeskew,
                               &w.windowActions.autoSkipBlank};
        return *actions[static_cast<int>(toggle)];
    }

    static void showToolHint(MainWindow& w, ViewerTool tool) { w.showToolHint(tool); }
    static void updatePixelInfoLabel(MainWindow& w, int x, int y, int gray, bool black)
    {
        w.updatePixelInfoLabel(x, y, gray, black);
    }
    static void warnOneBitScan(MainWindow& w, int pageCount, int dpi)
    {
        w.warnOneBitScan(pageCount, dpi);
    }
    static void onThemeSelected(MainWindow& w, AppThemeId theme) { w.onThemeSelected(theme); }
    static void switchUiLanguage(MainWindow& w, int language) { w.switchUiLanguage(language); }

    static void onToggleSplitBeforeSelected(MainWindow& w) { w.onToggleSplitBeforeSelected(); }
    static void onRenameSplitDocument(MainWindow& w) { w.onRenameSplitDocument(); }

    // The export commands below run to their end: each processes events until the export's
    // task has ended.
    static void executeUnifiedExport(MainWindow& w, const UnifiedExportOptions& options)
    {
        MainWindowExport(w).execute(options);
        finishLongTask(w);
    }
    // Starts the export and returns while it runs.
    static void startUnifiedExport(MainWindow& w, const UnifiedExportOptions& options)
    {
        MainWindowExport(w).execute(options);
    }
    static std::vector<std::uint8_t> buildMrcColorPlane(const MainWindow& w,
                                                        const UnifiedExportOptions& options,
                                                        const BatchPage& page)
    {
        return Tessivo::buildMrcColorPlane(options, page, w.batch->swapStore());
    }
    static bool provideOriginalAttachment(MainWindow& w, int row, int pageNumber,
                                          TessivoCore::Export::PdfEmbeddedAttachment& out)
    {
        return Tessivo::provideOriginalAttachment(*w.batch, row, pageNumber, out);
    }
    static QAction*& ocrLayerAction(MainWindow& w) { return w.windowActions.ocrLayer; }
    static QAction*& embedOriginalsAction(MainWindow& w) { return w.windowActions.embedOriginals; }
    static int& preferredExport(MainWindow& w) { return w.preferredExport; }
    static void onExportPdf(MainWindow& w)
    {
        w.onExportPdf();
        finishLongTask(w);
    }
    static void onExportTiff(MainWindow& w)
    {
        w.onExportTiff();
        finishLongTask(w);
    }
    static void onExportBatchOcrText(MainWindow& w)
    {
        w.onExportBatchOcrText();
        finishLongTask(w);
    }
    static void onExportIndividualPages(MainWindow& w)
    {
        w.onExportIndividualPages();
        finishLongTask(w);
    }
    static void onSaveProcessedAs(MainWindow& w, bool currentPageOnly)
    {
        w.onSaveProcessedAs(currentPageOnly);
        finishLongTask(w);
    }
    static void onOpenExportStudio(MainWindow& w)
    {
        w.onOpenExportStudio();
        finishLongTask(w);
    }

    static QList<JobProfile>& jobProfiles(MainWindow& w) { return w.jobProfiles; }
    static JobProfile captureJobProfile(const MainWindow& w) { return w.captureJobProfile(); }
    static void applyJobProfile(MainWindow& w, const JobProfile& profile, bool applyToSelection)
    {
        w.applyJobProfile(profile, applyToSelection);
    }
    static void reloadJobProfiles(MainWindow& w) { w.reloadJobProfiles(); }
    static void onCopyPageOcrText(MainWindow& w)
    {
        w.onCopyPageOcrText();
        finishLongTask(w);
    }
    // Runs the summary to its end: its recognition, then its dialog.
    static void onSummarizeDocument(MainWindow& w)
    {
        w.onSummarizeDocument();
        finishLongTask(w);
    }
    // Starts the summary and returns while its pages are recognised.
    static void startSummary(MainWindow& w) { w.onSummarizeDocument(); }
    static BatchWorker* batchWorker(MainWindow& w) { return w.batchWorker; }
    static void onConfigureWatchFolder(MainWindow& w) { w.onConfigureWatchFolder(); }
    static void onBatchJobFinished(MainWindow& w, int pages, double seconds, double pagesPerSec)
    {
        w.onBatchJobFinished(pages, seconds, pagesPerSec);
    }
};

}  // namespace Tessivo
