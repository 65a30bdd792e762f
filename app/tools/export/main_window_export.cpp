// MainWindow's unified export: the batch, or its selected pages, written as PDF or G4 TIFF
// documents (one file, or one per split document); page files and the OCR transcript are in
// main_window_export_page_files.cpp. Pages are pulled one at a time by the streaming
// writers, so an export of any length stays within the batch's residency limit.

#include "app/shell/main_window.h"

#include "app/shell/batch/split_document.h"
#include "app/shell/format_byte_size.h"
#include "app/shell/theme/themed_progress_dialog.h"
#include "app/shell/translation/widget_retranslation.h"
#include "app/tools/export/export_complete_dialog.h"
#include "app/tools/export/export_run.h"
#include "core/writers/pdf_writer.h"
#include "core/writers/qt/tiff_exporter.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStatusBar>

namespace Tessivo {

using TessivoCore::Export::PdfEmbeddedAttachment;
using TessivoCore::Export::PdfExportOptions;
using TessivoCore::Export::PdfStreamedPage;
using TessivoCore::Export::PdfWriter;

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

// Writes the batch (or the selected pages) as `options` asks and reports the outcome
// itself: status bar and completion dialog, an "Export Failed" box, or a cancel message.
// Nothing, silently, while busy, without pages or without an output path.
void MainWindow::executeUnifiedExport(const UnifiedExportOptions& options)
{
    if (busy || batch->pages().isEmpty() || options.outputPath.isEmpty()) return;
    busy = true;
    const auto clearBusy = qScopeGuard([this] { busy = false; });

    ExportRun run{options,
                  {},
                  exportPdfOptions(options),
                  exportEncodingLabel(options),
                  exportArchiveLabel(options)};
    if (options.selectedOnly) {
        run.rows = selectedPageRows();
    } else {
        for (int row = 0; row < batch->pages().size(); ++row) run.rows.append(row);
    }
    if (run.rows.isEmpty()) return;

    const bool split =
        options.splitDocuments && !options.selectedOnly && batch->documentCount() > 1;
    switch (options.kind) {
        case 0:
        case 1:
            run.progress.reset(
                makeThemedProgressDialog(documentProgressTitle(options.kind == 0, split),
                                         documentProgressLabel(options.kind == 0, options.runOcr),
                                         static_cast<int>(run.rows.size()), this));
            split ? exportSplitDocuments(run) : exportSingleDocument(run);
            break;
        case 2:
            exportPageFiles(run);
            break;
        case 3:
            exportOcrTranscript(run);
            break;
        default:
            break;
    }
}

// The writers put a file in place only when it is complete, so a cancelled or failed run
// leaves whatever stood at `path` before. On false `error` holds the writer's cause.
bool MainWindow::writeExportFile(ExportRun& run, const QString& path, const QList<int>& rows,
                                 bool inDocument, QString& error)
{
    const int count = static_cast<int>(rows.size());
    if (run.options.kind != 0) {
        return TiffExporter::writeStreamingMultiPage1BitTiff(
            path, count,
            [&](int i, TiffStreamedPage& page) {
                return inDocument ? provideSplitTiffPage(run, i, page)
                                  : provideTiffPage(run, i, page);
            },
            error);
    }
    PdfExportOptions fileOptions = run.pdfOptions;
    if (inDocument && fileOptions.title.empty())
        fileOptions.title = run.document->name.toStdString();
    if (run.options.pdfA3Originals) {
        fileOptions.attachmentCount = count;
        fileOptions.attachmentProvider = [this, rows](int i, PdfEmbeddedAttachment& out) {
            return i >= 0 && i < rows.size() && provideOriginalAttachment(rows[i], i + 1, out);
        };
    }
    std::string pdfError;
    const bool written = PdfWriter::write_streaming_1bit_pdf(
        path.toStdString(), count,
        [&](int i, PdfStreamedPage& page) {
            return inDocument ? provideSplitPdfPage(run, i, page) : providePdfPage(run, i, page);
        },
        fileOptions, pdfError);
    error = QString::fromStdString(pdfError);
    return written;
}

void MainWindow::exportSingleDocument(ExportRun& run)
{
    const bool pdf = run.options.kind == 0;
    QString cause;
    const bool written = writeExportFile(run, run.options.outputPath, run.rows, false, cause);
    run.progress->close();
    if (run.cancelled) {
        showStatusMessage(
            statusBar(),
            pdf ? QStringLiteral("PDF export canceled.") : QStringLiteral("TIFF export canceled."),
            3500);
    } else if (!written) {
        reportExportFailure(
            this,
            pdf ? QStringLiteral("Could not write PDF document to disk.")
                : QStringLiteral("Could not write multi-page CCITT Group 4 TIFF to disk."),
            cause);
    } else {
        batch->setUnsavedChanges(false);
        announceDocument(this, statusBar(), run, static_cast<int>(run.rows.size()));
    }
}

// One file per split document into the output folder; a document that fails does not stop
// the others, and the first failure's cause is reported when none was written.
void MainWindow::exportSplitDocuments(ExportRun& run)
{
    const bool pdf = run.options.kind == 0;
    const QDir folder(run.options.outputPath);
    QDir().mkpath(run.options.outputPath);
    const QList<SplitDocument> documents = batch->splitDocuments(run.options.pageFilePrefix);
    run.documentTotal = static_cast<int>(documents.size());
    int filesWritten = 0;
    qint64 totalSize = 0;
    QString cause;
    for (int d = 0; d < documents.size() && !run.cancelled; ++d) {
        if (documents[d].pages.isEmpty()) continue;
        run.document = &documents[d];
        run.documentNumber = d + 1;
        const QString path = folder.filePath(
            documents[d].name + (pdf ? QStringLiteral(".pdf") : QStringLiteral(".tif")));
        QString error;
        if (writeExportFile(run, path, documents[d].pages, true, error) && !run.cancelled) {
            ++filesWritten;
            totalSize += sizeOnDisk(path);
        } else if (cause.isEmpty()) {
            cause = error;
        }
    }
    run.progress->close();
    if (run.cancelled) {
        showStatusMessage(statusBar(),
                          pdf ? QStringLiteral("Split PDF export canceled.")
                              : QStringLiteral("Split TIFF export canceled."),
                          3500);
    } else if (filesWritten == 0) {
        reportExportFailure(
            this,
            pdf ? QStringLiteral("Could not write split PDF documents to destination folder.")
                : QStringLiteral("Could not write split TIFF documents to destination folder."),
            cause);
    } else {
        batch->setUnsavedChanges(false);
        announceSplitDocuments(this, statusBar(), run, filesWritten,
                               static_cast<int>(run.rows.size()), totalSize);
    }
}

}  // namespace Tessivo
