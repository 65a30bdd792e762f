// What one batch page hands the export's writers beyond its 1-bit plane: the colour plane of
// a mixed-raster page and the original scan a PDF/A-3b archive embeds. Used by the unified
// export (main_window_export.h). GUI thread where they read the batch.
#pragma once

#include "app/shell/batch/batch_page.h"
#include "app/tools/export/unified_export_options.h"
#include "core/writers/pdf_export_options.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>
#include <vector>

namespace Tessivo {

class PageBatch;
class PageSwapStore;

// What the colour plane of a mixed-raster page is made from, copied from the batch on the
// GUI thread so that the plane itself can be made on another.
struct ColourPlaneSource {
    QSize pageSize;                  // empty: no plane
    QString scanPath;                // the stored colour scan, when it may serve
    QList<PageGeometryTrail> steps;  // what became of the scan on its way to the page
    QImage original;                 // the grey original, when the scan cannot serve
    QList<QRect> redactions;
};

// GUI thread: what `page`'s colour plane is made from: the colour scan `store` keeps for it
// when the page was never redacted and its geometry since the scan is known, and its grey
// original. No page size unless `options.mrc` is set and the page has a size.
ColourPlaneSource colourPlaneSourceOf(const UnifiedExportOptions& options, const BatchPage& page,
                                      const PageSwapStore& store);

// Any thread: the colour plane of a mixed-raster page, pageHeight rows of pageWidth RGB
// triples: the stored scan taken through the page's geometry (pageColourPlane), else the grey
// original with the page's redactions burned in. Empty without a page size or an original.
std::vector<std::uint8_t> buildMrcColorPlane(const ColourPlaneSource& source);

// Both of the above at once, on the GUI thread.
std::vector<std::uint8_t> buildMrcColorPlane(const UnifiedExportOptions& options,
                                             const BatchPage& page, const PageSwapStore& store);

// The original scan of `batch`'s page `row` as the JPEG file "page_<nnn>_original.jpg"
// (pageNumber, 1-based); for a page that was ever redacted its grey original with the
// redactions burned in instead. False when the page has no original that can be produced
// (a row out of range, a page that cannot be loaded).
bool provideOriginalAttachment(PageBatch& batch, int row, int pageNumber,
                               TessivoCore::Export::PdfEmbeddedAttachment& out);

}  // namespace Tessivo
