// Specks away from every glyph go when a page has many of them; everything near a glyph,
// and every speck of a page with only a few, stays.
#include "core/imaging/cleanup/isolated_specks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace TessivoCore {
namespace {

constexpr int kWidth = 1200;
constexpr int kHeight = 1600;

struct Page {
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(std::size_t(kWidth) * kHeight, 255);
    void ink(int x, int y, int w, int h)
    {
        for (int row = y; row < y + h; ++row)
            for (int column = x; column < x + w; ++column)
                bytes[std::size_t(row) * kWidth + column] = 0;
    }
};

// At 300 dpi: ten word-sized blocks 30 px high, each with a full stop beside it and an
// i-dot above it, and `specks` specks of `side` x `height` in the open paper below them.
Page speckedPage(int specks, int side = 2, int height = 2)
{
    Page page;
    for (int word = 0; word < 10; ++word) {
        const int x = 100 + word * 90, y = 200;
        page.ink(x, y, 60, 30);
        page.ink(x + 64, y + 27, 2, 2);
        page.ink(x + 10, y - 6, 1, 1);
    }
    for (int i = 0; i < specks; ++i)
        page.ink(40 + (i % 70) * 16, 400 + (i / 70) * 16, side, height);
    return page;
}

TEST(IsolatedSpecks, GoOnlyFromSpeckedPagesAndNeverFromBesideAGlyph)
{
    struct Case {
        const char* name;
        int specks;
        int side, height;
        int removed;
    };
    constexpr int kMany = kIsolatedSpecksWorthRemoving + 1;
    const Case cases[] = {
        {"a few specks stay", kIsolatedSpecksWorthRemoving, 2, 2, 0},
        {"many specks go", kMany, 2, 2, kMany},
        {"blobs below a glyph's height go too", kMany, 11, 11, kMany},
        {"dashes as wide as a glyph is high stay", kMany, 12, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Page page = speckedPage(c.specks, c.side, c.height);
        const std::vector<std::uint8_t> before = page.bytes;
        const IsolatedSpecks result = remove_isolated_specks(page.bytes, kWidth, kHeight, 300);
        EXPECT_EQ(result.textLikeParts, 10);
        EXPECT_EQ(result.removed, c.removed);
        EXPECT_TRUE(page.bytes == (c.removed == 0 ? before : speckedPage(0).bytes));
    }
}

// Sizes follow the resolution: at 150 dpi the same 30-pixel blocks are 0.2 inch high and the
// 2-pixel specks still specks, while at 1200 dpi the blocks are too low to be text.
TEST(IsolatedSpecks, SizesFollowTheResolution)
{
    Page page = speckedPage(kIsolatedSpecksWorthRemoving + 1);
    EXPECT_EQ(remove_isolated_specks(page.bytes, kWidth, kHeight, 150).textLikeParts, 10);
    page = speckedPage(kIsolatedSpecksWorthRemoving + 1);
    const IsolatedSpecks fine = remove_isolated_specks(page.bytes, kWidth, kHeight, 1200);
    EXPECT_EQ(fine.textLikeParts, 0);
}

TEST(IsolatedSpecks, LeavesWhatItCannotTestAlone)
{
    struct Case {
        const char* name;
        int width, height;
        std::size_t bytes;
    };
    const Case cases[] = {
        {"no width", 0, 10, 100},
        {"no height", 10, 0, 100},
        {"too few bytes", 10, 10, 99},
        {"too many pixels", 16385, 16385, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> page(c.bytes, 0);
        const IsolatedSpecks result = remove_isolated_specks(page, c.width, c.height, 300);
        EXPECT_EQ(result.removed, 0) << c.name;
        EXPECT_EQ(result.textLikeParts, 0) << c.name;
        EXPECT_EQ(page, std::vector<std::uint8_t>(c.bytes, 0)) << c.name;
    }
}

}  // namespace
}  // namespace TessivoCore
