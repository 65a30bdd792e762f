// A scanned page read straight from its image: for a page whose only marking is one opaque
// image that covers it upright, sample for pixel at the asked size, the image's samples are
// the rendering. Reading them skips the renderer's page raster, its alpha plane and its
// scaled copy of the image (three page-sized blocks per render thread), and its per-pixel
// colour conversion and resampling.
//
// Built on poppler's content interpreter; used by PdfRenderDocument, which renders every
// other page. Threads: as PdfRenderDocument (one document per thread).
#pragma once

#include <QImage>
#include <QSize>

class PDFDoc;

namespace Tessivo {

// Page `number` (1-based) of a document, shown as PdfRenderDocument::renderPage shows it
// (crop box, turned by its /Rotate) at `xres` x `yres` dots per inch, which make it `size`
// pixels.
struct PageImagePlacement {
    int number = 0;
    double xres = 0;
    double yres = 0;
    QSize size;
};

// True when the page holds nothing but one image of exactly `size` samples (1 to 8 bits
// each) drawn upright over the whole page: no other drawing before or after it (text in the
// invisible render mode is allowed, as in a scan's text layer), no clip smaller than the
// page, no mask, transparency or transfer function. Reads no image data.
bool isPageImage(PDFDoc& document, const PageImagePlacement& placement);

// Reads the samples of a page for which isPageImage holds into `image`, which must have the
// page's size and be Format_Grayscale8 or Format_RGB32 (colours reach grey as poppler
// converts them). False, with the pixels unspecified, when the page is not such a page or
// its image cannot be read: the page must then be rendered.
bool readPageImage(PDFDoc& document, const PageImagePlacement& placement, QImage& image);

}  // namespace Tessivo
