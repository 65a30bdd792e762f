#include "core/imaging/geometry/deskew_kernels.h"

#include "core/imaging/geometry/geometry_kernels.h"
#include "tests/support/synthetic_text_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace TessivoCore {
namespace {

using TessivoTest::make_text_page;

// 150 dpi letter-sized pages keep the sanitizer build quick; analysis runs at 900 pixels
// whatever the size.
constexpr int kWidth = 1275;
constexpr int kHeight = 1650;
const TessivoTest::TextPageStyle k150Dpi{150};

TEST(SkewEstimate, MeasuresTextLinesWithinTwentiethOfADegree)
{
    struct Case {
        const char* name;
        double angle;
    };
    const Case cases[] = {
        {"level", 0.0},
        {"descending 3 degrees", 3.0},
        {"ascending 1.5 degrees", -1.5},
        {"descending 11 degrees", 11.0},
    };
    for (const Case& c : cases) {
        const GrayBuffer page = make_text_page(kWidth, kHeight, c.angle, k150Dpi);
        EXPECT_NEAR(estimate_skew_degrees(page.view()), c.angle, 0.05) << c.name;
    }
}

TEST(SkewEstimate, AnswersZeroOrTheRangeLimitWhenItCannotMeasure)
{
    const std::vector<std::uint8_t> narrow(63 * 2000, 0);
    EXPECT_EQ(estimate_skew_degrees({narrow.data(), 63, 2000, 0}), 0.0);
    const std::vector<std::uint8_t> blank(800 * 600, 255);
    EXPECT_EQ(estimate_skew_degrees({blank.data(), 800, 600, 0}), 0.0);
    EXPECT_EQ(estimate_skew_degrees({nullptr, 800, 600, 0}), 0.0);

    const GrayBuffer steep = make_text_page(kWidth, kHeight, -20.0, k150Dpi);
    const double angle = estimate_skew_degrees(steep.view());
    EXPECT_GE(angle, -12.5);
    EXPECT_LE(angle, 12.5);
}

TEST(SkewScore, RoundsHalfAwayFromZeroAndSumsSquaredSteps)
{
    std::vector<std::int32_t> histogram{9, 9};  // cleared and resized by the call
    const std::vector<SkewEdgePoint> points{{0.0f, 0.5f}, {0.0f, -0.5f}, {0.0f, 40.0f}};
    // Bins 3 and 1; the third point falls outside 0 .. 4 and is dropped.
    EXPECT_EQ(skew_score(points, histogram, 2, 5, 0.0), 4.0);
    EXPECT_EQ(histogram, (std::vector<std::int32_t>{0, 1, 0, 1, 0}));
    EXPECT_EQ(skew_score(points, histogram, 0, 1, 0.0), 0.0);

    std::vector<SkewEdgePoint> line;
    for (int x = -100; x <= 100; ++x) line.push_back({float(x), 0.0f});
    EXPECT_GT(skew_score(line, histogram, 150, 300, 0.0),
              skew_score(line, histogram, 150, 300, 5.0));
}

TEST(Deskew, LevelsTheLinesAndWhitensTheCorners)
{
    TessivoTest::TextPageStyle gray = k150Dpi;
    gray.paper = 200;  // corners of the source are not white
    const GrayBuffer page = make_text_page(kWidth, kHeight, 3.0, gray);
    double angle = 0.0;
    const GrayBuffer straight = deskew_gray(page.view(), &angle);
    EXPECT_NEAR(angle, 3.0, 0.05);
    ASSERT_EQ(straight.width, kWidth);
    ASSERT_EQ(straight.height, kHeight);
    EXPECT_NEAR(estimate_skew_degrees(straight.view()), 0.0, 0.05);
    const GrayView v = straight.view();
    EXPECT_EQ(v.row(0)[0], 255);
    EXPECT_EQ(v.row(0)[kWidth - 1], 255);
    EXPECT_EQ(v.row(kHeight - 1)[0], 255);
    EXPECT_EQ(v.row(kHeight - 1)[kWidth - 1], 255);
    EXPECT_EQ(v.row(5)[kWidth / 2], 200);  // paper inside the page stays paper
}

// A lid's shadow darkens the page's foot towards black: white corners met it in a real edge,
// which the binarisation drew as a line. Corners on paper stay white.
TEST(Deskew, FillsCornersWithTheirBorderTone)
{
    GrayBuffer page = make_text_page(kWidth, kHeight, 3.0, k150Dpi);
    const int edge = kHeight - 200;  // the shadow fades in over 20 rows and deepens to 40
    for (int y = edge - 10; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const double t = std::clamp((y - edge) / 20.0 + 0.5, 0.0, 1.0);
            const double shade = 215.0 * t * t * (3 - 2 * t) * (0.6 + 0.4 * (y - edge) / 200.0);
            std::uint8_t& v = page.data[std::size_t(y) * kWidth + x];
            v = static_cast<std::uint8_t>(std::max(0L, std::lround(v - shade)));
        }
    const GrayBuffer straight = straighten_gray(page.view(), 3.0);
    const GrayView v = straight.view();
    EXPECT_EQ(v.row(0)[0], 255);
    EXPECT_EQ(v.row(0)[kWidth - 1], 255);
    EXPECT_LT(v.row(kHeight - 1)[0], 60);
    EXPECT_LT(v.row(kHeight - 1)[kWidth - 1], 60);
    // No step where the filled corners meet the page in the band.
    int steepest = 0;
    for (int y = kHeight - 80; y < kHeight; ++y)  // below the text
        for (int x = 1; x < kWidth; ++x)
            steepest = std::max(steepest, std::abs(v.row(y)[x] - v.row(y)[x - 1]));
    EXPECT_LT(steepest, 30);
}

// The sampling written out plainly (library rounding, floor, no tables or shortcuts).
GrayBuffer reference_deskew(const GrayBuffer& page, double angle)
{
    const int w = page.width;
    const int h = page.height;
    GrayBuffer out = GrayBuffer::zeros(w, h);
    const double r = angle * 3.14159265358979323846 / 180.0;
    const float c = static_cast<float>(std::cos(r));
    const float s = static_cast<float>(std::sin(r));
    const float cx = (w - 1) * 0.5f;
    const float cy = (h - 1) * 0.5f;
    auto src = [&](int x, int y) { return float(page.data[static_cast<std::size_t>(y * w + x)]); };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float sx = (float(x) - cx) * c - (float(y) - cy) * s + cx;
            const float sy = (float(x) - cx) * s + (float(y) - cy) * c + cy;
            std::uint8_t v = 255;
            if (sx >= 0 && sy >= 0 && sx < float(w - 1) && sy < float(h - 1)) {
                const int x0 = int(std::floor(sx));
                const int y0 = int(std::floor(sy));
                const float fx = sx - float(x0);
                const float fy = sy - float(y0);
                const float value = (src(x0 + 1, y0) * fx + src(x0, y0) * (1 - fx)) * (1 - fy) +
                                    (src(x0 + 1, y0 + 1) * fx + src(x0, y0 + 1) * (1 - fx)) * fy;
                v = static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
            }
            out.data[static_cast<std::size_t>(y * w + x)] = v;
        }
    }
    return out;
}

