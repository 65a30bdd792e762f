// The unified export's page files (one G4 TIFF, 1-bit PNG or one-page PDF per page) and its
// OCR transcript of the exported pages, as the window's task: each page is copied on the GUI
// thread, recognised and written on the task's thread, and counted on the GUI thread.

#include "app/tools/export/export_feature.h"

#include "app/shell/batch/page_batch.h"
#include "app/shell/batch/split_document.h"
#include "app/shell/page_ocr_road.h"
#include "app/shell/window_services.h"
#include "app/tools/export/bitonal_png.h"
#include "app/tools/export/export_complete_dialog.h"
#include "app/tools/export/export_page_extras.h"
#include "app/tools/export/export_run.h"
#include "core/recognition/qt/text_layer_words.h"
#include "core/writers/pdf_writer.h"
#include "core/writers/qt/output_file_qt.h"
#include "core/writers/qt/tiff_exporter.h"

#include <QDir>

#include <memory>
#include <optional>

namespace Tessivo {

using TessivoCore::Export::PdfEmbeddedAttachment;
using TessivoCore::Export::PdfExportOptions;
using TessivoCore::Export::PdfPageInput;
using TessivoCore::Export::PdfWriter;

namespace {

// Writes the job's page in `pageFormat` (0 TIFF, 1 PNG, 2 PDF); false with `error` (possibly
// empty) when it was not written. Any thread.
bool writePageFile(const PageFileJob& job, int pageFormat, const PdfExportOptions& pdfOptions,
                   QString& error)
{
    const ExportPageCopy& page = job.page;
    // The TIFF and PDF writers get a bare pointer with the sizes, so the plane must hold exactly
    // width times height elements: 2480 x 3508 needs 8,699,840. The cast makes the product a
    // size_t, beyond the range of int.
    const bool whole = page.width > 0 && page.height > 0 &&
                       page.plane.size() == static_cast<size_t>(page.width) * page.height;
    // A TIFF page whose plane does not fit its size falls through to the return below, which
    // leaves `error` as it came.
    if (pageFormat == 0 && whole)
        return TiffExporter::writeMultiPage1BitTiff(
            job.stem + QStringLiteral(".tif"),
            {TiffPageInput{page.plane.data(), page.width, page.height, page.dpi}}, error);
    // Needs the image instead of the plane; copyPageFile fills it for this format only.
    if (pageFormat == 1)
        return writeBitonalPng(page.bitonalImage, page.dpi, job.stem + QStringLiteral(".png"),
                               error);
    if (pageFormat != 2 || !whole) return false;

    // A copy for this page, because the options passed in serve the whole run while the attachment
    // belongs to one page.
    PdfExportOptions options = pdfOptions;
    if (job.original) {
        options.attachmentCount = 1;
        // Holding `job` by reference is enough: the provider is used by the write call below, and
        // `job` outlives that.
        options.attachmentProvider = [&job](int i, PdfEmbeddedAttachment& out) {
            // There is one attachment, at index 0.
            if (i != 0) return false;
            out = *job.original;
            return true;
        };
    }
    PdfPageInput input;
    // Points into the job's plane without copying it, so the job must stay unchanged until the
    // write is done.
    input.pixels = page.plane.data();
    input.width = page.width;
    input.height = page.height;
    input.dpi = page.dpi;
    input.words = page.words;
    input.rgb = page.rgb;
    std::string pdfError;
    const bool written = PdfWriter::write_multipage_1bit_pdf(
        (job.stem + QStringLiteral(".pdf")).toStdString(), {input}, options, pdfError);
    // Set after a success as well; the result, not this text, tells whether the page was written.
    error = QString::fromStdString(pdfError);
    return written;
}

}  // namespace

// Each page passes through three nested steps: `prepare` copies it into a job, the Work it returns
// writes the file, and the Updater that returns counts it. They run after this method has
// returned, so they hold copies of the feature and share the run and the job.
void ExportFeature::startPageFilesExport(const std::shared_ptr<ExportRun>& run) const
{
    const UnifiedExportOptions& options = run->options;
    const int n = static_cast<int>(run->rows.size());
    QDir().mkpath(options.outputPath);
    const QString prefix = sanitizeStem(options.pageFilePrefix, QStringLiteral("Page"));
    openExportProgress(*run, QStringLiteral("Exporting Individual Pages"),
                       QStringLiteral("Saving individual 1-bit page files..."), n,
                       window.dialogParent());

    const auto prepare = [*this, run, prefix, n](int p) -> PageTask::Work {
        // The label counts from 1, while the progress value is the number of pages already behind:
        // for the third page, 3 and 2.
        showExportProgress(*run, QStringLiteral("Saving Page %1 of %2...").arg(p + 1).arg(n), p);
        if (!goesOn(*run)) return {};
        auto job = std::make_shared<PageFileJob>();
        // A page that cannot be copied gets no Work and sets no cause; it is simply missing from
        // the saved count.
        if (!copyPageFile(*run, run->rows[p], p, *job)) return {};
        // Numbered by place in the export, not by batch row: rows 4 and 9 with the prefix "Page"
        // become "Page_001" and "Page_002". Padding stops at three digits, so the thousandth page
        // gets "1000".
        job->stem =
            QDir(run->options.outputPath)
                .filePath(QStringLiteral("%1_%2").arg(prefix).arg(p + 1, 3, 10, QLatin1Char('0')));
        return [*this, run, job]() -> PageTask::Updater {
            // Has to come before writePageFile, which reads the job's `rgb`.
            takeColourPlane(job->page);
            // Stays empty when no recognition ran, so that the Updater does not put a blank result
            // into the batch.
            std::optional<OcrPageResult> recognised;
            if (job->page.ocr.needed()) {
                recognised = recognizePageJob(job->page.ocr);
                if (!recognised->words.isEmpty())
                    job->page.words = toTextLayerWords(recognised->words);
            }
            QString error;
            const bool written =
                writePageFile(*job, run->options.pageFormat, run->pdfOptions, error);
            // The batch and the run's counters are touched here, on the GUI thread, and not in the
            // Work, so they need no lock.
            return [*this, run, job, recognised, written, error] {
                // Kept even when the file could not be written: the recognition itself is still
                // good for the batch.
                if (recognised) window.pageOcr().apply(job->page.ocr, *recognised);
                if (written) ++run->saved;
                // The first cause that has a text is kept for the report; later ones are dropped.
                if (!written && run->cause.isEmpty()) run->cause = error;
            };
        };
    };
    // The cancel flag is ignored: files already written stay in the folder, and the report counts
    // them.
    startTask(run, n, prepare, [*this, run](bool) { reportPageFiles(*run); });
}

// Page `row`, the `position`-th exported (0-based), copied for its page file; false when it
// cannot be loaded.
bool ExportFeature::copyPageFile(ExportRun& run, int row, int position, PageFileJob& job) const
{
    // The rows were listed when the run began, so each is checked against the batch as it is now.
    if (row >= window.pageBatch().size() || !window.pageBatch().ensureResident(row)) return false;
    const UnifiedExportOptions& options = run.options;
    const BatchPage& page = window.pageBatch().page(row);
    // The task's thread must not read the batch, so all it needs is taken into the job here.
    job.page.plane = page.bitonal;
    job.page.width = page.pageWidth;
    job.page.height = page.pageHeight;
    job.page.dpi = page.dpi;
    // The image and the PDF extras are copied only for the format that uses them.
    if (options.pageFormat == 1) job.page.bitonalImage = page.bitonalImage;
    if (options.pageFormat == 2) {
        if (options.runOcr) job.page.ocr = window.pageOcr().job(row);
        // Words come either from the page or from the recognition to come; while a job is pending
        // they are left empty for the Work to fill.
        if (!job.page.ocr.needed()) job.page.words = layerWords(page, options.runOcr);
        job.page.colour = colourPlaneSourceOf(options, page, window.pageBatch().swapStore());
        PdfEmbeddedAttachment original;
        // If the original cannot be provided, `job.original` stays unset and the page is written
        // without an attachment. The number passed is the place in the export, counted from 1.
        if (options.pdfA3Originals &&
            provideOriginalAttachment(window.pageBatch(), row, position + 1, original))
            job.original = std::move(original);
    }
    // Last, because `page` refers into the batch and its data may be gone after this.
    window.pageBatch().evictResident(window.pageBatch().currentIndex());
    return true;
}

void ExportFeature::reportPageFiles(const ExportRun& run) const
{
    // One saved file is enough for the completion dialog, which then tells how many are missing,
    // as in "Saved 7 of 10". Only a run that saved none is reported as failed.
    if (run.saved == 0) {
        reportExportFailure(
            window.dialogParent(),
            QStringLiteral("Failed to write individual page files to the destination folder."),
            run.cause);
        return;
    }
    window.pageBatch().setUnsavedChanges(false);
    showExportCompleteDialog(
        window.dialogParent(), QStringLiteral("Individual Pages Exported"),
        QStringLiteral("Saved %1 of %2 processed page file(s)").arg(run.saved).arg(run.rows.size()),
        run.options.outputPath, true);
}

// Every exported page's OCR text under its batch number; pages without valid OCR are
// recognised on the task's thread first. Cancelled, it writes nothing and says nothing.
void ExportFeature::startTranscriptExport(const std::shared_ptr<ExportRun>& run) const
{
    const int n = static_cast<int>(run->rows.size());
    openExportProgress(*run, QStringLiteral("Exporting Batch OCR Text"),
                       QStringLiteral("Running Windows Neural OCR across batch..."), n,
                       window.dialogParent());
    // Reads the text from the batch and not from a result, so recognised and already valid pages
    // take the same way. The heading carries the batch number: row 4 is "Page 5", even as the
    // first page exported.
    const auto addBlock = [*this, run](int row) {
        if (row >= window.pageBatch().size()) return;
        const BatchPage& page = window.pageBatch().page(row);
        run->wordCount += static_cast<int>(page.ocrWords.size());
        run->blocks.append(
            QStringLiteral("===== Page %1 =====\n%2\n").arg(row + 1).arg(page.ocrText));
    };
    const auto prepare = [*this, run, n, addBlock](int i) -> PageTask::Work {
        const int row = run->rows[i];
        showExportProgress(
            *run,
            QStringLiteral("Running OCR on Page %1 (%2/%3)...").arg(row + 1).arg(i + 1).arg(n), i);
        // A page that cannot be loaded adds no block to the transcript.
        if (!goesOn(*run) || row >= window.pageBatch().size() ||
            !window.pageBatch().ensureResident(row))
            return {};
        // Taken while the page is resident; from here on the task works from the job, so the page
        // may be evicted.
        const PageOcrJob job = window.pageOcr().job(row);
        window.pageBatch().evictResident(window.pageBatch().currentIndex());
        // A page already recognised passes through the task too: the window's events (and a
        // Cancel) are seen between any two pages.
        return [*this, job, row, addBlock]() -> PageTask::Updater {
            // The empty result of a page that needs no recognition is never applied, as the
            // Updater tests the job again.
            const OcrPageResult result = job.needed() ? recognizePageJob(job) : OcrPageResult();
            return [*this, job, row, addBlock, result] {
                // Must come before addBlock, which reads the text that this call puts into the
                // batch.
                if (job.needed()) window.pageOcr().apply(job, result);
                addBlock(row);
            };
        };
    };
    // The blocks are gathered in memory and written in one go at the end, which is why a cancel
    // can leave no partial file.
    startTask(run, n, prepare, [*this, run](bool cancelled) {
        if (!cancelled) writeTranscript(*run);
    });
}

// After the outputs' replacement rule, through a temporary file: a failed or refused write
// leaves an earlier transcript as it was.
void ExportFeature::writeTranscript(const ExportRun& run) const
{
    QString error;
    // Each block already ends in a line break, so joining with another puts an empty line between
    // two pages. The text is written as UTF-8.
    if (!writeOutputFile(run.options.outputPath, run.blocks.join(QStringLiteral("\n")).toUtf8(),
                         error)) {
        reportExportFailure(window.dialogParent(),
                            QStringLiteral("Could not write OCR text file to disk."), error);
        return;
    }
    showExportCompleteDialog(window.dialogParent(), QStringLiteral("OCR Transcript Exported"),
                             QStringLiteral("Recognized %1 words across %2 page(s)")
                                 .arg(run.wordCount)
                                 .arg(run.rows.size()),
                             run.options.outputPath, false);
}

}  // namespace Tessivo
