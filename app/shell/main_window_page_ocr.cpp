// MainWindow's page OCR on demand: a page is recognised once and its result kept with it.
// The copy of a page and the taking back of its result run on the GUI thread; the
// recognition in between runs on the window's task (page_ocr_job.h).

#include "app/shell/main_window.h"

#include "app/shell/page_ocr_job.h"
#include "app/shell/page_recognizer.h"
#include "app/shell/page_source_name.h"
#include "app/shell/translation/widget_retranslation.h"

#include <QStatusBar>

#include <memory>
#include <utility>

namespace Tessivo {

OcrPageResult recognizePageJob(const PageOcrJob& job)
{
    return recognisePageOfFile(job.page, job.settings, job.exclusions, job.place,
                               recognizeWithPageEngine);
}

// What recognising page `index` needs, copied from the page; a job that is not needed for
// an index outside the batch, a page whose OCR is still valid or one that cannot be loaded.
PageOcrJob MainWindow::pageOcrJob(int index)
{
    PageOcrJob job;
    if (index < 0 || index >= batch->size() || batch->page(index).ocrValid) return job;
    if (!batch->ensureResident(index)) return job;
    const BatchPage& page = batch->page(index);
    job.swapId = page.swapId;
    job.settings = ocrSettings;
    job.settings.dpiX = page.dpi > 0 ? page.dpi : 300;
    // Both engines read the 1-bit page, as in every program: the neural recogniser loses whole
    // lines on the grey scan to what binarisation removes (bleed-through, shadows, borders).
    job.page = bitonalPageOfImage(page.bitonalImage, job.settings.dpiX);
    job.place = pageOfSourceName(page.sourceName);
    job.exclusions = page.redactionRects;
    return job;
}

// `result` becomes the OCR of the job's page wherever that page is now, and of no page when
// it was removed meanwhile. A warning of the engine goes to the status bar.
void MainWindow::applyPageOcr(const PageOcrJob& job, const OcrPageResult& result)
{
    if (!batch->storeOcr(job.swapId, result.words, result.text, result.ok)) return;
    if (!result.warning.isEmpty()) showStatusMessage(statusBar(), result.warning, 5000);
}

// The recognition of `job` as a step of the window's task: the engine on the task's thread,
// the result taken back by applyPageOcr on the GUI thread.
PageTask::Work MainWindow::pageOcrWork(const PageOcrJob& job)
{
    return [this, job]() -> PageTask::Updater {
        const OcrPageResult result = recognizePageJob(job);
        return [this, job, result] { applyPageOcr(job, result); };
    };
}

// Recognises the pages of `rows` (batch rows) whose OCR is not valid, one step per page, as
// the window's task, busy meanwhile: each page is copied on the GUI thread (the batch then
// kept within its resident limit), recognised on the task's thread and its result taken back
// on the GUI thread. The pages are followed by identity, not by row. Before each page
// `beforeRow`(its row now or -1 when it is gone, step) runs on the GUI thread (to show
// progress); false from it stops the run there. Then `done`(true), and at once when no page
// needs recognition; `done`(false) after a stop, when the window closes meanwhile, and at
// once while busy. Pages recognised before a stop keep their OCR.
void MainWindow::recognisePages(const QList<int>& rows,
                                std::function<bool(int row, int step)> beforeRow,
                                std::function<void(bool complete)> done)
{
    QList<qint64> pages;
    for (const int row : rows) {
        if (row >= 0 && row < batch->size() && !batch->page(row).ocrValid)
            pages.append(batch->page(row).swapId);
    }
    if (pages.isEmpty()) {
        done(true);
        return;
    }
    // Stopping skips the steps left instead of cancelling the task from inside its own step.
    auto stopped = std::make_shared<bool>(false);
    const auto prepare = [this, pages, stopped,
                          beforeRow = std::move(beforeRow)](int step) -> PageTask::Work {
        const int row = batch->rowOf(pages[step]);
        if (*stopped || (beforeRow && !beforeRow(row, step))) {
            *stopped = true;
            return {};
        }
        const PageOcrJob job = pageOcrJob(row);
        batch->evictResident(batch->currentIndex());
        return job.needed() ? pageOcrWork(job) : PageTask::Work();
    };
    const auto finish = [this, stopped, done](bool cancelled) {
        batch->evictResident(batch->currentIndex());
        runState->end();
        done(!cancelled && !*stopped);
    };
    if (!runState->idle() || !longTask->start(static_cast<int>(pages.size()), prepare, finish)) {
        done(false);
        return;
    }
    runState->begin();
}

}  // namespace Tessivo