TEST(Deskew, MatchesThePlainBilinearSampling)
{
    // Text with noisy paper and soft ink, so that most samples interpolate real steps.
    GrayBuffer page = make_text_page(kWidth, kHeight, -4.0, k150Dpi);
    std::uint32_t seed = 7;
    for (std::uint8_t& v : page.data) {
        seed = seed * 1103515245u + 12345u;
        v = static_cast<std::uint8_t>(v == 255 ? 200 + (seed >> 16) % 56 : 20 + (seed >> 16) % 90);
    }
    double angle = 0.0;
    const GrayBuffer straight = deskew_gray(page.view(), &angle);
    ASSERT_NEAR(angle, -4.0, 0.05);
    const GrayBuffer expected = reference_deskew(page, angle);
    EXPECT_EQ(straight.data, expected.data);
}

TEST(Deskew, ReportsSmallAnglesButLeavesThePageAlone)
{
    // At 75 dpi the page is analysed at full size, where a 0.1 degree tilt reads 0.05.
    const GrayBuffer page = make_text_page(637, 825, 0.1, {75});
    double angle = 99.0;
    const GrayBuffer out = deskew_gray(page.view(), &angle);
    EXPECT_GT(angle, 0.0);
    EXPECT_LT(angle, kMinDeskewDegrees);
    EXPECT_EQ(out.data, page.data);

    const std::vector<std::uint8_t> narrow(63 * 2000, 0);
    angle = 99.0;
    EXPECT_EQ(deskew_gray({narrow.data(), 63, 2000, 0}, &angle).data, narrow);
    EXPECT_EQ(angle, 0.0);

    angle = 99.0;
    EXPECT_TRUE(deskew_gray({narrow.data(), 63, 2000, 62}, &angle).empty());
    EXPECT_EQ(angle, 0.0);
}

