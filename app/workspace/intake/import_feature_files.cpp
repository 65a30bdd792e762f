// The import's steps per file and per page: decoding on the task's thread, and the GUI
// thread's turns between them that name the progress, join the pages and collect the
// failures.

#include "app/workspace/intake/import_feature.h"

#include "app/shell/batch/page_batch.h"
#include "app/shell/page_source_name.h"
#include "app/shell/prompts.h"
#include "app/shell/tasks/page_task.h"
#include "app/shell/theme/themed_progress_dialog.h"
#include "app/shell/window_services.h"
#include "app/workspace/intake/import_run.h"
#include "app/workspace/intake/page_intake.h"
#include "core/imaging/qt/decoder/document_decoder.h"
#include "core/imaging/qt/decoder/intake_file_completeness.h"
#include "core/imaging/qt/decoder/missing_page_runs.h"
#include "core/imaging/qt/decoder/refused_page_text.h"
#include "core/pipeline/qt/page_failure_text.h"

#include <algorithm>
#include <string>
#include <utility>

namespace Tessivo {

// The run object is shared by all files, so whatever endFile judges must start empty here; indexes
// left from the previous file would hide lost pages. Run-wide values such as importedPages and
// failedFiles are left alone.
void ImportFeature::beginFile(ImportRun& run, const QString& path)
{
    run.file = QFileInfo(path);
    run.deliveredPages = 0;
    run.deliveredIndexes.clear();
    run.reportedPageCount = 0;
    run.refusedIndexes.clear();
    run.decoded = 0;
    run.stopped = false;
    showProgressQuietly(*run.progress,
                        QStringLiteral("Importing %1 (%2 of %3)...")
                            .arg(run.file.fileName(), QString::number(run.fileIndex + 1),
                                 QString::number(run.fileCount)),
                        100 * run.fileIndex);
}

// The decoder calls `intake` for each page it delivers, and control alternates inside it:
// beginPage on the GUI thread, preparation on this one, importPage on the GUI thread. fetch waits
// for its callback, which is why locals are captured by reference and read straight afterwards.
void ImportFeature::decodeFile(ImportRun& run, const QString& path, int dpi)
{
    TessivoCore::Pipeline::Scanner* const engine = window.binarisationEngine();
    PageTask& task = window.windowTask();
    const PageCallback intake = [this, &run, &task, engine](LoadedPage&& page, int pageIndex,
                                                            int pageCount) {
        // The colour original is preferred when the decoder supplied one. The image and resolution
        // are taken out before the page is reset, which lets go of the decoder's other images
        // before the memory-heavy preparation.
        const QImage image = page.colorOriginal.isNull() ? page.image : page.colorOriginal;
        const int pageDpi = page.dpi;
        page = LoadedPage();
        // Kept apart from fetch's own result: fetch returning false means the turn was refused,
        // `goOn` staying false means the user cancelled. Both return false and stop the decoder.
        bool goOn = false;
        // The closing page view is made with the first page kept.
        bool shown = false;
        // Refused once the window closes: the decoding then stops.
        if (!task.fetch([&] {
                goOn = beginPage(run, pageIndex, pageCount);
                // Tests pages joined, not pages seen: if the first page is blank the count is
                // still 0, so the second is prepared with a view as well.
                shown = run.importedPages == 0;
                return true;
            }) ||
            !goOn)
            return false;
        // Runs outside fetch so the GUI thread stays free, using only the name, settings and
        // planned files that beginPage stored in the run.
        IntakePage prepared = prepareIntakePage(image, pageDpi, run.pageName, run.settings,
                                                std::move(run.files), *engine, shown);
        const bool joined = task.fetch([&] {
            importPage(run, std::move(prepared), pageIndex, pageCount);
            return true;
        });
        // A refused turn never ran the callback, so `prepared` was not moved from and still holds
        // its files. No batch page will own them, so they are discarded here.
        if (!joined) discardIntakeFiles(prepared.files);
        return joined;
    };
    // The index is recorded so that endFile does not report a refused page a second time as lost.
    const auto refused = [&run](const RefusedPage& page) {
        run.refusedIndexes.append(page.pageIndex);
        run.reportedPageCount = std::max(run.reportedPageCount, page.pageCount);
        run.failedFiles.append(refusedPageText(run.file.filePath(), page));
    };
    run.decoded = loadDocumentPages(path, dpi, intake, &run.stopped, true, refused);
}

void ImportFeature::endFile(ImportRun& run)
{
    // Pages not reached because of a stop are not failures, so nothing is recorded. Setting the
    // flag also makes the run skip the files after this one.
    if (run.stopped || run.cancelled) {
        run.cancelled = true;
        return;
    }
    // All three tests are needed: a file whose every page was refused already has its lines, and
    // one whose pages were all blank did deliver pages.
    if (run.decoded < 1 && run.deliveredPages == 0 && run.refusedIndexes.isEmpty()) {
        run.failedFiles.append(
            run.file.exists() ? undecodableFileText(run.file.filePath())
                              : QStringLiteral("'%1' was not found.").arg(run.file.filePath()));
    } else if (const QString lost = missingPageRuns(run.reportedPageCount,
                                                    run.deliveredIndexes + run.refusedIndexes);
               !lost.isEmpty()) {
        // The decoder skips pages it cannot read without a word; say which were lost.
        run.failedFiles.append(
            QStringLiteral("%1 (could not decode page(s) %2 of %3)")
                .arg(run.file.fileName(), lost, QString::number(run.reportedPageCount)));
    }
    // Independent of the branches above, so it can add a second line for the same file. It needs a
    // delivered page, because a file that gave none is named already.
    if (run.deliveredPages > 0 && !intakeFileLooksComplete(run.file.filePath()))
        run.failedFiles.append(cutShortFileText(run.file.filePath()));
    showProgressQuietly(*run.progress, run.progress->labelText(), 100 * (run.fileIndex + 1));
}

bool ImportFeature::beginPage(ImportRun& run, int pageIndex, int pageCount)
{
    if (run.progress->wasCanceled()) {
        run.cancelled = true;
        return false;
    }
    const QString fileName = run.file.fileName();
    // A single-page file keeps the label from beginFile. Otherwise the file's 100 steps are shared
    // out: index 2 of 4 pages in the second file gives 100 + 200 / 4 = 150.
    if (pageCount > 1) {
        showProgressQuietly(
            *run.progress,
            QStringLiteral("Importing %1 — Page %2 of %3...")
                .arg(fileName, QString::number(pageIndex + 1), QString::number(pageCount)),
            100 * run.fileIndex + (100 * pageIndex) / pageCount);
    }
    run.pageName = pageSourceName(fileName, pageIndex, pageCount);
    // Read anew for each page, so a setting changed while the import runs applies from the next
    // page on.
    run.settings = window.intakeSettings();
    // The run's first page stays resident for its closing view.
    run.files = window.pageBatch().planNewPage(run.importedPages > 0 ? run.firstNewPage : -1);
    return true;
}

void ImportFeature::importPage(ImportRun& run, IntakePage prepared, int pageIndex, int pageCount)
{
    // Taken out first because joinIntakePage consumes `prepared`; an imported page is not shown
    // there, so its views would be lost.
    QImage shownOriginal = std::move(prepared.shownOriginal);
    QImage shownBitonal = std::move(prepared.shownBitonal);
    std::string failure;
    if (intake.joinIntakePage(std::move(prepared), run.pageName, run.file.completeBaseName(), true,
                              run.clock, &failure)) {
        // The old count is tested before the increment, so only the first page that joins stores
        // its views.
        if (run.importedPages++ == 0) {
            run.shownOriginal = std::move(shownOriginal);
            run.shownBitonal = std::move(shownBitonal);
        }
    } else if (!failure.empty()) {
        run.failedFiles.append(unpreparedPageText(pageIndex + 1, run.file.filePath(), failure));
    }
    // Counted whether or not the page joined. Otherwise a blank or unprepared page would look to
    // endFile like one the decoder had lost.
    ++run.deliveredPages;
    run.deliveredIndexes.append(pageIndex);
    run.reportedPageCount = std::max(run.reportedPageCount, pageCount);
}

}  // namespace Tessivo
