#include "core/recognition/uncovered_ink.h"

#include "core/imaging/bit_packing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace TessivoCore {
namespace {

// A white page at 100 dpi on which lines of letter-sized blots are drawn.
struct Sheet {
    int width = 800;
    int height = 400;
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(800 * 400, 255);

    void blot(int x, int y, int w, int h)
    {
        for (int row = y; row < y + h; ++row)
            for (int column = x; column < x + w; ++column)
                bytes[std::size_t(row) * width + column] = 0;
    }
    // `letters` blots 8 px across and 6 px along, 3 px apart, from (x, y) down the page.
    Sheet& sideways(int x, int y, int letters)
    {
        for (int i = 0; i < letters; ++i) blot(x, y + i * 9, 8, 6);
        return *this;
    }
    // The same running across the page.
    Sheet& upright(int x, int y, int letters)
    {
        for (int i = 0; i < letters; ++i) blot(x + i * 9, y, 6, 8);
        return *this;
    }
    BitonalPage page() const { return pack_bitonal_page(bytes.data(), width, height, 128, 100); }
};

TEST(UncoveredInk, FindsSidewaysLinesNoWordCovers)
{
    const struct {
        const char* name;
        Sheet sheet;
        std::vector<PixelBox> words;
        std::size_t regions;
        int leftUnread;
    } cases[] = {
        {"a sideways line", Sheet().sideways(20, 40, 20), {}, 1, 0},
        {"the line under a word", Sheet().sideways(20, 40, 20), {{18, 38, 12, 190}}, 0, 0},
        {"the line half covered", Sheet().sideways(20, 40, 20), {{18, 38, 12, 90}}, 1, 0},
        {"an upright line the reading missed", Sheet().upright(100, 40, 20), {}, 0, 0},
        {"a sideways line too short to hold a value", Sheet().sideways(20, 40, 3), {}, 0, 0},
        {"specks", Sheet().sideways(20, 40, 1).sideways(300, 300, 1), {}, 0, 0},
        {"two lines apart", Sheet().sideways(20, 40, 20).sideways(760, 40, 20), {}, 2, 0},
        {"more lines than are read",
         Sheet()
             .sideways(20, 40, 20)
             .sideways(120, 40, 20)
             .sideways(220, 40, 20)
             .sideways(320, 40, 20)
             .sideways(420, 40, 20)
             .sideways(520, 40, 20)
             .sideways(620, 40, 20)
             .sideways(720, 40, 20),
         {},
         std::size_t(kMaxInkRegions),
         8 - kMaxInkRegions},
    };
    for (const auto& c : cases) {
        const UncoveredInk ink = find_uncovered_ink(c.sheet.page(), c.words);
        EXPECT_EQ(ink.regions.size(), c.regions) << c.name;
        EXPECT_EQ(ink.leftUnread, c.leftUnread) << c.name;
    }
}

TEST(UncoveredInk, RegionHoldsTheLineWithAMarginOfPaper)
{
    const UncoveredInk ink = find_uncovered_ink(Sheet().sideways(20, 40, 20).page(), {});
    ASSERT_EQ(ink.regions.size(), 1u);
    // 0.05 inch of margin around the ink at 100 dpi.
    EXPECT_EQ(ink.regions[0], (PixelBox{15, 35, 18, 187}));
}

TEST(UncoveredInk, PageWithoutRowsGivesNothing)
{
    EXPECT_TRUE(find_uncovered_ink(BitonalPage(), {}).regions.empty());
}

}  // namespace
}  // namespace TessivoCore