TEST(RotateBoxesForDeskew, ClipsOrFollowsTheTurnedContent)
{
    const std::vector<PixelBox> boxes{{-5, -5, 20, 20}, {0, 0, 0, 5},    {150, 10, 5, 5},
                                      {10, 140, 5, 5},  {-30, 10, 5, 5}, {90, 90, 50, 50}};
    // Boxes wholly outside the page, on any side, are dropped; the others are clipped.
    const std::vector<PixelBox> clipped{{0, 0, 15, 15}, {90, 90, 10, 10}};
    EXPECT_EQ(rotate_boxes_for_deskew(boxes, 100, 100, 0.1), clipped);
    EXPECT_EQ(rotate_boxes_for_deskew(boxes, 100, 100, std::numeric_limits<double>::quiet_NaN()),
              clipped);
    EXPECT_TRUE(rotate_boxes_for_deskew(boxes, 0, 100, 5.0).empty());
    EXPECT_TRUE(rotate_boxes_for_deskew({}, 100, 100, 5.0).empty());
    EXPECT_EQ(rotate_boxes_for_deskew({{0, 0, 100, 80}}, 100, 80, 5.0),
              (std::vector<PixelBox>{{0, 0, 100, 80}}));
    EXPECT_TRUE(
        rotate_boxes_for_deskew({{300, 10, 20, 20}, {10, 300, 20, 20}}, 100, 100, 5.0).empty());
}

TEST(RotateBoxesForDeskew, MappedBoxCoversTheMarkAfterDeskew)
{
    GrayBuffer page = make_text_page(kWidth, kHeight, 3.0, k150Dpi);
    // A solid mark away from the text, drawn on the skewed page.
    const PixelBox mark{kWidth - 100, kHeight / 2, 40, 30};
    for (int y = mark.y; y < mark.y + mark.height; ++y)
        for (int x = mark.x; x < mark.x + mark.width; ++x)
            page.data[static_cast<std::size_t>(y * kWidth + x)] = 0;

    double angle = 0.0;
    const GrayBuffer straight = deskew_gray(page.view(), &angle);
    const std::vector<PixelBox> mapped = rotate_boxes_for_deskew({mark}, kWidth, kHeight, angle);
    ASSERT_EQ(mapped.size(), 1u);
    const PixelBox& box = mapped[0];
    EXPECT_LE(box.width, mark.width + mark.height * 0.06 + 3);
    // Every dark pixel in the neighbourhood of the mark lies inside the mapped box.
    int inside = 0;
    for (int y = mark.y - 30; y < mark.y + mark.height + 30; ++y) {
        for (int x = mark.x - 30; x < kWidth; ++x) {
            if (straight.data[static_cast<std::size_t>(y * kWidth + x)] >= 128) continue;
            ASSERT_TRUE(x >= box.x && x < box.x + box.width && y >= box.y && y < box.y + box.height)
                << x << "," << y;
            ++inside;
        }
    }
    EXPECT_GT(inside, mark.width * mark.height / 2);
}

}  // namespace
}  // namespace TessivoCore
