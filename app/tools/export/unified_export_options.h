// The export request: what ExportFeature::execute writes and where. Filled by the
// export dialog and the quick exports; read only by the export engine.
#pragma once

#include <QString>

namespace Tessivo {

struct UnifiedExportOptions {
    // 0 PDF, 1 multi-page CCITT G4 TIFF, 2 one file per page, 3 OCR transcript; any other
    // value exports nothing.
    int kind = 0;
    // Kind 2 only: 0 one-page G4 TIFF, 1 1-bit PNG, 2 one-page PDF.
    int pageFormat = 0;
    bool selectedOnly = false;    // the selected pages instead of the whole batch
    bool splitDocuments = false;  // kinds 0 and 1: one file per split document
    // Kind 0, and kind 2 with one-page PDFs: recognise pages without valid OCR and write
    // the invisible text layer.
    bool runOcr = true;
    bool ccittG4 = true;          // PDF images in CCITT G4, else Flate
    bool mrc = false;             // mixed-raster colour pages; wins over ccittG4
    bool pdfA = false;            // PDF/A-2b
    bool pdfA3Originals = false;  // PDF/A-3b with each page's original scan; implies PDF/A
    QString title;
    QString author;
    QString subject;
    QString keywords;
    // The file (kinds 0 and 1 unsplit, kind 3) or the folder (split kinds 0 and 1, kind 2).
    QString outputPath;
    // Kind 2: stem of the page files; split kinds 0 and 1: base of the documents' numbered
    // names.
    QString pageFilePrefix = QStringLiteral("Page");
    // Split kinds 0 and 1: a document without a name of its own is named after its first
    // page's source ("<stem>_Cleaned") when that page has one, and numbered only otherwise.
    bool splitNamesFromPages = false;
};

// "Hybrid Color MRC", "CCITT G4" or "Flate", as the request codes PDF images.
QString exportEncodingLabel(const UnifiedExportOptions& options);
// " • PDF/A-3b (Original Embedded)", " • PDF/A-2b" or empty.
QString exportArchiveLabel(const UnifiedExportOptions& options);

}  // namespace Tessivo
