#include "core/imaging/geometry/text_line_votes.h"

#include "core/imaging/geometry/geometry_kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace TessivoCore {
namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 1100;
constexpr int kLines = 12;

void fill(GrayBuffer& page, int x0, int y0, int x1, int y1, std::uint8_t value)
{
    for (int y = std::max(0, y0); y < std::min(page.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(page.width, x1); ++x)
            page.data[static_cast<std::size_t>(y) * static_cast<std::size_t>(page.width) +
                      static_cast<std::size_t>(x)] = value;
}

// Upright text as seen at about 100 dpi: lines of letters (open boxes) with a 7-pixel
// x-height, a 4-pixel ascender on every third letter and a 3-pixel descender on every
// eleventh.
GrayBuffer lettersPage(std::uint8_t ink = 30)
{
    GrayBuffer page = GrayBuffer::zeros(kWidth, kHeight);
    std::fill(page.data.begin(), page.data.end(), std::uint8_t{245});
    for (int line = 0; line < kLines; ++line) {
        const int top = 120 + line * 20;
        // Lines start at different offsets, as letters of real lines fall anywhere.
        for (int letter = 0, x = 100 + (line * 3) % 7; x + 5 < kWidth - 100; ++letter, x += 7) {
            if (letter % 6 == 5) continue;  // a space between words
            fill(page, x, top, x + 5, top + 7, ink);
            fill(page, x + 1, top + 1, x + 4, top + 6, 245);  // an open bowl
            if (letter % 3 == 0) fill(page, x, top - 4, x + 1, top, ink);
            if (letter % 11 == 0) fill(page, x + 4, top + 7, x + 5, top + 10, ink);
        }
    }
    return page;
}

TEST(TextLineVotes, UprightLinesVoteUprightAndTurnedOverTheReverse)
{
    struct Case {
        const char* name;
        GrayBuffer page;
        bool upsideDown;
    };
    GrayBuffer shadowed = lettersPage();
    for (int y = kHeight - 200; y < kHeight; ++y)  // the lid left open: a band darkening down
        fill(shadowed, 0, y, kWidth, y + 1, std::uint8_t(245 - (y - (kHeight - 200))));
    GrayBuffer faded = lettersPage(150);
    const Case cases[] = {
        {"upright", lettersPage(), false},
        {"turned over", rotate_gray_180(lettersPage().view()), true},
        {"faded ink", std::move(faded), false},
        {"a dark band along the bottom is no line", std::move(shadowed), false},
    };
    for (const Case& c : cases) {
        const TextLineVotes votes = text_line_votes(c.page.view());
        EXPECT_EQ(votes.lines, kLines) << c.name;
        EXPECT_EQ(c.upsideDown ? votes.upsideDown : votes.upright, kLines) << c.name;
        EXPECT_EQ(c.upsideDown ? votes.upright : votes.upsideDown, 0) << c.name;
    }
}

TEST(TextLineVotes, PagesWithoutLinesOrUnfitToMeasureGiveNoVotes)
{
    GrayBuffer blank = GrayBuffer::zeros(kWidth, kHeight);
    std::fill(blank.data.begin(), blank.data.end(), std::uint8_t{240});
    GrayBuffer specks = blank;
    for (int i = 0; i < 400; ++i) {
        const int x = 37 + (i * 131) % (kWidth - 80);
        const int y = 23 + (i * 197) % (kHeight - 50);
        fill(specks, x, y, x + 2, y + 2, 20);
    }
    const GrayBuffer sideways = rotate_gray_cw(lettersPage().view());
    const std::vector<std::uint8_t> bytes(31 * 500, 0);
    struct Case {
        const char* name;
        GrayView plane;
        int lines;
    };
    const Case cases[] = {
        {"blank paper", blank.view(), 0},
        {"scattered specks", specks.view(), 0},
        {"31 pixels wide", {bytes.data(), 31, 500, 0}, 0},
        {"null data", {nullptr, 100, 100, 0}, 0},
        {"stride below width", {bytes.data(), 40, 100, 39}, 0},
    };
    for (const Case& c : cases) {
        const TextLineVotes votes = text_line_votes(c.plane);
        EXPECT_EQ(votes.lines, c.lines) << c.name;
        EXPECT_EQ(votes.upright, 0) << c.name;
        EXPECT_EQ(votes.upsideDown, 0) << c.name;
    }
    // Lines running down the page give no line bodies across it worth a decision.
    const TextLineVotes across = text_line_votes(sideways.view());
    EXPECT_LE(std::max(across.upright, across.upsideDown), kLines / 3);
}

}  // namespace
}  // namespace TessivoCore
