#include "core/imaging/binarisation/edge_planes.h"

#include "core/imaging/binarisation/engine_dpi.h"
#include "core/imaging/binarisation/plane_resize.h"
#include "core/imaging/vector_clones.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace TessivoCore {
namespace {

template <typename T>
bool covers(const ImageView<T>& out, const GrayView& in)
{
    return out.data != nullptr && out.width >= in.width && out.height >= in.height;
}

bool has_pixels(const GrayView& in)
{
    return in.data != nullptr && in.width > 0 && in.height > 0;
}

// Elements of a plane by its size; the vector may hold more (see StripProcessor::configure).
template <typename T>
std::size_t plane_size(const ImageBuffer<T>& plane)
{
    if (plane.width < 1 || plane.height < 1) return 0;
    return std::min(plane.data.size(),
                    static_cast<std::size_t>(plane.width) * static_cast<std::size_t>(plane.height));
}

template <typename T>
void fill_zero(const ImageView<T>& out, int width, int height)
{
    for (int y = 0; y < height; ++y) std::fill_n(out.row(y), width, T{0});
}

}  // namespace

const std::array<std::int32_t, 256>& diagonal_scale_table()
{
    static const std::array<std::int32_t, 256> table = [] {
        std::array<std::int32_t, 256> t{};
        const float root2 = static_cast<float>(std::sqrt(2.0));
        for (int i = 0; i < 256; ++i)
            t[i] = static_cast<std::int32_t>(static_cast<float>(i) / root2);
        return t;
    }();
    return table;
}

void prepare_threshold_buffers(EdgePlanes& planes, int width, int height)
{
    planes.mode = 0;
    resize_plane(planes.gx, width, height);
    resize_plane(planes.gy, width, height);
    resize_plane(planes.gAnti, width, height);
    resize_plane(planes.gDiag, width, height);
}

void threshold_map(GrayView smoothed, EdgePlanes& planes, std::uint8_t edgeMode)
{
    if (edgeMode == 1) {
        planes.mode = 1;
        resize_plane(planes.strength, smoothed.width, smoothed.height);
        resize_plane(planes.codes, smoothed.width, smoothed.height);
        planes.sumAbsGx =
            edge_mask(smoothed, planes.strength.mutable_view(), planes.codes.mutable_view());
        return;
    }
    prepare_threshold_buffers(planes, smoothed.width, smoothed.height);
    directional_gradients(smoothed, planes.gx.mutable_view(), planes.gy.mutable_view(),
                          planes.gAnti.mutable_view(), planes.gDiag.mutable_view());
}

namespace {

// One interior row of edge_mask. Written without branches so that it vectorises; the two
// divisions are done in single precision, which is exact here: numerators stay below 2^24,
// so a quotient that is not whole lies at least 1/245 from the next integer, far beyond
// the rounding error, and a whole one is represented exactly.
inline int min2(int a, int b)
{
    return a < b ? a : b;
}
inline int max2(int a, int b)
{
    return a > b ? a : b;
}
inline int min9(int a, int b, int c, int d, int e, int f, int g, int h, int i)
{
    return min2(min2(min2(a, b), min2(c, d)), min2(min2(e, f), min2(min2(g, h), i)));
}
inline int max9(int a, int b, int c, int d, int e, int f, int g, int h, int i)
{
    return max2(max2(max2(a, b), max2(c, d)), max2(max2(e, f), max2(max2(g, h), i)));
}

TESSIVO_VECTOR_CLONES
std::int64_t edge_mask_row(const std::uint8_t* up, const std::uint8_t* mid,
                           const std::uint8_t* down, int width, std::int16_t* strength,
                           std::uint8_t* codes)
{
    std::int32_t sumAbsGx = 0;  // at most 255 per pixel: a row fits in 32 bits
    for (int x = 1; x < width - 1; ++x) {
        const int nw = up[x - 1], n = up[x], ne = up[x + 1];
        const int west = mid[x - 1], centre = mid[x], east = mid[x + 1];
        const int sw = down[x - 1], south = down[x], se = down[x + 1];
        const int gx = (3 * (ne + se - nw - sw) + 10 * (east - west) + 8) >> 4;
        const int gy = (3 * (sw + se - nw - ne) + 10 * (south - n) + 8) >> 4;
        const int ax = std::abs(gx);
        const int ay = std::abs(gy);
        sumAbsGx += ax;
        const int larger = ax > ay ? ax : ay;
        const int smaller = ax > ay ? ay : ax;
        const int combined = larger + ((3 * smaller + 4) >> 3);
        int code = ((gx ^ gy) >= 0) ? 255 : 254;  // same sign, zero counting as positive
        code = ax * 128 < ay * 53 ? 252 : code;
        code = ay * 128 < ax * 53 ? 253 : code;
        const int lo = min9(nw, n, ne, west, centre, east, sw, south, se);
        const int hi = max9(nw, n, ne, west, centre, east, sw, south, se);
        const int range = hi - lo;
        const int ref = hi < 175 ? 175 : (hi > 245 ? 245 : hi);
        const bool strong = range >= 24;
        const int numerator = strong ? 245 * combined + (ref >> 1) : range * combined;
        const int denominator = strong ? ref : 24;
        const int value =
            static_cast<int>(static_cast<float>(numerator) / static_cast<float>(denominator));
        strength[x] = static_cast<std::int16_t>(combined == 0 ? 0 : value);
        codes[x] = static_cast<std::uint8_t>(combined == 0 ? 0 : code);
    }
    return sumAbsGx;
}

}  // namespace

