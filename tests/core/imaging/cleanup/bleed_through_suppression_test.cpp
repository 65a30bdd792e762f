#include "core/imaging/cleanup/bleed_through_suppression.h"

#include "tests/support/padded_plane.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace TessivoCore {
namespace {

// Paper at 230, so the paper level B is 230: ink at most 125, dark below 162, white from
// 212. A smoothstep tone t = (v - 125) / 87 gives round(255 * t * t * (3 - 2t)); a tone on an
// edge keeps the lighter of that and v - 12.
constexpr int kSide = 100;

GrayBuffer paper_page()
{
    GrayBuffer page = GrayBuffer::zeros(kSide, kSide);
    std::fill(page.data.begin(), page.data.end(), std::uint8_t{230});
    return page;
}

void set(GrayBuffer& page, int x, int y, std::uint8_t v)
{
    page.data[static_cast<std::size_t>(y * kSide + x)] = v;
}

std::uint8_t at(const GrayBuffer& page, int x, int y)
{
    return page.data[static_cast<std::size_t>(y * kSide + x)];
}

// Rows [y0, y1) of flat show-through at B - 30. Rows 0 to 8 and 88 to 94 each put it in six
// of the 49 tiles of 16 pixels; both together make the page show through.
void show_through_rows(GrayBuffer& page, int y0, int y1)
{
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < kSide; ++x) set(page, x, y, 200);
}

TEST(BleedThrough, FlatShowThroughWhitensStrokesKeepTheirTone)
{
    GrayBuffer page = paper_page();
    show_through_rows(page, 0, 8);
    show_through_rows(page, 88, 94);
    for (int y = 10; y < 20; ++y)
        for (int x = 10; x < 20; ++x) set(page, x, y, 200);  // flat show-through, B - 30
    set(page, 50, 50, 200);                                  // same value beside a stroke
    for (int y = 45; y < 56; ++y) set(page, 52, y, 10);      // dark stroke 2 pixels right
    set(page, 30, 50, 170);                                  // a stroke's rim
    for (int y = 45; y < 56; ++y) set(page, 32, y, 10);      // its stroke 2 pixels right
    set(page, 70, 70, 150);                                  // dark mid-tone, flat
    set(page, 80, 80, 100);                                  // ink
    set(page, 90, 86, 212);                                  // within 18 of the paper

    const GrayBuffer out = suppress_bleed_through_gray(page.view());
    struct Case {
        const char* name;
        int x, y;
        std::uint8_t expected;
    };
    const Case cases[] = {
        {"flat show-through becomes paper", 15, 15, 255},
        {"same value on a stroke edge keeps a tone", 50, 50, 242},
        {"a stroke's rim darkens as ink does, not to the smoothstep's 134", 30, 50, 158},
        {"dark mid-tone keeps its tone darkened as ink", 70, 70, 138},
        {"ink is darkened by 12", 80, 80, 88},
        {"stroke of 10 becomes 0", 52, 50, 0},
        {"near-paper becomes paper", 90, 86, 255},
        {"paper", 5, 97, 255},
    };
    for (const Case& c : cases) EXPECT_EQ(at(out, c.x, c.y), c.expected) << c.name;
}

TEST(BleedThrough, PaperLevelIsClampedFromBelow)
{
    // A dark page: the 80th percentile is 60, raised to 175 (ink 85, dark 125, white 157).
    // A patch of 140 in every tile shows through.
    GrayBuffer page = GrayBuffer::zeros(kSide, kSide);
    std::fill(page.data.begin(), page.data.end(), std::uint8_t{60});
    for (int ty = 0; ty + 16 <= kSide; ty += 16)
        for (int tx = 0; tx + 16 <= kSide; tx += 16)
            for (int y = ty + 4; y <= ty + 8; ++y)
                for (int x = tx + 4; x <= tx + 8; ++x) set(page, x, y, 140);
    set(page, 50, 50, 160);
    const GrayBuffer out = suppress_bleed_through_gray(page.view());
    EXPECT_EQ(at(out, 10, 10), 48);
    EXPECT_EQ(at(out, 50, 50), 255);
}

