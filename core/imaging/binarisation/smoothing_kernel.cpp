#include "core/imaging/binarisation/smoothing_kernel.h"

#include "core/imaging/binarisation/plane_resize.h"
#include "core/imaging/vector_clones.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace TessivoCore {
namespace {

// Index reflection for an axis of n samples (see the header's border rule).
struct Mirror {
    int n;
    bool fits;  // the kernel fits inside the strip on both axes
    int operator()(int j) const
    {
        if (j >= 0 && j < n) return j;
        if (fits) return j < 0 ? -j : 2 * n - 1 - j;
        if (n == 1) return 0;
        while (j < 0 || j >= n) j = j < 0 ? -j : 2 * n - 2 - j;
        return j;
    }
};

// s[x] = sum of in[x - r + k] x w[k] for the columns [from, to) that need no mirroring.
TESSIVO_VECTOR_CLONES
void horizontal_interior(const std::uint8_t* in, std::int32_t* s, const std::int32_t* w, int taps,
                         int r, int from, int to)
{
    const std::uint8_t* first = in - r;
    for (int x = from; x < to; ++x) s[x] = first[x] * w[0];
    for (int k = 1; k < taps; ++k) {
        const std::int32_t wk = w[k];
        const std::uint8_t* src = in + k - r;
        for (int x = from; x < to; ++x) s[x] += src[x] * wk;
    }
}

// One output row from 32-bit vertical sums (see the note in gaussian_smooth).
TESSIVO_VECTOR_CLONES
void vertical_row_narrow(const std::int32_t* const* src, const std::int32_t* w, int taps, int width,
                         double inverse, std::int32_t* acc, std::uint8_t* out)
{
    for (int x = 0; x < width; ++x) acc[x] = src[0][x] * w[0];
    for (int k = 1; k < taps; ++k) {
        const std::int32_t wk = w[k];
        const std::int32_t* s = src[k];
        for (int x = 0; x < width; ++x) acc[x] += s[x] * wk;
    }
    for (int x = 0; x < width; ++x) {
        const int v = static_cast<int>((static_cast<double>(acc[x]) + 0.5) * inverse);
        out[x] = static_cast<std::uint8_t>(v < 255 ? v : 255);
    }
}

// The horizontal sums of input row y into s.
void horizontal_row(const GrayView& input, int y, std::span<const std::int32_t> w, Mirror mirror,
                    std::int32_t* s)
{
    const int width = input.width;
    const int r = static_cast<int>(w.size() / 2);
    const int taps = static_cast<int>(w.size());
    const int interiorEnd = width - r;  // columns [r, width - r) need no mirroring
    const std::uint8_t* in = input.row(y);
    auto border = [&](int x) {
        std::int32_t sum = 0;
        for (int k = 0; k < taps; ++k) sum += in[mirror(x - r + k)] * w[k];
        s[x] = sum;
    };
    if (interiorEnd <= r) {
        for (int x = 0; x < width; ++x) border(x);
        return;
    }
    for (int x = 0; x < r; ++x) border(x);
    horizontal_interior(in, s, w.data(), taps, r, r, interiorEnd);
    for (int x = interiorEnd; x < width; ++x) border(x);
}

// Where the horizontal sums of each input row are kept. Notes 1: when the kernel fits, every
// row an output row needs (mirrored ones included) lies within r rows of it, so a window of
// 2r + 1 rows, each row computed once as the window moves down, holds them all: the strip's
// smoothing then needs 2r + 1 rows of sums, not a plane as large as the strip. Otherwise
// (a strip thinner than the kernel) mirrored rows may lie anywhere and every row is kept.
class HorizontalSums {
public:
    HorizontalSums(const GrayView& input, std::span<const std::int32_t> w, bool fits,
                   ImageBuffer<std::int32_t>& scratch)
        : input_(input),
          w_(w),
          mirror_{input.width, fits},
          slots_(fits ? static_cast<int>(w.size()) : input.height),
          scratch_(scratch)
    {
        resize_plane(scratch_, input.width, slots_);
    }
    // The sums of row j; rows are asked for in an order that never goes back more than 2r
    // rows behind the furthest row asked for so far.
    const std::int32_t* row(int j)
    {
        while (computed_ <= j) {
            horizontal_row(input_, computed_, w_, mirror_, slot(computed_));
            ++computed_;
        }
        return slot(j);
    }

private:
    std::int32_t* slot(int j)
    {
        return scratch_.data.data() + static_cast<std::ptrdiff_t>(j % slots_) * input_.width;
    }
    const GrayView& input_;
    std::span<const std::int32_t> w_;
    Mirror mirror_;
    int slots_;
    ImageBuffer<std::int32_t>& scratch_;
    int computed_ = 0;
};

}  // namespace