float edge_mask(GrayView input, ImageView<std::int16_t> strength, ImageView<std::uint8_t> codes)
{
    if (!has_pixels(input) || !covers(strength, input) || !covers(codes, input)) return 0;
    const int w = input.width;
    const int h = input.height;
    if (w < 3 || h < 3) {
        fill_zero(strength, w, h);
        fill_zero(codes, w, h);
        return 0;
    }
    std::int64_t sumAbsGx = 0;
    std::fill_n(strength.row(0), w, std::int16_t{0});
    std::fill_n(codes.row(0), w, std::uint8_t{0});
    std::fill_n(strength.row(h - 1), w, std::int16_t{0});
    std::fill_n(codes.row(h - 1), w, std::uint8_t{0});
    for (int y = 1; y < h - 1; ++y) {
        std::int16_t* s = strength.row(y);
        std::uint8_t* c = codes.row(y);
        s[0] = s[w - 1] = 0;
        c[0] = c[w - 1] = 0;
        sumAbsGx += edge_mask_row(input.row(y - 1), input.row(y), input.row(y + 1), w, s, c);
    }
    return static_cast<float>(sumAbsGx);
}

void directional_gradients(GrayView input, ImageView<std::int16_t> gx, ImageView<std::int16_t> gy,
                           ImageView<std::int16_t> gAnti, ImageView<std::int16_t> gDiag)
{
    if (!has_pixels(input) || !covers(gx, input) || !covers(gy, input) || !covers(gAnti, input) ||
        !covers(gDiag, input))
        return;
    const int w = input.width;
    const int h = input.height;
    if (w < 4 || h < 4) {
        fill_zero(gx, w, h);
        fill_zero(gy, w, h);
        fill_zero(gAnti, w, h);
        fill_zero(gDiag, w, h);
        return;
    }
    auto I = [&](int y, int x) { return static_cast<int>(input.row(y)[x]); };
    auto diff = [](int a, int b) { return static_cast<std::int16_t>(a - b); };

    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = input.row(y);
        std::int16_t* out = gx.row(y);
        out[0] = diff(row[1], row[0]);
        for (int x = 1; x < w - 1; ++x) out[x] = diff(row[x + 1], row[x - 1]);
        out[w - 1] = diff(row[w - 1], row[w - 2]);
    }

    for (int y = 0; y < h; ++y) {
        const std::uint8_t* above = input.row(y > 0 ? y - 1 : 0);
        const std::uint8_t* below = input.row(y < h - 1 ? y + 1 : h - 1);
        std::int16_t* out = gy.row(y);
        for (int x = 0; x < w; ++x) out[x] = diff(below[x], above[x]);
    }

    for (int y = 1; y < h - 1; ++y) {
        const std::uint8_t* above = input.row(y - 1);
        const std::uint8_t* below = input.row(y + 1);
        std::int16_t* out = gDiag.row(y);
        out[0] = diff(below[1], above[0]);
        for (int x = 1; x < w - 1; ++x) out[x] = diff(below[x + 1], above[x - 1]);
        out[w - 1] = diff(below[w - 1], above[w - 2]);
    }
    {
        std::int16_t* top = gDiag.row(0);
        std::int16_t* bottom = gDiag.row(h - 1);
        top[0] = top[w - 1] = bottom[0] = bottom[w - 1] = 0;
        for (int x = 1; x < w - 1; ++x) {
            top[x] = diff(I(1, x + 1), I(0, x - 1));
            bottom[x] = diff(I(h - 1, x + 1), I(h - 2, x - 1));
        }
    }

    for (int y = 1; y < h - 1; ++y) {
        const std::uint8_t* above = input.row(y - 1);
        const std::uint8_t* below = input.row(y + 1);
        std::int16_t* out = gAnti.row(y);
        for (int x = 1; x < w - 1; ++x) out[x] = diff(below[x - 1], above[x + 1]);
        out[w - 1] = diff(below[w - 2], above[w - 1]);
    }
    {
        std::int16_t* top = gAnti.row(0);
        top[0] = diff(I(1, 1), I(0, 0));
        for (int x = 1; x < w - 1; ++x) top[x] = diff(I(1, x - 1), I(0, x + 1));
        top[w - 1] = diff(I(1, w - 1), I(0, w - 2));
        std::int16_t* bottom = gAnti.row(h - 1);
        bottom[0] = diff(I(h - 1, 1), I(h - 2, 0));
        for (int x = 1; x < w - 2; ++x) bottom[x] = diff(I(h - 1, x - 1), I(h - 2, x + 1));
        bottom[w - 2] = 0;
        bottom[w - 1] = diff(I(h - 1, w - 1), I(h - 2, w - 2));
    }
    // Column 0 keeps the packed-row reading of the original kernel: the left neighbour of
    // row y+1's first pixel is the last pixel of row y.
    const int wrapEnd = std::min(w, h - 1);
    for (int y = 1; y < h - 1; ++y) {
        std::int16_t value = 0;
        if (y == 2)
            value = diff(I(3, 0), I(1, 1));
        else if (y >= 3 && y < wrapEnd)
            value = diff(I(y, w - 1), I(y - 1, 1));
        gAnti.row(y)[0] = value;
    }
}

