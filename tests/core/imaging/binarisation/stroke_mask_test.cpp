/*
 * Checks how a map of coded edge pixels becomes an ink mask: cleaning, thinning, darkening around
 * edges, and merging the mask with the filter response. In the map 0 is empty, 251 is a filled
 * pixel and 252 to 255 are edge codes, which select one of four ways to split a diamond into sides
 * A and B. Small drawn maps pin the cleaning rules. The darkening is checked both against
 * hand-computed masks and against a slower reference that calls darken_half_diamond for each edge
 * pixel.
 */
#include "core/imaging/binarisation/stroke_mask.h"

#include "core/imaging/image_buffer.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace TessivoCore {
namespace {

// Cells are given as row, then column, while the size is width, then height. The default 252 marks
// an edge whose two sides lie above and below it.
GrayBuffer map_with(int width, int height, std::initializer_list<std::pair<int, int>> cells,
                    std::uint8_t value = 252)
{
    GrayBuffer map = GrayBuffer::zeros(width, height);
    for (auto [y, x] : cells) map.data[y * width + x] = value;
    return map;
}

int count_non_zero(const GrayBuffer& map)
{
    return static_cast<int>(map.data.size()) -
           static_cast<int>(std::count(map.data.begin(), map.data.end(), 0));
}

TEST(CleanEdgePatterns, SpecklesVanishInBothModes)
{
    struct Case {
        const char* name;
        GrayBuffer map;
    };
    const Case cases[] = {
        {"isolated pixel", map_with(10, 10, {{5, 5}})},
        {"isolated pair", map_with(10, 10, {{5, 5}, {5, 6}})},
        {"isolated 2x2 block", map_with(10, 10, {{5, 5}, {5, 6}, {6, 5}, {6, 6}})},
    };
    // Cleaning works in place, so each mode starts from a fresh copy of the drawn map.
    for (bool conservative : {false, true})
        for (const auto& c : cases) {
            GrayBuffer map = c.map;
            clean_edge_patterns(map.mutable_view(), conservative);
            EXPECT_EQ(count_non_zero(map), 0) << c.name << " conservative=" << conservative;
        }
}

TEST(CleanEdgePatterns, HoleInASolidAreaIsFilled)
{
    GrayBuffer map = GrayBuffer::zeros(10, 10);
    std::fill(map.data.begin(), map.data.end(), std::uint8_t{253});
    map.data[5 * 10 + 5] = 0;
    clean_edge_patterns(map.mutable_view(), true);
    // The filled hole gets 251, not an edge code, so later darkening treats it as plain ink
    // without growing a diamond around it.
    EXPECT_EQ(map.data[5 * 10 + 5], 251);
}

TEST(CleanEdgePatterns, EndpointsByMode)
{
    // Four pixels in a row have two open ends. Without the conservative flag the whole chain
    // disappears, not just its end pixels; with it all four survive.
    const auto chain = [] { return map_with(12, 10, {{5, 3}, {5, 4}, {5, 5}, {5, 6}}); };
    GrayBuffer aggressive = chain();
    clean_edge_patterns(aggressive.mutable_view(), false);
    EXPECT_EQ(count_non_zero(aggressive), 0);

    GrayBuffer conservative = chain();
    clean_edge_patterns(conservative.mutable_view(), true);
    // The end pixels need only keep some edge code, while the two inner ones, with neighbours on
    // both sides, must become exactly 255.
    for (int x = 3; x <= 6; ++x) EXPECT_GE(conservative.data[5 * 12 + x], 252) << x;
    EXPECT_EQ(conservative.data[5 * 12 + 4], 255);
    EXPECT_EQ(conservative.data[5 * 12 + 5], 255);
    EXPECT_EQ(count_non_zero(conservative), 4);

    // A closed one-pixel contour has no endpoint: every pixel survives as 255.
    GrayBuffer ring = GrayBuffer::zeros(10, 10);
    // Draws the outline of a 5 x 5 square, 4 * 5 - 4 = 16 pixels. Corners are written by both
    // assignments, so their starting code depends on write order, but the expected result is 255
    // whichever code they had.
    for (int i = 2; i <= 6; ++i) {
        ring.data[2 * 10 + i] = ring.data[6 * 10 + i] = 252;
        ring.data[i * 10 + 2] = ring.data[i * 10 + 6] = 253;
    }
    clean_edge_patterns(ring.mutable_view(), false);
    EXPECT_EQ(count_non_zero(ring), 16);
    EXPECT_EQ(std::count(ring.data.begin(), ring.data.end(), 255), 16);
}

TEST(ThinEdgeMap, TwoPixelLineBecomesOne)
{
    GrayBuffer map = GrayBuffer::zeros(8, 4);
    for (int x = 0; x < 8; ++x) map.data[1 * 8 + x] = map.data[2 * 8 + x] = 252;
    thin_edge_map(map.mutable_view());
    // The lower of the two rows survives with its code unchanged. The first and last columns are
    // left out of the check.
    for (int x = 1; x < 7; ++x) {
        EXPECT_EQ(map.data[1 * 8 + x], 0) << x;
        EXPECT_EQ(map.data[2 * 8 + x], 252) << x;
    }
}

TEST(StrokeMorphology, DarkensTheDarkerSideOfAnEdge)
{
    // Dark rows 0..9 over light rows 10..19; an edge coded 252 at (10, 10); r = 3 at 200 DPI.
    const int w = 20, h = 20;
    GrayBuffer strip = GrayBuffer::zeros(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) strip.data[y * w + x] = y < 10 ? 50 : 200;
    GrayBuffer map = map_with(w, h, {{10, 10}});
    GrayBuffer out = GrayBuffer::zeros(w, h);
    stroke_morphology(strip.view(), map.view(), out.mutable_view(), 200, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int i = y - 10, k = x - 10;
            // Code 252 compares the rows above with those below, and the upper side is darker (50
            // against 200). Ink therefore covers 5, 3 and 1 pixels in rows 9, 8 and 7, and the
            // edge's own row stays paper.
            const bool ink = i < 0 && std::abs(i) + std::abs(k) <= 3;
            EXPECT_EQ(out.data[y * w + x], ink ? 0 : 255) << y << "," << x;
        }
}

TEST(StrokeMorphology, TooShortStripIsAllPaperAndFilledPixelsAreInk)
{
    // At 200 DPI the radius is 3, so a diamond needs 2 * 3 + 1 = 7 rows. With 6 even the filled
    // pixel is dropped. The output starts as 0, so the 255s prove that the function writes the
    // paper itself.
    GrayBuffer strip = GrayBuffer::zeros(30, 6);
    GrayBuffer map = map_with(30, 6, {{3, 10}}, 251);
    GrayBuffer out = GrayBuffer::zeros(30, 6);
    stroke_morphology(strip.view(), map.view(), out.mutable_view(), 200, false);
    EXPECT_EQ(out.data, std::vector<std::uint8_t>(180, 255));

    // With 7 rows, row 3 is the only one at least 3 away from both borders, and the filled pixel
    // there becomes a single ink pixel.
    GrayBuffer tall = GrayBuffer::zeros(30, 7);
    GrayBuffer tallMap = map_with(30, 7, {{3, 10}}, 251);
    GrayBuffer tallOut = GrayBuffer::zeros(30, 7);
    stroke_morphology(tall.view(), tallMap.view(), tallOut.mutable_view(), 200, false);
    EXPECT_EQ(tallOut.data[3 * 30 + 10], 0);
    EXPECT_EQ(std::count(tallOut.data.begin(), tallOut.data.end(), 0), 1);
}

TEST(StrokeMorphology, RunningSumsMatchTheDiamondFormula)
{
    // Random strips with padded rows and a dense random edge map, at three radii.
    std::mt19937 rng(11);
    for (int dpi : {150, 300, 600}) {
        // The strip's stride is 48 but the map and output are packed at 41, so mixing up the two
        // row steps would read or write the wrong pixels.
        const int w = 41, h = 37, stride = 48;
        std::vector<std::uint8_t> pixels(stride * h);
        for (auto& v : pixels) v = static_cast<std::uint8_t>(rng() & 0xFF);
        const GrayView strip{pixels.data(), w, h, stride};
        GrayBuffer map = GrayBuffer::zeros(w, h);
        // The 5 is neither empty nor an edge code and must have no effect; repeating 0 leaves
        // about a third of the map empty.
        const std::uint8_t values[] = {0, 0, 0, 5, 251, 252, 253, 254, 255};
        for (auto& v : map.data) v = values[rng() % 9];
        GrayBuffer fast = GrayBuffer::zeros(w, h);
        stroke_morphology(strip, map.view(), fast.mutable_view(), dpi, true);

        // Passing true as the last argument widens the radius by 2, giving 4, 6 and 11 for the
        // three resolutions. Integer division matters: 150 * 3 / 200 is 2.
        const int r = dpi * 3 / 200 + 2;
        GrayBuffer reference = GrayBuffer::zeros(w, h);
        std::fill(reference.data.begin(), reference.data.end(), std::uint8_t{255});
        const DiskHalves halves = disk_offsets(r, stride, w);
        // Staying r pixels from the borders keeps the diamond offsets inside both buffers, so the
        // outer frame stays 255.
        for (int y = r; y < h - r; ++y)
            for (int x = r; x < w - r; ++x) {
                const std::uint8_t code = map.data[y * w + x];
                if (code == 251) reference.data[y * w + x] = 0;
                if (code >= 252)
                    darken_half_diamond(strip.row(y) + x, reference.data.data() + y * w + x, stride,
                                        r, (2 * r + 1) * (2 * r + 1), 0, halves.group[code - 252]);
            }
        EXPECT_EQ(fast.data, reference.data) << dpi;
    }
}

// r = 1 (72 DPI): one pixel on each strict side of the edge at the centre of a 5 x 5 paper
// strip. The darker side gets the ink; on a tie it is side A (below for code 252, right
// for 253). Both the per-pixel formula and the running sums must keep that rule.
TEST(StrokeMorphology, TheDarkerSideWinsAndSideAWinsATie)
{
    const struct {
        const char* name;
        std::uint8_t code;
        int dyA, dxA;  // side A's pixel relative to the edge; side B's is opposite
        std::uint8_t valueA, valueB;
        bool inkOnA;
    } cases[] = {
        {"tie across rows", 252, 1, 0, 0, 0, true},  {"tie across columns", 253, 0, 1, 0, 0, true},
        {"below is darker", 252, 1, 0, 0, 10, true}, {"above is darker", 252, 1, 0, 10, 0, false},
        {"left is darker", 253, 0, 1, 10, 0, false},
    };
    constexpr int w = 5, h = 5, c = 2;
    for (const auto& t : cases) {
        GrayBuffer strip = GrayBuffer::zeros(w, h);
        std::fill(strip.data.begin(), strip.data.end(), std::uint8_t{255});
        // Mirroring the offset through the centre gives side B. For code 252 side A is index 17
        // and side B index 7; for 253 they are 13 and 11.
        const int a = (c + t.dyA) * w + c + t.dxA;
        const int b = (c - t.dyA) * w + c - t.dxA;
        strip.data[a] = t.valueA;
        strip.data[b] = t.valueB;

        GrayBuffer byFormula = GrayBuffer::zeros(w, h);
        // darken_half_diamond marks ink only, so the caller has to supply the white background.
        // stroke_morphology below gets a zeroed buffer and fills in the paper itself.
        std::fill(byFormula.data.begin(), byFormula.data.end(), std::uint8_t{255});
        const DiskHalves halves = disk_offsets(1, w, w);
        darken_half_diamond(strip.data.data() + c * w + c, byFormula.data.data() + c * w + c, w, 1,
                            9, 0, halves.group[t.code - 252]);
        GrayBuffer bySums = GrayBuffer::zeros(w, h);
        // The map is a temporary that lives until this call ends, so its view must not be kept any
        // longer. At 72 DPI, 72 * 3 / 200 truncates to radius 1.
        stroke_morphology(strip.view(), map_with(w, h, {{c, c}}, t.code).view(),
                          bySums.mutable_view(), 72, false);

        for (const GrayBuffer* out : {&byFormula, &bySums}) {
            EXPECT_EQ(out->data[a], t.inkOnA ? 0 : 255) << t.name;
            EXPECT_EQ(out->data[b], t.inkOnA ? 255 : 0) << t.name;
            EXPECT_EQ(std::count(out->data.begin(), out->data.end(), 0), 1) << t.name;
        }
    }
}

TEST(DiskOffsets, HalvesSplitTheDiamond)
{
    const DiskHalves halves = disk_offsets(2, 100, 10);
    for (const DiskHalf& h : halves.group) {
        EXPECT_EQ(h.strictA.size(), h.strictB.size());
        // A diamond of radius 2 has 13 pixels. Each strict half holds 4, which leaves 5 on the
        // dividing line. The closed halves both include that line, so together they hold 13 + 5 =
        // 18.
        EXPECT_EQ(h.closedA.size() + h.closedB.size(), 13u + (13u - 2 * h.strictA.size()));
    }
    // Group 0 (code 252): A is the rows below, listed top-down, left to right.
    EXPECT_EQ(halves.group[0].strictA.front(), 100 - 1);
    EXPECT_EQ(halves.group[0].strictA.back(), 200);
    // Closed entries pair an offset in the strip (row step 100) with the matching offset in the
    // output (row step 10), so two rows up is -200 and -20.
    EXPECT_EQ(halves.group[0].closedB.front(),
              (std::pair<std::ptrdiff_t, std::ptrdiff_t>{-200, -20}));
}

TEST(MergeStripMask, StretchesTheResponse)
{
    // The returned sum covers the stretched response of all pixels, even where the mask is 0. In
    // the first case 200, 5 and 110 minus lo 10 give 190, 0 (clamped from -5) and 100, hence 290,
    // although the last pixel merges to 0. In the wide case 0 lies halfway through the range and
    // becomes 127.
    struct Case {
        const char* name;
        int lo, hi;
        std::vector<std::int32_t> response;
        std::vector<std::uint8_t> mask, merged;
        std::int64_t sum;
    };
    const Case cases[] = {
        {"range below 256 shifts", 10, 200, {200, 5, 110}, {255, 255, 0}, {190, 0, 0}, 290},
        {"wide range scales to 0..254",
         -500,
         500,
         {0, 500, -500},
         {255, 255, 255},
         {127, 254, 0},
         381},
        {"flat range at 0 reads as paper", 0, 0, {0, 0}, {255, 0}, {254, 0}, 508},
        {"flat positive range", 7, 7, {7}, {255}, {254}, 254},
    };
    for (const auto& c : cases) {
        // The merge overwrites the mask in place, so it works on a copy of the case's input.
        std::vector<std::uint8_t> mask = c.mask;
        EXPECT_EQ(merge_strip_mask(mask.data(), c.response.data(), mask.size(), c.lo, c.hi), c.sum)
            << c.name;
        EXPECT_EQ(mask, c.merged) << c.name;
    }
    // A count of zero must return 0 without touching either pointer.
    EXPECT_EQ(merge_strip_mask(nullptr, nullptr, 0, 0, 10), 0);
}

}  // namespace
}  // namespace TessivoCore
