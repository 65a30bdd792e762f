// MainWindow's page OCR on demand: a page is recognised once and its result kept with it.
// The copy of a page and the taking back of its result run on the GUI thread; the
// recognition in between may run anywhere (page_ocr_job.h).

#include "app/shell/main_window.h"

#include "app/shell/page_ocr_job.h"
#include "app/shell/page_recognizer.h"
#include "app/shell/translation/widget_retranslation.h"

#include <QStatusBar>

#include <algorithm>

namespace Tessivo {

OcrPageResult recognizePageJob(const PageOcrJob& job)
{
    return recognizeWithPageEngine(job.image, job.settings, job.exclusions);
}

// What recognising page `index` needs, copied from the page; a job that is not needed for
// an index outside the batch, a page whose OCR is still valid or one that cannot be loaded.
PageOcrJob MainWindow::pageOcrJob(int index)
{
    PageOcrJob job;
    if (index < 0 || index >= batch->pages().size() || batch->pages()[index].ocrValid) return job;
    if (!batch->ensureResident(index)) return job;
    const BatchPage& page = batch->pages()[index];
    job.swapId = page.swapId;
    job.settings = ocrSettings;
    job.settings.dpiX = page.dpi > 0 ? page.dpi : 300;
    // The operating system's OCR reads 1-bit pages best, the neural engines the grey scan.
    job.image =
        job.settings.engine == 0 || page.original.isNull() ? page.bitonalImage : page.original;
    job.exclusions = page.redactionRects;
    return job;
}

// `result` becomes the OCR of the job's page wherever that page is now, and of no page when
// it was removed meanwhile. A warning of the engine goes to the status bar.
void MainWindow::applyPageOcr(const PageOcrJob& job, const OcrPageResult& result)
{
    const auto target =
        std::find_if(batch->pages().begin(), batch->pages().end(),
                     [&job](const BatchPage& page) { return page.swapId == job.swapId; });
    if (target == batch->pages().end()) return;
    target->ocrWords = result.words;
    target->ocrText = result.text;
    target->ocrValid = result.ok;
    if (!result.warning.isEmpty()) showStatusMessage(statusBar(), result.warning, 5000);
}

void MainWindow::ensurePageOcr(int index)
{
    const PageOcrJob job = pageOcrJob(index);
    if (job.needed()) applyPageOcr(job, recognizePageJob(job));
}

}  // namespace Tessivo
