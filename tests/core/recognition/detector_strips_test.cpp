#include "core/recognition/detector_strips.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace TessivoCore {
namespace {

using ::testing::HasSubstr;

// What the detector's first plane holds for white paper.
const float kWhite = (1.0f - 0.485f) / 0.229f;

// Map rows reach this many input rows above and below: less than half of every overlap
// below, so only a wrong seam or wrong padding can change a stitched row.
constexpr int kReach = 24;

// A stand-in detector whose map is a local function of its input: each map pixel is an
// asymmetric weighted sum of the first plane over a window `kReach` rows up and down and one
// column either side of its `factor` x `factor` block; outside the tensor reads as white.
struct LocalDetector {
    explicit LocalDetector(int mapFactor) : factor(mapFactor) {}

    int factor;
    std::vector<std::pair<int, int>> shapes;  // every strip's rows and columns
    std::vector<float> map;

    ImageView<const float> operator()(float* tensor, int stripRows, int stripColumns)
    {
        shapes.emplace_back(stripRows, stripColumns);
        const auto at = [&](int y, int x) {
            if (y < 0 || y >= stripRows || x < 0 || x >= stripColumns) return kWhite;
            return tensor[static_cast<std::size_t>(y) * stripColumns + x];
        };
        const int rows = stripRows / factor, columns = stripColumns / factor;
        map.assign(static_cast<std::size_t>(rows) * columns, 0.0f);
        for (int my = 0; my < rows; ++my)
            for (int mx = 0; mx < columns; ++mx) {
                float sum = 0;
                for (int y = my * factor - kReach; y < (my + 1) * factor + kReach; ++y)
                    for (int x = mx * factor - 1; x <= (mx + 1) * factor; ++x)
                        sum += at(y, x) * static_cast<float>(y - my * factor + 2 * kReach);
                map[static_cast<std::size_t>(my) * columns + mx] = sum;
            }
        return {map.data(), columns, rows, 0};
    }
};

// A page of varied gray whose width (90) is no multiple of 32.
std::vector<std::uint8_t> patterned_page(int width, int height)
{
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[static_cast<std::size_t>(y) * width + x] =
                static_cast<std::uint8_t>((x * 7 + y * 13 + (x * y) % 17) % 256);
    return pixels;
}

struct StitchCase {
    const char* name;
    int height;
    int stripRows;
    int overlap;
    int factor;
    std::vector<int> starts;
};

void PrintTo(const StitchCase& c, std::ostream* out)
{
    *out << c.name;
}

class StitchedMapTest : public ::testing::TestWithParam<StitchCase> {};

TEST_P(StitchedMapTest, EqualsTheWholeInputsMapFromStripsOfOneShape)
{
    const StitchCase& c = GetParam();
    constexpr int kWidth = 90, kColumns = 96;
    const std::vector<std::uint8_t> pixels = patterned_page(kWidth, c.height);
    const GrayView input{pixels.data(), kWidth, c.height, kWidth};

    const DetectorStripShape shape{c.stripRows, kColumns, c.overlap};
    EXPECT_EQ(detector_strip_starts(c.height, shape), c.starts);
    LocalDetector strips(c.factor);
    std::string error;
    DetectorStripBuffers buffers;
    const ImageView<const float> stitched =
        stitch_detector_map(input, shape, std::ref(strips), buffers, error);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_EQ(strips.shapes.size(), c.starts.size());
    for (const auto& [rows, columns] : strips.shapes) {
        EXPECT_EQ(rows, c.stripRows);
        EXPECT_EQ(columns, kColumns);
    }

    // The map of the whole input, unpadded, in one run: the detector's first plane of it.
    std::vector<float> plane(3 * pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i)
        plane[i] = (pixels[i] / 255.0f - 0.485f) / 0.229f;
    LocalDetector whole(c.factor);
    const ImageView<const float> reference = whole(plane.data(), c.height, kWidth);

    ASSERT_EQ(stitched.width, (kWidth + c.factor - 1) / c.factor);
    ASSERT_EQ(stitched.height, (c.height + c.factor - 1) / c.factor);
    ASSERT_EQ(reference.width, stitched.width);
    ASSERT_EQ(reference.height, stitched.height);
    int wrong = 0;
    for (int y = 0; y < stitched.height; ++y)
        for (int x = 0; x < stitched.width; ++x) {
            const float got = stitched.row(y)[x], want = reference.row(y)[x];
            if (std::abs(got - want) > 1e-3f * std::max(1.0f, std::abs(want)) && wrong++ < 3)
                ADD_FAILURE() << "map row " << y << " column " << x << ": " << got
                              << " != " << want;
        }
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, StitchedMapTest,
    ::testing::Values(StitchCase{"BelowOneStrip", 200, 256, 64, 1, {0}},
                      StitchCase{"ExactlyOneStrip", 256, 256, 64, 1, {0}},
                      StitchCase{
                          "SeveralStripsAndARemainder", 1000, 256, 64, 1, {0, 192, 384, 576, 768}},
                      StitchCase{"StripsSpreadUnevenly", 700, 256, 64, 1, {0, 160, 288, 448}},
                      StitchCase{"HalfSizeMap", 1000, 256, 64, 2, {0, 192, 384, 576, 768}}),
    [](const auto& info) { return std::string(info.param.name); });

// Buffers carried over from a larger page must not leak into the next page's map.
TEST(StitchedMap, BuffersReusedForASmallerPageGiveItsOwnMap)
{
    const DetectorStripShape shape{256, 96, 64};
    const std::vector<std::uint8_t> large = patterned_page(90, 1000);
    std::vector<std::uint8_t> small = patterned_page(70, 700);
    for (std::uint8_t& pixel : small) pixel = static_cast<std::uint8_t>(255 - pixel);

    LocalDetector detector(1);
    std::string error;
    DetectorStripBuffers reused;
    stitch_detector_map({large.data(), 90, 1000, 90}, shape, std::ref(detector), reused, error);
    const ImageView<const float> again =
        stitch_detector_map({small.data(), 70, 700, 70}, shape, std::ref(detector), reused, error);
    DetectorStripBuffers fresh;
    const ImageView<const float> first =
        stitch_detector_map({small.data(), 70, 700, 70}, shape, std::ref(detector), fresh, error);

    ASSERT_NE(again.data, nullptr);
    ASSERT_EQ(again.width, first.width);
    ASSERT_EQ(again.height, first.height);
    for (int y = 0; y < first.height; ++y)
        ASSERT_TRUE(std::equal(first.row(y), first.row(y) + first.width, again.row(y)))
            << "map row " << y;
}

struct RejectCase {
    const char* name;
    int width;
    DetectorStripShape shape;
    int mapColumns, mapRows;  // the first strip's map; later ones are one column narrower
    const char* error;
};

TEST(StitchedMap, RejectsShapesAndMapsThatCannotBeStitched)
{
    const std::vector<std::uint8_t> pixels = patterned_page(64, 600);
    const RejectCase cases[] = {
        {"rows not aligned", 64, {250, 64, 64}, 64, 250, "multiples of 32"},
        {"overlap as tall as a strip", 64, {256, 64, 256}, 64, 256, "multiples of 32"},
        {"input wider than a strip", 64, {256, 32, 64}, 32, 256, "wider than its strips"},
        {"map a third of the strip", 64, {192, 96, 64}, 32, 64, "no whole fraction"},
        {"maps differ between strips", 64, {256, 64, 64}, 64, 256, "differ between strips"},
    };
    for (const RejectCase& c : cases) {
        std::vector<float> map(static_cast<std::size_t>(c.mapColumns) * c.mapRows, 0.5f);
        int calls = 0;
        const auto run = [&](float*, int, int) -> ImageView<const float> {
            return {map.data(), c.mapColumns - (calls++ > 0 ? 1 : 0), c.mapRows, c.mapColumns};
        };
        std::string error;
        DetectorStripBuffers buffers;
        const ImageView<const float> stitched =
            stitch_detector_map({pixels.data(), c.width, 600, 64}, c.shape, run, buffers, error);
        EXPECT_EQ(stitched.data, nullptr) << c.name;
        EXPECT_THAT(error, HasSubstr(c.error)) << c.name;
    }

    // A model that gives no map is no error: the page simply has no text.
    std::string error = "stale";
    const auto none = [](float*, int, int) { return ImageView<const float>{}; };
    DetectorStripBuffers buffers;
    EXPECT_EQ(
        stitch_detector_map({pixels.data(), 64, 600, 64}, {256, 64, 64}, none, buffers, error).data,
        nullptr);
    EXPECT_TRUE(error.empty()) << error;
}

}  // namespace
}  // namespace TessivoCore
