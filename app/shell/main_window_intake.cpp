// MainWindow's side of page intake (the settings, engine and views a new page takes; the
// intake itself is the import and scan features') and the reprocessing that keeps a page's
// enhancement map and 1-bit page in step with its grey original: the only writers of those
// planes.

#include "app/shell/main_window.h"

#include "app/shell/batch_panel/batch_thumbnail_list.h"
#include "app/shell/inspector/page_inspector.h"
#include "app/shell/intake_page.h"
#include "app/shell/page_planes.h"
#include "app/shell/translation/widget_retranslation.h"
#include "app/shell/viewer/document_viewer.h"
#include "core/imaging/binarisation/scanner.h"
#include "core/imaging/qt/adapters/page_image_conversion.h"
#include "core/imaging/qt/swap/page_swap_store.h"
#include "core/imaging/qt/swap/swap_raw_gray.h"
#include "core/pipeline/page_threshold.h"
#include "core/pipeline/qt/page_pipeline.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace Tessivo {

namespace {

using TessivoCore::Pipeline::ScanOutput;

bool isChecked(const QAction* action)
{
    return action && action->isChecked();
}

QString milliseconds(const QElapsedTimer& clock, int decimals)
{
    return QString::number(static_cast<double>(clock.nsecsElapsed()) / 1e6, 'f', decimals);
}

}  // namespace

// The window's import cleanups, style, stroke, despeckle and threshold rule, for a page coming
// in now.
IntakeSettings MainWindow::intakeSettings() const
{
    IntakeSettings settings;
    settings.style = styleIndex;
    settings.stroke = strokeIndex;
    settings.despeckle = despeckleIndex;
    settings.embedOriginal = isChecked(windowActions.embedOriginals);
    PagePipelineOptions& options = settings.options;
    if (isChecked(windowActions.autoCleanBorders))
        options.clean.borders = TessivoCore::Pipeline::BorderCleanup::Whiten;
    options.clean.punchHoles = isChecked(windowActions.autoPunchHoles);
    options.clean.orient = isChecked(windowActions.autoOrient);
    options.clean.deskew = isChecked(windowActions.autoDeskew);
    options.scan = pageScanParameters(settings.style, settings.stroke);
    options.threshold =
        TessivoCore::Pipeline::threshold_rule_of_mode(thresholdMode, fixedThreshold);
    options.despeckle = settings.despeckle;
    options.dropBlank = isChecked(windowActions.autoSkipBlank);
    options.keepGray = true;
    options.keepToneMap = true;
    return settings;
}

// A page an edit could not prepare again keeps its planes; the status bar says why.
void MainWindow::showUnpreparedPage(int index, const std::string& reason)
{
    showStatusMessage(statusBar(),
                      QStringLiteral("%1 could not be prepared: %2.")
                          .arg(batch->page(index).sourceName, QString::fromStdString(reason)));
}

TessivoCore::Pipeline::Scanner* MainWindow::binarisationEngine()
{
    return scanner.get();
}

void MainWindow::refreshThumbnailIcon(int row)
{
    updateThumbnailIcon(row);
}

void MainWindow::pauseThumbnailPainting(bool paused)
{
    if (thumbnailList) thumbnailList->setUpdatesEnabled(!paused);
}

void MainWindow::showLiveThreshold(int threshold)
{
    if (inspector) inspector->showLiveThreshold(threshold);
}

bool MainWindow::showNewPage(int row, QImage shownOriginal, QImage shownBitonal)
{
    batch->setCurrentIndex(row);
    batch->evictResident(row);
    refreshThumbnailCaptions();
    if (thumbnailList) {
        const QSignalBlocker blocker(thumbnailList);
        thumbnailList->clearSelection();
        thumbnailList->setCurrentRow(row);
    }
    const bool loaded = batch->ensureResident(row);
    if (loaded && viewer)
        viewer->setImages(batch->page(row).original, batch->page(row).bitonalImage, true,
                          std::move(shownOriginal), std::move(shownBitonal));
    refreshInspector();
    updateBatchControls();
    updateUndoAction();
    return loaded;
}

