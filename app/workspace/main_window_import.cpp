// MainWindow's file and folder import: the open-files and open-folder commands and the
// import run every other way in (command line, drops) goes through.

#include "app/shell/main_window.h"

#include "app/shell/batch_panel/batch_thumbnail_list.h"
#include "app/shell/document_folder_files.h"
#include "app/shell/prompts.h"
#include "app/shell/theme/themed_progress_dialog.h"
#include "app/shell/translation/widget_retranslation.h"
#include "app/shell/viewer/document_viewer.h"
#include "core/imaging/qt/decoder/document_decoder.h"
#include "core/imaging/qt/decoder/missing_page_runs.h"
#include "core/imaging/qt/decoder/refused_page_text.h"
#include "core/pipeline/qt/page_failure_text.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QStatusBar>

#include <algorithm>
#include <memory>

namespace Tessivo {

void MainWindow::onOpenFiles()
{
    if (busy) return;
    const QStringList paths = prompts().openFileNames(
        this, QStringLiteral("Select Document Images or PDFs"), QString(),
        QStringLiteral("Scanned Documents (*.png *.jpg *.jpeg *.tif *.tiff *.bmp *.pdf);;PDF "
                       "Documents (*.pdf);;TIFF Documents (*.tif *.tiff);;All Files (*.*)"));
    if (!paths.isEmpty()) importFilePaths(paths);
}

void MainWindow::onOpenFolder()
{
    if (busy) return;
    const QString folder = prompts().existingFolder(
        this, QStringLiteral("Select Batch Document Directory"), QString());
    if (folder.isEmpty()) return;

    const QStringList paths = documentFilesInFolder(folder);
    if (!paths.isEmpty()) importFilePaths(paths);
}

// One run of importFilePaths, shared by its steps.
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
    // decoder said it holds.
    QFileInfo file;
    int deliveredPages = 0;
    QList<int> deliveredIndexes;
    int reportedPageCount = 0;
};

void MainWindow::importFilePaths(const QStringList& paths)
{
    if (busy || paths.isEmpty()) return;
    busy = true;
    ImportRun run;
    const auto endRun = qScopeGuard([this, &run] {
        if (thumbnailList) thumbnailList->setUpdatesEnabled(true);
        run.progress.reset();
        busy = false;
    });
    run.clock.start();
    run.firstNewPage = static_cast<int>(batch->pages().size());
    run.fileCount = static_cast<int>(paths.size());
    run.progress.reset(makeThemedProgressDialog(QStringLiteral("Importing Document Batch"),
                                                QStringLiteral("Preparing document intake..."),
                                                std::max(1, 100 * run.fileCount), this));
    if (thumbnailList) thumbnailList->setUpdatesEnabled(false);

    for (run.fileIndex = 0; run.fileIndex < run.fileCount; ++run.fileIndex) {
        if (!importFile(run, paths[run.fileIndex])) {
            run.cancelled = true;
            break;
        }
    }

    if (thumbnailList) thumbnailList->setUpdatesEnabled(true);
    run.progress->close();
    showImportedPages(run);
    reportImport(run);
}

