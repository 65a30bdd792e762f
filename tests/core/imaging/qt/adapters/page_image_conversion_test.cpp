#include "core/imaging/qt/adapters/page_image_conversion.h"

#include <gtest/gtest.h>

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