void MainWindow::showEngineStatus(const QString& text)
{
    if (controls.engineStatusLabel) setTranslatedText(controls.engineStatusLabel, text);
}

void MainWindow::showEngineStatusAsGiven(const QString& text)
{
    if (controls.engineStatusLabel) controls.engineStatusLabel->setText(text);
}

// After an edit replaced page `index`'s grey original (any format, made Grayscale8):
// enhances it again with the page's style and stroke and binarises it at its kept
// threshold (`keepThreshold`, kept_threshold) or at the new medium level. `refit` fits the
// canvas again; `batchMode` leaves thumbnails, captions and the inspector to the caller.
// Nothing for an invalid index, a null image, a page that cannot be made resident or one
// the engine refuses (the page then stays as it was).
void MainWindow::reprocessPage(int index, const QImage& newOriginal, bool keepThreshold, bool refit,
                               bool batchMode)
{
    if (index < 0 || index >= batch->size() || newOriginal.isNull() || !engineReady()) return;
    // An evicted page would be reloaded from its state file by the re-binarisation below,
    // over the new original; loading it first keeps the edit.
    if (!batch->ensureResident(index)) return;
    installPlanes(index,
                  computePagePlanes(*scanner, newOriginal, batch->page(index), keepThreshold),
                  refit, batchMode);
}

// The GUI-thread end of reprocessPage: page `index` takes `planes` (computePagePlanes of its
// new original) as its original, enhancement, threshold and 1-bit page. Nothing for an
// invalid index or planes the engine refused, which the status bar names with the reason.
void MainWindow::installPlanes(int index, PagePlanes planes, bool refit, bool batchMode)
{
    if (index < 0 || index >= batch->size()) return;
    if (planes.scan.map.empty()) {
        if (!planes.failure.empty()) showUnpreparedPage(index, planes.failure);
        return;
    }
    QElapsedTimer clock;
    clock.start();
    batch->takePlanes(index, std::move(planes.gray), std::move(planes.scan), planes.threshold,
                      std::move(planes.bitonal), std::move(planes.bitonalImage),
                      std::move(planes.derived));
    showInstalledBitonal(index, index == batch->currentIndex(), refit, clock,
                         std::move(planes.shownOriginal), std::move(planes.shownBitonal));
    finishPageChange(index, planes.threshold, batchMode);
}

// After an edit that changed page `index`'s grey original only by fixed black and white
// marks (a stamp, a redaction): the page takes markedPagePlanes of `newOriginal` with
// `drawMarks` (may be empty) and its redactions burnt in again. Everything else of the page
// stays: levels, threshold, the rest of both planes. The page becomes dirty and its OCR
// invalid; `batchMode` as for reprocessPage. A page whose new original differs in size from
// its planes is reprocessed instead. Nothing for an invalid index, a null image or a page that
// cannot be made resident.
void MainWindow::markPage(int index, const QImage& newOriginal,
                          const std::function<void(std::uint8_t*, int, int)>& drawMarks,
                          bool batchMode)
{
    if (index < 0 || index >= batch->size() || newOriginal.isNull() ||
        !batch->ensureResident(index))
        return;
    const BatchPage& page = batch->page(index);
    if (!canMarkPlanes(newOriginal, page, page.scanOutput.map, page.bitonal)) {
        reprocessPage(index, newOriginal, true, false, batchMode);
        return;
    }
    // Copies: the page keeps its planes until the marked ones replace them.
    PagePlanes planes =
        markedPagePlanes(newOriginal, page, page.scanOutput.map, page.bitonal, drawMarks);
    installPlanes(index, std::move(planes), false, batchMode);
}

// After reprocessPage or markPage: thumbnail and captions unless `batchMode`, the
// residency limit keeping `index`, and for the current page its threshold (`batchMode`) or
// the inspector shown. The inspector shows the current page alone: a batch command's other
// pages leave it as it is.
void MainWindow::finishPageChange(int index, int threshold, bool batchMode)
{
    if (!batchMode) {
        updateThumbnailIcon(index);
        refreshThumbnailCaptions();
    }
    batch->evictResident(index);
    if (index != batch->currentIndex()) return;
    if (batchMode) {
        if (inspector) inspector->showLiveThreshold(threshold);
    } else {
        refreshInspector();
    }
}

