#include "app/shell/tasks/page_edit_task.h"

#include "app/shell/batch/page_batch.h"
#include "app/shell/batch/page_step_files.h"
#include "app/shell/batch/redaction_rects.h"
#include "app/shell/command_state.h"
#include "app/shell/page_planes.h"
#include "app/shell/page_reprocessor.h"
#include "app/shell/tasks/page_edit.h"
#include "app/shell/tasks/page_task.h"
#include "app/shell/viewer/document_viewer.h"
#include "app/shell/window_controls.h"
#include "app/shell/window_services.h"

#include <QProgressBar>
#include <QThreadPool>

#include <memory>
#include <utility>

namespace Tessivo {

namespace {

// On the step's thread: the planes of the step's page (`page`, its edit copy) after a mark
// edit that gave `image` and `marks`, from a copy of its enhancement map and 1-bit page: those
// its state file gave when it was evicted, else `resident`'s own, the page in the batch.
// Reading the batch page here is safe: while a step computes, the GUI thread changes no page's
// planes (commands are refused while busy, page writes are held, and pages are loaded and
// dropped only when a step is planned or taken, never beside its work) and adds or removes no
// page, so the page stays where it is. Empty planes, as markedPagePlanes, when they cannot
// take the marks.
PagePlanes markedStepPlanes(const PageStepFiles& files, const BatchPage& resident,
                            const BatchPage& page, const QImage& image, const PlaneMarks& marks)
{
    const bool evicted = !files.statePath.isEmpty();
    return markedPagePlanes(image, page, evicted ? files.loaded.scanMap : resident.scanOutput.map,
                            evicted ? files.loaded.bitonal : resident.bitonal, marks);
}

}  // namespace

PageEditTask::PageEditTask(WindowServices& window, const WindowControls& controls,
                           PageReprocessor& reprocessor, TessivoCore::Pipeline::Scanner* engine)
    : window(window), controls(controls), reprocessor(reprocessor), engine(engine)
{
}

bool PageEditTask::start(const QList<int>& rows, const PageEditRun& run)
{
    CommandState& runState = window.commandState();
    if (!runState.idle() || rows.isEmpty() || !run.edit || !window.engineReady()) return false;
    PageBatch* batch = &window.pageBatch();
    auto changed = std::make_shared<int>(0);
    // The step whose files are written but not yet taken: a cancelled run removes them.
    auto pending = std::make_shared<std::shared_ptr<PageStepFiles>>();
    // The files the steps taken so far left behind; the next step's thread removes them.
    // Shared without a lock: a step's work and the GUI thread's updates never run at once.
    auto obsolete = std::make_shared<QStringList>();
    // The steps' work reads the engine, not this task: the window's task outlives this and
    // waits for the step in flight, the engine outlives both.
    TessivoCore::Pipeline::Scanner* scanner = engine;

    const auto prepare = [this, batch, rows, run, changed, pending, obsolete,
                          scanner](int step) -> PageTask::Work {
        auto files = std::make_shared<PageStepFiles>(batch->planStep(rows[step]));
        if (files->row < 0) return {};
        *pending = files;
        const bool shown = files->row == batch->currentIndex();
        const BatchPage* resident = &batch->page(files->row);
        return [this, batch, run, changed, pending, obsolete, scanner, files, shown, resident,
                page = batch->editCopy(files->row)]() mutable {
            PageStepFiles::removeFiles(std::exchange(*obsolete, {}));
            files->writeManifest();
            files->writeEvictions();
            const auto skip = [batch, pending, obsolete, files] {
                batch->commitStepEvictions(*files);
                batch->dropStep(*files);
                *obsolete += files->obsolete;
                pending->reset();
            };
            if (!files->readPage(page)) return PageTask::Updater(skip);
            PageEditResult result = run.edit(page);
            if (result.image.isNull()) return PageTask::Updater(skip);
            if (run.undo) files->writeUndo(page.original);
            takeEditSettings(page, result);
            burnRectsIntoImage(result.image, page.redactionRects);
            auto planes = std::make_shared<PagePlanes>();
            if (result.marks)
                *planes = markedStepPlanes(*files, *resident, page, result.image, result.marks);
            // A marked page whose planes do not fit its new original is enhanced again, at its
            // kept threshold.
            if (planes->scan.map.empty())
                *planes = computePagePlanes(*scanner, result.image, page,
                                            run.keepThreshold || result.marks);
            if (!planes->scan.map.empty()) {
                files->writeState(planes->gray, planes->scan.map, planes->bitonal);
                if (shown) {
                    planes->shownOriginal = DocumentViewer::shownImageOf(planes->gray);
                    planes->shownBitonal = DocumentViewer::shownImageOf(planes->bitonalImage);
                }
            }
            return PageTask::Updater(
                [this, batch, run, changed, pending, obsolete, files, result, planes, skip] {
                    if (!batch->takeStepPage(*files)) {
                        skip();
                        return;
                    }
                    batch->commitStepEvictions(*files);
                    applyPageEdit(files->row, result, planes.get(), run);
                    batch->commitStepEdit(*files);
                    *obsolete += files->obsolete;
                    pending->reset();
                    batch->evictResident(batch->currentIndex());
                    ++*changed;
                });
        };
    };
    const auto finish = [this, batch, run, changed, pending, obsolete](bool) {
        if (*pending) {
            batch->dropStep(**pending);
            *obsolete += (*pending)->obsolete;
        }
        pending->reset();
        // Freeing the last pages' old files would hold the GUI thread as long as a step.
        if (!obsolete->isEmpty())
            QThreadPool::globalInstance()->start(
                [files = std::exchange(*obsolete, {})] { PageStepFiles::removeFiles(files); });
        batch->holdPageWrites(false);
        if (*changed > 0) {
            window.refreshAllThumbnailIcons();
            window.refreshThumbnailCaptions();
        }
        window.refreshInspector();
        if (controls.watchProgressBar) controls.watchProgressBar->hide();
        window.commandState().end();
        window.updateUndoAction();
        if (run.done) run.done(*changed);
    };
    PageTask& task = window.windowTask();
    if (!task.start(static_cast<int>(rows.size()), prepare, finish)) return false;

    runState.begin();
    batch->holdPageWrites(true);
    if (run.shape == PageEditShape::LongRun && rows.size() > 1 && controls.watchProgressBar) {
        controls.watchProgressBar->setRange(0, static_cast<int>(rows.size()));
        controls.watchProgressBar->setValue(0);
        controls.watchProgressBar->show();
        QObject::connect(&task, &PageTask::progressed, controls.watchProgressBar,
                         &QProgressBar::setValue, Qt::UniqueConnection);
    }
    return true;
}

// Page `row` takes `result` and `planes` made from it on the task's thread; its undo step is
// the task's.
void PageEditTask::applyPageEdit(int row, PageEditResult result, PagePlanes* planes,
                                 const PageEditRun& run)
{
    PageBatch& batch = window.pageBatch();
    const bool batchMode = run.shape != PageEditShape::Selection;
    const bool refit = result.refit && row == batch.currentIndex();
    batch.takeEditSettings(row, editSettingsOf(result));
    reprocessor.installPlanes(row, std::move(*planes), refit, batchMode);
    if (result.settle) batch.settleEdit(row, result.settle);
}

}  // namespace Tessivo
