#include "core/imaging/qt/adapters/page_image_conversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace Tessivo {
namespace {

TEST(PageImageConversion, GrayBufferBecomesAGrayscalePage)
{
    TessivoCore::GrayBuffer buffer;
    buffer.data = {1, 2, 3, 4, 5, 6};
    buffer.width = 3;
    buffer.height = 2;
    const QImage page = imageFromGrayBuffer(buffer);
    ASSERT_EQ(page.format(), QImage::Format_Grayscale8);
    ASSERT_EQ(page.size(), QSize(3, 2));
    EXPECT_EQ(page.scanLine(1)[2], 6);

    const TessivoCore::GrayView view = grayViewOf(page);
    EXPECT_EQ(view.data, page.constBits());  // no copy on the way in
    EXPECT_EQ(view.stride, page.bytesPerLine());
    EXPECT_EQ(view.row(1)[0], 4);

    TessivoCore::GrayBuffer shortBuffer = buffer;
    shortBuffer.data.pop_back();
    EXPECT_TRUE(imageFromGrayBuffer(shortBuffer).isNull());
    EXPECT_TRUE(imageFromGrayBuffer({}).isNull());
    EXPECT_EQ(grayViewOf(QImage(4, 4, QImage::Format_RGB32)).data, nullptr);
    EXPECT_EQ(grayViewOf(QImage()).data, nullptr);
}

// A moved buffer becomes the image's own memory when its rows are 4-byte aligned or it has
// room to align them (as a zeros() plane has); a packed buffer without room is copied.
// Either way the image outlives the buffer, and a copy of it detaches with its rows intact
// and the same stride (code that reads the stride before the pixels relies on it).
TEST(PageImageConversion, MovedGrayBufferBecomesTheImagesMemory)
{
    struct Case {
        const char* name;
        int width;
        bool room;
        bool takenOver;
    };
    const Case cases[] = {
        {"aligned width", 8, true, true},
        {"odd width with room", 7, true, true},
        {"odd width without room", 7, false, false},
    };
    for (const Case& c : cases) {
        TessivoCore::GrayBuffer buffer = TessivoCore::GrayBuffer::zeros(c.width, 3);
        if (!c.room) buffer.data.shrink_to_fit();
        for (std::size_t i = 0; i < buffer.data.size(); ++i)
            buffer.data[i] = static_cast<std::uint8_t>(i + 1);
        const std::vector<std::uint8_t> expected = buffer.data;
        const std::uint8_t* memory = buffer.data.data();

        QImage page = imageFromGrayBuffer(std::move(buffer));
        buffer = {};
        ASSERT_EQ(page.format(), QImage::Format_Grayscale8) << c.name;
        ASSERT_EQ(page.size(), QSize(c.width, 3)) << c.name;
        EXPECT_EQ(page.constBits() == memory, c.takenOver) << c.name;
        const auto rowsAre = [&](const QImage& image) {
            for (int y = 0; y < 3; ++y)
                if (!std::equal(image.constScanLine(y), image.constScanLine(y) + c.width,
                                expected.begin() + y * c.width))
                    return false;
            return true;
        };
        EXPECT_TRUE(rowsAre(page)) << c.name;

        QImage copy = page;
        copy.scanLine(0)[0] = 0;  // detaches from `page`
        copy.scanLine(0)[0] = expected[0];
        EXPECT_TRUE(rowsAre(copy)) << c.name;
        EXPECT_EQ(copy.bytesPerLine(), page.bytesPerLine()) << c.name;
        EXPECT_EQ(copy, page) << c.name;
    }
    TessivoCore::GrayBuffer shortBuffer = TessivoCore::GrayBuffer::zeros(8, 2);
    shortBuffer.data.pop_back();
    EXPECT_TRUE(imageFromGrayBuffer(std::move(shortBuffer)).isNull());
}

TEST(PageImageConversion, RectsAndBoxesRoundTrip)
{
    const QRect rects[] = {QRect(0, 0, 1, 1), QRect(-4, 7, 30, 2), QRect(100, 200, 5, 900)};
    for (const QRect& rect : rects) {
        const auto box = pixelBoxFromRect(rect);
        ASSERT_TRUE(box.has_value());
        EXPECT_EQ(box->width, rect.right() - rect.left() + 1);
        EXPECT_EQ(rectFromPixelBox(*box), rect);
    }
    EXPECT_FALSE(pixelBoxFromRect(QRect()).has_value());
    EXPECT_FALSE(pixelBoxFromRect(QRect(5, 5, 0, 3)).has_value());
    EXPECT_FALSE(pixelBoxFromRect(QRect(QPoint(5, 5), QPoint(9, 4))).has_value());
}

}  // namespace
}  // namespace Tessivo
