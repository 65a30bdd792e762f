/*
 * Checks that page images taken from a pool reuse pixel buffers, by comparing the addresses that
 * constBits returns. A buffer is lent again once the last QImage sharing it is gone, and an image
 * stays usable after the caller's pool handle has been dropped. Requests the pool cannot serve
 * yield a null image.
 */
#include "core/imaging/qt/decoder/page_buffer_pool.h"

#include <gtest/gtest.h>

#include <utility>

namespace Tessivo {
namespace {

TEST(PageBufferPool, ReleasedPagesLendTheirBufferToTheNextPageOfTheSameSize)
{
    const auto pool = PageBufferPool::create(2);
    QImage first = pool->image({101, 40}, QImage::Format_Grayscale8);
    ASSERT_FALSE(first.isNull());
    // constBits does not detach, so it shows the address really in use. After the release, the
    // pointer is only compared and never read through.
    const uchar* buffer = first.constBits();
    first = QImage();
    const QImage same = pool->image({101, 40}, QImage::Format_Grayscale8);
    EXPECT_EQ(same.constBits(), buffer) << "the buffer came back";
    const QImage other = pool->image({60, 40}, QImage::Format_Grayscale8);
    EXPECT_NE(other.constBits(), buffer) << "another size takes another buffer";
}

TEST(PageBufferPool, ABufferReturnsOnlyWhenTheLastCopyGoes)
{
    const auto pool = PageBufferPool::create(2);
    QImage page = pool->image({32, 32}, QImage::Format_RGB32);
    const uchar* buffer = page.constBits();
    // Copying a QImage shares its pixels, so resetting page alone leaves the buffer in use through
    // kept.
    QImage kept = page;
    page = QImage();
    const QImage meanwhile = pool->image({32, 32}, QImage::Format_RGB32);
    EXPECT_NE(meanwhile.constBits(), buffer) << "a copy still uses it";
    kept = QImage();
    // meanwhile still holds its own buffer here, so the only way to get the old address is the
    // return caused by resetting kept.
    EXPECT_EQ(pool->image({32, 32}, QImage::Format_RGB32).constBits(), buffer);
}

TEST(PageBufferPool, PagesOutliveThePoolAndWorkLikeOtherImages)
{
    QImage page;
    {
        // The handle dies with this block while page lives on, so the writes below go to memory
        // that must have outlived it.
        auto pool = PageBufferPool::create(2);
        page = pool->image({13, 5}, QImage::Format_Grayscale8);
    }
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(page.format(), QImage::Format_Grayscale8);
    EXPECT_EQ(page.bytesPerLine() % 4, 0) << "scan lines on 32-bit boundaries";
    page.fill(200);
    // Row 4, column 12 is the last pixel of a 13 x 5 page, so this write reaches the far end of
    // the visible pixels.
    page.scanLine(4)[12] = 7;
    EXPECT_EQ(page.pixelColor(12, 4), QColor(7, 7, 7));
    EXPECT_EQ(page.convertToFormat(QImage::Format_RGB32).pixelColor(0, 0), QColor(200, 200, 200));
    page = QImage();  // the last owner of the pool goes with it
}

TEST(PageBufferPool, RefusesWhatItCannotHold)
{
    const auto pool = PageBufferPool::create(2);
    const struct {
        const char* name;
        QSize size;
        QImage::Format format;
    } cases[] = {
        {"empty size", {0, 10}, QImage::Format_Grayscale8},
        {"one bit per pixel", {10, 10}, QImage::Format_Mono},
        {"16 bits per pixel", {10, 10}, QImage::Format_RGB16},
    };
    for (const auto& c : cases) EXPECT_TRUE(pool->image(c.size, c.format).isNull()) << c.name;
}

}  // namespace
}  // namespace Tessivo
