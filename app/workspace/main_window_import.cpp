// MainWindow's file and folder import: the open-files and open-folder commands and the
// import run every other way in (command line, drops) goes through, as the window's task.

#include "app/shell/main_window.h"

#include "app/shell/batch_panel/batch_thumbnail_list.h"
#include "app/shell/document_folder_files.h"
#include "app/shell/intake_page.h"
#include "app/shell/page_source_name.h"
#include "app/shell/prompts.h"
#include "app/shell/theme/themed_progress_dialog.h"
#include "app/shell/translation/widget_retranslation.h"
#include "app/shell/viewer/document_viewer.h"
#include "core/imaging/qt/decoder/document_decoder.h"
#include "core/imaging/qt/decoder/intake_file_completeness.h"
#include "core/imaging/qt/decoder/missing_page_runs.h"
#include "core/imaging/qt/decoder/refused_page_text.h"
#include "core/pipeline/qt/page_failure_text.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QStatusBar>

#include <algorithm>
#include <memory>
#include <utility>

namespace Tessivo {

void MainWindow::onOpenFiles()
{
    if (!runState->idle()) return;
    const QStringList paths = prompts().openFileNames(
        this, QStringLiteral("Select Document Images or PDFs"), QString(),
        QStringLiteral("Scanned Documents (*.png *.jpg *.jpeg *.tif *.tiff *.bmp *.pdf);;PDF "
                       "Documents (*.pdf);;TIFF Documents (*.tif *.tiff);;All Files (*.*)"));
    if (!paths.isEmpty()) importFilePaths(paths);
}

void MainWindow::onOpenFolder()
{
    if (!runState->idle()) return;
    const QString folder = prompts().existingFolder(
        this, QStringLiteral("Select Batch Document Directory"), QString());
    if (folder.isEmpty()) return;

    const QStringList paths = documentFilesInFolder(folder);
    if (!paths.isEmpty()) importFilePaths(paths);
}

// One run of importFilePaths, shared by its steps. Its decoding side (the task's thread) and
// its GUI side take turns: the GUI thread touches it only while the decoding waits for it.
struct ImportRun {
    std::unique_ptr<QProgressDialog> progress;  // 100 steps per file
    QElapsedTimer clock;
    int firstNewPage = 0;  // where the batch ended before the run
    int fileCount = 0;
    int fileIndex = 0;
    bool cancelled = false;
    int importedPages = 0;
    QStringList failedFiles;  // the lines of the closing warning
    // Of the file being decoded: its pages delivered, their indexes, and the most pages the
    // decoder said it holds; the pages it refused, what it returned and whether it stopped.
    QFileInfo file;
    int deliveredPages = 0;
    QList<int> deliveredIndexes;
    int reportedPageCount = 0;
    QList<int> refusedIndexes;
    int decoded = 0;
    bool stopped = false;
    // Of the page being prepared: its name, the window's intake settings when it came in and
    // its files as the batch planned them.
    QString pageName;
    IntakeSettings settings;
    PageStepFiles files;
    // The page view of the run's first page, made on the task's thread.
    QImage shownOriginal;
    QImage shownBitonal;
};

// Decodes the files on the window's task, one step per file: the decoder runs on the task's
// thread and hands each page to the GUI thread, which adds it to the batch (importPage), so
// the window repaints and takes the progress dialog's Cancel between pages.
void MainWindow::importFilePaths(const QStringList& paths, std::function<void()> done)
{
    if (!runState->idle() || paths.isEmpty() || !engineReady()) {
        if (done) done();
        return;
    }
    auto run = std::make_shared<ImportRun>();
    run->clock.start();
    run->firstNewPage = batch->size();
    run->fileCount = static_cast<int>(paths.size());
    run->progress.reset(makeThemedProgressDialog(QStringLiteral("Importing Document Batch"),
                                                 QStringLiteral("Preparing document intake..."),
                                                 std::max(1, 100 * run->fileCount), this));
    const auto prepare = [this, run, paths](int file) -> PageTask::Work {
        // After a Cancel the files left are skipped.
        if (run->cancelled || run->progress->wasCanceled()) {
            run->cancelled = true;
            return {};
        }
        run->fileIndex = file;
        beginImportFile(*run, paths[file]);
        return [this, run, path = paths[file], dpi = scanDpi]() -> PageTask::Updater {
            decodeImportFile(*run, path, dpi);
            return [this, run] { endImportFile(*run); };
        };
    };
    const auto finish = [this, run, done = std::move(done)](bool cancelled) {
        run->cancelled = run->cancelled || cancelled;
        if (thumbnailList) thumbnailList->setUpdatesEnabled(true);
        // The task keeps its last step's updater, and with it the run, until its next run.
        run->progress.reset();
        runState->end();
        batch->holdPageWrites(false);
        showImportedPages(*run);
        run->shownOriginal = QImage();
        run->shownBitonal = QImage();
        reportImport(*run);
        if (done) done();
    };
    if (!longTask->start(run->fileCount, prepare, finish)) {
        if (done) done();
        return;
    }
    runState->begin();
    // The pages are written on the task's thread (prepareIntakePage), not by the autosave.
    batch->holdPageWrites(true);
    if (thumbnailList) thumbnailList->setUpdatesEnabled(false);
}

// GUI thread, before the file is decoded: the progress names it.
void MainWindow::beginImportFile(ImportRun& run, const QString& path)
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

// The task's thread: decodes `path` at `dpi` and prepares each page (prepareIntakePage) with
// the window's settings when the page comes in; importPage joins it to the batch on the GUI
// thread. A page above the decoder's budget is named with its reason, not as undecodable.
void MainWindow::decodeImportFile(ImportRun& run, const QString& path, int dpi)
{
    TessivoCore::Pipeline::Scanner* const engine = scanner.get();
    const PageCallback intake = [this, &run, engine](LoadedPage&& page, int pageIndex,
                                                     int pageCount) {
        const QImage image = page.colorOriginal.isNull() ? page.image : page.colorOriginal;
        const int pageDpi = page.dpi;
        page = LoadedPage();
        bool goOn = false;
        // The closing page view is made with the first page kept.
        bool shown = false;
        // Refused once the window closes: the decoding then stops.
        if (!longTask->fetch([&] {
                goOn = beginImportPage(run, pageIndex, pageCount);
                shown = run.importedPages == 0;
                return true;
            }) ||
            !goOn)
            return false;
        IntakePage prepared = prepareIntakePage(image, pageDpi, run.pageName, run.settings,
                                                std::move(run.files), *engine, shown);
        const bool joined = longTask->fetch([&] {
            importPage(run, std::move(prepared), pageIndex, pageCount);
            return true;
        });
        if (!joined) discardIntakeFiles(prepared.files);
        return joined;
    };
    const auto refused = [&run](const RefusedPage& page) {
        run.refusedIndexes.append(page.pageIndex);
        run.reportedPageCount = std::max(run.reportedPageCount, page.pageCount);
        run.failedFiles.append(refusedPageText(run.file.filePath(), page));
    };
    run.decoded = loadDocumentPages(path, dpi, intake, &run.stopped, true, refused);
}

// GUI thread, after the file was decoded: names in the run's failures a file that gave
// nothing (missing, or with the reason), the pages the decoder lost or refused, and a file
// cut short whose pages came in all the same; a stopped decoder cancels the run.
void MainWindow::endImportFile(ImportRun& run)
{
    if (run.stopped || run.cancelled) {
        run.cancelled = true;
        return;
    }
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
    if (run.deliveredPages > 0 && !intakeFileLooksComplete(run.file.filePath()))
        run.failedFiles.append(cutShortFileText(run.file.filePath()));
    showProgressQuietly(*run.progress, run.progress->labelText(), 100 * (run.fileIndex + 1));
}

// GUI thread, before page `pageIndex` of `pageCount` of the run's file is prepared: the
// progress names it, and the run takes its name and the window's intake settings. False, to
// stop the decoder, when the user cancelled.
bool MainWindow::beginImportPage(ImportRun& run, int pageIndex, int pageCount)
{
    if (run.progress->wasCanceled()) {
        run.cancelled = true;
        return false;
    }
    const QString fileName = run.file.fileName();
    if (pageCount > 1) {
        showProgressQuietly(
            *run.progress,
            QStringLiteral("Importing %1 — Page %2 of %3...")
                .arg(fileName, QString::number(pageIndex + 1), QString::number(pageCount)),
            100 * run.fileIndex + (100 * pageIndex) / pageCount);
    }
    run.pageName = pageSourceName(fileName, pageIndex, pageCount);
    run.settings = intakeSettings();
    // The run's first page stays resident for its closing view.
    run.files = batch->planNewPage(run.importedPages > 0 ? run.firstNewPage : -1);
    return true;
}

// Joins the run's prepared page `pageIndex` of `pageCount` to the batch, named after the file
// and, in a document of several pages, its number; a page that could not be prepared is named
// in the run's failures. The first page joined keeps its place among the resident pages and
// its page view for the end of the run.
void MainWindow::importPage(ImportRun& run, IntakePage prepared, int pageIndex, int pageCount)
{
    QImage shownOriginal = std::move(prepared.shownOriginal);
    QImage shownBitonal = std::move(prepared.shownBitonal);
    std::string failure;
    if (joinIntakePage(std::move(prepared), run.pageName, run.file.completeBaseName(), true,
                       run.clock, &failure)) {
        if (run.importedPages++ == 0) {
            run.shownOriginal = std::move(shownOriginal);
            run.shownBitonal = std::move(shownBitonal);
        }
    } else if (!failure.empty()) {
        run.failedFiles.append(unpreparedPageText(pageIndex + 1, run.file.filePath(), failure));
    }
    ++run.deliveredPages;
    run.deliveredIndexes.append(pageIndex);
    run.reportedPageCount = std::max(run.reportedPageCount, pageCount);
}

// After the run: the first new page, when there is one, becomes current and is shown with
// its size, resolution and the run's time; the inspector and controls follow either way.
void MainWindow::showImportedPages(const ImportRun& run)
{
    if (batch->size() <= run.firstNewPage) {
        refreshInspector();
        updateBatchControls();
        return;
    }
    batch->setCurrentIndex(std::clamp(run.firstNewPage, 0, batch->size() - 1));
    batch->evictResident(batch->currentIndex());
    refreshThumbnailCaptions();
    if (thumbnailList) {
        const QSignalBlocker blocker(thumbnailList);
        thumbnailList->clearSelection();
        thumbnailList->setCurrentRow(batch->currentIndex());
    }
    if (batch->ensureResident(batch->currentIndex())) {
        const BatchPage& page = batch->page(batch->currentIndex());
        if (viewer)
            viewer->setImages(page.original, page.bitonalImage, true, run.shownOriginal,
                              run.shownBitonal);
        if (controls.engineStatusLabel) {
            setTranslatedText(
                controls.engineStatusLabel,
                QStringLiteral("%1×%2 @ %3 DPI • Imported %4 pg in %5 s")
                    .arg(QString::number(page.pageWidth), QString::number(page.pageHeight),
                         QString::number(page.dpi), QString::number(run.importedPages),
                         QString::number(static_cast<double>(run.clock.elapsed()) / 1000.0, 'f',
                                         2)));
        }
    }
    refreshInspector();
    updateBatchControls();
    updateUndoAction();
}

// The run's outcome in the status bar, and the files it could not load in a warning unless
// the user cancelled.
void MainWindow::reportImport(const ImportRun& run)
{
    if (run.cancelled) {
        showStatusMessage(
            statusBar(),
            QStringLiteral("Import canceled — kept %1 imported page(s).").arg(run.importedPages),
            4500);
        return;
    }
    showStatusMessage(statusBar(),
                      QStringLiteral("Imported %1 page(s) from %2 file(s) (LRU Disk "
                                     "Swap active beyond %3 hot pages).")
                          .arg(run.importedPages)
                          .arg(run.fileCount)
                          .arg(kMaxResidentPages),
                      4500);
    if (!run.failedFiles.isEmpty()) {
        showMessage(this, QMessageBox::Warning, QStringLiteral("Document Load Warning"),
                    QStringLiteral("Could not load the following file(s):\n• %1")
                        .arg(run.failedFiles.join(QStringLiteral("\n• "))));
    }
}

}  // namespace Tessivo
