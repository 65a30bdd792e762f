#include "core/recognition/detector_buffer_pool.h"

#include <gtest/gtest.h>

namespace TessivoCore {
namespace {

TEST(DetectorBufferPool, LendsAsManySetsAsAreInUseAndKeepsThemForLaterPages)
{
    DetectorBufferPool pool;
    const DetectorStripBuffers* firstSet = nullptr;
    const DetectorStripBuffers* secondSet = nullptr;
    {
        DetectorBufferPool::Lease first = pool.lend();
        DetectorBufferPool::Lease second = pool.lend();
        first.buffers().tensor.resize(1000);
        firstSet = &first.buffers();
        secondSet = &second.buffers();
        EXPECT_NE(firstSet, secondSet);
    }
    DetectorBufferPool::Lease later = pool.lend();
    DetectorBufferPool::Lease another = pool.lend();
    EXPECT_TRUE(&later.buffers() == firstSet || &later.buffers() == secondSet);
    EXPECT_TRUE(&another.buffers() == firstSet || &another.buffers() == secondSet);
    EXPECT_NE(&later.buffers(), &another.buffers());
    // The set keeps its room: that is what spares a page-sized allocation.
    const DetectorStripBuffers& grown =
        &later.buffers() == firstSet ? later.buffers() : another.buffers();
    EXPECT_GE(grown.tensor.capacity(), 1000u);
}

}  // namespace
}  // namespace TessivoCore
