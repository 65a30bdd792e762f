// The page OCR road: the copy of a page and the taking back of its result run on the GUI
// thread; the recognition in between runs on the window's task (page_ocr_job.h).

#include "app/shell/page_ocr_road.h"

#include "app/shell/batch/page_batch.h"
#include "app/shell/command_state.h"
#include "app/shell/page_ocr_job.h"
#include "app/shell/page_recognizer.h"
#include "app/shell/page_source_name.h"
#include "app/shell/window_services.h"

#include <memory>
#include <utility>

namespace Tessivo {

OcrPageResult recognizePageJob(const PageOcrJob& job)
{
    return recognisePageOfFile(job.page, job.settings, job.exclusions, job.place,
                               recognizeWithPageEngine);
}

PageOcrRoad::PageOcrRoad(WindowServices& window) : window(window)
{
}

PageOcrJob PageOcrRoad::job(int row)
{
    PageOcrJob job;
    PageBatch& batch = window.pageBatch();
    if (row < 0 || row >= batch.size() || batch.page(row).ocrValid) return job;
    if (!batch.ensureResident(row)) return job;
    const BatchPage& page = batch.page(row);
    job.swapId = page.swapId;
    job.settings = window.ocrSettingsInUse();
    job.settings.dpiX = page.dpi > 0 ? page.dpi : 300;
    // Both engines read the 1-bit page, as in every program: the neural recogniser loses whole
    // lines on the grey scan to what binarisation removes (bleed-through, shadows, borders).
    job.page = bitonalPageOfImage(page.bitonalImage, job.settings.dpiX);
    job.place = pageOfSourceName(page.sourceName);
    job.exclusions = page.redactionRects;
    return job;
}

void PageOcrRoad::apply(const PageOcrJob& job, const OcrPageResult& result)
{
    if (!window.pageBatch().storeOcr(job.swapId, result.words, result.text, result.ok)) return;
    if (!result.warning.isEmpty()) window.showStatus(result.warning, 5000);
}

PageTask::Work PageOcrRoad::work(const PageOcrJob& job)
{
    return [this, job]() -> PageTask::Updater {
        const OcrPageResult result = recognizePageJob(job);
        return [this, job, result] { apply(job, result); };
    };
}

void PageOcrRoad::recognisePages(const QList<int>& rows,
                                 std::function<bool(int row, int step)> beforeRow,
                                 std::function<void(bool complete)> done)
{
    PageBatch& batch = window.pageBatch();
    QList<qint64> pages;
    for (const int row : rows) {
        if (row >= 0 && row < batch.size() && !batch.page(row).ocrValid)
            pages.append(batch.page(row).swapId);
    }
    if (pages.isEmpty()) {
        done(true);
        return;
    }
    // Stopping skips the steps left instead of cancelling the task from inside its own step.
    auto stopped = std::make_shared<bool>(false);
    const auto prepare = [this, &batch, pages, stopped,
                          beforeRow = std::move(beforeRow)](int step) -> PageTask::Work {
        const int row = batch.rowOf(pages[step]);
        if (*stopped || (beforeRow && !beforeRow(row, step))) {
            *stopped = true;
            return {};
        }
        const PageOcrJob next = job(row);
        batch.evictResident(batch.currentIndex());
        return next.needed() ? work(next) : PageTask::Work();
    };
    const auto finish = [this, &batch, stopped, done](bool cancelled) {
        batch.evictResident(batch.currentIndex());
        window.commandState().end();
        done(!cancelled && !*stopped);
    };
    CommandState& state = window.commandState();
    if (!state.idle() ||
        !window.windowTask().start(static_cast<int>(pages.size()), prepare, finish)) {
        done(false);
        return;
    }
    state.begin();
}

}  // namespace Tessivo
