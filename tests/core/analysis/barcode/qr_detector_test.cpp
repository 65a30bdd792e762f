#include "core/analysis/barcode/qr_detector.h"

#include "core/analysis/barcode/qr_perspective_transform.h"
#include "tests/core/analysis/barcode/case_names.h"
#include "tests/support/symbol_page.h"
#include "tests/support/zint_symbol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using TessivoTest::PrintTo;

using TessivoCore::BarcodeResult;
using TessivoCore::GrayBuffer;
using TessivoTest::ModuleGrid;
using TessivoTest::SymbolQuad;

ModuleGrid qr(const std::string& data, int version = 0)
{
    std::vector<std::string> args{"-b", "QRCODE", "--secure=2", "-d", data};
    if (version > 0) args.push_back("--vers=" + std::to_string(version));
    return TessivoTest::zint_symbol(args);
}

std::vector<BarcodeResult> detect(const GrayBuffer& page)
{
    return TessivoCore::detect_qr_codes(page.data.data(), page.width, page.height, page.width);
}

struct PageCase {
    const char* name;
    int version;
    double module;
    int quarterTurns;
    double skewDegrees;
    double keystone;
    int blur;
    int noise;
    std::uint8_t ink;
    std::uint8_t paper;
};

class QrPageTest : public testing::TestWithParam<PageCase> {};

TEST_P(QrPageTest, FindsAndDecodesTheSymbol)
{
    const PageCase& c = GetParam();
    const std::string text = std::string("QR ") + c.name;
    const ModuleGrid grid = qr(text, c.version);
    ASSERT_FALSE(grid.empty());
    GrayBuffer page = TessivoTest::blank_page(640, 560, c.paper);
    SymbolQuad quad = TessivoTest::place_symbol(grid, 150, 110, c.module, 0, c.quarterTurns);
    quad = TessivoTest::keystone_quad(TessivoTest::turn_quad(quad, c.skewDegrees), c.keystone);
    TessivoTest::draw_symbol(page, grid, quad, c.ink, c.paper);
    TessivoTest::box_blur(page, c.blur);
    if (c.noise > 0) TessivoTest::add_noise(page, c.noise, 7);

    const auto results = detect(page);
    ASSERT_EQ(results.size(), 1u);
    const BarcodeResult& r = results[0];
    EXPECT_EQ(r.symbology, 3);
    EXPECT_EQ(r.text, text);
    EXPECT_EQ(r.lineCount, 3 * c.version);
    EXPECT_FALSE(r.vertical);
    // The rectangle holds the symbol and at most a little more than its quiet zone.
    const auto [xMin, xMax] = std::minmax({quad.x[0], quad.x[1], quad.x[2], quad.x[3]});
    const auto [yMin, yMax] = std::minmax({quad.y[0], quad.y[1], quad.y[2], quad.y[3]});
    const double slack = 2 * c.module;
    EXPECT_LE(r.x, xMin + slack);
    EXPECT_LE(r.y, yMin + slack);
    EXPECT_GE(r.x + r.width, xMax - slack);
    EXPECT_GE(r.y + r.height, yMax - slack);
    EXPECT_GE(r.x, xMin - 5 * c.module);
    EXPECT_GE(r.y, yMin - 5 * c.module);
    EXPECT_LE(r.x + r.width, xMax + 5 * c.module);
    EXPECT_LE(r.y + r.height, yMax + 5 * c.module);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, QrPageTest,
    testing::Values(PageCase{"Version1", 1, 6, 0, 0, 0, 0, 0, 0, 255},
                    PageCase{"Version2", 2, 5, 0, 0, 0, 0, 0, 0, 255},
                    PageCase{"Version4", 4, 4, 0, 0, 0, 0, 0, 0, 255},
                    PageCase{"Version7", 7, 3, 0, 0, 0, 0, 0, 0, 255},
                    PageCase{"Version10", 10, 3, 0, 0, 0, 0, 0, 0, 255},
                    PageCase{"SmallModules", 3, 2, 0, 0, 0, 0, 0, 0, 255},
                    PageCase{"Turned90", 3, 4, 1, 0, 0, 0, 0, 0, 255},
                    PageCase{"Turned180", 3, 4, 2, 0, 0, 0, 0, 0, 255},
                    PageCase{"Turned270", 3, 4, 3, 0, 0, 0, 0, 0, 255},
                    PageCase{"Skewed", 5, 4, 0, 8, 0, 0, 0, 0, 255},
                    PageCase{"SkewedTurned", 5, 4, 1, -13, 0, 0, 0, 0, 255},
                    PageCase{"MildPerspective", 5, 4, 0, 0, 0.06, 0, 0, 0, 255},
                    PageCase{"PerspectiveTurned", 6, 4, 3, 4, 0.05, 0, 0, 0, 255},
                    PageCase{"BlurAndNoise", 4, 4, 0, 3, 0, 1, 30, 0, 255},
                    PageCase{"FadedPrint", 4, 4, 2, 0, 0, 1, 10, 120, 215},
                    PageCase{"GrayPaper", 3, 4, 0, 0, 0, 0, 0, 60, 170}),
    [](const testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

TEST(QrDetector, OneResultPerDistinctText)
{
    const ModuleGrid a = qr("DOC-A", 2);
    const ModuleGrid b = qr("DOC-B", 2);
    GrayBuffer same = TessivoTest::blank_page(640, 300);
    TessivoTest::draw_symbol(same, a, TessivoTest::place_symbol(a, 40, 60, 5));
    TessivoTest::draw_symbol(same, a, TessivoTest::place_symbol(a, 380, 60, 5));
    const auto once = detect(same);
    ASSERT_EQ(once.size(), 1u);
    EXPECT_EQ(once[0].text, "DOC-A");

    GrayBuffer different = TessivoTest::blank_page(640, 300);
    TessivoTest::draw_symbol(different, a, TessivoTest::place_symbol(a, 40, 60, 5));
    TessivoTest::draw_symbol(different, b, TessivoTest::place_symbol(b, 380, 60, 5));
    auto twice = detect(different);
    ASSERT_EQ(twice.size(), 2u);
    std::sort(twice.begin(), twice.end(), [](const auto& l, const auto& r) { return l.x < r.x; });
    EXPECT_EQ(twice[0].text, "DOC-A");
    EXPECT_EQ(twice[1].text, "DOC-B");
    EXPECT_LT(twice[0].x + twice[0].width, twice[1].x);
}

TEST(QrDetector, RectangleOfASymbolAtThePageCornerIsClipped)
{
    const ModuleGrid grid = qr("CORNER", 2);
    GrayBuffer page = TessivoTest::blank_page(300, 260);
    TessivoTest::draw_symbol(page, grid, TessivoTest::place_symbol(grid, 0, 0, 5));
    const auto results = detect(page);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].x, 0);
    EXPECT_EQ(results[0].y, 0);
    EXPECT_GE(results[0].width, grid.width * 5);
    EXPECT_GE(results[0].height, grid.height * 5);
}

