// PdfWriter writes the PDF files of the system: 1-bit pages as CCITT Group 4 or Flate
// images with an invisible, searchable text layer. Pages are pulled one at a time from a
// provider, coded and written at once, so a batch of any size takes the memory of one page.
// Called by the desktop export, the watch-folder worker and the command line, each on its
// own thread; no state is shared, so several writers may run at once on different files.
//
// The file is written to a temporary file beside the target and renamed over it only when
// complete: a failed or killed run never destroys the file that stood there before.
//
// With `pdfA` or any attachment the file is PDF/A-2b (PDF/A-3b with attachments): Info and
// XMP metadata, an sGray (sRGB once a page is mixed-raster) output intent, and each
// attachment as an associated file whose description carries its SHA-256. With MRC encoding a
// page that has coded colour layers or a matching colour plane gets JPEG paper and ink layers
// behind its 1-bit mask.
#pragma once

#include "core/writers/pdf_export_options.h"
#include "core/writers/pdf_page_records.h"

#include <functional>
#include <string>
#include <vector>

namespace TessivoCore::Export {

class PdfWriter {
public:
    static constexpr int kMaxPageCount = 200000;

    using PageProvider = std::function<bool(int pageIndex, PdfStreamedPage& page)>;

    // Writes `pageCount` pages (1..200000) to `path` (UTF-8, used as bytes). The provider
    // is called exactly once for each index 0 .. pageCount-1, in order, on the caller's
    // thread, with a freshly reset record; it fills the record and returns true, or
    // returns false to stop the run. A page needs width, height >= 1, at most 268435456
    // pixels, and a plane: `packed` (coded as it is), else `pixels`, else `storage` with
    // width x height bytes.
    // Returns true only when the whole file was written, closed and put in place. On false,
    // `error` names the cause and no new file is left; an earlier file at `path` is kept.
    // No exception leaves this function.
    static bool write_streaming_1bit_pdf(const std::string& path, int pageCount,
                                         const PageProvider& provider,
                                         const PdfExportOptions& options, std::string& error);
    static bool write_streaming_1bit_pdf(const std::string& path, int pageCount,
                                         const PageProvider& provider,
                                         const PdfExportOptions& options);

    // The whole-list front: false at once, touching no file, when `path` or `pages` is
    // empty or a page has null `pixels`, or a size below 1; otherwise the streaming writer
    // over the list. The caller keeps every page's pixels alive for the call.
    static bool write_multipage_1bit_pdf(const std::string& path,
                                         const std::vector<PdfPageInput>& pages,
                                         const PdfExportOptions& options, std::string& error);
    static bool write_multipage_1bit_pdf(const std::string& path,
                                         const std::vector<PdfPageInput>& pages,
                                         const PdfExportOptions& options);

    // Codes the colour layers of one page ahead of writing, as write_streaming_1bit_pdf
    // would with `options` (block size, qualities): `rgb` holds mask.width x mask.height x
    // 3 bytes, rows packed; `mask` is the page's final 1-bit page. False, with `out` not to
    // be used, for a null `rgb`, a mask that does not hold a page, or a failed JPEG.
    // Re-entrant; std::bad_alloc propagates.
    static bool code_mrc_layers(const std::uint8_t* rgb, const BitonalPage& mask,
                                const PdfExportOptions& options, MrcLayers& out);

    // The whole-list provider for index `pageIndex` (0 .. pages.size()-1): copies the
    // `pixels` pointer (not the pixels), sizes, dpi, threshold, words and rgb into `page`.
    // Always returns true.
    static bool provide_input_page(const std::vector<PdfPageInput>& pages, int pageIndex,
                                   PdfStreamedPage& page);
};

}  // namespace TessivoCore::Export