// Cuts page `index`'s 1-bit page again from its stored enhancement at `threshold` (its
// low byte), despeckles it and burns its redactions in; the page becomes dirty, its OCR
// invalid, and the autosave timer restarts. `updateView` shows it when it is current.
// Nothing for a page that cannot be made resident.
void MainWindow::rebinarizePage(int index, int threshold, bool updateView, bool refit)
{
    if (index < 0 || index >= batch->size() || !batch->ensureResident(index)) return;
    QElapsedTimer clock;
    clock.start();

    const BatchPage& page = batch->page(index);
    installBitonal(
        index, threshold,
        recutBitonal(page.scanOutput, threshold, page.despeckleIndex, page.redactionRects),
        updateView, refit, clock);
}

// The end of every change of page `index`'s threshold: `bitonal`, cut at `threshold`,
// becomes its 1-bit page and display image, derived data and search results follow, the
// canvas (`updateView`, `refit`) and the thumbnail show it. `clock` timed the work.
void MainWindow::installBitonal(int index, int threshold, std::vector<std::uint8_t> bitonal,
                                bool updateView, bool refit, const QElapsedTimer& clock)
{
    const ScanOutput& scan = batch->page(index).scanOutput;
    QImage bitonalImage = displayImageOf(bitonal, scan.width, scan.height);
    batch->takeBitonal(index, threshold, std::move(bitonal), std::move(bitonalImage));
    showInstalledBitonal(index, updateView, refit, clock);
}

// The end of installBitonal and installPlanes, once page `index` holds its new 1-bit page,
// display image and derived data: search results follow, the canvas (`updateView`, `refit`)
// and the thumbnail show it (the canvas from `shownOriginal` and `shownBitonal` when made
// ahead). `clock` timed the work.
void MainWindow::showInstalledBitonal(int index, bool updateView, bool refit,
                                      const QElapsedTimer& clock, QImage shownOriginal,
                                      QImage shownBitonal)
{
    const BatchPage& page = batch->page(index);
    const int width = page.scanOutput.width;
    const int height = page.scanOutput.height;
    invalidateSearchResults();

    if (updateView && index == batch->currentIndex()) {
        if (controls.engineStatusLabel) {
            controls.engineStatusLabel->setText(QStringLiteral("%1×%2 @ %3 DPI • %4 ms • AVX2")
                                                    .arg(width)
                                                    .arg(height)
                                                    .arg(page.dpi)
                                                    .arg(milliseconds(clock, 2)));
        }
        if (viewer)
            viewer->setImages(page.original, page.bitonalImage, refit, std::move(shownOriginal),
                              std::move(shownBitonal));
    }
    // Grey thumbnails show the original, which did not change.
    if (windowActions.grayscaleThumbnails && !windowActions.grayscaleThumbnails->isChecked())
        updateThumbnailIcon(index);
}

// Enhances page `index`'s original again after a style or stroke change, then
// rebinarizePage at its kept threshold (`keepThreshold`, kept_threshold) or the new medium
// level.
// Nothing for a page that cannot be made resident; a page the engine refuses stays as it was,
// named with the reason in the status bar.
void MainWindow::reenhancePage(int index, bool keepThreshold)
{
    if (index < 0 || index >= batch->size() || !engineReady() || !batch->ensureResident(index))
        return;
    const BatchPage& page = batch->page(index);
    std::string failure;
    ScanOutput out =
        enhanceGray(*scanner, page.original, page.dpi, page.styleIndex, page.strokeIndex, &failure);
    if (out.map.empty()) {
        showUnpreparedPage(index, failure);
        return;
    }
    const int threshold =
        keepThreshold ? TessivoCore::Pipeline::kept_threshold(
                            page.currentThreshold, {page.tLight, page.tMedium, page.tDark}, out)
                      : out.tMedium;
    batch->takeEnhancement(index, std::move(out));
    rebinarizePage(index, threshold, index == batch->currentIndex(), false);
    if (index == batch->currentIndex()) refreshInspector();
}

}  // namespace Tessivo