TEST(QrDetector, NothingToFind)
{
    const ModuleGrid grid = qr("TOO SMALL", 1);
    GrayBuffer narrow = TessivoTest::blank_page(20, 400);
    EXPECT_TRUE(TessivoCore::detect_qr_codes(narrow.data.data(), 20, 400, 20).empty());
    EXPECT_TRUE(TessivoCore::detect_qr_codes(nullptr, 400, 400, 400).empty());

    GrayBuffer noise = TessivoTest::blank_page(400, 400, 128);
    TessivoTest::add_noise(noise, 127, 3);
    EXPECT_TRUE(detect(noise).empty());
}

TEST(QrDetector, SymbolsBeyondVersion10AreNotRead)
{
    const ModuleGrid grid = qr("LARGE", 11);
    ASSERT_EQ(grid.width, 61);
    GrayBuffer page = TessivoTest::blank_page(400, 400);
    TessivoTest::draw_symbol(page, grid, TessivoTest::place_symbol(grid, 60, 60, 4));
    EXPECT_TRUE(detect(page).empty());
}

// Strides wider than the width: only the first `width` bytes of each row count.
TEST(QrDetector, ReadsRowsThroughTheStride)
{
    const ModuleGrid grid = qr("STRIDE", 2);
    GrayBuffer page = TessivoTest::blank_page(260, 260);
    TessivoTest::draw_symbol(page, grid, TessivoTest::place_symbol(grid, 50, 50, 5));
    const int stride = 300;
    std::vector<std::uint8_t> padded(static_cast<std::size_t>(stride) * 260, 0);
    for (int y = 0; y < 260; ++y)
        std::copy_n(page.data.begin() + y * 260, 260, padded.begin() + y * stride);
    const auto results = TessivoCore::detect_qr_codes(padded.data(), 260, 260, stride);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].text, "STRIDE");
}

struct RatioCase {
    const char* name;
    int runs[5];
    bool ok;
};

class QrFinderRatioTest : public testing::TestWithParam<RatioCase> {};