// Decodes one file of the run into the batch, naming in the run's failures a file that gave
// nothing and the pages the decoder lost or refused. False when the user cancelled.
bool MainWindow::importFile(ImportRun& run, const QString& path)
{
    if (run.progress->wasCanceled()) return false;
    run.file = QFileInfo(path);
    run.progress->setLabelText(QStringLiteral("Importing %1 (%2 of %3)...")
                                   .arg(run.file.fileName(), QString::number(run.fileIndex + 1),
                                        QString::number(run.fileCount)));
    run.progress->setValue(100 * run.fileIndex);
    QCoreApplication::processEvents();

    run.deliveredPages = 0;
    run.deliveredIndexes.clear();
    run.reportedPageCount = 0;
    const PageCallback intake = [this, &run](LoadedPage&& page, int pageIndex, int pageCount) {
        const QImage& image = page.colorOriginal.isNull() ? page.image : page.colorOriginal;
        return importPage(run, image, page.dpi, pageIndex, pageCount);
    };
    // A page above the decoder's budget is named with its reason, not as undecodable.
    QList<int> refusedIndexes;
    const auto refused = [&](const RefusedPage& page) {
        refusedIndexes.append(page.pageIndex);
        run.reportedPageCount = std::max(run.reportedPageCount, page.pageCount);
        run.failedFiles.append(refusedPageText(run.file.filePath(), page));
    };
    bool stopped = false;
    const int decoded = loadDocumentPages(path, scanDpi, intake, &stopped, true, refused);
    if (stopped || run.cancelled) return false;
    if (decoded < 1 && run.deliveredPages == 0 && refusedIndexes.isEmpty()) {
        run.failedFiles.append(run.file.fileName());
    } else if (const QString lost =
                   missingPageRuns(run.reportedPageCount, run.deliveredIndexes + refusedIndexes);
               !lost.isEmpty()) {
        // The decoder skips pages it cannot read without a word; say which were lost.
        run.failedFiles.append(
            QStringLiteral("%1 (could not decode page(s) %2 of %3)")
                .arg(run.file.fileName(), lost, QString::number(run.reportedPageCount)));
    }
    run.progress->setValue(100 * (run.fileIndex + 1));
    return true;
}

// Adds page `pageIndex` of `pageCount` of the run's file to the batch, named after the file
// and, in a document of several pages, its number; a page that cannot be prepared is named
// in the run's failures. False, to stop the decoder, when the user cancelled.
bool MainWindow::importPage(ImportRun& run, const QImage& image, int dpi, int pageIndex,
                            int pageCount)
{
    if (run.progress->wasCanceled()) {
        run.cancelled = true;
        return false;
    }
    const QString fileName = run.file.fileName();
    if (pageCount > 1) {
        run.progress->setLabelText(
            QStringLiteral("Importing %1 — Page %2 of %3...")
                .arg(fileName, QString::number(pageIndex + 1), QString::number(pageCount)));
        run.progress->setValue(100 * run.fileIndex + (100 * pageIndex) / pageCount);
    }
    QCoreApplication::processEvents();
    if (run.progress->wasCanceled()) {
        run.cancelled = true;
        return false;
    }
    const QString displayName = pageCount < 2 ? fileName
                                              : QStringLiteral("%1 [%2/%3]")
                                                    .arg(fileName, QString::number(pageIndex + 1),
                                                         QString::number(pageCount));
    std::string failure;
    if (addPageImage(image, dpi, displayName, run.file.completeBaseName(), true, &failure))
        ++run.importedPages;
    else if (!failure.empty())
        run.failedFiles.append(unpreparedPageText(pageIndex + 1, run.file.filePath(), failure));
    ++run.deliveredPages;
    run.deliveredIndexes.append(pageIndex);
    run.reportedPageCount = std::max(run.reportedPageCount, pageCount);
    return true;
}

// After the run: the first new page, when there is one, becomes current and is shown with
// its size, resolution and the run's time; the inspector and controls follow either way.
void MainWindow::showImportedPages(const ImportRun& run)
{
    if (batch->pages().size() <= run.firstNewPage) {
        refreshInspector();
        updateBatchControls();
        return;
    }
    batch->setCurrentIndex(
        std::clamp(run.firstNewPage, 0, static_cast<int>(batch->pages().size()) - 1));
    batch->evictResident(batch->currentIndex());
    refreshThumbnailCaptions();
    if (thumbnailList) {
        const QSignalBlocker blocker(thumbnailList);
        thumbnailList->clearSelection();
        thumbnailList->setCurrentRow(batch->currentIndex());
    }
    if (batch->ensureResident(batch->currentIndex())) {
        const BatchPage& page = batch->pages()[batch->currentIndex()];
        if (viewer) viewer->setImages(page.original, page.bitonalImage, true);
        if (engineStatusLabel) {
            setTranslatedText(
                engineStatusLabel,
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
