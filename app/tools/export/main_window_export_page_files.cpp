// MainWindow's exports of one file per page (G4 TIFF, 1-bit PNG or one-page PDF) and of the
// OCR transcript of the exported pages.

#include "app/shell/main_window.h"

#include "app/shell/batch/split_document.h"
#include "app/shell/theme/themed_progress_dialog.h"
#include "app/tools/export/bitonal_png.h"
#include "app/tools/export/export_complete_dialog.h"
#include "app/tools/export/export_run.h"
#include "core/writers/pdf_writer.h"
#include "core/writers/qt/tiff_exporter.h"

#include <QDir>
#include <QSaveFile>

namespace Tessivo {

using TessivoCore::Export::PdfEmbeddedAttachment;
using TessivoCore::Export::PdfExportOptions;
using TessivoCore::Export::PdfPageInput;
using TessivoCore::Export::PdfWriter;

// Page `row`, the `position`-th exported (0-based), as "<stem>.tif|.png|.pdf" in `folder`
// in the run's page format; false with `error` (possibly empty) when it was not written.
bool MainWindow::writePageFile(ExportRun& run, int row, int position, const QString& stem,
                               const QDir& folder, QString& error)
{
    const UnifiedExportOptions& options = run.options;
    // A reference into the batch, and the writers below get a raw pointer to its plane, so the
    // page must stay loaded until this function returns.
    const BatchPage& page = batch->pages()[row];
    // A TIFF page without its whole plane falls through to the pageFormat test further down, which
    // returns false and leaves `error` as it was.
    if (options.pageFormat == 0 && holdsWholePlane(page)) {
        return TiffExporter::writeMultiPage1BitTiff(
            folder.filePath(stem + QStringLiteral(".tif")),
            {TiffPageInput{page.bitonal.data(), page.pageWidth, page.pageHeight, page.dpi}}, error);
    }
    // The PNG is written from bitonalImage, not from the plane, so holdsWholePlane is not asked; a
    // failure here sets no error text.
    if (options.pageFormat == 1)
        return writeBitonalPng(page.bitonalImage, page.dpi,
                               folder.filePath(stem + QStringLiteral(".png")));
    if (options.pageFormat != 2 || !holdsWholePlane(page)) return false;

    // A copy for this page: the attachment provider set below is bound to one row and must not
    // carry over to the next file.
    PdfExportOptions fileOptions = run.pdfOptions;
    if (options.pdfA3Originals) {
        fileOptions.attachmentCount = 1;
        // Row and position are captured by value. The attachment is numbered by its place in the
        // export, not in the batch: batch row 7 exported first has position 0 and gets number 1.
        fileOptions.attachmentProvider = [this, row, position](int i, PdfEmbeddedAttachment& out) {
            return i == 0 && provideOriginalAttachment(row, position + 1, out);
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
    const bool written = PdfWriter::write_multipage_1bit_pdf(
        folder.filePath(stem + QStringLiteral(".pdf")).toStdString(), {input}, fileOptions,
        pdfError);
    error = QString::fromStdString(pdfError);
    return written;
}

// A page that cannot be loaded or written does not stop the others; the failure box appears only
// when no file at all was saved.
void MainWindow::exportPageFiles(ExportRun& run)
{
    const UnifiedExportOptions& options = run.options;
    const int n = static_cast<int>(run.rows.size());
    QDir().mkpath(options.outputPath);
    const QDir folder(options.outputPath);
    // Recognition runs only for PDF pages, since writePageFile passes words to no other format.
    const bool ocr = options.pageFormat == 2 && options.runOcr;
    const QString prefix = sanitizeStem(options.pageFilePrefix, QStringLiteral("Page"));
    run.progress.reset(
        makeThemedProgressDialog(QStringLiteral("Exporting Individual Pages"),
                                 QStringLiteral("Saving individual 1-bit page files..."), n, this));

    int saved = 0;
    QString cause;  // the writer's error for the first page file that failed
    for (int p = 0; p < n; ++p) {
        // Leaves the loop, not the function, so files already written stay and are still reported,
        // for example as 3 of 10.
        if (!stepProgress(run, QStringLiteral("Saving Page %1 of %2...").arg(p + 1).arg(n), p))
            break;
        const int row = run.rows[p];
        if (!batch->ensureResident(row)) continue;
        if (ocr) ensurePageOcr(row);
        // Row and residency are tested again because neither is taken for granted after
        // ensurePageOcr; writePageFile indexes the batch without a check of its own.
        if (row >= batch->pages().size() || !batch->ensureResident(row)) continue;
        // Numbered by export position and padded to three digits: with prefix "Page", p = 4 gives
        // "Page_005" and p = 999 gives "Page_1000". A skipped page leaves a gap in the numbers.
        const QString stem =
            QStringLiteral("%1_%2").arg(prefix).arg(p + 1, 3, 10, QLatin1Char('0'));
        QString error;
        const bool written = writePageFile(run, row, p, stem, folder, error);
        if (written) ++saved;
        // A failure without a text leaves `cause` empty, so a later page's error can still fill
        // it.
        if (!written && cause.isEmpty()) cause = error;
        // Must follow writePageFile, which reads the page in place; evicting on each round keeps a
        // long export from holding all its pages loaded.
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
        // Stopping here returns before the output file is opened, so no partial transcript is
        // written.
        if (!stepProgress(
                run,
                QStringLiteral("Running OCR on Page %1 (%2/%3)...").arg(row + 1).arg(i + 1).arg(n),
                i))
            return;
        if (!batch->ensureResident(row)) continue;
        ensurePageOcr(row);
        if (row >= batch->pages().size()) continue;
        run.wordCount += static_cast<int>(batch->pages()[row].ocrWords.size());
        // The heading carries the batch row, not the export position: row 6 exported first is
        // headed "Page 7". Each block ends in a newline and the join adds another, which leaves a
        // blank line between pages.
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
        // The result of write() need not be tested: commit() fails if an earlier write did, and
        // only a successful commit replaces the target file.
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
