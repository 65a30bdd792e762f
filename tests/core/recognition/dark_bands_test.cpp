#include "core/recognition/dark_bands.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace TessivoCore {
namespace {

// A white gray page at 100 dpi on which dark areas and light or dark blots are drawn.
struct Sheet {
    int width = 800;
    int height = 600;
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(800 * 600, 255);

    Sheet& fill(int x, int y, int w, int h, std::uint8_t value)
    {
        for (int row = y; row < y + h; ++row)
            for (int column = x; column < x + w; ++column)
                bytes[std::size_t(row) * width + column] = value;
        return *this;
    }
    // A line of `letters` blots 6 x 9 px, 3 px apart, from (x, y) across the page.
    Sheet& text(int x, int y, int letters, std::uint8_t value)
    {
        for (int i = 0; i < letters; ++i) fill(x + i * 9, y, 6, 9, value);
        return *this;
    }
    // A dark band of `w` x `h` px at (x, y) with two lines of light text in it.
    Sheet& band(int x, int y, int w, int h, std::uint8_t ground = 0)
    {
        fill(x, y, w, h, ground);
        return text(x + 10, y + 8, (w - 20) / 9, 255).text(x + 10, y + 24, (w - 40) / 9, 255);
    }
    GrayView view() const { return {bytes.data(), width, height, width}; }
};

TEST(DarkBands, FindsDarkAreasThatHoldLightText)
{
    const struct {
        const char* name;
        Sheet sheet;
        std::vector<PixelBox> regions;
        int leftUnread;
    } cases[] = {
        {"a black bar with light text", Sheet().band(50, 400, 700, 45), {{50, 400, 700, 45}}, 0},
        {"a dark gray bar", Sheet().band(50, 400, 700, 45, 90), {{50, 400, 700, 45}}, 0},
        {"a black bar without text", Sheet().fill(50, 400, 700, 45, 0), {}, 0},
        {"lines of dark text",
         Sheet().text(50, 50, 70, 0).text(50, 62, 70, 0).text(50, 74, 70, 0),
         {},
         0},
        {"a bar too narrow to hold a value", Sheet().band(50, 400, 40, 45), {}, 0},
        {"a mostly dark page, read inverted as a whole", Sheet().band(0, 0, 800, 400), {}, 0},
        {"more bands than are read",
         Sheet()
             .band(10, 10, 380, 45)
             .band(410, 10, 380, 45)
             .band(10, 110, 380, 45)
             .band(410, 110, 370, 45)
             .band(10, 210, 380, 45)
             .band(410, 210, 380, 45)
             .band(10, 310, 300, 45),
         {{10, 10, 380, 45},
          {410, 10, 380, 45},
          {10, 110, 380, 45},
          {10, 210, 380, 45},
          {410, 210, 380, 45},
          {410, 110, 370, 45}},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DarkBands found = find_dark_bands(c.sheet.view(), 100);
        EXPECT_EQ(found.regions, c.regions);
        EXPECT_EQ(found.leftUnread, c.leftUnread);
    }
}

TEST(DarkBands, RefusesAPlaneItCannotRead)
{
    EXPECT_TRUE(find_dark_bands(GrayView{}, 300).regions.empty());
}

}  // namespace
}  // namespace TessivoCore
