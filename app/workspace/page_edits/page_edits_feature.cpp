/*
 * Changes a page's grey original in two ways: undo and the canvas zones work directly on the
 * current page, while the reset hands the window a run over the selected rows. The entries need an
 * idle window and the engine, and the direct edits also need the page resident because they read
 * or replace its image. A zone edit takes its undo snapshot before it changes the batch, then has
 * the reprocessor rebuild or mark the page from the new original. Undo feeds the saved image back
 * through the same reprocessor.
 */
#include "app/workspace/page_edits/page_edits_feature.h"

#include "app/shell/batch/page_batch.h"
#include "app/shell/batch/redaction_rects.h"
#include "app/shell/command_state.h"
#include "app/shell/commands/command_bindings.h"
#include "app/shell/page_reprocessor.h"
#include "app/shell/tasks/page_edit.h"
#include "app/shell/viewer/document_viewer.h"
#include "app/shell/window_services.h"
#include "core/imaging/qt/swap/page_swap_store.h"
#include "core/imaging/qt/swap/swap_raw_gray.h"

#include <algorithm>

namespace Tessivo {

namespace {

constexpr int kMinCropSide = 32;

// A copy of `image` with `rect` (clipped to it) filled with `gray`.
QImage filledCopy(const QImage& image, const QRect& rect, int gray)
{
    // The caller's image stays untouched: even when it is Grayscale8 already and the conversion
    // shares its pixels, the non-const scanLine detaches the copy before the first write.
    QImage copy = image.convertToFormat(QImage::Format_Grayscale8);
    if (copy.isNull()) return copy;
    // QRect's bottom is inclusive, hence the `<=` below: a zone at y 10 of height 4 fills rows 10
    // to 13. A rect outside the image gives an empty zone, whose bottom lies above its top, so no
    // row is touched.
    const QRect zone = rect & copy.rect();
    for (int y = zone.top(); y <= zone.bottom(); ++y)
        std::fill_n(copy.scanLine(y) + zone.left(), zone.width(), static_cast<uchar>(gray));
    return copy;
}

}  // namespace

PageEditsFeature::PageEditsFeature(WindowServices& window) : window(window)
{
    window.commandBindings().bind(CommandId::UndoPageEdit, [this] { undo(); });
    window.commandBindings().bind(CommandId::ResetPageToOriginal, [this] { resetToOriginal(); });
}

void PageEditsFeature::undo()
{
    PageBatch& batch = window.pageBatch();
    const int index = batch.currentIndex();
    if (!window.commandState().idle() || !window.engineReady() || !batch.ensureResident(index))
        return;
    bool resized = false;
    // The step sets `resized`, which is passed on below in the place where a crop passes true and
    // an erase false.
    const QImage image = batch.takeUndoStep(index, resized);
    if (image.isNull()) return;
    window.pageReprocessor().reprocessPage(index, image, true, resized, false);
    window.updateUndoAction();
    window.showStatus(QStringLiteral("Reverted last page edit."), 3000);
}

void PageEditsFeature::resetToOriginal()
{
    PageBatch& batch = window.pageBatch();
    if (!window.commandState().idle() || !window.engineReady()) return;
    const QString sessionFolder = batch.swapStore().sessionFolder();
    if (sessionFolder.isEmpty()) return;
    PageEditRun run;
    run.shape = PageEditShape::SelectionBatched;
    run.keepThreshold = false;
    // The pristine file is read on the task's thread; a page without one is skipped.
    run.edit = [store = &batch.swapStore(), levels = window.pageStyle()](const BatchPage& page) {
        // `levels` was copied when the run was made, so its pages all get the same levels even if
        // the inspector changes meanwhile.
        PageEditResult result = restyledPage(page, levels.style, levels.stroke, levels.despeckle);
        result.image = readRawGray(store->pristinePath(page.swapId));
        result.redactions.clear();
        result.refit = true;
        result.pristine = true;
        return result;
    };
    run.done = [this](int reset) {
        if (reset == 0) return;
        window.showStatus(
            reset == 1
                ? QStringLiteral("Reset page back to original unedited scan.")
                : QStringLiteral("Reset %1 selected pages back to original scans.").arg(reset),
            3500);
    };
    window.startPageEditTask(window.selectedPageRows(), run);
}

void PageEditsFeature::editZone(ViewerTool tool, QRect imageRect)
{
    PageBatch& batch = window.pageBatch();
    if (!window.commandState().idle() || !window.engineReady() ||
        !batch.ensureResident(batch.currentIndex()))
        return;
    const int index = batch.currentIndex();
    // Clipping comes first so that the size checks judge what lies on the page: a 100 px wide drag
    // with 2 px on the page is dropped.
    const QRect zone = imageRect & batch.page(index).original.rect();
    if (zone.width() <= 3 || zone.height() <= 3) return;

    switch (tool) {
        case ViewerTool::Crop: {
            // Refused before the snapshot, so a crop that is too small leaves no undo step; 32 x
            // 32 itself passes.
            if (zone.width() < kMinCropSide || zone.height() < kMinCropSide) {
                window.showStatus(
                    QStringLiteral("Selected crop area is too small (minimum 32×32 px)."), 3000);
                return;
            }
            batch.pushUndoSnapshot(index);
            const BatchPage& page = batch.page(index);
            // The crop's pixel (0, 0) is the zone's corner, say (100, 50) on the page, so the
            // redactions have to be carried into the new frame.
            PageEditSettings cropped{cropRects(page.redactionRects, zone)};
            cropped.geometry = PageGeometryTrail{page.original.size(), zone};
            const QImage croppedOriginal = page.original.copy(zone);
            batch.takeEditSettings(index, cropped);
            window.pageReprocessor().reprocessPage(index, croppedOriginal, true, true, false);
            if (DocumentViewer* viewer = window.pageViewer())
                viewer->setActiveTool(ViewerTool::Pan);
            window.showStatus(QStringLiteral("Cropped page to %1×%2 px (Ctrl+Z to undo).")
                                  .arg(zone.width())
                                  .arg(zone.height()),
                              4000);
            break;
        }
        case ViewerTool::Erase: {
            batch.pushUndoSnapshot(index);
            QImage erased = filledCopy(batch.page(index).original, zone, 255);
            // The white fill may have run over an earlier redaction; burning the boxes in again
            // keeps them black.
            burnRectsIntoImage(erased, batch.page(index).redactionRects);
            window.pageReprocessor().reprocessPage(index, erased, true, false, false);
            window.showStatus(
                QStringLiteral("Whitened noise zone (Ctrl+Z undo, Esc when finished)."), 3500);
            break;
        }
        case ViewerTool::Redact: {
            batch.pushUndoSnapshot(index);
            const QImage redacted = filledCopy(batch.page(index).original, zone, 0);
            batch.addRedaction(index, zone);
            // The box is the page's only change: its planes take it as burnt redactions.
            window.pageReprocessor().markPage(index, redacted, {}, false);
            batch.checkpoint();
            window.showStatus(
                QStringLiteral(
                    "Applied permanent black-box redaction & stripped OCR in zone (Ctrl+Z undo)."),
                4000);
            break;
        }
        default:
            // No snapshot was taken for another tool, so the undo action needs no update.
            return;
    }
    window.updateUndoAction();
}

}  // namespace Tessivo
