// MainWindow's page edits: how a page takes a command's edit, undo, reset to the scan and
// the canvas's crop, erase and redact zones.

#include "app/shell/main_window.h"

#include "app/shell/batch/redaction_rects.h"
#include "app/shell/inspector/page_inspector.h"
#include "app/shell/page_planes.h"
#include "app/shell/translation/widget_retranslation.h"
#include "app/shell/viewer/document_viewer.h"
#include "app/workspace/page_edit.h"
#include "core/imaging/qt/swap/page_swap_store.h"
#include "core/imaging/qt/swap/swap_raw_gray.h"

#include <QStatusBar>

namespace Tessivo {

namespace {

// Changes page images by two routes. Reset describes its work as a PageEditRun that
// startPageEditTask carries out page by page off the GUI thread, each finished page coming back
// through applyPageEdit. Undo and the zones drawn on the canvas act at once on the current page,
// through reprocessPage or markPage. Both immediate routes first require an idle window, a ready
// engine and a resident page. A zone edit takes its undo snapshot before it touches the page, so
// the order snapshot, change, reprocess must be kept.
constexpr int kMinCropSide = 32;

// A copy of `image` with `rect` (clipped to it) filled with `gray`.
QImage filledCopy(const QImage& image, const QRect& rect, int gray)
{
    // The copy is 8-bit gray whatever format came in, so one pixel is one byte and zone.left()
    // serves directly as a byte offset in the row below.
    QImage copy = image.convertToFormat(QImage::Format_Grayscale8);
    if (copy.isNull()) return copy;
    const QRect zone = rect & copy.rect();
    // QRect::bottom() is inclusive, hence <=: top 10 and height 5 fill rows 10 to 14. A rect
    // outside the image gives an empty zone whose bottom lies above its top, so no row is written.
    // scanLine() detaches shared pixels, which keeps the caller's image unchanged.
    for (int y = zone.top(); y <= zone.bottom(); ++y)
        std::fill_n(copy.scanLine(y) + zone.left(), zone.width(), static_cast<uchar>(gray));
    return copy;
}

}  // namespace

// Every page index of the batch, in order.
QList<int> MainWindow::allPageRows() const
{
    QList<int> rows;
    for (int i = 0; i < batch->size(); ++i) rows.append(i);
    return rows;
}

// True when the inspector's scope is the whole batch.
bool MainWindow::wholeBatchScope() const
{
    // Without an inspector the scope counts as not the whole batch.
    return inspector && inspector->wholeBatchScope();
}

// Page `row` takes `result` and `planes` made from it on the task's thread; its undo step is
// the task's.
void MainWindow::applyPageEdit(int row, PageEditResult result, PagePlanes* planes,
                               const PageEditRun& run)
{
    const bool batchMode = run.shape != PageEditShape::Selection;
    // The view is refitted just for the page on the canvas; a batch run passing over other rows
    // must not disturb it.
    const bool refit = result.refit && row == batch->currentIndex();
    batch->takeEditSettings(row, editSettingsOf(result));
    installPlanes(row, std::move(*planes), refit, batchMode);
    if (result.settle) batch->settleEdit(row, result.settle);
}

// Puts back the image of the latest undo step and processes the page again from it. A null image
// means there was no step to take, and the page stays as it is.
void MainWindow::onUndoPageEdit()
{
    const int index = batch->currentIndex();
    if (!runState->idle() || !engineReady() || !batch->ensureResident(index)) return;
    bool resized = false;
    const QImage image = batch->takeUndoStep(index, resized);
    if (image.isNull()) return;
    // takeUndoStep sets `resized`, which goes in as the refit argument, so the view is refitted
    // after undoing a crop but stays put after undoing an erase.
    reprocessPage(index, image, true, resized, false);
    updateUndoAction();
    showStatusMessage(statusBar(), QStringLiteral("Reverted last page edit."), 3000);
}

// Runs as a page edit over the selected pages, with the stored scan as the new image and the
// window's current style, stroke and despeckle choices. Those are captured by value here, so the
// task's thread doesn't read window members that may change meanwhile.
void MainWindow::onResetPageToOriginal()
{
    if (!runState->idle() || !engineReady()) return;
    const QString sessionFolder = batch->swapStore().sessionFolder();
    if (sessionFolder.isEmpty()) return;
    PageEditRun run;
    run.shape = PageEditShape::SelectionBatched;
    run.keepThreshold = false;
    // The pristine file is read on the task's thread; a page without one is skipped.
    run.edit = [store = &batch->swapStore(), style = styleIndex, stroke = strokeIndex,
                despeckle = despeckleIndex](const BatchPage& page) {
        PageEditResult result = restyledPage(page, style, stroke, despeckle);
        // A null image, from a file that can't be read, makes startPageEditTask drop the page
        // without counting it.
        result.image = readRawGray(store->pristinePath(page.swapId));
        // The task burns the page's redaction rects into the new image after taking these
        // settings; boxes left here would reappear on the restored scan.
        result.redactions.clear();
        result.refit = true;
        result.pristine = true;
        return result;
    };
    // `reset` counts pages really changed, not pages selected: with 5 selected and 2 lacking a
    // stored scan, the message says 3.
    run.done = [this](int reset) {
        if (reset == 0) return;
        showStatusMessage(
            statusBar(),
            reset == 1
                ? QStringLiteral("Reset page back to original unedited scan.")
                : QStringLiteral("Reset %1 selected pages back to original scans.").arg(reset),
            3500);
    };
    startPageEditTask(selectedPageRows(), run);
}

// Applies the active tool to the zone dragged on the current page. `imageRect` is in image pixels
// and may reach past the page, so size checks use the clipped zone.
void MainWindow::onViewerRegionSelected(ViewerTool tool, QRect imageRect)
{
    if (!runState->idle() || !engineReady() || !batch->ensureResident(batch->currentIndex()))
        return;
    const int index = batch->currentIndex();
    const QRect zone = imageRect & batch->page(index).original.rect();
    // Ignores clicks and tiny drags without a message: both sides need at least 4 px.
    if (zone.width() <= 3 || zone.height() <= 3) return;

    switch (tool) {
        case ViewerTool::Crop: {
            // Tested before the snapshot, so a refused crop leaves no undo step. A 50 px wide drag
            // starting 20 px left of the page clips to 30 px and is refused.
            if (zone.width() < kMinCropSide || zone.height() < kMinCropSide) {
                showStatusMessage(
                    statusBar(),
                    QStringLiteral("Selected crop area is too small (minimum 32×32 px)."), 3000);
                return;
            }
            batch->pushUndoSnapshot(index);
            const BatchPage& page = batch->page(index);
            // Redaction boxes are stored in page coordinates, so they must follow the crop along
            // with the image.
            PageEditSettings cropped{cropRects(page.redactionRects, zone)};
            // Holds the size before the crop and the zone kept from it, so it has to be read while
            // `page` still has its uncropped original.
            cropped.geometry = PageGeometryTrail{page.original.size(), zone};
            const QImage croppedOriginal = page.original.copy(zone);
            batch->takeEditSettings(index, cropped);
            reprocessPage(index, croppedOriginal, true, true, false);
            // Crop hands the canvas back to panning; erase and redact leave their tool active for
            // further zones.
            if (viewer) viewer->setActiveTool(ViewerTool::Pan);
            showStatusMessage(statusBar(),
                              QStringLiteral("Cropped page to %1×%2 px (Ctrl+Z to undo).")
                                  .arg(zone.width())
                                  .arg(zone.height()),
                              4000);
            break;
        }
        case ViewerTool::Erase: {
            batch->pushUndoSnapshot(index);
            QImage erased = filledCopy(batch->page(index).original, zone, 255);
            // The white fill may have covered part of an earlier redaction, so the black boxes are
            // burnt in again on top.
            burnRectsIntoImage(erased, batch->page(index).redactionRects);
            reprocessPage(index, erased, true, false, false);
            showStatusMessage(
                statusBar(),
                QStringLiteral("Whitened noise zone (Ctrl+Z undo, Esc when finished)."), 3500);
            break;
        }
        case ViewerTool::Redact: {
            batch->pushUndoSnapshot(index);
            const QImage redacted = filledCopy(batch->page(index).original, zone, 0);
            // The box is also recorded with the page, so that later edits such as erase can burn
            // it in again.
            batch->addRedaction(index, zone);
            // The box is the page's only change: its planes take it as burnt redactions.
            markPage(index, redacted, {}, false);
            batch->checkpoint();
            showStatusMessage(
                statusBar(),
                QStringLiteral(
                    "Applied permanent black-box redaction & stripped OCR in zone (Ctrl+Z undo)."),
                4000);
            break;
        }
        // Other tools change nothing and return past the undo refresh below.
        default:
            return;
    }
    updateUndoAction();
}

}  // namespace Tessivo
