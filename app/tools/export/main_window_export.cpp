// MainWindow's unified export: the batch, or its selected pages, written as PDF or G4 TIFF
// documents (one file, or one per split document); page files and the OCR transcript are in
// main_window_export_page_files.cpp. Pages are pulled one at a time by the streaming
// writers, so an export of any length stays within the batch's residency limit.

#include "app/shell/main_window.h"

#include "app/shell/batch/split_document.h"
#include "app/shell/format_byte_size.h"
#include "app/shell/translation/widget_retranslation.h"
#include "app/tools/export/export_complete_dialog.h"
#include "app/tools/export/export_run.h"

#include <QDir>
#include <QFileInfo>
#include <QStatusBar>

#include <memory>

namespace Tessivo {

namespace {

qint64 sizeOnDisk(const QString& path)
{
    return QFileInfo(path).size();
}

QString documentProgressTitle(bool pdf, bool split)
{
    if (pdf)
        return split ? QStringLiteral("Exporting Split PDF Documents")
                     : QStringLiteral("Exporting 1-Bit PDF");
    return split ? QStringLiteral("Exporting Split G4 TIFF Documents")
                 : QStringLiteral("Exporting CCITT Group 4 TIFF");
}

QString documentProgressLabel(bool pdf, bool runOcr)
{
    if (!pdf) return QStringLiteral("Encoding 1-bit CCITT Group 4 facsimile stream...");
    return runOcr ? QStringLiteral("Recognizing OCR & encoding 1-bit PDF stream...")
                  : QStringLiteral("Encoding 1-bit PDF stream...");
}

// The completion of a single-file export of `pages` pages to `run.options.outputPath`.
void announceDocument(QWidget* window, QStatusBar* bar, const ExportRun& run, int pages)
{
    const UnifiedExportOptions& options = run.options;
    const QString size = formatByteSize(sizeOnDisk(options.outputPath));
    if (options.kind != 0) {
        showStatusMessage(bar, QStringLiteral("CCITT G4 TIFF export complete."), 4000);
        showExportCompleteDialog(
            window, QStringLiteral("CCITT G4 TIFF Export Complete"),
            QStringLiteral("%1 page(s) • %2 • CCITT Group 4 1-Bit TIFF").arg(pages).arg(size),
            options.outputPath, false);
        return;
    }
    showStatusMessage(bar, QStringLiteral("PDF export complete."), 4000);
    const QString details =
        options.runOcr
            ? QStringLiteral("%1 page(s) • %2 • %3%4 • %5 OCR words")
                  .arg(QString::number(pages), size, run.encodingLabel, run.archiveLabel,
                       QString::number(run.wordCount))
            : QStringLiteral("%1 page(s) • %2 • 1-Bit %3%4")
                  .arg(QString::number(pages), size, run.encodingLabel, run.archiveLabel);
    showExportCompleteDialog(window, QStringLiteral("PDF Export Complete"), details,
                             options.outputPath, false);
}

// The completion of a split export: `files` documents of `pages` pages in all, `bytes` long.
void announceSplitDocuments(QWidget* window, QStatusBar* bar, const ExportRun& run, int files,
                            int pages, qint64 bytes)
{
    const UnifiedExportOptions& options = run.options;
    const QString size = formatByteSize(bytes);
    if (options.kind == 0) {
        showStatusMessage(bar, QStringLiteral("Split multi-document PDF export complete."), 4500);
        showExportCompleteDialog(window, QStringLiteral("Split PDF Documents Exported"),
                                 QStringLiteral("%1 split PDFs (%2 pages • %3 • %4%5)")
                                     .arg(QString::number(files), QString::number(pages), size,
                                          run.encodingLabel, run.archiveLabel),
                                 options.outputPath, true);
        return;
    }
    showStatusMessage(bar, QStringLiteral("Split multi-document CCITT G4 TIFF export complete."),
                      4500);
    showExportCompleteDialog(window, QStringLiteral("Split CCITT G4 TIFFs Exported"),
                             QStringLiteral("%1 split G4 TIFFs (%2 pages • %3)")
                                 .arg(QString::number(files), QString::number(pages), size),
                             options.outputPath, true);
}

}  // namespace

// Writes the batch (or the selected pages) as `options` asks on the window's task and
// reports the outcome itself when it ends: status bar and completion dialog, an "Export
// Failed" box, or a cancel message. Nothing, silently, while busy, without pages or without
// an output path.
void MainWindow::executeUnifiedExport(const UnifiedExportOptions& options)
{
    if (busy || longTask->running() || batch->pages().isEmpty() || options.outputPath.isEmpty())
        return;
    auto run = std::make_shared<ExportRun>();
    run->options = options;
    run->pdfOptions = exportPdfOptions(options);
    run->encodingLabel = exportEncodingLabel(options);
    run->archiveLabel = exportArchiveLabel(options);
    if (options.selectedOnly) {
        run->rows = selectedPageRows();
    } else {
        for (int row = 0; row < batch->pages().size(); ++row) run->rows.append(row);
    }
    if (run->rows.isEmpty()) return;

    switch (options.kind) {
        case 0:
        case 1:
            startDocumentExport(run);
            break;
        case 2:
            startPageFilesExport(run);
            break;
        case 3:
            startTranscriptExport(run);
            break;
        default:
            break;
    }
}

// Runs `steps` steps of `prepare` as the window's task with the run's progress dialog open
// (its Cancel cancels the task); at the end closes it, frees the window and calls `report`
// with whether the run was cancelled.
void MainWindow::startExportTask(const std::shared_ptr<ExportRun>& run, int steps,
                                 PageTask::Prepare prepare,
                                 std::function<void(bool cancelled)> report)
{
    const auto finish = [this, run, report = std::move(report)](bool cancelled) {
        run->progress->close();
        busy = false;
        batch->evictResident(batch->currentIndex());
        report(cancelled);
    };
    if (!longTask->start(steps, std::move(prepare), finish)) return;
    busy = true;
    connect(run->progress.get(), &QProgressDialog::canceled, longTask.get(), &PageTask::cancel);
}

// False, cancelling the task, once the user pressed the progress dialog's Cancel.
bool MainWindow::exportGoesOn(ExportRun& run)
{
    if (!run.progress->wasCanceled()) return true;
    longTask->cancel();
    return false;
}

// PDF or TIFF documents: one file, or one per split document into the output folder. The
// files are written by one step on the task's thread, which asks the GUI thread for each
// page (copyExportPage) and for leave to put each file in place.
void MainWindow::startDocumentExport(const std::shared_ptr<ExportRun>& run)
{
    const UnifiedExportOptions& options = run->options;
    const bool pdf = options.kind == 0;
    const bool split =
        options.splitDocuments && !options.selectedOnly && batch->documentCount() > 1;
    if (split) {
        QDir().mkpath(options.outputPath);
        const QDir folder(options.outputPath);
        const QList<SplitDocument> documents = batch->splitDocuments(options.pageFilePrefix);
        run->documentTotal = static_cast<int>(documents.size());
        for (int d = 0; d < documents.size(); ++d) {
            if (documents[d].pages.isEmpty()) continue;
            const QString path = folder.filePath(
                documents[d].name + (pdf ? QStringLiteral(".pdf") : QStringLiteral(".tif")));
            run->files.append({path, documents[d].pages, documents[d].name, d + 1});
        }
    } else {
        run->files.append({options.outputPath, run->rows, QString(), 0});
    }
    openExportProgress(*run, documentProgressTitle(pdf, split),
                       documentProgressLabel(pdf, options.runOcr),
                       static_cast<int>(run->rows.size()), this);
    startExportTask(
        run, 1,
        [this, run](int) -> PageTask::Work {
            return [this, run] {
                writeExportDocuments(*run);
                return PageTask::Updater{};
            };
        },
        [this, run, split](bool) { split ? reportSplitDocuments(*run) : reportDocument(*run); });
}

void MainWindow::reportDocument(const ExportRun& run)
{
    const bool pdf = run.options.kind == 0;
    if (!run.completed) {
        showStatusMessage(
            statusBar(),
            pdf ? QStringLiteral("PDF export canceled.") : QStringLiteral("TIFF export canceled."),
            3500);
    } else if (run.filesWritten == 0) {
        reportExportFailure(
            this,
            pdf ? QStringLiteral("Could not write PDF document to disk.")
                : QStringLiteral("Could not write multi-page CCITT Group 4 TIFF to disk."),
            run.cause);
    } else {
        batch->setUnsavedChanges(false);
        announceDocument(this, statusBar(), run, static_cast<int>(run.rows.size()));
    }
}

// A split document that failed did not stop the others; the first failure's cause is
// reported when none was written.
void MainWindow::reportSplitDocuments(const ExportRun& run)
{
    const bool pdf = run.options.kind == 0;
    if (!run.completed) {
        showStatusMessage(statusBar(),
                          pdf ? QStringLiteral("Split PDF export canceled.")
                              : QStringLiteral("Split TIFF export canceled."),
                          3500);
    } else if (run.filesWritten == 0) {
        reportExportFailure(
            this,
            pdf ? QStringLiteral("Could not write split PDF documents to destination folder.")
                : QStringLiteral("Could not write split TIFF documents to destination folder."),
            run.cause);
    } else {
        batch->setUnsavedChanges(false);
        announceSplitDocuments(this, statusBar(), run, run.filesWritten,
                               static_cast<int>(run.rows.size()), run.bytesWritten);
    }
}

}  // namespace Tessivo
