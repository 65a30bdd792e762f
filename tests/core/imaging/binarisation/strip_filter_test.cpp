/*
 * Checks the filtering half of binarisation, from the integer kernel tables through smoothing and
 * Gabor response up to a whole strip processor. The kernel tests pin exact tables. The convolution
 * tests then recompute chosen pixels with hand-written mirrored indices, so a change in rounding
 * or border handling shows up as a differing pixel. The strip test drives configure and then
 * filter on one reused object, and the last test watches how much memory a plane keeps after being
 * resized.
 */
#include "core/imaging/binarisation/gabor_filter.h"
#include "core/imaging/binarisation/plane_resize.h"
#include "core/imaging/binarisation/smoothing_kernel.h"
#include "core/imaging/binarisation/strip_processor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace TessivoCore {
namespace {

// The C++ standard fixes the output sequence of mt19937, so a seed gives the same bytes on every
// platform.
GrayBuffer random_plane(int width, int height, unsigned seed)
{
    GrayBuffer plane = GrayBuffer::zeros(width, height);
    std::mt19937 rng(seed);
    for (auto& v : plane.data) v = static_cast<std::uint8_t>(rng() & 0xFF);
    return plane;
}

// Built during static initialisation, before the tests run, so make_gabor_kernel must not depend
// on globals that another source file initialises dynamically.
const std::vector<std::int16_t> kDefaultGabor = make_gabor_kernel(5.7f, 3.0f, 0, 4.5f, 0.3926991f);

TEST(MakeGaborKernel, DefaultTable)
{
    const std::vector<std::int16_t> expected = {-1, -1, -1, -1, -1, -1, -1,  //
                                                -1, -1, -1, -1, -1, -1, -1,  //
                                                -1, -3, -2, -1, -1, -1, -1,  //
                                                -1, -1, 2,  35, 2,  -1, -1,  //
                                                -1, -1, -1, -1, -2, -3, -1,  //
                                                -1, -1, -1, -1, -1, -1, -1,  //
                                                -1, -1, -1, -1, -1, -1, -1};
    EXPECT_EQ(kDefaultGabor, expected);
    // Row 0 and column 0 are left out because the response sums below use only this 6 x 6 block.
    // Its rows add up to -6, -9, 36, -9, -6 and -6, hence 0, which is why a flat area gives no
    // response.
    int block = 0;
    for (int r = 1; r <= 6; ++r)
        for (int c = 1; c <= 6; ++c) block += kDefaultGabor[7 * r + c];
    EXPECT_EQ(block, 0);
}

TEST(GaussianKernel, WeightsForTheDocumentedSigmas)
{
    // The radius is 3 sigma rounded down, so 0.75 gives 2 and five taps. Weights are 255 *
    // exp(-d*d / (2 * sigma * sigma)), truncated: at sigma 1 and distance 3 that is 2.83, stored
    // as 2. The normalizer is the square of the weight sum, 635 for sigma 1, because the weights
    // are applied once along columns and once along rows.
    struct Case {
        float sigma;
        std::vector<std::int32_t> weights;
        std::int32_t normalizer;
    };
    const Case cases[] = {
        {1.0f, {2, 34, 154, 255, 154, 34, 2}, 635 * 635},
        {0.75f, {7, 104, 255, 104, 7}, 477 * 477},
        {1.5f, {7, 34, 104, 204, 255, 204, 104, 34, 7}, 953 * 953},
        {0.06f, {255}, 255 * 255},
        {0.05f, {1}, 1},
        {std::numeric_limits<float>::quiet_NaN(), {1}, 1},
    };
    for (const auto& c : cases) {
        SmoothingKernel kernel;
        gaussian_kernel(kernel, c.sigma);
        EXPECT_EQ(kernel.weights, c.weights) << c.sigma;
        EXPECT_EQ(kernel.normalizer, c.normalizer) << c.sigma;
    }
    // Sigma is capped at 10, which gives radius 30 and 2 * 30 + 1 = 61 taps. The kernel records
    // the capped value, not the 25 passed in.
    SmoothingKernel big;
    gaussian_kernel(big, 25.0f);
    EXPECT_EQ(big.sigma, 10.0f);
    EXPECT_EQ(big.weights.size(), 61u);
}

// The smoothing formula with explicit index tables, for one output pixel.
int smoothed_at(const GrayBuffer& in, const std::vector<std::int32_t>& w, int normalizer,
                const std::vector<int>& columns, const std::vector<int>& rows)
{
    // The raw sums of both directions are kept and divided once at the end. Dividing after each
    // row as well would truncate twice and could give a different pixel. Both index tables need at
    // least as many entries as there are weights.
    std::int64_t v = 0;
    for (std::size_t a = 0; a < w.size(); ++a) {
        std::int64_t s = 0;
        for (std::size_t b = 0; b < w.size(); ++b)
            s += in.data[rows[a] * in.width + columns[b]] * w[b];
        v += s * w[a];
    }
    return static_cast<int>(std::clamp<std::int64_t>(v / normalizer, 0, 255));
}

TEST(GaussianSmooth, MirrorsBordersAsDocumented)
{
    const std::vector<std::int32_t> w = {2, 34, 154, 255, 154, 34, 2};
    const int normalizer = 635 * 635;
    const GrayBuffer in = random_plane(10, 9, 7);
    GrayBuffer out = GrayBuffer::zeros(10, 9);
    ImageBuffer<std::int32_t> scratch;
    gaussian_smooth(in.view(), out.mutable_view(), w, normalizer, scratch);
    // Last column: 10 -> 9 and 11 -> 8 (edge repeated); first column: -1 -> 1, -2 -> 2.
    const std::vector<int> lastColumns = {6, 7, 8, 9, 9, 8, 7};
    const std::vector<int> firstColumns = {3, 2, 1, 0, 1, 2, 3};
    // Seven taps centred on row 4 stay inside the nine rows, so this part exercises column
    // mirroring alone.
    const std::vector<int> middleRows = {1, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ(out.data[4 * 10 + 9], smoothed_at(in, w, normalizer, lastColumns, middleRows));
    EXPECT_EQ(out.data[4 * 10 + 0], smoothed_at(in, w, normalizer, firstColumns, middleRows));

    // A kernel that does not fit (7 taps on 6 columns) mirrors repeatedly, never repeating
    // the edge: 6 -> 4, 7 -> 3, 8 -> 2.
    const GrayBuffer narrow = random_plane(6, 9, 8);
    GrayBuffer narrowOut = GrayBuffer::zeros(6, 9);
    // The scratch buffer still holds the 10-column run, so its old size and contents must not
    // influence this narrower one.
    gaussian_smooth(narrow.view(), narrowOut.mutable_view(), w, normalizer, scratch);
    const std::vector<int> rightColumns = {2, 3, 4, 5, 4, 3, 2};
    const std::vector<int> rowsFrom1 = {2, 1, 0, 1, 2, 3, 4};  // row 1: -2 -> 2, -1 -> 1
    EXPECT_EQ(narrowOut.data[1 * 6 + 5],
              smoothed_at(narrow, w, normalizer, rightColumns, rowsFrom1));
}

TEST(GaborResponse, FrameAndMirroringBySize)
{
    // 8 x 10: only column 2 (x from 2 to W - 6) holds responses.
    const GrayBuffer in = random_plane(8, 10, 3);
    ImageBuffer<std::int32_t> out = ImageBuffer<std::int32_t>::zeros(8, 10);
    gabor_response(in.view(), out.mutable_view(), kDefaultGabor);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 8; ++x) {
            // The block spans offsets -2 to +3, so x = 2 reads columns 0 to 5. Columns 3 and 4
            // would still fit inside the plane but must stay 0, and so must rows 5 and 6, since
            // rows stop at H - 6 = 4.
            if (x == 2 && y >= 2 && y <= 4) {
                std::int32_t sum = 0;
                for (int j = 0; j < 6; ++j)
                    for (int i = 0; i < 6; ++i)
                        sum += kDefaultGabor[7 * (j + 1) + i + 1] *
                               in.data[(y - 2 + j) * 8 + x - 2 + i];
                EXPECT_EQ(out.data[y * 8 + x], sum) << y;
            } else {
                EXPECT_EQ(out.data[y * 8 + x], 0) << y << "," << x;
            }
        }

    // 7 wide: every pixel, with mirrored borders; row 0 of a 7 x 7 plane reads rows 2, 1,
    // 0, 1, 2, 3 and the corner column reads 2, 1, 0, 1, 2, 3.
    const GrayBuffer small = random_plane(7, 7, 4);
    ImageBuffer<std::int32_t> smallOut = ImageBuffer<std::int32_t>::zeros(7, 7);
    gabor_response(small.view(), smallOut.mutable_view(), kDefaultGabor);
    const int mirrored[6] = {2, 1, 0, 1, 2, 3};
    std::int32_t corner = 0;
    for (int j = 0; j < 6; ++j)
        for (int i = 0; i < 6; ++i)
            corner +=
                kDefaultGabor[7 * (j + 1) + i + 1] * small.data[mirrored[j] * 7 + mirrored[i]];
    EXPECT_EQ(smallOut.data[0], corner);
}

TEST(MinMaxInt32, RangeAndEmptyInput)
{
    const std::int32_t values[] = {5, -3, 7};
    std::int32_t lo = 0, hi = 0;
    min_max_int32(values, 3, lo, hi);
    EXPECT_EQ(lo, -3);
    EXPECT_EQ(hi, 7);
    // With no values the previous -3 and 7 are replaced by an inverted range, lo above hi, so the
    // result must not be used as a real range.
    min_max_int32(values, 0, lo, hi);
    EXPECT_EQ(lo, 2147483647);
    EXPECT_EQ(hi, -2147483647);
}

TEST(StripProcessor, FilterStage)
{
    // One processor serves all the strips below, so nothing from an earlier strip may leak into
    // the next.
    StripProcessor processor;
    const GrayBuffer page = random_plane(30, 20, 5);

    // An empty strip leaves every plane empty.
    processor.configure(GrayView{page.data.data(), 30, 0, 0}, 300);
    processor.filter(1.0f, kDefaultGabor);
    // The view was 30 wide with no rows, yet the width is reported as 0 too.
    EXPECT_EQ(processor.width, 0);
    EXPECT_TRUE(processor.smoothed.data.empty());
    EXPECT_TRUE(processor.response.data.empty());

    // Sigma 0.05 is the identity.
    processor.configure(page.view(), 0);
    // A resolution of 0 is replaced by 200.
    EXPECT_EQ(processor.dpi, 200);
    // This sigma yields the single weight 1 with normalizer 1, so pixels pass through unchanged.
    processor.filter(0.05f, kDefaultGabor);
    EXPECT_EQ(processor.smoothed.data, page.data);

    // A uniform strip has no Gabor response and no edges.
    const GrayBuffer flat = [] {
        GrayBuffer b = GrayBuffer::zeros(30, 20);
        std::fill(b.data.begin(), b.data.end(), 200);
        return b;
    }();
    processor.configure(flat.view(), 300);
    processor.edgeMode = 1;
    processor.filter(1.3f, kDefaultGabor);
    // Smoothing keeps 200 exactly, because the weights cancel against the normalizer, and the
    // zero-sum Gabor block then gives 0 for all 600 pixels.
    EXPECT_EQ(processor.response.data, std::vector<std::int32_t>(600, 0));
    EXPECT_EQ(processor.edges.strength.data, std::vector<std::int16_t>(600, 0));
}

// A processor keeps its planes for the whole run: what a plane holds after growing is what
// the run holds from then on.
TEST(ResizePlane, HoldsNoMoreThanTheLargestSizeAsked)
{
    struct Case {
        const char* name;
        int firstHeight;
        int secondHeight;
        std::size_t capacity;
    };
    const Case cases[] = {
        {"grown by one row", 100, 101, 100 * 101},
        {"grown by half", 100, 150, 100 * 150},
        {"shrunk", 100, 60, 100 * 100},
        {"emptied", 100, 0, 100 * 100},
    };
    for (const Case& c : cases) {
        ImageBuffer<std::int32_t> plane;
        resize_plane(plane, 100, c.firstHeight);
        resize_plane(plane, 100, c.secondHeight);
        // A std::vector may reserve more than asked when it grows, often twice the old size, so
        // one extra row could leave room for 20000 values instead of 10100. Comparing the exact
        // capacity rules that out. Shrinking or emptying keeps the 10000 already held.
        EXPECT_EQ(plane.data.capacity(), c.capacity) << c.name;
        EXPECT_EQ(plane.width * plane.height, c.secondHeight > 0 ? 100 * c.secondHeight : 0)
            << c.name;
    }
}

}  // namespace
}  // namespace TessivoCore
