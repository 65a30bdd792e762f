#include "core/recognition/detector_buffer_pool.h"

#include <utility>

namespace TessivoCore {

DetectorBufferPool::Lease::Lease(DetectorBufferPool& pool,
                                 std::unique_ptr<DetectorStripBuffers> buffers)
    : pool_(pool), buffers_(std::move(buffers))
{
}

DetectorBufferPool::Lease::~Lease()
{
    const std::lock_guard<std::mutex> lock(pool_.gate_);
    pool_.spare_.push_back(std::move(buffers_));
}

DetectorBufferPool::Lease DetectorBufferPool::lend()
{
    std::unique_ptr<DetectorStripBuffers> buffers;
    {
        const std::lock_guard<std::mutex> lock(gate_);
        if (!spare_.empty()) {
            buffers = std::move(spare_.back());
            spare_.pop_back();
        }
    }
    if (!buffers) buffers = std::make_unique<DetectorStripBuffers>();
    return Lease(*this, std::move(buffers));
}

}  // namespace TessivoCore
