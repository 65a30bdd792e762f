// One PDF document opened for rasterising: the page renderer behind PDF import.
//
// Built on poppler's Qt binding; nothing of poppler shows through this header. Used by the
// PDF render worker of the document decoder (core/imaging/pdf_page_loader.h).
//
// Threads: an object belongs to the thread that uses it (one document per worker thread);
// different objects may load and render on different threads at the same time.
#pragma once

#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <memory>

namespace Tessivo {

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

    // Renders the whole page scaled to exactly size.width() x size.height() pixels (the
    // aspect ratio is not kept), antialiased, on white paper. Format RGB32 or ARGB32.
    // A null image when the index is out of range, the size is empty or rendering fails.
    QImage render(int index, QSize size) const;

private:
    struct Data;
    std::unique_ptr<Data> data_;
};

}  // namespace Tessivo
