#include "app/tools/export/export_run.h"

#include "app/shell/batch/split_document.h"
#include "app/tools/export/export_complete_dialog.h"
#include "core/recognition/qt/text_layer_words.h"

#include <QCoreApplication>

namespace Tessivo {

using TessivoCore::Export::PdfExportOptions;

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
    return page.pageWidth > 0 && page.pageHeight > 0 &&
           page.bitonal.size() == static_cast<size_t>(page.pageWidth) * page.pageHeight;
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

bool stepProgress(ExportRun& run, const QString& label, int value)
{
    run.progress->setLabelText(label);
    run.progress->setValue(value);
    QCoreApplication::processEvents();
    if (run.progress->wasCanceled()) run.cancelled = true;
    return !run.cancelled;
}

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

}  // namespace Tessivo
