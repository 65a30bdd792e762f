// Packed DIBs as drivers hand them over: every bit depth the converter accepts, both row
// orders, colour tables and resolutions, and the headers it must refuse without reading a
// byte past the block (each DIB is copied into an allocation of exactly its size, so
// AddressSanitizer reports any read beyond it).

#include "app/intake/dib_image.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "tests/app/intake/qt_test_printers.h"

namespace TessivoTest {
namespace {

using Tessivo::dibToQImage;

// The defaults describe a valid bottom-up picture, so a test sets just the fields it is about.
// Nothing checks that the fields agree with each other: contradictory headers are built from the
// same struct.
struct DibLayout {
    std::int32_t width = 4;
    std::int32_t height = 2;  // negative: top-down
    std::uint16_t bits = 24;
    std::uint32_t compression = 0;
    std::uint32_t headerSize = 40;
    // Written to the header as it stands, not derived from the table's length. 0 claims the full
    // palette of the depth, 16 or 256 entries.
    std::uint32_t coloursUsed = 0;
    std::int32_t xPelsPerMeter = 11811;      // 300 dpi
    std::vector<std::uint32_t> table;        // 0x00RRGGBB entries, stored as B, G, R, 0; or masks
    std::vector<std::uint32_t> headerWords;  // from byte 40 of a larger header: its masks
    int sizeDelta = 0;                       // bytes added to (or cut from) the block
};

// Bytes in one stored row, rounded up to a multiple of four. Ten 1-bit pixels give (10 + 31) / 32
// = 1 word, so 4 bytes; three 24-bit pixels give (72 + 31) / 32 = 3 words, so 12 bytes for 9 bytes
// of colour.
std::size_t stride(const DibLayout& layout)
{
    return ((static_cast<std::size_t>(layout.width) * layout.bits + 31) / 32) * 4;
}

// Header, table, then rows whose bytes are set by `pixel(storedRow, byteInRow)`.
template <typename Pixel>
std::vector<std::uint8_t> makeDib(const DibLayout& layout, Pixel pixel)
{
    // The row count drops the sign, while the header field below keeps it to mark the row order.
    const std::size_t rows = static_cast<std::size_t>(std::abs(layout.height));
    std::vector<std::uint8_t> dib(layout.headerSize + 4 * layout.table.size() +
                                  rows * stride(layout));
    // Writes the low byte first, as the format asks, and checks no bounds. The fixed fields end at
    // byte 36, so header, table and rows together must reach that far; a 12-byte header with the
    // default rows just does, at 12 + 2 * 12.
    const auto put = [&dib](std::size_t at, std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) dib[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    put(0, layout.headerSize, 4);
    put(4, static_cast<std::uint32_t>(layout.width), 4);
    put(8, static_cast<std::uint32_t>(layout.height), 4);
    put(12, 1, 2);
    put(14, layout.bits, 2);
    put(16, layout.compression, 4);
    put(24, static_cast<std::uint32_t>(layout.xPelsPerMeter), 4);
    put(28, static_cast<std::uint32_t>(layout.xPelsPerMeter), 4);
    put(32, layout.coloursUsed, 4);
    // These words lie inside the declared header, so headerSize must cover them: two words need at
    // least 48. The table below starts after the whole header, whatever its size.
    for (std::size_t i = 0; i < layout.headerWords.size(); ++i)
        put(40 + 4 * i, layout.headerWords[i], 4);
    for (std::size_t i = 0; i < layout.table.size(); ++i)
        put(layout.headerSize + 4 * i, layout.table[i], 4);
    const std::size_t pixels = layout.headerSize + 4 * layout.table.size();
    for (std::size_t row = 0; row < rows; ++row) {
        for (std::size_t x = 0; x < stride(layout); ++x)
            dib[pixels + row * stride(layout) + x] = pixel(row, x);
    }
    // Resizing comes last, so a cut block still carries a header that promises the full size. The
    // sum is signed because the delta may be negative.
    dib.resize(static_cast<std::size_t>(static_cast<long>(dib.size()) + layout.sizeDelta), 0xEE);
    return dib;
}

// Both numbers start at -1, which no accepted DIB reports, so a value the converter did not fill
// in stands out.
struct Converted {
    QImage image;
    int dpi = -1;
    int bits = -1;
};

// Converts from an allocation of exactly the block's size.
Converted convert(const std::vector<std::uint8_t>& dib, int defaultDpi = 200)
{
    auto block = std::make_unique<uchar[]>(dib.size());
    // An empty vector may hand out a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (!dib.empty()) std::memcpy(block.get(), dib.data(), dib.size());
    Converted out;
    out.image = dibToQImage(block.get(), dib.size(), defaultDpi, &out.dpi, &out.bits);
    return out;
}

// Rows given as stored, first stored first, each padded with zeros to the stride.
std::vector<std::uint8_t> makeDib(const DibLayout& layout,
                                  const std::vector<std::vector<std::uint8_t>>& storedRows)
{
    // There must be at least as many stored rows as the height asks for, since the row index is
    // not checked. A short row is filled up: {0x01, 0x20} at three 4-bit pixels is stored as 01 20
    // 00 00.
    return makeDib(layout, [&storedRows](std::size_t row, std::size_t x) {
        return x < storedRows[row].size() ? storedRows[row][x] : std::uint8_t{0};
    });
}

// Gives each pixel of the default 4 x 2 picture its own index: 0, 10, 20, 30 in the first stored
// row and 100 to 130 in the second. With a positive height the second one is the top of the image.
std::vector<std::uint8_t> grayRamp(DibLayout layout)
{
    layout.bits = 8;
    return makeDib(layout, [](std::size_t row, std::size_t x) {
        return static_cast<std::uint8_t>(row * 100 + x * 10);
    });
}

TEST(DibToQImage, OneBitPagesBecomeBlackAndWhiteGrayWhicheverEntryIsLighter)
{
    struct Row {
        const char* name;
        std::vector<std::uint32_t> table;
        // Gray level expected where the bit is 1; a clear bit must give 255 minus this.
        uchar setBit;
    };
    const Row rows[] = {
        {"black then white", {0x000000, 0xFFFFFF}, 255},
        {"white then black", {0xFFFFFF, 0x000000}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DibLayout layout;
        layout.width = 10;
        // Negative height, so stored row 0 is the top row. Ten pixels spill into a second byte,
        // which the check of pixel 9 reaches.
        layout.height = -2;
        layout.bits = 1;
        layout.table = row.table;
        // Top row: the first pixel set; bottom row: none.
        const Converted out = convert(makeDib(layout, [](std::size_t stored, std::size_t x) {
            // The highest bit of a byte is its leftmost pixel, so 0x80 sets pixel 0 alone.
            return static_cast<std::uint8_t>(stored == 0 && x == 0 ? 0x80 : 0x00);
        }));
        ASSERT_EQ(out.image.format(), QImage::Format_Grayscale8);
        EXPECT_EQ(out.bits, 1);
        EXPECT_EQ(out.image.size(), QSize(10, 2));
        EXPECT_EQ(out.image.constScanLine(0)[0], row.setBit);
        EXPECT_EQ(out.image.constScanLine(0)[1], 255 - row.setBit);
        EXPECT_EQ(out.image.constScanLine(1)[9], 255 - row.setBit);
    }
}

TEST(DibToQImage, EightBitPagesAreGrayThroughTheirTableOrTheIndexItself)
{
    DibLayout withTable;
    withTable.table.resize(256);
    // An inverted ramp tells a table lookup from a plain copy of the index: index 20 must come out
    // as 235.
    for (std::uint32_t i = 0; i < 256; ++i) withTable.table[i] = (255 - i) * 0x010101;
    const Converted inverted = convert(grayRamp(withTable));
    ASSERT_EQ(inverted.image.format(), QImage::Format_Grayscale8);
    // (77 + 150 + 29) * v >> 8 == v for a gray entry.
    EXPECT_EQ(inverted.image.constScanLine(1)[2], 255 - 20);  // bottom-up: row 0 is stored last

    // A table of one entry is not used for lookup, yet its four bytes still stand before the
    // pixels and must be skipped. Pixel 3 of the top row then keeps its index, 130.
    DibLayout oneEntry;
    oneEntry.coloursUsed = 1;
    oneEntry.table = {0x123456};
    const Converted direct = convert(grayRamp(oneEntry));
    ASSERT_FALSE(direct.image.isNull());
    EXPECT_EQ(direct.image.constScanLine(0)[3], 100 + 30);
    EXPECT_EQ(direct.bits, 8);

    DibLayout colourTable;
    colourTable.bits = 8;
    colourTable.coloursUsed = 2;
    colourTable.table = {0xFF0000, 0x0000FF};
    const Converted weighted = convert(makeDib(colourTable, [](std::size_t, std::size_t x) {
        return static_cast<std::uint8_t>(x);  // index 3 wraps to entry 1
    }));
    // Red weighs 77 of 256 and blue 29, so pure red becomes 76 and pure blue 28.
    EXPECT_EQ(weighted.image.constScanLine(0)[0], (77 * 255) >> 8);
    EXPECT_EQ(weighted.image.constScanLine(0)[3], (29 * 255) >> 8);
}

TEST(DibToQImage, ColourPagesAreOpaqueRgbAtThreeOrFourBytesAPixel)
{
    for (const std::uint16_t bits : {std::uint16_t{24}, std::uint16_t{32}}) {
        SCOPED_TRACE(bits);
        DibLayout layout;
        layout.bits = bits;
        layout.width = 3;
        // Each byte names its channel and its stored row: blue 10, green 20, red 30, plus 1 in the
        // second row. At 24 bits the row's last three bytes are padding; at 32 bits each pixel's
        // fourth byte is the unused one.
        const Converted out = convert(makeDib(layout, [bits](std::size_t stored, std::size_t x) {
            const std::size_t channel = x % (bits / 8);  // blue, green, red, unused
            return static_cast<std::uint8_t>(channel == 3 ? 0 : 10 * (channel + 1) + stored);
        }));
        ASSERT_EQ(out.image.format(), QImage::Format_RGB32);
        EXPECT_EQ(out.bits, bits);
        EXPECT_EQ(out.image.pixel(2, 0), qRgb(31, 21, 11));  // top row is the last stored
        EXPECT_EQ(out.image.pixel(0, 1), qRgb(30, 20, 10));
    }
}

TEST(DibToQImage, TopDownAndBottomUpRowsOfOnePictureAgree)
{
    DibLayout bottomUp;
    bottomUp.bits = 8;
    bottomUp.table.resize(256);
    for (std::uint32_t i = 0; i < 256; ++i) bottomUp.table[i] = i * 0x010101;
    DibLayout topDown = bottomUp;
    topDown.height = -2;
    const Converted up = convert(grayRamp(bottomUp));
    // The same picture stored the other way round: (1 - row) puts the values 100 to 130 first,
    // where a bottom-up block has them last.
    const Converted down = convert(makeDib(topDown, [](std::size_t row, std::size_t x) {
        return static_cast<std::uint8_t>((1 - row) * 100 + x * 10);
    }));
    // Two null images compare equal, so without this check a converter that refused both blocks
    // would pass.
    ASSERT_FALSE(up.image.isNull());
    EXPECT_EQ(up.image, down.image);
}

// QImage::pixel returns a QRgb for grayscale images too, so gray and colour expectations can share
// one table.
QRgb gray(int level)
{
    return qRgb(level, level, level);
}

// Three pixels are an odd number of nibbles, so the last used byte of a row is half full. The
// caller still has to supply the palette and its count.
DibLayout fourBitSpec(std::int32_t height)
{
    DibLayout layout;
    layout.width = 3;
    layout.height = height;
    layout.bits = 4;
    return layout;
}

// With a 40-byte header the three masks follow it directly, where makeDib puts the table. A larger
// header carries them itself: pass no masks here and set headerWords instead.
DibLayout maskedSpec(std::uint16_t bits, std::vector<std::uint32_t> masks)
{
    DibLayout layout;
    layout.width = 3;
    layout.bits = bits;
    layout.compression = 3;
    layout.table = std::move(masks);
    return layout;
}

struct PixelRow {
    const char* name;
    std::vector<std::uint8_t> dib;
    QImage::Format format;
    std::vector<std::vector<QRgb>> pixels;  // top row first
};

TEST(DibToQImage, PalettesAndMaskedPixelsConvertPixelByPixel)
{
    // Black, red, green; index 4 wraps round the three entries to red.
    const std::vector<std::uint32_t> palette = {0x000000, 0xFF0000, 0x00FF00};
    // The palette is colour but the result is grayscale, so red is expected as 76 and green as
    // 149.
    const int red = (77 * 255) >> 8;
    const int green = (150 * 255) >> 8;
    const std::vector<std::vector<QRgb>> palettePicture = {
        {gray(0), gray(red), gray(green)},
        {gray(green), gray(red), gray(0)},
    };
    // High nibble first; the last byte of a 3-pixel row holds one pixel.
    const std::vector<std::uint8_t> paletteTop = {0x01, 0x20};
    // Indices 2, 4 and 0: green, then 4 % 3 = 1 for red, then black.
    const std::vector<std::uint8_t> paletteBottom = {0x24, 0x00};

    DibLayout bottomUp = fourBitSpec(2);
    bottomUp.coloursUsed = 3;
    bottomUp.table = palette;
    DibLayout topDown = fourBitSpec(-2);  // biClrUsed 0: all 16 entries
    topDown.table = palette;
    topDown.table.resize(16, 0x000000);
    // With all 16 entries present, index 4 no longer wraps, so it needs its own red for the two
    // palette pictures to match.
    topDown.table[4] = 0xFF0000;
    // One entry is no usable palette, so the 4-bit index is spread over the gray range by 17: 15
    // becomes 255 and 8 becomes 136.
    DibLayout noTable = fourBitSpec(1);
    noTable.coloursUsed = 1;
    noTable.table = {0x123456};

    // The masks sit in the header and no table follows, so the pixels start at byte 124. The
    // fourth byte of each pixel takes values such as 0x80 and 0x7F in the rows below and must
    // leave the colour unchanged.
    DibLayout v5 = maskedSpec(32, {});
    v5.headerSize = 124;
    v5.headerWords = {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000};  // R, G, B, A in memory
    // Three masks and two colour entries put the pixels at 40 + 12 + 8 = byte 60. A channel is
    // scaled from its own width to eight bits: 512 of 1023 becomes 128, just as 16 of 31 becomes
    // 132 and 32 of 63 becomes 130 in the 16-bit rows.
    DibLayout tenBit = maskedSpec(32, {0x3FF00000, 0x000FFC00, 0x000003FF, 0xABCDEF, 0x123456});
    tenBit.coloursUsed = 2;  // a table nobody needs, after the masks
    // Compression stays 0, so no masks are stored and the 5-5-5 layout is implied. The pixel
    // 0x8000 has just the top bit set and must be black.
    DibLayout fiveFiveFive;
    fiveFiveFive.width = 3;
    fiveFiveFive.bits = 16;

    const PixelRow rows[] = {
        {"4-bit palette, bottom-up", makeDib(bottomUp, {paletteBottom, paletteTop}),
         QImage::Format_Grayscale8, palettePicture},
        {"4-bit palette of 16 entries, top-down", makeDib(topDown, {paletteTop, paletteBottom}),
         QImage::Format_Grayscale8, palettePicture},
        {"4-bit without a usable table: the index is the gray level",
         makeDib(noTable, {{0x0F, 0x80}}),
         QImage::Format_Grayscale8,
         {{gray(0), gray(255), gray(136)}}},
        {"16-bit 5-6-5 bit fields, rows padded to four bytes",
         makeDib(maskedSpec(16, {0xF800, 0x07E0, 0x001F}),
                 {{0x10, 0x84, 0xFF, 0xFF, 0x00, 0x00}, {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00}}),
         QImage::Format_RGB32,
         {{qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)},
          {qRgb(132, 130, 132), qRgb(255, 255, 255), qRgb(0, 0, 0)}}},
        {"32-bit bit fields in red, green, blue byte order inside a 124-byte header",
         makeDib(v5, {{0x10, 0x20, 0x30, 0x00, 0xFF, 0x00, 0x00, 0x80, 0, 0, 0xFF, 0x7F},
                      {0xFF, 0, 0, 0xFF, 0, 0xFF, 0, 0, 0x01, 0x02, 0x03, 0x04}}),
         QImage::Format_RGB32,
         {{qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(1, 2, 3)},
          {qRgb(16, 32, 48), qRgb(255, 0, 0), qRgb(0, 0, 255)}}},
        {"32-bit 10-10-10 bit fields followed by a colour table",
         makeDib(tenBit, {{0xFF, 0x03, 0x00, 0xC0, 0x00, 0xFC, 0x0F, 0x00, 0x00, 0x00, 0xF0, 0x3F},
                          {0x00, 0x02, 0x08, 0x20, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}}),
         QImage::Format_RGB32,
         {{qRgb(128, 128, 128), qRgb(0, 0, 0), qRgb(255, 255, 255)},
          {qRgb(0, 0, 255), qRgb(0, 255, 0), qRgb(255, 0, 0)}}},
        {"16-bit BI_RGB is 5-5-5 and ignores the top bit",
         makeDib(fiveFiveFive,
                 {{0x10, 0x42, 0x00, 0x80, 0xFF, 0xFF}, {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00}}),
         QImage::Format_RGB32,
         {{qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)},
          {qRgb(132, 132, 132), qRgb(0, 0, 0), qRgb(255, 255, 255)}}},
    };
    for (const PixelRow& row : rows) {
        SCOPED_TRACE(row.name);
        const Converted out = convert(row.dib);
        // Format and size are asserted, not merely expected, because the loops below index
        // row.pixels by the image's own dimensions.
        ASSERT_EQ(out.image.format(), row.format);
        ASSERT_EQ(out.image.size(), QSize(static_cast<int>(row.pixels[0].size()),
                                          static_cast<int>(row.pixels.size())));
        for (int y = 0; y < out.image.height(); ++y) {
            for (int x = 0; x < out.image.width(); ++x)
                EXPECT_EQ(out.image.pixel(x, y), row.pixels[y][x]) << "at " << x << "," << y;
        }
    }
}

TEST(DibToQImage, TheResolutionComesFromTheHeaderWithinItsRange)
{
    struct Row {
        std::int32_t xPelsPerMeter;
        int dpi;
    };
    // Pixels per metre times 0.0254 gives the dpi, rounded. 1969 and 94489 land on 50 and 2400,
    // the ends of the accepted range; 1929 and 94528 round to 49 and 2401 and fall back to the
    // default of 200, as do zero and a negative value.
    const Row rows[] = {{11811, 300}, {23622, 600}, {1969, 50}, {94489, 2400},
                        {1929, 200},  {94528, 200}, {0, 200},   {-11811, 200}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.xPelsPerMeter);
        DibLayout layout;
        layout.xPelsPerMeter = row.xPelsPerMeter;
        EXPECT_EQ(convert(makeDib(layout, [](std::size_t, std::size_t) { return 0; }), 200).dpi,
                  row.dpi);
    }
}

// The expected bit count shows how far the converter got, so these rows pin the order of its
// checks as well as the refusals.
struct RefusedRow {
    const char* name;
    std::vector<std::uint8_t> dib;
    int bits;  // -1: refused before the bit count is read
};

TEST(DibToQImage, RefusesWhatItCannotReadWithinTheBlock)
{
    const auto zero = [](std::size_t, std::size_t) { return std::uint8_t{0}; };
    // Applies one change to an otherwise valid layout, so that the change is what gets the block
    // refused.
    const auto with = [&zero](auto change) {
        DibLayout layout;
        change(layout);
        return makeDib(layout, zero);
    };
    std::vector<std::uint8_t> headerClaimsMore = with([](DibLayout&) {});
    // Patched after building, because a larger headerSize in the layout would enlarge the block
    // with it. The block is 64 bytes long.
    headerClaimsMore[0] = 200;  // biSize beyond the block
    const RefusedRow rows[] = {
        {"shorter than a header", std::vector<std::uint8_t>(39, 0), -1},
        {"header size below 40", with([](DibLayout& s) { s.headerSize = 12; }), -1},
        {"header size beyond the block", headerClaimsMore, -1},
        {"bit fields at 24 bits", with([](DibLayout& s) { s.compression = 3; }), 24},
        {"run-length", with([](DibLayout& s) { s.compression = 1; }), -1},
        {"4-bit run-length", with([](DibLayout& s) {
             s.compression = 2;
             s.bits = 4;
         }),
         -1},
        {"no width", with([](DibLayout& s) { s.width = 0; }), 24},
        {"too wide", with([](DibLayout& s) {
             // The block does hold this one long row, so it is the width that is refused, not a
             // lack of bytes.
             s.width = 32001;
             s.height = 1;
         }),
         24},
        {"no height", with([](DibLayout& s) { s.height = 0; }), 24},
        {"two bits", with([](DibLayout& s) { s.bits = 2; }), 2},
        {"rows one byte short", with([](DibLayout& s) { s.sizeDelta = -1; }), 24},
        {"table beyond the block", with([](DibLayout& s) {
             // The block has 40 + 8 + 4 = 52 bytes, while the claimed table alone would take 1024.
             s.bits = 8;
             s.height = 1;
             s.width = 1;
             s.table = {0, 0};  // 256 entries claimed by biClrUsed 0
         }),
         8},
        {"4-bit table beyond the block", with([](DibLayout& s) {
             s.bits = 4;
             s.height = 1;
             s.width = 1;
             // A count above the depth's 16 colours is cut to 16. Those entries would run from
             // byte 40 to 104, the very end of this block, and leave nothing for the row.
             s.coloursUsed = 17;  // 16 entries
             s.table = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
         }),
         4},
        {"more colours than allowed", with([](DibLayout& s) { s.coloursUsed = 65537; }), 24},
        {"masks beyond the block", with([](DibLayout& s) {
             s = maskedSpec(16, {0xF800, 0x07E0, 0x001F});
             s.width = 2;
             s.height = 1;
             s.sizeDelta = -8;  // the rows and the blue mask
         }),
         16},
        {"header ending inside the masks", with([](DibLayout& s) {
             // The blue mask would start at byte 48, just past the header. The block goes on
             // there, but with pixel rows, so staying inside the block is not enough.
             s = maskedSpec(32, {});
             s.headerSize = 48;
             s.headerWords = {0xFF0000, 0xFF00};
         }),
         32},
        {"zero mask", with([](DibLayout& s) {
             s = maskedSpec(16, {0xF800, 0, 0x001F});
         }),
         16},
        {"mask with a gap", with([](DibLayout& s) {
             // 0xF00F has clear bits between its set ones, so no single shift and width describes
             // the channel.
             s = maskedSpec(32, {0xFF0000, 0xF00F, 0xFF});
         }),
         32},
        {"mask past a 16-bit pixel", with([](DibLayout& s) {
             // This red mask is contiguous but covers bits 16 to 20, which a 16-bit pixel does not
             // have.
             s = maskedSpec(16, {0x1F0000, 0x07E0, 0x001F});
         }),
         16},
    };
    for (const RefusedRow& row : rows) {
        SCOPED_TRACE(row.name);
        const Converted out = convert(row.dib);
        EXPECT_TRUE(out.image.isNull());
        EXPECT_EQ(out.bits, row.bits);
    }
    // A null block is refused even when a size is claimed, and both output pointers may be null.
    EXPECT_TRUE(dibToQImage(nullptr, 100, 300, nullptr, nullptr).isNull());
}

// A block whose size the caller cannot know (a manager's own memory functions give none):
// the header alone measures the DIB, and a header that contradicts itself is refused.
TEST(DibToQImage, AnUnsizedBlockIsMeasuredByItsOwnHeader)
{
    // Size 0 tells the converter that the length is unknown. The allocation is still exact, so a
    // header measured too long would read past it.
    const auto unsized = [](const std::vector<std::uint8_t>& dib) {
        auto block = std::make_unique<uchar[]>(dib.size());
        std::memcpy(block.get(), dib.data(), dib.size());
        return dibToQImage(block.get(), 0, 200, nullptr, nullptr);
    };
    const auto withImageSize = [](std::vector<std::uint8_t> dib, std::uint32_t bytes) {
        // Byte 20 holds the image size, which makeDib leaves at 0; the plain ramp shows that 0 is
        // accepted as "not stated".
        std::memcpy(dib.data() + 20, &bytes, 4);
        return dib;
    };
    DibLayout table;
    table.table.resize(256, 0x404040);
    const std::vector<std::uint8_t> ramp = grayRamp(table);
    DibLayout largeHeader;
    // Four bytes above the 256 allowed for a header when no block size can confirm it. The same
    // block converts once its size is given.
    largeHeader.headerSize = 260;
    const std::vector<std::uint8_t> large =
        makeDib(largeHeader, [](std::size_t, std::size_t x) { return std::uint8_t(x); });
    ASSERT_FALSE(convert(large).image.isNull()) << "a block's size admits any header size";

    struct Row {
        const char* name;
        std::vector<std::uint8_t> dib;
        bool accepted;
    };
    const Row rows[] = {
        {"table and rows as the header says", ramp, true},
        {"image size equal to the rows", withImageSize(ramp, 8), true},
        {"image size shorter than the rows", withImageSize(ramp, 4), false},
        {"header beyond 256 bytes", large, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QImage image = unsized(row.dib);
        EXPECT_EQ(!image.isNull(), row.accepted);
        if (row.accepted) {
            // Measuring by the header must lead to the same picture as being told the size.
            EXPECT_EQ(image, convert(row.dib).image);
        }
    }
}

TEST(DibToQImage, TheSmallestHeightIsRefusedBeforeAnythingElse)
{
    DibLayout layout;
    layout.height = 1;
    std::vector<std::uint8_t> dib = makeDib(layout, [](std::size_t, std::size_t) { return 0; });
    // INT_MIN has no positive counterpart in 32 bits, so its row count cannot be taken by negating
    // it. It is patched into the finished block because makeDib takes the absolute value of the
    // height too.
    const std::int32_t smallest = INT_MIN;
    std::memcpy(dib.data() + 8, &smallest, 4);
    const Converted out = convert(dib);
    EXPECT_TRUE(out.image.isNull());
    // Unlike a height of 0, which is refused after the bit count is reported, this one leaves it
    // unset.
    EXPECT_EQ(out.bits, -1);
}

}  // namespace
}  // namespace TessivoTest
