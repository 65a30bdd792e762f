/*
 * Lends mapped buffers to QImages and takes them back through Qt's clean-up callback. The Loan
 * passed to that callback carries the buffer and a shared reference to the pool, so the pool
 * outlives its images. The mutex guards only the idle list; mapping happens outside it.
 */
#include "core/imaging/qt/decoder/page_buffer_pool.h"

#include "platform/page_memory/page_memory.h"

#include <algorithm>
#include <utility>

namespace Tessivo {

// What a lent image holds until its last copy goes.
struct PageBufferPool::Loan {
    std::shared_ptr<PageBufferPool> pool;
    Buffer buffer;
};

std::shared_ptr<PageBufferPool> PageBufferPool::create(std::size_t keepIdle)
{
    return std::shared_ptr<PageBufferPool>(new PageBufferPool(keepIdle));
}

QImage PageBufferPool::image(QSize size, QImage::Format format)
{
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    if (size.isEmpty() || (depth != 8 && depth != 32)) return {};
    // Qt wants every scan line on a 32-bit boundary.
    const std::size_t bytesPerLine =
        (std::size_t(size.width()) * std::size_t(depth / 8) + 3) & ~std::size_t(3);
    // A grey page 2479 pixels wide takes 2480 bytes a line.
    const std::size_t bytes = bytesPerLine * std::size_t(size.height());

    auto loan = std::make_unique<Loan>();
    loan->pool = shared_from_this();
    {
        const std::lock_guard lock(mutex_);
        const auto fits = std::find_if(idle_.begin(), idle_.end(), [bytes](const Buffer& buffer) {
            return buffer.size == bytes;
        });
        if (fits != idle_.end()) {
            loan->buffer = std::move(*fits);
            idle_.erase(fits);
        }
    }
    if (!loan->buffer.bytes) {
        loan->buffer.bytes = {TessivoCore::map_page_memory(bytes), Unmap{bytes}};
        if (!loan->buffer.bytes) return {};
        loan->buffer.size = bytes;
    }
    QImage image(loan->buffer.bytes.get(), size.width(), size.height(), qsizetype(bytesPerLine),
                 format, giveBack, loan.get());
    // A null image never calls giveBack, so the loan then stays owned here and unmaps the buffer
    // on return.
    if (!image.isNull()) loan.release();  // the image's clean-up owns it now
    return image;
}

void PageBufferPool::Unmap::operator()(unsigned char* bytes) const
{
    TessivoCore::unmap_page_memory(bytes, size);
}

void PageBufferPool::giveBack(void* info)
{
    // Declared before the lock so that it is destroyed after it: the loan may hold the last
    // reference to the pool, whose mutex must be unlocked by then.
    std::unique_ptr<Loan> loan(static_cast<Loan*>(info));
    PageBufferPool& pool = *loan->pool;
    const std::lock_guard lock(pool.mutex_);
    if (pool.idle_.size() < pool.keepIdle_) pool.idle_.push_back(std::move(loan->buffer));
}

}  // namespace Tessivo