void gaussian_kernel(SmoothingKernel& kernel, float sigma)
{
    if (!std::isfinite(sigma) || sigma <= 0.05f) {
        kernel.weights.assign(1, 1);
        kernel.normalizer = 1;
        kernel.sigma = 0;
        return;
    }
    const float s = std::min(sigma, 10.0f);
    if (s == kernel.sigma && !kernel.weights.empty()) return;
    kernel.sigma = s;
    int n = static_cast<int>(s * 6.0f);
    if (n % 2 == 0) n += 1;
    const int half = n / 2;
    kernel.weights.resize(static_cast<std::size_t>(n));
    std::int64_t sum = 0;
    for (int i = 0; i < n; ++i) {
        const float d = static_cast<float>((i - half) * (i - half));
        kernel.weights[i] = static_cast<std::int32_t>(std::exp(-d / (2.0f * s * s)) * 255.0f);
        sum += kernel.weights[i];
    }
    const std::int64_t square = sum * sum;
    kernel.normalizer = square > 0 ? static_cast<std::int32_t>(square) : 1;
}

void gaussian_smooth(GrayView input, ImageView<std::uint8_t> output,
                     std::span<const std::int32_t> weights, int normalizer,
                     ImageBuffer<std::int32_t>& scratch)
{
    if (input.data == nullptr || input.width < 1 || input.height < 1 || weights.empty()) return;
    if (output.data == nullptr || output.width < input.width || output.height < input.height)
        return;
    const int width = input.width;
    const int height = input.height;
    const int r = static_cast<int>(weights.size() / 2);
    const int taps = static_cast<int>(weights.size());
    const bool fits = 2 * r + 1 < width && 2 * r + 1 < height;
    HorizontalSums sums(input, weights, fits, scratch);

    const Mirror rows{height, fits};
    const std::int64_t divisor = std::max(1, normalizer);
    // 1. With non-negative weights a vertical sum is at most 255 x (sum of weights)^2, so
    //    32-bit sums are exact whenever that bound fits; the 64-bit road serves the rest.
    // 2. floor(v / divisor) is computed as (v + 0.5) x (1 / divisor) in double precision:
    //    the half step keeps the quotient at least 0.5 / divisor away from an integer, far
    //    more than the rounding error, so the result equals the integer division.
    std::int64_t bound = 0;
    bool negative = false;
    for (std::int32_t w : weights) {
        bound += w;
        negative |= w < 0;
    }
    const bool narrow = !negative && bound * bound * 255 <= INT_MAX;
    const double inverse = 1.0 / static_cast<double>(divisor);
    // Row buffers live with the thread, so that the next strip of the same width allocates
    // nothing.
    thread_local std::vector<const std::int32_t*> src;
    thread_local std::vector<std::int32_t> acc32;
    thread_local std::vector<std::int64_t> acc64;
    src.resize(static_cast<std::size_t>(taps));
    if (narrow)
        acc32.resize(static_cast<std::size_t>(width));
    else
        acc64.resize(static_cast<std::size_t>(width));
    for (int y = 0; y < height; ++y) {
        // The last row first, so that every row the output row needs is in the window.
        for (int k = taps - 1; k >= 0; --k) src[k] = sums.row(rows(y - r + k));
        std::uint8_t* out = output.row(y);
        if (narrow) {
            vertical_row_narrow(src.data(), weights.data(), taps, width, inverse, acc32.data(),
                                out);
        } else {
            std::int64_t* acc = acc64.data();
            std::fill_n(acc, width, 0);
            for (int k = 0; k < taps; ++k) {
                const std::int64_t wk = weights[k];
                const std::int32_t* s = src[k];
                for (int x = 0; x < width; ++x) acc[x] += s[x] * wk;
            }
            for (int x = 0; x < width; ++x)
                out[x] =
                    static_cast<std::uint8_t>(std::clamp<std::int64_t>(acc[x] / divisor, 0, 255));
        }
    }
}

}  // namespace TessivoCore
