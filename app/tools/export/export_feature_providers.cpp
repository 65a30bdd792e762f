// The GUI thread's side of the unified export's documents: each page the writers ask for
// moves the progress on, is made resident and copied, and may be evicted again at once.

#include "app/tools/export/export_feature.h"

#include "app/shell/batch/page_batch.h"
#include "app/shell/page_ocr_road.h"
#include "app/shell/window_services.h"
#include "app/tools/export/export_page_extras.h"
#include "app/tools/export/export_run.h"

namespace Tessivo {

namespace {

// "Encoding ... Page i of n" for a single file, "Document d/D (name) - Page i/n" for a
// split document.
QString pageProgressLabel(const ExportRun& run, const ExportFile& file, int index)
{
    const bool pdf = run.options.kind == 0;
    if (!file.documentName.isEmpty()) {
        const QString format = pdf ? QStringLiteral("Document %1/%2 (%3) - Page %4/%5...")
                                   : QStringLiteral("TIFF Document %1/%2 (%3) - Page %4/%5...");
        // One pass: a document name may itself hold "%4".
        return format.arg(QString::number(file.documentNumber), QString::number(run.documentTotal),
                          file.documentName, QString::number(index + 1),
                          QString::number(file.rows.size()));
    }
    const int n = static_cast<int>(file.rows.size());
    if (!pdf)
        return QStringLiteral("Encoding CCITT G4 TIFF Page %1 of %2...").arg(index + 1).arg(n);
    if (run.options.runOcr)
        return QStringLiteral("Recognizing OCR & encoding PDF Page %1 of %2...")
            .arg(index + 1)
            .arg(n);
    return QStringLiteral("Encoding %1 PDF Page %2 of %3...")
        .arg(run.encodingLabel)
        .arg(index + 1)
        .arg(n);
}

}  // namespace

// The streamed records take a copy of the 1-bit plane, so the page is evicted as soon as it
// is copied. A page without valid OCR gets a job to recognise instead of words.
bool ExportFeature::copyExportPage(ExportRun& run, const ExportFile& file, int index,
                                   ExportPageCopy& copy) const
{
    const bool split = !file.documentName.isEmpty();
    showExportProgress(run, pageProgressLabel(run, file, index), split ? run.delivered : index);
    if (!goesOn(run) || index < 0 || index >= file.rows.size()) return false;
    const int row = file.rows[index];
    if (row >= window.pageBatch().size() || !window.pageBatch().ensureResident(row)) return false;
    const BatchPage& page = window.pageBatch().page(row);
    copy.plane = page.bitonal;
    copy.width = page.pageWidth;
    copy.height = page.pageHeight;
    copy.dpi = page.dpi;
    if (run.options.kind == 0) {
        if (run.options.runOcr) copy.ocr = window.pageOcr().job(row);
        if (!copy.ocr.needed()) copy.words = layerWords(page, run.options.runOcr);
        copy.colour = colourPlaneSourceOf(run.options, page, window.pageBatch().swapStore());
    }
    window.pageBatch().evictResident(window.pageBatch().currentIndex());
    if (split) ++run.delivered;
    return true;
}

}  // namespace Tessivo
