// MainWindow's unified export: the batch, or its selected pages, written as PDF, G4 TIFF,
// page files or an OCR transcript. Pages are pulled one at a time by the streaming writers,
// so an export of any length stays within the batch's residency limit.

#include "app/shell/main_window.h"

#include "app/shell/batch/split_document.h"
#include "app/shell/format_byte_size.h"
#include "app/shell/prompts.h"
#include "app/shell/theme/themed_progress_dialog.h"
#include "app/shell/translation/widget_retranslation.h"
#include "app/tools/export/bitonal_png.h"
#include "app/tools/export/export_complete_dialog.h"
#include "app/tools/export/unified_export_options.h"
#include "core/recognition/qt/text_layer_words.h"
#include "core/writers/pdf_writer.h"
#include "core/writers/qt/tiff_exporter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>
#include <QSaveFile>
#include <QScopeGuard>
#include <QStatusBar>

#include <memory>

namespace Tessivo {

using TessivoCore::Export::PdfEmbeddedAttachment;
using TessivoCore::Export::PdfExportOptions;
using TessivoCore::Export::PdfPageInput;
using TessivoCore::Export::PdfStreamedPage;
using TessivoCore::Export::PdfWriter;

// The state one export shares with its page providers.
struct ExportRun {
    const UnifiedExportOptions& options;
    QList<int> rows;  // the exported batch rows, in export order
    PdfExportOptions pdfOptions;
    QString encodingLabel;
    QString archiveLabel;
    std::unique_ptr<QProgressDialog> progress{};
    bool cancelled = false;
    int wordCount = 0;
    // Split exports: the document being written and the pages delivered in all documents.
    const SplitDocument* document = nullptr;
    int documentNumber = 0;
    int documentTotal = 0;
    int delivered = 0;
};

QString exportEncodingLabel(const UnifiedExportOptions& options)
{
    if (options.mrc) return QStringLiteral("Hybrid Color MRC");
    return options.ccittG4 ? QStringLiteral("CCITT G4") : QStringLiteral("Flate");
}

QString exportArchiveLabel(const UnifiedExportOptions& options)
{
    if (options.pdfA3Originals) return QStringLiteral(" • PDF/A-3b (Original Embedded)");
    return options.pdfA ? QStringLiteral(" • PDF/A-2b") : QString();
}

namespace {

bool holdsWholePlane(const BatchPage& page)
{
    return page.pageWidth > 0 && page.pageHeight > 0 &&
           page.bitonal.size() == static_cast<size_t>(page.pageWidth) * page.pageHeight;
}

std::vector<TessivoCore::Export::PdfTextWord> layerWords(const BatchPage& page, bool runOcr)
{
    if (!runOcr || page.ocrWords.isEmpty()) return {};
    return toTextLayerWords(page.ocrWords);
}

// `cause`: the writer's error for the first file that failed; empty when none was given.
void reportExportFailure(QWidget* parent, const QString& text, const QString& cause)
{
    showFailureBox(parent, QStringLiteral("Export Failed"), text, cause);
}

qint64 sizeOnDisk(const QString& path)
{
    return QFileInfo(path).size();
}

// False (with the cancel flag set) when the user cancelled.
bool stepProgress(ExportRun& run, const QString& label, int value)
{
    run.progress->setLabelText(label);
    run.progress->setValue(value);
    QCoreApplication::processEvents();
    if (run.progress->wasCanceled()) run.cancelled = true;
    return !run.cancelled;
}

// The batch row of page `index` of the split document being written, after the progress
// step labelled from `labelFormat` (document number and count, name, page and pages); -1
// when the index is outside the document or the user cancelled.
int stepSplitPage(ExportRun& run, int index, const QString& labelFormat)
{
    const SplitDocument& document = *run.document;
    // One pass: a document name may itself hold "%4".
    const QString label = labelFormat.arg(
        QString::number(run.documentNumber), QString::number(run.documentTotal), document.name,
        QString::number(index + 1), QString::number(document.pages.size()));
    if (index < 0 || index >= document.pages.size() || !stepProgress(run, label, run.delivered))
        return -1;
    return document.pages[index];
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

    ExportRun run{options, {}, {}, exportEncodingLabel(options), exportArchiveLabel(options)};
    if (options.selectedOnly) {
        run.rows = selectedPageRows();
    } else {
        for (int row = 0; row < batch->pages().size(); ++row) run.rows.append(row);
    }
    if (run.rows.isEmpty()) return;

    run.pdfOptions.encoding = options.mrc       ? PdfExportOptions::kEncodingMrc
                              : options.ccittG4 ? PdfExportOptions::kEncodingGroup4
                                                : PdfExportOptions::kEncodingFlate;
    run.pdfOptions.pdfA = options.pdfA || options.pdfA3Originals;
    run.pdfOptions.title = options.title.toStdString();
    run.pdfOptions.author = options.author.toStdString();
    run.pdfOptions.subject = options.subject.toStdString();
    run.pdfOptions.keywords = options.keywords.toStdString();

    const bool split =
        options.splitDocuments && !options.selectedOnly && batch->documentCount() > 1;
    switch (options.kind) {
        case 0:
        case 1:
            exportDocuments(run, split);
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

// The branches of one export run: PDF or TIFF documents (one file, or one per split
// document), individual page files, the OCR transcript.
void MainWindow::exportDocuments(ExportRun& run, bool split)
{
    const UnifiedExportOptions& options = run.options;
    const bool pdf = options.kind == 0;
    const int n = static_cast<int>(run.rows.size());
    const QString title = pdf ? (split ? QStringLiteral("Exporting Split PDF Documents")
                                       : QStringLiteral("Exporting 1-Bit PDF"))
                              : (split ? QStringLiteral("Exporting Split G4 TIFF Documents")
                                       : QStringLiteral("Exporting CCITT Group 4 TIFF"));
    const QString label = !pdf ? QStringLiteral("Encoding 1-bit CCITT Group 4 facsimile stream...")
                          : options.runOcr
                              ? QStringLiteral("Recognizing OCR & encoding 1-bit PDF stream...")
                              : QStringLiteral("Encoding 1-bit PDF stream...");
    run.progress.reset(makeThemedProgressDialog(title, label, n, this));

    // The writers put a file in place only when it is complete, so a cancelled or failed
    // run leaves whatever stood at the path before.
    // On false `error` holds the writer's cause.
    const auto writeFile = [&](const QString& path, const QList<int>& rows, bool inDocument,
                               QString& error) {
        const int count = static_cast<int>(rows.size());
        if (!pdf) {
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
        if (options.pdfA3Originals) {
            fileOptions.attachmentCount = count;
            fileOptions.attachmentProvider = [this, rows](int i, PdfEmbeddedAttachment& out) {
                return i >= 0 && i < rows.size() && provideOriginalAttachment(rows[i], i + 1, out);
            };
        }
        std::string pdfError;
        const bool written = PdfWriter::write_streaming_1bit_pdf(
            path.toStdString(), count,
            [&](int i, PdfStreamedPage& page) {
                return inDocument ? provideSplitPdfPage(run, i, page)
                                  : providePdfPage(run, i, page);
            },
            fileOptions, pdfError);
        error = QString::fromStdString(pdfError);
        return written;
    };

    QString cause;
    const auto fail = [this, &cause](const QString& text) {
        reportExportFailure(this, text, cause);
    };

    if (!split) {
        const bool written = writeFile(options.outputPath, run.rows, false, cause);
        run.progress->close();
        if (run.cancelled) {
            showStatusMessage(statusBar(),
                              pdf ? QStringLiteral("PDF export canceled.")
                                  : QStringLiteral("TIFF export canceled."),
                              3500);
        } else if (!written) {
            fail(pdf ? QStringLiteral("Could not write PDF document to disk.")
                     : QStringLiteral("Could not write multi-page CCITT Group 4 TIFF to disk."));
        } else {
            batch->setUnsavedChanges(false);
            const QString size = formatByteSize(sizeOnDisk(options.outputPath));
            if (pdf) {
                showStatusMessage(statusBar(), QStringLiteral("PDF export complete."), 4000);
                const QString details =
                    options.runOcr
                        ? QStringLiteral("%1 page(s) • %2 • %3%4 • %5 OCR words")
                              .arg(QString::number(n), size, run.encodingLabel, run.archiveLabel,
                                   QString::number(run.wordCount))
                        : QStringLiteral("%1 page(s) • %2 • 1-Bit %3%4")
                              .arg(QString::number(n), size, run.encodingLabel, run.archiveLabel);
                showExportCompleteDialog(this, QStringLiteral("PDF Export Complete"), details,
                                         options.outputPath, false);
            } else {
                showStatusMessage(statusBar(), QStringLiteral("CCITT G4 TIFF export complete."),
                                  4000);
                showExportCompleteDialog(
                    this, QStringLiteral("CCITT G4 TIFF Export Complete"),
                    QStringLiteral("%1 page(s) • %2 • CCITT Group 4 1-Bit TIFF").arg(n).arg(size),
                    options.outputPath, false);
            }
        }
        return;
    }

    const QDir folder(options.outputPath);
    QDir().mkpath(options.outputPath);
    const QList<SplitDocument> documents = batch->splitDocuments(options.pageFilePrefix);
    run.documentTotal = static_cast<int>(documents.size());
    int filesWritten = 0;
    qint64 totalSize = 0;
    for (int d = 0; d < documents.size() && !run.cancelled; ++d) {
        if (documents[d].pages.isEmpty()) continue;
        run.document = &documents[d];
        run.documentNumber = d + 1;
        const QString path = folder.filePath(
            documents[d].name + (pdf ? QStringLiteral(".pdf") : QStringLiteral(".tif")));
        QString error;
        if (writeFile(path, documents[d].pages, true, error) && !run.cancelled) {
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
        return;
    }
    if (filesWritten == 0) {
        fail(pdf ? QStringLiteral("Could not write split PDF documents to destination folder.")
                 : QStringLiteral("Could not write split TIFF documents to destination folder."));
        return;
    }
    batch->setUnsavedChanges(false);
    const QString size = formatByteSize(totalSize);
    if (pdf) {
        showStatusMessage(statusBar(), QStringLiteral("Split multi-document PDF export complete."),
                          4500);
        showExportCompleteDialog(this, QStringLiteral("Split PDF Documents Exported"),
                                 QStringLiteral("%1 split PDFs (%2 pages • %3 • %4%5)")
                                     .arg(QString::number(filesWritten), QString::number(n), size,
                                          run.encodingLabel, run.archiveLabel),
                                 options.outputPath, true);
    } else {
        showStatusMessage(statusBar(),
                          QStringLiteral("Split multi-document CCITT G4 TIFF export complete."),
                          4500);
        showExportCompleteDialog(this, QStringLiteral("Split CCITT G4 TIFFs Exported"),
                                 QStringLiteral("%1 split G4 TIFFs (%2 pages • %3)")
                                     .arg(QString::number(filesWritten), QString::number(n), size),
                                 options.outputPath, true);
    }
}

// The streamed records take a copy of the 1-bit plane, so the page may be evicted as soon
// as the record is filled.
// The writer's record of batch page `row`; false when the page cannot be loaded.
bool MainWindow::fillPdfRecord(ExportRun& run, int row, PdfStreamedPage& out)
{
    if (!batch->ensureResident(row)) return false;
    if (run.options.runOcr) ensurePageOcr(row);
    // OCR may have waited in an event loop; the page must still be there and loaded.
    if (row >= batch->pages().size() || !batch->ensureResident(row)) return false;
    const BatchPage& page = batch->pages()[row];
    out.storage = page.bitonal;
    out.width = page.pageWidth;
    out.height = page.pageHeight;
    out.dpi = page.dpi;
    out.threshold = 128;
    out.words = layerWords(page, run.options.runOcr);
    out.rgb = buildMrcColorPlane(run.options, page);
    run.wordCount += static_cast<int>(out.words.size());
    batch->evictResident(batch->currentIndex());
    return true;
}

bool MainWindow::fillTiffRecord(int row, TiffStreamedPage& out)
{
    if (!batch->ensureResident(row)) return false;
    const BatchPage& page = batch->pages()[row];
    out.storage = page.bitonal;
    out.width = page.pageWidth;
    out.height = page.pageHeight;
    out.dpi = page.dpi;
    batch->evictResident(batch->currentIndex());
    return true;
}

// The writers' page providers of one export run; false stops the writer.
bool MainWindow::providePdfPage(ExportRun& run, int index, PdfStreamedPage& out)
{
    const int n = static_cast<int>(run.rows.size());
    const QString label = run.options.runOcr
                              ? QStringLiteral("Recognizing OCR & encoding PDF Page %1 of %2...")
                                    .arg(index + 1)
                                    .arg(n)
                              : QStringLiteral("Encoding %1 PDF Page %2 of %3...")
                                    .arg(run.encodingLabel)
                                    .arg(index + 1)
                                    .arg(n);
    if (index < 0 || index >= n || !stepProgress(run, label, index)) return false;
    return fillPdfRecord(run, run.rows[index], out);
}

bool MainWindow::provideSplitPdfPage(ExportRun& run, int index, PdfStreamedPage& out)
{
    const int row =
        stepSplitPage(run, index, QStringLiteral("Document %1/%2 (%3) - Page %4/%5..."));
    if (row < 0 || !fillPdfRecord(run, row, out)) return false;
    ++run.delivered;
    return true;
}

bool MainWindow::provideTiffPage(ExportRun& run, int index, TiffStreamedPage& out)
{
    const int n = static_cast<int>(run.rows.size());
    const QString label =
        QStringLiteral("Encoding CCITT G4 TIFF Page %1 of %2...").arg(index + 1).arg(n);
    if (index < 0 || index >= n || !stepProgress(run, label, index)) return false;
    return fillTiffRecord(run.rows[index], out);
}

bool MainWindow::provideSplitTiffPage(ExportRun& run, int index, TiffStreamedPage& out)
{
    const int row =
        stepSplitPage(run, index, QStringLiteral("TIFF Document %1/%2 (%3) - Page %4/%5..."));
    if (row < 0 || !fillTiffRecord(row, out)) return false;
    ++run.delivered;
    return true;
}

void MainWindow::exportPageFiles(ExportRun& run)
{
    const UnifiedExportOptions& options = run.options;
    const int n = static_cast<int>(run.rows.size());
    QDir().mkpath(options.outputPath);
    const QDir folder(options.outputPath);
    const bool ocr = options.pageFormat == 2 && options.runOcr;
    const QString prefix = sanitizeStem(options.pageFilePrefix, QStringLiteral("Page"));
    run.progress.reset(
        makeThemedProgressDialog(QStringLiteral("Exporting Individual Pages"),
                                 QStringLiteral("Saving individual 1-bit page files..."), n, this));

    int saved = 0;
    QString cause;  // the writer's error for the first page file that failed
    for (int p = 0; p < n; ++p) {
        if (!stepProgress(run, QStringLiteral("Saving Page %1 of %2...").arg(p + 1).arg(n), p))
            break;
        const int row = run.rows[p];
        if (!batch->ensureResident(row)) continue;
        if (ocr) ensurePageOcr(row);
        if (row >= batch->pages().size() || !batch->ensureResident(row)) continue;
        const BatchPage& page = batch->pages()[row];
        const QString stem =
            QStringLiteral("%1_%2").arg(prefix).arg(p + 1, 3, 10, QLatin1Char('0'));
        bool written = false;
        QString error;
        if (options.pageFormat == 0 && holdsWholePlane(page)) {
            written = TiffExporter::writeMultiPage1BitTiff(
                folder.filePath(stem + QStringLiteral(".tif")),
                {TiffPageInput{page.bitonal.data(), page.pageWidth, page.pageHeight, page.dpi}},
                error);
        } else if (options.pageFormat == 1) {
            written = writeBitonalPng(page.bitonalImage, page.dpi,
                                      folder.filePath(stem + QStringLiteral(".png")));
        } else if (options.pageFormat == 2 && holdsWholePlane(page)) {
            PdfExportOptions fileOptions = run.pdfOptions;
            if (options.pdfA3Originals) {
                fileOptions.attachmentCount = 1;
                fileOptions.attachmentProvider = [this, row, p](int i, PdfEmbeddedAttachment& out) {
                    return i == 0 && provideOriginalAttachment(row, p + 1, out);
                };
            }
            PdfPageInput input;
            input.pixels = page.bitonal.data();
            input.width = page.pageWidth;
            input.height = page.pageHeight;
            input.dpi = page.dpi;
            input.words = layerWords(page, options.runOcr);
            input.rgb = buildMrcColorPlane(options, page);
            std::string pdfError;
            written = PdfWriter::write_multipage_1bit_pdf(
                folder.filePath(stem + QStringLiteral(".pdf")).toStdString(), {input}, fileOptions,
                pdfError);
            error = QString::fromStdString(pdfError);
        }
        if (written) ++saved;
        if (!written && cause.isEmpty()) cause = error;
        batch->evictResident(batch->currentIndex());
    }
    run.progress->close();

    if (saved == 0) {
        reportExportFailure(
            this,
            QStringLiteral("Failed to write individual page files to the destination folder."),
            cause);
        return;
    }
    batch->setUnsavedChanges(false);
    showExportCompleteDialog(
        this, QStringLiteral("Individual Pages Exported"),
        QStringLiteral("Saved %1 of %2 processed page file(s)").arg(saved).arg(n),
        options.outputPath, true);
}

void MainWindow::exportOcrTranscript(ExportRun& run)
{
    const int n = static_cast<int>(run.rows.size());
    run.progress.reset(makeThemedProgressDialog(
        QStringLiteral("Exporting Batch OCR Text"),
        QStringLiteral("Running Windows Neural OCR across batch..."), n, this));
    QStringList blocks;
    for (int i = 0; i < n; ++i) {
        const int row = run.rows[i];
        if (!stepProgress(
                run,
                QStringLiteral("Running OCR on Page %1 (%2/%3)...").arg(row + 1).arg(i + 1).arg(n),
                i))
            return;
        if (!batch->ensureResident(row)) continue;
        ensurePageOcr(row);
        if (row >= batch->pages().size()) continue;
        run.wordCount += static_cast<int>(batch->pages()[row].ocrWords.size());
        blocks.append(QStringLiteral("===== Page %1 =====\n%2\n")
                          .arg(row + 1)
                          .arg(batch->pages()[row].ocrText));
        batch->evictResident(batch->currentIndex());
    }
    run.progress->close();

    // Through a temporary file: a failed write leaves an earlier transcript as it was.
    QSaveFile file(run.options.outputPath);
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
    if (written) {
        file.write(blocks.join(QStringLiteral("\n")).toUtf8());
        written = file.commit();
    }
    if (!written) {
        reportExportFailure(
            this, QStringLiteral("Could not write OCR text file to disk."),
            QStringLiteral("cannot write '%1': %2")
                .arg(QDir::toNativeSeparators(run.options.outputPath), file.errorString()));
        return;
    }
    showExportCompleteDialog(
        this, QStringLiteral("OCR Transcript Exported"),
        QStringLiteral("Recognized %1 words across %2 page(s)").arg(run.wordCount).arg(n),
        run.options.outputPath, false);
}

}  // namespace Tessivo
