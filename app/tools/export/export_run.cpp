/*
 * Turns the export options into the labels and PDF settings a run carries, and checks or completes
 * page data before a writer gets it. The rest drives the progress dialog and the failure box;
 * openExportProgress must create the dialog before showExportProgress dereferences it.
 */
#include "app/tools/export/export_run.h"

#include "app/shell/theme/themed_progress_dialog.h"
#include "app/tools/export/export_complete_dialog.h"
#include "core/recognition/qt/text_layer_words.h"

namespace Tessivo {

using TessivoCore::Export::PdfExportOptions;

QString exportEncodingLabel(const UnifiedExportOptions& options)
{
    // Tested first, so with mrc and ccittG4 both set the label names MRC; exportPdfOptions chooses
    // in the same order, which keeps label and file in agreement.
    if (options.mrc) return QStringLiteral("Hybrid Color MRC");
    return options.ccittG4 ? QStringLiteral("CCITT G4") : QStringLiteral("Flate");
}

QString exportArchiveLabel(const UnifiedExportOptions& options)
{
    if (options.pdfA3Originals) return QStringLiteral(" • PDF/A-3b (Original Embedded)");
    return options.pdfA ? QStringLiteral(" • PDF/A-2b") : QString();
}

PdfExportOptions exportPdfOptions(const UnifiedExportOptions& options)
{
    PdfExportOptions pdf;
    pdf.encoding = options.mrc       ? PdfExportOptions::kEncodingMrc
                   : options.ccittG4 ? PdfExportOptions::kEncodingGroup4
                                     : PdfExportOptions::kEncodingFlate;
    pdf.pdfA = options.pdfA || options.pdfA3Originals;
    pdf.title = options.title.toStdString();
    pdf.author = options.author.toStdString();
    pdf.subject = options.subject.toStdString();
    pdf.keywords = options.keywords.toStdString();
    return pdf;
}

bool holdsWholePlane(const BatchPage& page)
{
    // Without the size tests a 0 x 0 page with an empty plane would pass. A 2480 x 3508 page must
    // hold 8699840 bytes; the cast makes the product a size_t, out of int's range limits.
    return page.pageWidth > 0 && page.pageHeight > 0 &&
           page.bitonal.size() == static_cast<size_t>(page.pageWidth) * page.pageHeight;
}

void takeColourPlane(ExportPageCopy& copy)
{
    copy.rgb = buildMrcColorPlane(copy.colour);
    // The source has no page size afterwards, so a second call would leave rgb empty.
    copy.colour = ColourPlaneSource();
}

std::vector<TessivoCore::Export::PdfTextWord> layerWords(const BatchPage& page, bool runOcr)
{
    if (!runOcr || page.ocrWords.isEmpty()) return {};
    return toTextLayerWords(page.ocrWords);
}

void reportExportFailure(QWidget* parent, const QString& text, const QString& cause)
{
    showFailureBox(parent, QStringLiteral("Export Failed"), text, cause);
}

void openExportProgress(ExportRun& run, const QString& title, const QString& label, int maximum,
                        QWidget* parent)
{
    run.progress.reset(makeThemedProgressDialog(title, label, maximum, parent));
    run.progress->show();
}

void showExportProgress(ExportRun& run, const QString& label, int value)
{
    showProgressQuietly(*run.progress, label, value);
}

}  // namespace Tessivo
