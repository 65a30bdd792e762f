#include "app/workspace/page_edits/threshold_feature.h"

#include "app/shell/batch/page_batch.h"
#include "app/shell/command_state.h"
#include "app/shell/inspector/page_inspector.h"
#include "app/shell/page_planes.h"
#include "app/shell/page_reprocessor.h"
#include "app/shell/tasks/page_edit.h"
#include "app/shell/tasks/page_task.h"
#include "app/shell/window_services.h"

#include <QElapsedTimer>

#include <memory>
#include <utility>
#include <vector>

namespace Tessivo {

namespace {

// A page's 1-bit page cut again, with what is made of it for the batch.
struct PresetCut {
    std::vector<std::uint8_t> bitonal;
    QImage bitonalImage;
    PageDerivedData derived;
};

// What a preset's step reads of its page, copied on the GUI thread: the page may be evicted
// while the step computes.
struct PresetSource {
    TessivoCore::Pipeline::ScanOutput scan;
    int threshold = 128;
    int despeckle = 0;
    QList<QRect> redactions;
    QImage original;
    bool originalThumbnail = false;  // the page has none yet
};

// On the task's thread: what rebinarizePage makes of the page at the preset.
PresetCut cutAtPreset(const PresetSource& source)
{
    const int width = source.scan.width;
    const int height = source.scan.height;
    PresetCut cut;
    cut.bitonal = recutBitonal(source.scan, source.threshold, source.despeckle, source.redactions);
    cut.bitonalImage = displayImageOf(cut.bitonal, width, height);
    const QSize size = source.original.isNull() ? QSize(width, height) : source.original.size();
    cut.derived = PageBatch::deriveData(source.original, source.originalThumbnail, cut.bitonalImage,
                                        cut.bitonal, size);
    return cut;
}

}  // namespace

ThresholdFeature::ThresholdFeature(WindowServices& window) : window(window)
{
}

void ThresholdFeature::thresholdChanged(int value)
{
    PageInspector* inspector = window.pageInspector();
    if (inspector) inspector->showThresholdValue(value);
    PageBatch& batch = window.pageBatch();
    if (!window.commandState().idle() || batch.isEmpty()) return;
    const QList<int> rows = window.selectedPageRows();
    const int current = batch.currentIndex();

    // A drag costs one undo step per page: its first value takes them, the rest of the drag
    // only moves the threshold, and only the canvas follows until the handle is released.
    const bool dragging = inspector && inspector->thresholdDragging();
    if (dragging) {
        if (!thresholdDragUndoTaken) {
            for (const int row : rows) {
                if (batch.page(row).currentThreshold == value) continue;
                batch.pushUndoSnapshot(row);
                thresholdDragUndoTaken = true;
            }
        }
        window.pageReprocessor().rebinarizePage(current, value, true, false);
        return;
    }
    // The canvas follows at once; the other pages are cut on the window's task.
    if (!thresholdDragUndoTaken && rows.contains(current) &&
        batch.page(current).currentThreshold != value)
        batch.pushUndoSnapshot(current);
    window.pageReprocessor().rebinarizePage(current, value, true, false);
    QList<int> others;
    for (const int row : rows)
        if (row != current) others.append(row);
    rethresholdPages(others, value, !thresholdDragUndoTaken);
}

// Cuts each of `rows` whose threshold differs from `value` at `value` on the window's task,
// each with an undo step when `undo`.
void ThresholdFeature::rethresholdPages(const QList<int>& rows, int value, bool undo)
{
    PageEditRun run;
    run.undo = undo;
    run.edit = [value](const BatchPage& page) {
        if (page.currentThreshold == value) return PageEditResult{};
        PageEditResult result{page.original, page.redactionRects};
        result.threshold = value;
        return result;
    };
    window.startPageEditTask(rows, run);
}

void ThresholdFeature::applyThresholdPreset(int level)
{
    PageBatch* batch = &window.pageBatch();
    if (!window.commandState().idle() || batch->isEmpty()) return;
    const QList<int> rows = window.selectedPageRows();
    if (rows.isEmpty()) return;
    const auto prepare = [this, batch, rows, level](int step) -> PageTask::Work {
        const int row = rows[step];
        if (row < 0 || row >= batch->size() || !batch->ensureResident(row)) return {};
        const BatchPage& page = batch->page(row);
        // Each page keeps its own automatic levels: "Dark" on three pages gives three values.
        const int preset = level == 0 ? page.tLight : level == 2 ? page.tDark : page.tMedium;
        if (preset == page.currentThreshold) return {};
        batch->pushUndoSnapshot(row);
        const bool noThumbnail = batch->thumbnails().original(page.swapId).isNull();
        PresetSource source{page.scanOutput,     preset,        page.despeckleIndex,
                            page.redactionRects, page.original, noThumbnail};
        return [this, batch, row, source = std::move(source)]() -> PageTask::Updater {
            auto cut = std::make_shared<PresetCut>(cutAtPreset(source));
            return [this, batch, row, threshold = source.threshold, cut] {
                if (row >= batch->size() || !batch->ensureResident(row)) return;
                QElapsedTimer clock;
                clock.start();
                batch->takeBitonal(row, threshold, std::move(cut->bitonal),
                                   std::move(cut->bitonalImage), std::move(cut->derived));
                window.pageReprocessor().showInstalledBitonal(row, row == batch->currentIndex(),
                                                              false, clock);
                // Re-binarising loads each page: a large selection must not outgrow the
                // residency limit.
                batch->evictResident(batch->currentIndex());
            };
        };
    };
    // A command on the selection: no progress shown.
    const auto finish = [this](bool) {
        window.commandState().end();
        window.refreshInspector();
    };
    if (window.windowTask().start(static_cast<int>(rows.size()), prepare, finish))
        window.commandState().begin();
}

void ThresholdFeature::beginThresholdDrag()
{
    thresholdDragUndoTaken = false;
}

void ThresholdFeature::finishThresholdDrag()
{
    const bool undoTaken = std::exchange(thresholdDragUndoTaken, false);
    const PageInspector* inspector = window.pageInspector();
    if (!window.commandState().idle() || !inspector) return;
    // The current page was re-binarised live during the drag, which took the undo steps.
    QList<int> others = window.selectedPageRows();
    others.removeAll(window.pageBatch().currentIndex());
    rethresholdPages(others, inspector->threshold(), !undoTaken);
}

}  // namespace Tessivo
