/*
 * Gives one page new planes after an edit, a mark, a threshold change or a style change, and then
 * shows them. Edits of the original go through installPlanes, which hands original, enhancement
 * and 1-bit page to the batch together; a threshold change only cuts the stored enhancement again.
 * Both roads meet in showInstalledBitonal, which reads the page back from the batch, so the batch
 * must have taken the new planes before it runs. Commands that compute from stored planes make the
 * page resident first.
 */
#include "app/shell/page_reprocessor.h"

#include "app/shell/batch/page_batch.h"
#include "app/shell/inspector/page_inspector.h"
#include "app/shell/viewer/document_viewer.h"
#include "app/shell/window_actions.h"
#include "app/shell/window_controls.h"
#include "app/shell/window_services.h"
#include "core/pipeline/page_threshold.h"

#include <QAction>
#include <QLabel>

#include <utility>

namespace Tessivo {

namespace {

using TessivoCore::Pipeline::ScanOutput;

// Fixed notation from the nanosecond count: 12345678 ns with two decimals reads "12.35".
QString milliseconds(const QElapsedTimer& clock, int decimals)
{
    return QString::number(static_cast<double>(clock.nsecsElapsed()) / 1e6, 'f', decimals);
}

}  // namespace

PageReprocessor::PageReprocessor(WindowServices& window, const WindowControls& controls,
                                 TessivoCore::Pipeline::Scanner* engine)
    : window(window), controls(controls), engine(engine)
{
}

void PageReprocessor::reprocessPage(int index, const QImage& newOriginal, bool keepThreshold,
                                    bool refit, bool batchMode)
{
    PageBatch& batch = window.pageBatch();
    if (index < 0 || index >= batch.size() || newOriginal.isNull() || !window.engineReady()) return;
    // An evicted page would be reloaded from its state file by the re-binarisation below,
    // over the new original; loading it first keeps the edit.
    if (!batch.ensureResident(index)) return;
    // The planes are complete before installPlanes touches the batch, so a refusal by the engine
    // leaves the page's old planes in place.
    installPlanes(index, computePagePlanes(*engine, newOriginal, batch.page(index), keepThreshold),
                  refit, batchMode);
}

void PageReprocessor::installPlanes(int index, PagePlanes planes, bool refit, bool batchMode)
{
    PageBatch& batch = window.pageBatch();
    if (index < 0 || index >= batch.size()) return;
    // An empty map comes in two kinds: with a reason the engine refused the page and the user is
    // told, without one there was nothing to prepare and the call ends silently.
    if (planes.scan.map.empty()) {
        if (!planes.failure.empty()) showUnpreparedPage(index, planes.failure);
        return;
    }
    QElapsedTimer clock;
    clock.start();
    // Only the members named here are moved out; the threshold is a plain int and the shown images
    // are still untouched, so the calls below can use them.
    batch.takePlanes(index, std::move(planes.gray), std::move(planes.scan), planes.threshold,
                     std::move(planes.bitonal), std::move(planes.bitonalImage),
                     std::move(planes.derived));
    showInstalledBitonal(index, index == batch.currentIndex(), refit, clock,
                         std::move(planes.shownOriginal), std::move(planes.shownBitonal));
    finishPageChange(index, planes.threshold, batchMode);
}

void PageReprocessor::markPage(int index, const QImage& newOriginal,
                               const std::function<void(std::uint8_t*, int, int)>& drawMarks,
                               bool batchMode)
{
    PageBatch& batch = window.pageBatch();
    if (index < 0 || index >= batch.size() || newOriginal.isNull() || !batch.ensureResident(index))
        return;
    const BatchPage& page = batch.page(index);
    // Marks can only be drawn on planes of the same size as the new original. When the sizes
    // differ, for example after a crop, the page is enhanced from scratch with its threshold kept
    // and the canvas not fitted again.
    if (!canMarkPlanes(newOriginal, page, page.scanOutput.map, page.bitonal)) {
        reprocessPage(index, newOriginal, true, false, batchMode);
        return;
    }
    // Copies: the page keeps its planes until the marked ones replace them.
    PagePlanes planes =
        markedPagePlanes(newOriginal, page, page.scanOutput.map, page.bitonal, drawMarks);
    installPlanes(index, std::move(planes), false, batchMode);
}

void PageReprocessor::finishPageChange(int index, int threshold, bool batchMode)
{
    PageBatch& batch = window.pageBatch();
    if (!batchMode) {
        window.refreshThumbnailIcon(index);
        window.refreshThumbnailCaptions();
    }
    // The threshold arrives as a value, so the live inspector update below reads nothing from the
    // page after this eviction.
    batch.evictResident(index);
    if (index != batch.currentIndex()) return;
    // A batch run only moves the threshold shown for the current page; the full inspector refresh
    // is kept for single edits.
    if (batchMode) {
        if (PageInspector* inspector = window.pageInspector())
            inspector->showLiveThreshold(threshold);
    } else {
        window.refreshInspector();
    }
}

void PageReprocessor::rebinarizePage(int index, int threshold, bool updateView, bool refit)
{
    PageBatch& batch = window.pageBatch();
    if (index < 0 || index >= batch.size() || !batch.ensureResident(index)) return;
    QElapsedTimer clock;
    clock.start();

    const BatchPage& page = batch.page(index);
    // The recut is evaluated as an argument, so it has finished reading the stored enhancement
    // before installBitonal changes the page. The clock already runs, so the time shown includes
    // the cut.
    installBitonal(
        index, threshold,
        recutBitonal(page.scanOutput, threshold, page.despeckleIndex, page.redactionRects),
        updateView, refit, clock);
}

void PageReprocessor::installBitonal(int index, int threshold, std::vector<std::uint8_t> bitonal,
                                     bool updateView, bool refit, const QElapsedTimer& clock)
{
    PageBatch& batch = window.pageBatch();
    const ScanOutput& scan = batch.page(index).scanOutput;
    // The display image must be made before the move below: displayImageOf borrows the buffer and
    // gives it back unchanged, and takeBitonal then receives both.
    QImage bitonalImage = displayImageOf(bitonal, scan.width, scan.height);
    batch.takeBitonal(index, threshold, std::move(bitonal), std::move(bitonalImage));
    showInstalledBitonal(index, updateView, refit, clock);
}

void PageReprocessor::showInstalledBitonal(int index, bool updateView, bool refit,
                                           const QElapsedTimer& clock, QImage shownOriginal,
                                           QImage shownBitonal)
{
    PageBatch& batch = window.pageBatch();
    const BatchPage& page = batch.page(index);
    const int width = page.scanOutput.width;
    const int height = page.scanOutput.height;
    // Search results are dropped for whichever page changed, even one that is not on the canvas.
    window.invalidateSearchResults();

    // Asking for a view update is not enough: a page other than the current one must not replace
    // what the canvas and the status label show.
    if (updateView && index == batch.currentIndex()) {
        if (controls.engineStatusLabel) {
            controls.engineStatusLabel->setText(QStringLiteral("%1×%2 @ %3 DPI • %4 ms • AVX2")
                                                    .arg(width)
                                                    .arg(height)
                                                    .arg(page.dpi)
                                                    .arg(milliseconds(clock, 2)));
        }
        if (DocumentViewer* viewer = window.pageViewer())
            viewer->setImages(page.original, page.bitonalImage, refit, std::move(shownOriginal),
                              std::move(shownBitonal));
    }
    // Grey thumbnails show the original, which did not change.
    if (window.actions().grayscaleThumbnails && !window.actions().grayscaleThumbnails->isChecked())
        window.refreshThumbnailIcon(index);
}

void PageReprocessor::reenhancePage(int index, bool keepThreshold)
{
    PageBatch& batch = window.pageBatch();
    if (index < 0 || index >= batch.size() || !window.engineReady() || !batch.ensureResident(index))
        return;
    const BatchPage& page = batch.page(index);
    std::string failure;
    ScanOutput out =
        enhanceGray(*engine, page.original, page.dpi, page.styleIndex, page.strokeIndex, &failure);
    if (out.map.empty()) {
        showUnpreparedPage(index, failure);
        return;
    }
    // The threshold is worked out before takeEnhancement because kept_threshold compares the
    // page's old levels with the new ones in `out`, and `out` is moved away just after. Without
    // keepThreshold the new medium level is used as it is: a tMedium of 140 cuts at 140.
    const int threshold =
        keepThreshold ? TessivoCore::Pipeline::kept_threshold(
                            page.currentThreshold, {page.tLight, page.tMedium, page.tDark}, out)
                      : out.tMedium;
    batch.takeEnhancement(index, std::move(out));
    // rebinarizePage cuts from the enhancement stored in the batch, so it has to follow
    // takeEnhancement or it would cut the old map.
    rebinarizePage(index, threshold, index == batch.currentIndex(), false);
    if (index == batch.currentIndex()) window.refreshInspector();
}

// A page an edit could not prepare again keeps its planes; the status bar says why.
void PageReprocessor::showUnpreparedPage(int index, const std::string& reason)
{
    // Both texts go into a single arg call, so a source name that itself contains "%2" is not
    // filled in with the reason.
    window.showStatus(
        QStringLiteral("%1 could not be prepared: %2.")
            .arg(window.pageBatch().page(index).sourceName, QString::fromStdString(reason)),
        0);
}

}  // namespace Tessivo
