// MainWindow's long page commands as the window's task: each page is read on the GUI
// thread, edited and enhanced on the task's thread, and taken into the batch on the GUI
// thread, so the window keeps repainting while a whole batch is processed.

#include "app/shell/main_window.h"

#include "app/shell/batch/redaction_rects.h"
#include "app/shell/page_planes.h"
#include "app/workspace/page_edit.h"

#include <QProgressBar>

#include <memory>
#include <utility>

namespace Tessivo {

namespace {

// A copy of `page` without its packed planes, which no edit reads: copying them would cost
// the GUI thread two page-sized buffers per page.
BatchPage editCopyOf(BatchPage& page)
{
    std::vector<std::uint8_t> bitonal = std::move(page.bitonal);
    std::vector<std::uint8_t> map = std::move(page.scanOutput.map);
    BatchPage copy = page;
    page.bitonal = std::move(bitonal);
    page.scanOutput.map = std::move(map);
    return copy;
}

}  // namespace

bool MainWindow::startPageEditTask(const QList<int>& rows, const PageEditRun& run)
{
    if (busy || rows.isEmpty() || !run.edit) return false;
    auto changed = std::make_shared<int>(0);
    TessivoCore::Pipeline::Scanner* engine = scanner.get();

    const auto prepare = [this, rows, run, changed, engine](int step) -> PageTask::Work {
        const int row = rows[step];
        if (!batch->ensureResident(row)) return {};
        return [this, row, run, changed, engine, page = editCopyOf(batch->pages()[row])]() mutable {
            PageEditResult result = run.edit(page);
            if (result.image.isNull()) return PageTask::Updater{};
            takeEditSettings(page, result);
            burnRectsIntoImage(result.image, page.redactionRects);
            auto planes = std::make_shared<PagePlanes>();
            if (!result.marks)
                *planes = computePagePlanes(*engine, result.image, page, run.keepThreshold);
            return PageTask::Updater([this, row, run, changed, result, planes] {
                applyPageEdit(row, result, result.marks ? nullptr : planes.get(), run);
                batch->evictResident(batch->currentIndex());
                ++*changed;
            });
        };
    };
    const auto finish = [this, run, changed](bool) {
        if (*changed > 0) {
            refreshAllThumbnailIcons();
            refreshThumbnailCaptions();
        }
        refreshInspector();
        if (watchProgressBar) watchProgressBar->hide();
        busy = false;
        updateUndoAction();
        if (run.done) run.done(*changed);
    };
    if (!longTask->start(static_cast<int>(rows.size()), prepare, finish)) return false;

    busy = true;
    if (rows.size() > 1 && watchProgressBar) {
        watchProgressBar->setRange(0, static_cast<int>(rows.size()));
        watchProgressBar->setValue(0);
        watchProgressBar->show();
        connect(longTask.get(), &PageTask::progressed, watchProgressBar, &QProgressBar::setValue,
                Qt::UniqueConnection);
    }
    return true;
}

}  // namespace Tessivo
