// MainWindow's threshold presets and the release of a threshold-slider drag: both give the
// selected pages a new threshold once, after the current page was previewed. A preset runs as
// the window's task: each page is cut again on the task's thread and taken into the batch on
// the GUI thread.

#include "app/shell/main_window.h"

#include "app/shell/inspector/page_inspector.h"
#include "app/shell/page_planes.h"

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

// Gives each selected page its own automatic level (0 light, 1 medium, 2 dark). Nothing
// while busy or without pages.
void MainWindow::applyThresholdPreset(int level)
{
    if (!runState->idle() || batch->isEmpty()) return;
    const QList<int> rows = selectedPageRows();
    if (rows.isEmpty()) return;
    const auto prepare = [this, rows, level](int step) -> PageTask::Work {
        const int row = rows[step];
        if (row < 0 || row >= batch->size() || !batch->ensureResident(row)) return {};
        const BatchPage& page = batch->page(row);
        // Each page keeps its own automatic levels: "Dark" on three pages gives three values.
        const int preset = level == 0 ? page.tLight : level == 2 ? page.tDark : page.tMedium;
        if (preset == page.currentThreshold) return {};
        batch->pushUndoSnapshot(row);
        PresetSource source{page.scanOutput,     preset,        page.despeckleIndex,
                            page.redactionRects, page.original, page.originalThumbnail.isNull()};
        return [this, row, source = std::move(source)]() -> PageTask::Updater {
            auto cut = std::make_shared<PresetCut>(cutAtPreset(source));
            return [this, row, threshold = source.threshold, cut] {
                if (row >= batch->size() || !batch->ensureResident(row)) return;
                QElapsedTimer clock;
                clock.start();
                batch->takeBitonal(row, threshold, std::move(cut->bitonal),
                                   std::move(cut->bitonalImage), std::move(cut->derived));
                showInstalledBitonal(row, row == batch->currentIndex(), false, clock);
                // Re-binarising loads each page: a large selection must not outgrow the
                // residency limit.
                batch->evictResident(batch->currentIndex());
            };
        };
    };
    // A command on the selection: no progress shown.
    const auto finish = [this](bool) {
        runState->end();
        refreshInspector();
    };
    if (longTask->start(static_cast<int>(rows.size()), prepare, finish)) runState->begin();
}

// The threshold slider's press and release: a drag previews on the current page and
// applies the value to the other selected pages once, at release.
void MainWindow::beginThresholdDrag()
{
    thresholdDragUndoTaken = false;
}

void MainWindow::finishThresholdDrag()
{
    const bool undoTaken = std::exchange(thresholdDragUndoTaken, false);
    if (!runState->idle() || !inspector) return;
    // The current page was re-binarised live during the drag, which took the undo steps.
    QList<int> others = selectedPageRows();
    others.removeAll(batch->currentIndex());
    rethresholdPages(others, inspector->threshold(), !undoTaken);
}

}  // namespace Tessivo
