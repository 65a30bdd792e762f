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

void MainWindow::importFilePaths(const QStringList& paths)
{
    if (busy || paths.isEmpty()) return;
    busy = true;
    QProgressDialog* progress = nullptr;
    const auto endRun = qScopeGuard([this, &progress] {
        if (thumbnailList) thumbnailList->setUpdatesEnabled(true);
        delete progress;
        busy = false;
    });
    QElapsedTimer clock;
    clock.start();
    const int firstNewPage = static_cast<int>(batch->pages().size());
    const int fileCount = static_cast<int>(paths.size());

    progress = makeThemedProgressDialog(QStringLiteral("Importing Document Batch"),
                                        QStringLiteral("Preparing document intake..."),
                                        std::max(1, 100 * fileCount), this);
    if (thumbnailList) thumbnailList->setUpdatesEnabled(false);

    bool cancelled = false;
    int importedPages = 0;
    int deliveredPages = 0;
    int fileIndex = 0;
    QFileInfo file;
    QList<int> deliveredIndexes;
    int reportedPageCount = 0;
    QStringList failedFiles;

    const PageCallback intakeImportedPage = [&](LoadedPage&& page, int pageIndex, int pageCount) {
        if (progress->wasCanceled()) {
            cancelled = true;
            return false;
        }
        const QString fileName = file.fileName();
        if (pageCount > 1) {
            progress->setLabelText(
                QStringLiteral("Importing %1 — Page %2 of %3...")
                    .arg(fileName, QString::number(pageIndex + 1), QString::number(pageCount)));
            progress->setValue(100 * fileIndex + (100 * pageIndex) / pageCount);
        }
        QCoreApplication::processEvents();
        if (progress->wasCanceled()) {
            cancelled = true;
            return false;
        }
        const QString displayName =
            pageCount < 2
                ? fileName
                : QStringLiteral("%1 [%2/%3]")
                      .arg(fileName, QString::number(pageIndex + 1), QString::number(pageCount));
        const QImage& image = page.colorOriginal.isNull() ? page.image : page.colorOriginal;
        std::string failure;
        if (addPageImage(image, page.dpi, displayName, file.completeBaseName(), true, &failure))
            ++importedPages;
        else if (!failure.empty())
            failedFiles.append(unpreparedPageText(pageIndex + 1, file.filePath(), failure));
        ++deliveredPages;
        deliveredIndexes.append(pageIndex);
        reportedPageCount = std::max(reportedPageCount, pageCount);
        return true;
    };

    for (fileIndex = 0; fileIndex < fileCount; ++fileIndex) {
        if (progress->wasCanceled()) {
            cancelled = true;
            break;
        }
        file = QFileInfo(paths[fileIndex]);
        progress->setLabelText(
            QStringLiteral("Importing %1 (%2 of %3)...")
                .arg(file.fileName(), QString::number(fileIndex + 1), QString::number(fileCount)));
        progress->setValue(100 * fileIndex);
        QCoreApplication::processEvents();

        deliveredPages = 0;
        deliveredIndexes.clear();
        reportedPageCount = 0;
        bool stopped = false;
        // A page above the decoder's budget is named with its reason, not as undecodable.
        QList<int> refusedIndexes;
        const auto refused = [&](const RefusedPage& page) {
            refusedIndexes.append(page.pageIndex);
            reportedPageCount = std::max(reportedPageCount, page.pageCount);
            failedFiles.append(refusedPageText(file.filePath(), page));
        };
        const int decoded = loadDocumentPages(paths[fileIndex], scanDpi, intakeImportedPage,
                                              &stopped, true, refused);
        if (stopped || cancelled) {
            cancelled = true;
            break;
        }
        if (decoded < 1 && deliveredPages == 0 && refusedIndexes.isEmpty()) {
            failedFiles.append(file.fileName());
        } else if (const QString lost =
                       missingPageRuns(reportedPageCount, deliveredIndexes + refusedIndexes);
                   !lost.isEmpty()) {
            // The decoder skips pages it cannot read without a word; say which were lost.
            failedFiles.append(QStringLiteral("%1 (could not decode page(s) %2 of %3)")
                                   .arg(file.fileName(), lost, QString::number(reportedPageCount)));
        }
        progress->setValue(100 * (fileIndex + 1));
    }

    if (thumbnailList) thumbnailList->setUpdatesEnabled(true);
    progress->close();

    if (batch->pages().size() > firstNewPage) {
        batch->setCurrentIndex(
            std::clamp(firstNewPage, 0, static_cast<int>(batch->pages().size()) - 1));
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
                             QString::number(page.dpi), QString::number(importedPages),
                             QString::number(static_cast<double>(clock.elapsed()) / 1000.0, 'f',
                                             2)));
            }
        }
        refreshInspector();
        updateBatchControls();
        updateUndoAction();
    } else {
        refreshInspector();
        updateBatchControls();
    }

    if (cancelled) {
        showStatusMessage(
            statusBar(),
            QStringLiteral("Import canceled — kept %1 imported page(s).").arg(importedPages), 4500);
    } else {
        showStatusMessage(statusBar(),
                          QStringLiteral("Imported %1 page(s) from %2 file(s) (LRU Disk "
                                         "Swap active beyond %3 hot pages).")
                              .arg(importedPages)
                              .arg(fileCount)
                              .arg(kMaxResidentPages),
                          4500);
    }

    if (!cancelled && !failedFiles.isEmpty()) {
        showMessage(this, QMessageBox::Warning, QStringLiteral("Document Load Warning"),
                    QStringLiteral("Could not load the following file(s):\n• %1")
                        .arg(failedFiles.join(QStringLiteral("\n• "))));
    }
}

}  // namespace Tessivo