TEST_P(QrFinderRatioTest, AcceptsOneOneThreeOneOne)
{
    EXPECT_EQ(TessivoCore::qr_finder_ratio_ok(GetParam().runs), GetParam().ok);
}

INSTANTIATE_TEST_SUITE_P(
    Ratios, QrFinderRatioTest,
    testing::Values(RatioCase{"Exact", {1, 1, 3, 1, 1}, true},
                    RatioCase{"ExactLarge", {4, 4, 12, 4, 4}, true},
                    RatioCase{"TotalBelowSeven", {1, 1, 2, 1, 1}, false},
                    // Centre tolerance is 1.014 modules, not three outer tolerances.
                    RatioCase{"WideCentreWithinTolerance", {1, 1, 5, 1, 1}, true},
                    RatioCase{"CentreTooWide", {1, 1, 6, 1, 1}, false},
                    RatioCase{"OuterRunTooShort", {3, 3, 9, 3, 1}, false}),
    [](const testing::TestParamInfo<RatioCase>& info) { return std::string(info.param.name); });

// A finder pattern drawn along one column: 3 px modules, light above and below.
struct FinderColumn {
    GrayBuffer page = TessivoTest::blank_page(9, 40);
    std::vector<std::uint8_t> thresholds = std::vector<std::uint8_t>(1, 128);

    explicit FinderColumn(int top)
    {
        const int modules[] = {1, 0, 1, 1, 1, 0, 1};
        for (int m = 0; m < 7; ++m)
            if (modules[m]) TessivoTest::fill_rect(page, 0, top + 3 * m, 9, 3, 0);
    }
    TessivoCore::QrImageContext context() const
    {
        return {page.data.data(), page.width, page.height, page.width, thresholds.data(), 48, 1};
    }
};

TEST(QrCrossCheck, FindsTheCentreAndModuleAlongBothAxes)
{
    const FinderColumn finder(10);  // rows 10..30, centre row 20.5
    double centre = 0;
    double module = 0;
    ASSERT_TRUE(TessivoCore::qr_cross_check_vertical(finder.context(), 20, 4, 9, centre, module));
    EXPECT_DOUBLE_EQ(centre, 20.5);
    EXPECT_DOUBLE_EQ(module, 3.0);
    // Starting on the light ring above the centre: the centre run is then empty.
    EXPECT_FALSE(TessivoCore::qr_cross_check_vertical(finder.context(), 14, 4, 9, centre, module));
    // A centre run longer than twice maxCount.
    EXPECT_FALSE(TessivoCore::qr_cross_check_vertical(finder.context(), 20, 4, 4, centre, module));
}

TEST(QrCrossCheck, OuterRunsMayEndAtThePageEdgeButLightRunsMayNot)
{
    const FinderColumn atTop(0);  // outer dark run begins on row 0
    double centre = 0;
    double module = 0;
    EXPECT_TRUE(TessivoCore::qr_cross_check_vertical(atTop.context(), 10, 4, 9, centre, module));
    EXPECT_DOUBLE_EQ(centre, 10.5);
    FinderColumn cut(0);
    // Remove the top dark run: the walk leaves the page inside the light run.
    TessivoTest::fill_rect(cut.page, 0, 0, 9, 3, 255);
    EXPECT_FALSE(TessivoCore::qr_cross_check_vertical(cut.context(), 10, 4, 9, centre, module));
}

TEST(QrPerspective, MapsTheFourPointsAndRefusesDegenerateOnes)
{
    const double source[8] = {3.5, 3.5, 21.5, 3.5, 3.5, 21.5, 18.5, 18.5};
    const double destination[8] = {100, 120, 190, 118, 104, 215, 172, 190};
    double h[9];
    ASSERT_TRUE(TessivoCore::qr_perspective_transform(source, destination, h));
    EXPECT_EQ(h[8], 1.0);
    for (int p = 0; p < 4; ++p) {
        const double u = source[2 * p];
        const double v = source[2 * p + 1];
        const double w = h[6] * u + h[7] * v + h[8];
        EXPECT_NEAR((h[0] * u + h[1] * v + h[2]) / w, destination[2 * p], 1e-9);
        EXPECT_NEAR((h[3] * u + h[4] * v + h[5]) / w, destination[2 * p + 1], 1e-9);
    }
    const double collapsed[8] = {5, 5, 5, 5, 5, 5, 5, 5};
    EXPECT_FALSE(TessivoCore::qr_perspective_transform(collapsed, destination, h));
}

}  // namespace
