// One PDF document opened for rasterising: the page renderer behind PDF import.
//
// Built on poppler's core renderer (Splash) and content interpreter; nothing of poppler shows
// through this header.
// Used by the PDF render workers of the document decoder
// (core/imaging/qt/decoder/pdf_page_loader.h).
//
// Threads: an object belongs to the thread that uses it (one document per worker thread);
// different objects may load and render on different threads at the same time, also the
// same file.
#pragma once

#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

namespace Tessivo {

// The raster a page is rendered into.
enum class PdfRenderColour {
    Grey,    // Format_Grayscale8: colours reach grey inside the renderer, no colour raster
    Colour,  // Format_RGB32
};

class PdfRenderDocument {
public:
    PdfRenderDocument();
    ~PdfRenderDocument();
    PdfRenderDocument(const PdfRenderDocument&) = delete;
    PdfRenderDocument& operator=(const PdfRenderDocument&) = delete;

    // Opens and parses the file. False when it cannot be read or parsed, or when it is
    // protected by a password (no password is tried). Loading again replaces the document.
    bool load(const QString& path);

    // Number of pages; 0 when nothing is loaded.
    int pageCount() const;

    // Page size in device-independent pixels (1/96 inch): the crop box in points x 96/72,
    // width and height swapped for pages turned by 90 or 270 degrees. An empty size when
    // the index (0-based) is out of range.
    QSizeF pageSize(int index) const;

    // The renderer knows no preferred zoom for a page: always 1.
    double preferredZoom(int index) const;

    // Renders the whole page upright into this object's raster, scaled to exactly
    // size.width() x size.height() pixels (the aspect ratio is not kept), antialiased, on
    // opaque white paper. The raster is kept from page to page and only reallocated when
    // the size or the colour changes. A scanned page that is one image of exactly that many
    // samples covering the page (pdf_page_image.h) is only recognised as such: it takes no
    // raster, and copyRenderedPage reads it. False (no page held) when the index is out of
    // range, the size is empty or rendering fails.
    bool renderPage(int index, QSize size, PdfRenderColour colour);

    // Bounds the drawing of each page from now on: it stops once it has taken `limit` (0 or
    // less: no limit), and as soon as *cancel (may be null; must outlive this object's
    // renders) turns true, and the page then fails. The renderer checks between drawing
    // operations, so one operation that runs long still runs to its end.
    void setRenderLimits(std::chrono::milliseconds limit, const std::atomic<bool>* cancel);

    // True when the last renderPage or copyRenderedPage failed because the page's drawing
    // took longer than the limit of setRenderLimits (not when it was cancelled).
    bool renderTimedOut() const;

    // True when the page held is one that copyRenderedPage reads from its image: the page
    // holds no memory here until it is copied, so a caller may copy it at once instead of
    // keeping it waiting in the raster.
    bool heldPageIsImage() const;

    // Copies the page of the last successful renderPage into `image`, which must have its
    // size and the format of its colour (Format_Grayscale8 or Format_RGB32); a page read
    // from its image is read straight into `image` (colours reach grey as the renderer's
    // colour conversion makes them), or rendered as any other page when its image cannot
    // be read. False, with `image` unspecified, when no page is held, `image` does not fit
    // or that rendering fails.
    bool copyRenderedPage(QImage& image);

    // Bytes this object holds while it renders pages of `size` in `colour`: its raster and
    // the renderer's working images, which are page-sized.
    static std::int64_t rasterBytes(QSize size, PdfRenderColour colour);

private:
    struct Data;
    std::unique_ptr<Data> data_;
};

}  // namespace Tessivo