// A stroke of 10 with soft rims (150, then 200) down rows 20 to 79, on a sheet that may show
// through at its top (rows 0 to 8), its bottom (rows 88 to 94) or both.
GrayBuffer stroke_page(bool top, bool bottom)
{
    GrayBuffer page = paper_page();
    if (top) show_through_rows(page, 0, 8);
    if (bottom) show_through_rows(page, 88, 94);
    for (int y = 20; y < 80; ++y) {
        set(page, 48, y, 200);
        set(page, 49, y, 150);
        set(page, 50, y, 10);
        set(page, 51, y, 150);
        set(page, 52, y, 200);
    }
    return page;
}

TEST(BleedThrough, SheetsAreLightenedWhereTheBackShowsThrough)
{
    {
        const GrayBuffer page = stroke_page(false, false);
        EXPECT_EQ(suppress_bleed_through_gray(page.view()).data, page.data)
            << "no show-through: the page and its rims come back as they are";
    }
    {
        // Six tiles of the top row show through: the top two tile rows are lightened, fading
        // out towards the third; the stroke's lower half keeps its rims.
        const GrayBuffer page = stroke_page(true, false);
        const GrayBuffer out = suppress_bleed_through_gray(page.view());
        EXPECT_EQ(at(out, 20, 2), 255);
        EXPECT_EQ(at(out, 20, 31), 243);  // paper half-way to the unlightened tiles: 230 to 243
        for (int y = 48; y < 80; ++y)
            for (int x = 0; x < kSide; ++x)
                ASSERT_EQ(at(out, x, y), at(page, x, y)) << x << "," << y;
    }
    {
        // Twelve of the 49 tiles show through: the whole sheet is lightened.
        const GrayBuffer out = suppress_bleed_through_gray(stroke_page(true, true).view());
        EXPECT_EQ(at(out, 20, 2), 255);
        EXPECT_EQ(at(out, 50, 50), 0);
        EXPECT_EQ(at(out, 48, 50), 242);  // the light rim on an edge keeps a tone
    }
}

// Every pixel's outcome hangs on its neighbours two rows up and down, so a page of mixed
// tones catches a pass in place that reads a row it has already lightened.
// The same holds where only part of the sheet is lightened and blended into the rest.
TEST(BleedThrough, LighteningInPlaceGivesTheCopysPixels)
{
    GrayBuffer mixed = paper_page();
    std::uint32_t state = 12345;
    for (std::uint8_t& pixel : mixed.data) {
        state = state * 1664525u + 1013904223u;
        pixel = static_cast<std::uint8_t>(120 + (state >> 24) % 120);
    }
    GrayBuffer partly = stroke_page(true, false);
    for (int y = 0; y < kSide; ++y) set(partly, (y * 7) % kSide, y, 180);
    for (const GrayBuffer* page : {&mixed, &partly}) {
        const GrayBuffer out = suppress_bleed_through_gray(page->view());
        int changed = 0;
        for (std::size_t i = 0; i < out.data.size(); ++i) changed += out.data[i] != page->data[i];
        ASSERT_GT(changed, kSide * 10);

        TessivoTest::PaddedPlane inPlace(*page);
        EXPECT_TRUE(clear_bleed_through_gray(inPlace.view()));
        EXPECT_EQ(inPlace.packed().data, out.data);
        EXPECT_TRUE(inPlace.padding_intact());
    }
}

TEST(BleedThrough, SmallOrRejectedPages)
{
    const std::vector<std::uint8_t> narrow(15 * 500, 200);
    EXPECT_EQ(suppress_bleed_through_gray({narrow.data(), 15, 500, 0}).data, narrow);
    EXPECT_TRUE(suppress_bleed_through_gray({nullptr, 100, 100, 0}).empty());

    std::vector<std::uint8_t> inPlace = narrow;
    EXPECT_TRUE(clear_bleed_through_gray({inPlace.data(), 15, 500, 0}));
    EXPECT_EQ(inPlace, narrow);
    EXPECT_FALSE(clear_bleed_through_gray({nullptr, 100, 100, 0}));
}

}  // namespace
}  // namespace TessivoCore
