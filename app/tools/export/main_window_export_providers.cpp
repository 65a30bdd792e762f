// The page providers MainWindow's document exports hand the streaming writers: each step
// moves the progress on, makes the page resident and copies what the writer needs.

#include "app/shell/main_window.h"

#include "app/tools/export/export_run.h"
#include "core/writers/pdf_page_records.h"
#include "core/writers/qt/tiff_exporter.h"

namespace Tessivo {

using TessivoCore::Export::PdfStreamedPage;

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

}  // namespace Tessivo
