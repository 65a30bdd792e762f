#include "core/imaging/bit_packing.h"

#include "core/imaging/image_buffer.h"

#include <gtest/gtest.h>

#include <vector>

namespace TessivoCore {
namespace {

TEST(PackGrayTo1Bit, PacksMostSignificantBitFirstWithZeroFill)
{
    const std::vector<std::uint8_t> row{255, 0, 255, 0, 255, 0, 255, 0, 255, 255};
    std::vector<std::uint8_t> out(2, 0x55);
    pack_gray_to_1bit(row.data(), 10, 1, 128, out.data(), 2);
    EXPECT_EQ(out, (std::vector<std::uint8_t>{0xAA, 0xC0}));
}

TEST(PackGrayTo1Bit, ThresholdExtremesAndRowStride)
{
    const std::vector<std::uint8_t> page{0,   255, 128, 127, 200, 1, 2,   3, 4,
                                         255, 0,   255, 0,   255, 0, 255, 0, 255};
    struct Case {
        const char* name;
        int threshold;
        std::vector<std::uint8_t> expected;  // 2 rows of 2 meaningful bytes, stride 3
    };
    const Case cases[] = {
        {"threshold 256 is all black", 256, {0x00, 0x00, 0xEE, 0x00, 0x00, 0xEE}},
        {"negative threshold is all white", -5, {0xFF, 0x80, 0xEE, 0xFF, 0x80, 0xEE}},
        {"threshold 128", 128, {0x68, 0x00, 0xEE, 0xAA, 0x80, 0xEE}},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> out(6, 0xEE);
        pack_gray_to_1bit(page.data(), 9, 2, c.threshold, out.data(), 3);
        EXPECT_EQ(out, c.expected) << c.name;
    }
}

TEST(PackGrayTo1Bit, RefusesADestinationItWouldOverrun)
{
    const std::vector<std::uint8_t> row(10, 255);
    std::vector<std::uint8_t> out(2, 0x11);
    pack_gray_to_1bit(row.data(), 10, 1, 128, out.data(), 1);  // a row needs 2 bytes
    pack_gray_to_1bit(row.data(), 10, 1, 128, nullptr, 2);
    pack_gray_to_1bit(row.data(), 0, 1, 128, out.data(), 2);
    EXPECT_EQ(out, (std::vector<std::uint8_t>{0x11, 0x11}));
}

TEST(BitonalPage, PackThenUnpackGivesThePageBackAsInkAndPaper)
{
    struct Case {
        const char* name;
        int width;
        int height;
        int threshold;
    };
    const Case cases[] = {
        {"one pixel", 1, 1, 128},          {"seven wide, tail bits", 7, 3, 128},
        {"a whole byte a row", 8, 2, 128}, {"nine wide, two bytes a row", 9, 4, 60},
        {"wide odd page", 1001, 5, 200},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> bytes(std::size_t(c.width) * c.height);
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = std::uint8_t(i * 37 + i / 5);
        const BitonalPage page =
            pack_bitonal_page(bytes.data(), c.width, c.height, c.threshold, 150);
        ASSERT_TRUE(page.holds_page()) << c.name;
        EXPECT_EQ(page.stride, (c.width + 7) / 8) << c.name;
        EXPECT_EQ(page.dpi, 150) << c.name;
        const std::vector<std::uint8_t> back = unpack_bitonal_page(page);
        ASSERT_EQ(back.size(), bytes.size()) << c.name;
        EXPECT_GE(back.capacity(), aligned_byte_row(std::size_t(c.width)) * c.height) << c.name;
        for (std::size_t i = 0; i < bytes.size(); ++i)
            ASSERT_EQ(back[i], bytes[i] < c.threshold ? 0 : 255) << c.name << " pixel " << i;
    }
}

TEST(BitonalPage, UnpackHonoursTheStrideAndRefusesShortRecords)
{
    BitonalPage page;
    page.width = 9;
    page.height = 2;
    page.stride = 4;  // two bytes of pixels, two of padding the reader must skip
    page.rows = {0x7F, 0x00, 0x55, 0x55, 0xFF, 0x80, 0x00, 0x00};
    EXPECT_EQ(unpack_bitonal_page(page),
              (std::vector<std::uint8_t>{0, 255, 255, 255, 255, 255, 255, 255, 0,  //
                                         255, 255, 255, 255, 255, 255, 255, 255, 255}));
    page.rows.pop_back();
    EXPECT_TRUE(unpack_bitonal_page(page).empty()) << "rows shorter than height x stride";
    page.rows.push_back(0);
    page.stride = 1;
    EXPECT_TRUE(unpack_bitonal_page(page).empty()) << "stride below a row";
    EXPECT_FALSE(pack_bitonal_page(nullptr, 4, 4, 128, 0).holds_page());
    const std::vector<std::uint8_t> row(4, 0);
    EXPECT_FALSE(pack_bitonal_page(row.data(), 0, 4, 128, 0).holds_page());
}

}  // namespace
}  // namespace TessivoCore
