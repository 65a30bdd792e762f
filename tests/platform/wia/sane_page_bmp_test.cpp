// Pages of SANE frames as BMP files: the frame layouts that are written and those that are
// refused, and the bytes of grey, 16-bit, colour and 1-bit rows, with the height written
// once the frame has ended.

#include "platform/wia/sane_page_bmp.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace TessivoCore {
namespace {

using namespace Wia;

SANE_Parameters frame(SANE_Frame format, int depth, int pixels, int lines)
{
    SANE_Parameters p{};
    p.format = format;
    p.last_frame = SANE_TRUE;
    p.depth = depth;
    p.pixels_per_line = pixels;
    p.lines = lines;
    const int samples = pixels * (format == SANE_FRAME_RGB ? 3 : 1);
    p.bytes_per_line = (samples * depth + 7) / 8;
    return p;
}

std::uint32_t field(const std::vector<std::uint8_t>& bmp, std::size_t at)
{
    std::uint32_t value = 0;
    std::memcpy(&value, bmp.data() + at, 4);
    return value;
}

TEST(SanePageBmp, WritesGreyAndInterleavedColourFramesAndRefusesTheRest)
{
    struct Row {
        const char* name;
        SANE_Parameters parameters;
        HResult result;
    };
    SANE_Parameters threePass = frame(SANE_FRAME_RED, 8, 10, 10);
    threePass.last_frame = SANE_FALSE;
    SANE_Parameters shortLines = frame(SANE_FRAME_GRAY, 8, 10, 10);
    shortLines.bytes_per_line = 9;
    SANE_Parameters paddedLines = frame(SANE_FRAME_RGB, 16, 10, 10);
    paddedLines.bytes_per_line += 4;
    const Row rows[] = {
        {"1-bit grey", frame(SANE_FRAME_GRAY, 1, 10, 10), S_OK},
        {"8-bit grey", frame(SANE_FRAME_GRAY, 8, 10, 10), S_OK},
        {"16-bit colour with padded lines", paddedLines, S_OK},
        {"height unknown in advance", frame(SANE_FRAME_GRAY, 8, 10, -1), S_OK},
        {"one colour plane of three", threePass, E_NOTIMPL},
        {"1-bit colour", frame(SANE_FRAME_RGB, 1, 10, 10), E_NOTIMPL},
        {"4-bit grey", frame(SANE_FRAME_GRAY, 4, 10, 10), E_NOTIMPL},
        {"lines shorter than their pixels", shortLines, E_FAIL},
        {"no pixels", frame(SANE_FRAME_GRAY, 8, 0, 10), E_OUTOFMEMORY},
        {"above the pixel limit", frame(SANE_FRAME_GRAY, 1, 16385, 16384), E_OUTOFMEMORY},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SanePageBmp::check(row.parameters), row.result);
    }
}

TEST(SanePageBmp, RowsKeepTheirPixelsAndTheHeightIsWrittenAtTheEnd)
{
    // Two 16-bit colour pixels a line, in host byte order: the high byte of each sample.
    const SANE_Parameters colour = frame(SANE_FRAME_RGB, 16, 2, -1);
    std::vector<std::uint8_t> bmp;
    SanePageBmp page(colour, 300, bmp);
    const std::uint16_t line[6] = {0x1100, 0x2200, 0x3300, 0x44FF, 0x55FF, 0x66FF};
    for (int y = 0; y < 3; ++y)
        ASSERT_TRUE(page.addRow(reinterpret_cast<const std::uint8_t*>(line)));
    page.finish();

    ASSERT_EQ(bmp.size(), 54u + 3 * 8);  // 6 bytes a row, padded to 8
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(field(bmp, 2), bmp.size());
    EXPECT_EQ(field(bmp, 10), 54u);
    EXPECT_EQ(static_cast<std::int32_t>(field(bmp, 22)), -3);                 // top-down
    EXPECT_EQ(field(bmp, 38), 11811u);                                        // 300 dpi
    const std::uint8_t firstPixel[6] = {0x33, 0x22, 0x11, 0x66, 0x55, 0x44};  // BGR BGR
    EXPECT_EQ(std::memcmp(bmp.data() + 54, firstPixel, 6), 0);

    // 1-bit lines are copied as they are, under a table whose set bit is black.
    const SANE_Parameters lineArt = frame(SANE_FRAME_GRAY, 1, 9, 2);
    SanePageBmp oneBit(lineArt, 0, bmp);
    const std::uint8_t bits[2] = {0xA5, 0x80};
    EXPECT_TRUE(oneBit.addRow(bits));
    EXPECT_TRUE(oneBit.addRow(bits));
    EXPECT_FALSE(oneBit.addRow(bits));  // SANE announced two lines
    oneBit.finish();
    EXPECT_EQ(field(bmp, 38), 0u);  // no resolution known
    EXPECT_EQ(field(bmp, 54), 0x00FFFFFFu);
    EXPECT_EQ(field(bmp, 58), 0u);
    EXPECT_EQ(bmp[62], 0xA5);
    EXPECT_EQ(bmp[63], 0x80);
    EXPECT_EQ(static_cast<std::int32_t>(field(bmp, 22)), -2);
}

}  // namespace
}  // namespace TessivoCore
