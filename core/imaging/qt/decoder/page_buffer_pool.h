// Recycled page rasters for PDF import: a page image gives its buffer back to the pool when
// its last copy goes, and a later page of the same byte size takes it instead of fresh
// memory. Fresh memory costs a page fault per 4 KB on first touch (some 2000 for an A4 grey
// page at 300 dpi), which on a virtual machine costs more than rendering the page.
// Notes: (1) The buffers are mapped apart from the heap (page_memory.h). Taken from the heap,
// a raster made on a render thread and freed on a page thread after the page's other buffers
// left holes between them that stayed resident: without OCR, 500 sheets from one PDF crept
// from 255 to 281 MB while 47 sheets from one TIFF stayed at 228; mapped apart, the PDF's
// peak stays at 218-245 MB throughout, for the same CPU time.
//
// Used by the render workers of one import (pdf_page_loader.h); shared by them and by the
// pages they make, and kept alive by the last of those. Thread-safe: pages may be released
// on any thread.
#pragma once

#include <QImage>
#include <QSize>

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace Tessivo {

class PageBufferPool : public std::enable_shared_from_this<PageBufferPool> {
public:
    // Keeps at most `keepIdle` unused buffers; more are freed as they come back.
    static std::shared_ptr<PageBufferPool> create(std::size_t keepIdle);

    // A size.width() x size.height() image in `format` (a format of 8 or 32 bits per pixel)
    // on a buffer of the pool, its pixels unset. A null image when the size is empty or
    // memory runs out. The image may be copied, changed and released like any other; its
    // buffer returns when the last copy goes.
    QImage image(QSize size, QImage::Format format);

private:
    explicit PageBufferPool(std::size_t keepIdle) : keepIdle_(keepIdle) {}

    struct Unmap {
        std::size_t size;
        void operator()(unsigned char* bytes) const;
    };
    struct Buffer {
        std::unique_ptr<unsigned char[], Unmap> bytes{nullptr, Unmap{0}};
        std::size_t size = 0;
    };
    struct Loan;
    static void giveBack(void* loan);

    std::mutex mutex_;
    std::vector<Buffer> idle_;
    const std::size_t keepIdle_;
};

}  // namespace Tessivo
