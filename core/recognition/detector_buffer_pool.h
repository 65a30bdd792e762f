// Detector buffers lent to one detection at a time and kept for the next, so a long run
// holds as many sets as detections ever ran at once instead of allocating them per page.
// Any thread.
#pragma once

#include "core/recognition/detector_strips.h"

#include <memory>
#include <mutex>
#include <vector>

namespace TessivoCore {

class DetectorBufferPool {
public:
    // One set of buffers, the borrower's until the lease ends.
    class Lease {
    public:
        Lease(DetectorBufferPool& pool, std::unique_ptr<DetectorStripBuffers> buffers);
        ~Lease();
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        DetectorStripBuffers& buffers() { return *buffers_; }

    private:
        DetectorBufferPool& pool_;
        std::unique_ptr<DetectorStripBuffers> buffers_;
    };

    // A spare set, or a new empty one when every set is lent.
    Lease lend();

private:
    std::mutex gate_;
    std::vector<std::unique_ptr<DetectorStripBuffers>> spare_;
};

}  // namespace TessivoCore