int strip_edge_energy(const EdgePlanes& planes, bool contourRebuild, int dpi)
{
    float sum = 0;
    std::size_t n = 0;
    if (planes.mode == 1) {
        sum = planes.sumAbsGx;
        n = plane_size(planes.strength);
    } else {
        n = plane_size(planes.gx);
        const int w = planes.gx.width;
        for (int y = 0; y < planes.gx.height && w > 0; ++y) {
            const std::int16_t* row = planes.gx.data.data() + static_cast<std::size_t>(y) * w;
            std::int64_t rowSum = 0;
            for (int x = 0; x < w; ++x) rowSum += std::abs(static_cast<int>(row[x]));
            sum += static_cast<float>(rowSum);
        }
    }
    const float g = sum * 2.8f / static_cast<float>(std::max<std::size_t>(n, 1)) / 1.8f + 3.0f;
    int t = static_cast<int>(g);
    t = t * (contourRebuild ? 60 : 55) / 40;
    if (dpi > 0) t = static_cast<int>(std::int64_t{engine_dpi(dpi)} * t / 200);
    if (planes.mode == 1 && n > 0) {
        std::array<std::uint64_t, 512> histogram{};
        const std::int16_t* strength = planes.strength.data.data();
        for (std::size_t i = 0; i < n; ++i) ++histogram[std::clamp<int>(strength[i], 0, 511)];
        const std::uint64_t target = static_cast<std::uint64_t>(n) * 995 / 1000;
        std::uint64_t cumulative = 0;
        int k = 0;
        for (; k < 511; ++k) {
            cumulative += histogram[k];
            if (cumulative >= target) break;
        }
        if (k >= 65) t = std::max(t, k * (contourRebuild ? 25 : 33) / 100);
    }
    return t;
}

}  // namespace TessivoCore
