// The state one export shares between its steps and page providers, and the small helpers
// the export's files have in common. Used by MainWindow's export (main_window_export*.cpp)
// on the GUI thread only.
#pragma once

#include "app/shell/batch/batch_page.h"
#include "app/tools/export/unified_export_options.h"
#include "core/writers/pdf_export_options.h"
#include "core/writers/pdf_text_word.h"

#include <QList>
#include <QProgressDialog>
#include <QString>

#include <memory>
#include <vector>

class QWidget;

namespace Tessivo {

struct SplitDocument;

struct ExportRun {
    const UnifiedExportOptions& options;
    QList<int> rows;  // the exported batch rows, in export order
    TessivoCore::Export::PdfExportOptions pdfOptions;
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

// The writer options `options` asks for: encoding, archive level and document fields.
TessivoCore::Export::PdfExportOptions exportPdfOptions(const UnifiedExportOptions& options);

// True when `page` holds its whole 1-bit plane (pageWidth x pageHeight bytes).
bool holdsWholePlane(const BatchPage& page);

// The text layer of `page`: its OCR words when `runOcr` is set, else none.
std::vector<TessivoCore::Export::PdfTextWord> layerWords(const BatchPage& page, bool runOcr);

// The "Export Failed" box over `parent`; `cause`: the writer's error for the first file that
// failed, empty when none was given.
void reportExportFailure(QWidget* parent, const QString& text, const QString& cause);

// Sets the run's progress to `value` with `label` and lets the window run its events; false
// (with the cancel flag set) when the user cancelled.
bool stepProgress(ExportRun& run, const QString& label, int value);

// The batch row of page `index` of the split document being written, after the progress
// step labelled from `labelFormat` (document number and count, name, page and pages); -1
// when the index is outside the document or the user cancelled.
int stepSplitPage(ExportRun& run, int index, const QString& labelFormat);

}  // namespace Tessivo
