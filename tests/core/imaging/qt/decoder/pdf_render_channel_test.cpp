/*
 * Checks when PdfRenderChannel lets a page be read: a reader waits until its page is less than
 * kPagesReadAhead places past the next page due, and both queued and skipped pages move that place
 * on. The waits run on their own threads while the test feeds the channel.
 */
#include "core/imaging/qt/decoder/pdf_render_channel.h"

#include <gtest/gtest.h>

#include <future>
#include <vector>

namespace Tessivo {
namespace {

// A channel planned for `pages` pages, all claimed by the caller.
void planAndClaim(PdfRenderChannel& channel, int pages)
{
    ASSERT_TRUE(channel.publishPlan(std::vector<QSize>(std::size_t(pages), QSize(4, 4))));
    int index = 0;
    QSize size;
    for (int i = 0; i < pages; ++i) ASSERT_TRUE(channel.claimPage(index, size));
}

TEST(PdfRenderChannel, ReadingRoomOpensAsEarlierPagesAreQueuedOrSkipped)
{
    // The page numbers below are worked out for a read-ahead of 2.
    static_assert(PdfRenderChannel::kPagesReadAhead == 2);
    PdfRenderChannel channel;
    planAndClaim(channel, 5);
    EXPECT_TRUE(channel.waitForReadingRoom(0));
    EXPECT_TRUE(channel.waitForReadingRoom(1));

    auto third = std::async(std::launch::async, [&] { return channel.waitForReadingRoom(2); });
    auto fourth = std::async(std::launch::async, [&] { return channel.waitForReadingRoom(3); });
    channel.skipPage(0);  // page 1 is next in line: page 2 may be read
    EXPECT_TRUE(third.get());
    // Page 2 is now next, so page 3 is within reach.
    ASSERT_TRUE(channel.pushPage(1, QImage(4, 4, QImage::Format_Grayscale8)));
    EXPECT_TRUE(fourth.get());

    auto last = std::async(std::launch::async, [&] { return channel.waitForReadingRoom(4); });
    channel.requestStop();
    EXPECT_FALSE(last.get()) << "a stop releases a waiting reader";
}

}  // namespace
}  // namespace Tessivo
