// What one batch page hands the export's writers beyond its 1-bit plane: the colour plane of
// a mixed-raster page and the original scan a PDF/A-3b archive embeds. Used by the unified
// export (main_window_export.h). GUI thread: both read the batch.
#pragma once

#include "app/shell/batch/batch_page.h"
#include "app/tools/export/unified_export_options.h"
#include "core/writers/pdf_export_options.h"

#include <cstdint>
#include <vector>

namespace Tessivo {

class PageBatch;
class PageSwapStore;

// The colour plane of a mixed-raster page: pageHeight rows of pageWidth RGB triples,
// from the colour original `store` keeps for it when its shape fits the page and the page
// was never redacted, else from the grey original, with the page's redactions burned in.
// Empty unless `options.mrc` is set, and for a page without size or original.
std::vector<std::uint8_t> buildMrcColorPlane(const UnifiedExportOptions& options,
                                             const BatchPage& page, const PageSwapStore& store);

// The original scan of `batch`'s page `row` as the JPEG file "page_<nnn>_original.jpg"
// (pageNumber, 1-based); for a page that was ever redacted its grey original with the
// redactions burned in instead. False when the page has no original that can be produced
// (a row out of range, a page that cannot be loaded).
bool provideOriginalAttachment(PageBatch& batch, int row, int pageNumber,
                               TessivoCore::Export::PdfEmbeddedAttachment& out);

}  // namespace Tessivo
