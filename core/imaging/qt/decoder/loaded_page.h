// The decoded page and the per-page callback shared by every road of the document decoder.
//
// Filled by loadDocumentPages, loadPdfPages and loadWicFrames; consumed by page intake,
// the watch-folder worker and the command line's input loop.
#pragma once

#include <QImage>

#include <chrono>
#include <functional>

namespace Tessivo {

// loadDocumentPages also sets the resolution on the images (dots per metre), for code
// given only them.
struct LoadedPage {
    QImage image;          // Format_Grayscale8, the page
    int dpi = 0;           // horizontal resolution, dots per inch
    int dpiY = 0;          // vertical resolution when it differs from dpi, else 0
    QImage colorOriginal;  // the page in colour (alpha flattened on white) when the caller
                           // asked for colour and the page is not grey; else null
};

// Takes each page by rvalue (ownership passes), its 0-based index and the page count of
// the file: 0 and 1 for a single image, the frame or page index and count for TIFF and
// PDF (with gaps where a frame or page fails). Returns false to stop the file.
using PageCallback = std::function<bool(LoadedPage&&, int pageIndex, int pageCount)>;

// The pixel budget of one page: a page above it is refused before its pixels are decoded,
// since every later step holds several planes of the page at once. 10000 x 10000, the
// largest page PDF import renders.
inline constexpr qint64 kMaxPagePixels = 100000000;

// The time one PDF page may take to render. Ordinary pages take well under a second and
// dense drawings seconds; a page of hundreds of thousands of strokes takes minutes to hours,
// holding up a whole queue of files.
inline constexpr std::chrono::milliseconds kPdfPageRenderLimit = std::chrono::seconds(60);

// A page the decoder did not hand over for a reason the user must hear: it has more than
// kMaxPagePixels pixels (refused before decoding), or it took longer than `renderLimit` to
// render (the file is then not read further). Its 0-based index, the page count of the
// file, and its upright size in pixels.
struct RefusedPage {
    enum class Reason { tooLarge, renderTimeLimit };
    int pageIndex = 0;
    int pageCount = 0;
    int width = 0;
    int height = 0;
    Reason reason = Reason::tooLarge;
    std::chrono::milliseconds renderLimit{0};  // renderTimeLimit: the limit the page passed
};
using RefusedPageCallback = std::function<void(const RefusedPage&)>;

}  // namespace Tessivo
