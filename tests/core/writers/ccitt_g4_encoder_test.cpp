#include "core/writers/internal/ccitt_g4_encoder.h"

#include "core/imaging/bit_packing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/core/writers/libtiff_oracle.h"
#include "tests/core/writers/test_pages.h"
#include "tests/support/test_environment.h"

namespace TessivoCore::Export {
namespace {

using TessivoTest::GrayPage;
using Bytes = std::vector<std::uint8_t>;

std::vector<std::uint8_t> encode(const GrayPage& page, int threshold = 128)
{
    return encode_ccitt_g4(page.pixels.data(), page.width, page.height, threshold);
}

GrayPage single_row_with_runs(int width, std::initializer_list<int> runs)
{
    GrayPage page = TessivoTest::make_blank_page(width, 1, 255);
    int x = 0;
    bool black = false;
    for (int run : runs) {
        for (int i = 0; i < run && x < width; ++i, ++x) page.pixels[x] = black ? 0 : 255;
        black = !black;
    }
    return page;
}

TEST(CcittG4Encoder, StripsAreByteIdenticalToLibtiff)
{
    struct Case {
        const char* name;
        GrayPage page;
    };
    const Case cases[] = {
        {"text page", TessivoTest::make_text_page(1240, 900, 28)},
        {"text page of odd width", TessivoTest::make_text_page(1001, 400, 17)},
        {"all white", TessivoTest::make_blank_page(2480, 40, 255)},
        {"all black", TessivoTest::make_blank_page(2480, 40, 0)},
        {"single row", single_row_with_runs(300, {5, 1, 1, 2, 70, 3, 128, 9})},
        {"one pixel", TessivoTest::make_blank_page(1, 1, 0)},
        {"odd width 7 noise", TessivoTest::make_noise_page(7, 60, 40, 1)},
        {"odd width 13 noise", TessivoTest::make_noise_page(13, 60, 50, 2)},
        {"odd width 333 noise", TessivoTest::make_noise_page(333, 80, 10, 3)},
        {"run ladder to 2700", TessivoTest::make_run_ladder_page(6000, 120, 2700, 13)},
        {"white run of 5200", single_row_with_runs(5300, {5200, 100})},
        {"black run of 6000", single_row_with_runs(6000, {0, 6000})},
        {"long runs on many rows", TessivoTest::make_run_ladder_page(6000, 8, 6000, 2600)},
    };
    const auto folder = TessivoTest::make_temp_dir("g4");
    for (const auto& c : cases) {
        const Bytes expected = TessivoTest::libtiff_g4_strip(c.page, 128, folder);
        ASSERT_FALSE(expected.empty()) << c.name;
        EXPECT_EQ(encode(c.page), expected) << c.name;
    }
}

// A packed page codes to the very stream of its byte page, whatever padding its rows carry.
TEST(CcittG4Encoder, PackedPagesCodeAsTheirBytePages)
{
    struct Case {
        const char* name;
        GrayPage page;
        int paddingBytes;  // extra bytes at each row's end, filled with 0xA5
    };
    const Case cases[] = {
        {"text page", TessivoTest::make_text_page(1240, 300, 28), 0},
        {"odd width 13 noise", TessivoTest::make_noise_page(13, 60, 50, 2), 0},
        {"odd width 333 noise with padding", TessivoTest::make_noise_page(333, 80, 10, 3), 3},
        {"run ladder to 2700", TessivoTest::make_run_ladder_page(6000, 40, 2700, 13), 1},
        {"all black", TessivoTest::make_blank_page(2480, 8, 0), 0},
        {"one pixel", TessivoTest::make_blank_page(1, 1, 0), 0},
    };
    for (const auto& c : cases) {
        const BitonalPage tight =
            pack_bitonal_page(c.page.pixels.data(), c.page.width, c.page.height, 128, 0);
        BitonalPage padded = tight;
        padded.stride = tight.stride + c.paddingBytes;
        padded.rows.assign(std::size_t(padded.stride) * std::size_t(padded.height), 0xA5);
        for (int y = 0; y < tight.height; ++y)
            std::copy_n(tight.row(y), tight.stride, padded.row(y));
        const Bytes expected = encode(c.page);
        ASSERT_FALSE(expected.empty()) << c.name;
        EXPECT_EQ(encode_ccitt_g4(padded), expected) << c.name;
    }
    BitonalPage shortRows = pack_bitonal_page(cases[1].page.pixels.data(), 13, 60, 128, 0);
    shortRows.rows.resize(shortRows.rows.size() - 1);
    EXPECT_TRUE(encode_ccitt_g4(shortRows).empty());
}

TEST(CcittG4Encoder, WhitePagesHaveTheDocumentedSize)
{
    for (int width : {1, 100, 5000})
        EXPECT_EQ(encode(TessivoTest::make_blank_page(width, 1, 255)),
                  (Bytes{0x80, 0x08, 0x00, 0x80}))
            << "one white row of width " << width;
    for (int height : {1, 7, 8, 9, 1000})
        EXPECT_EQ(encode(TessivoTest::make_blank_page(33, height, 255)).size(),
                  std::size_t((height + 24 + 7) / 8))
            << height << " white rows";
}

TEST(CcittG4Encoder, KnownCodes)
{
    // Black first pixel under a white reference: horizontal mode (001), white run 0
    // (00110101), black run 1 (010); the white rest ends on V0 (1); then EOFB.
    EXPECT_EQ(encode(single_row_with_runs(5, {0, 1, 4})),
              (Bytes{0b00100110, 0b10101010, 0b00000000, 0b00100000, 0b00000010}));
    // White 5200 = 2560 + 2560 + 64 + 16 (000000011111 twice, 11011, 101010), black 10
    // (0000100), EOFB.
    EXPECT_EQ(encode(single_row_with_runs(5210, {5200, 10})),
              (Bytes{0b00100000, 0b00111110, 0b00000011, 0b11111011, 0b10101000, 0b00100000,
                     0b00000000, 0b10000000, 0b00001000}));
}

TEST(CcittG4Encoder, ThresholdExtremesIgnoreThePixels)
{
    const GrayPage noise = TessivoTest::make_noise_page(64, 16, 50, 7);
    EXPECT_EQ(encode(noise, 0), encode(TessivoTest::make_blank_page(64, 16, 255)));
    EXPECT_EQ(encode(noise, -40), encode(TessivoTest::make_blank_page(64, 16, 255)));
    EXPECT_EQ(encode(noise, 256), encode(TessivoTest::make_blank_page(64, 16, 0)));
    // Compared as signed integers: 255 still leaves white (255) pixels white.
    EXPECT_EQ(encode(TessivoTest::make_blank_page(64, 16, 255), 255),
              encode(TessivoTest::make_blank_page(64, 16, 255)));
}

TEST(CcittG4Encoder, RejectsBadInputWithAnEmptyResult)
{
    const std::uint8_t pixel = 255;
    struct Case {
        const char* name;
        const std::uint8_t* pixels;
        int width;
        int height;
    };
    const Case cases[] = {
        {"null pixels", nullptr, 1, 1},
        {"zero width", &pixel, 0, 1},
        {"negative height", &pixel, 1, -1},
        {"16384 x 16385 pixels", &pixel, 16384, 16385},
        {"product wraps 32 bits", &pixel, 65536, 65537},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(encode_ccitt_g4(c.pixels, c.width, c.height, 128).empty()) << c.name;
}

TEST(CcittG4Encoder, AcceptsTheLargestPage)
{
    const GrayPage page = TessivoTest::make_blank_page(16384, 16384, 255);
    EXPECT_EQ(encode(page).size(), std::size_t((16384 + 24 + 7) / 8));
}

}  // namespace
}  // namespace TessivoCore::Export
