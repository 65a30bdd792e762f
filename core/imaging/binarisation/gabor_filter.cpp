#include "core/imaging/binarisation/gabor_filter.h"

#include "core/imaging/vector_clones.h"

#include <algorithm>
#include <cmath>

namespace TessivoCore {

std::vector<std::int16_t> make_gabor_kernel(float bandwidth, float aspect, float phase,
                                            float wavelength, float orientation)
{
    const float twoToB = std::pow(2.0f, bandwidth);
    const float sigma = std::sqrt(std::log(2.0f) * 0.5f) * (wavelength / 3.1415927f) *
                        (twoToB + 1.0f) / (twoToB - 1.0f);
    const float sigmaY = sigma / aspect;
    const float c = std::cos(orientation);
    const float s = std::sin(orientation);

    float values[kGaborTableSize];
    float sumSquares = 0;
    int k = 0;
    for (int i = -3; i <= 3; ++i) {
        for (int j = -3; j <= 3; ++j, ++k) {
            const float fi = static_cast<float>(i);
            const float fj = static_cast<float>(j);
            const float xr = fj * c + fi * s;
            const float yr = fi * c - fj * s;
            const float envelope =
                std::exp(-0.5f * (xr * xr / (sigma * sigma) + yr * yr / (sigmaY * sigmaY)));
            values[k] = envelope * std::cos(6.2831855f / wavelength * xr + phase);
            sumSquares += values[k] * values[k];
        }
    }
    const float scale = 64.0f / std::sqrt(sumSquares);
    float sum = 0;
    for (float& v : values) {
        v *= scale;
        sum += v;
    }
    const float mean = sum / 49.0f;
    std::vector<std::int16_t> table(kGaborTableSize);
    for (int i = 0; i < kGaborTableSize; ++i)
        table[i] = static_cast<std::int16_t>(values[i] - mean);
    int blockSum = 0;
    for (int row = 1; row <= 6; ++row)
        for (int col = 1; col <= 6; ++col) blockSum += table[7 * row + col];
    table[24] = static_cast<std::int16_t>(table[24] - blockSum);
    return table;
}

std::vector<std::int16_t> default_gabor_kernel()
{
    return make_gabor_kernel(5.7f, 3.0f, 0.0f, 4.5f, 0.3926991f);
}

namespace {

TESSIVO_VECTOR_CLONES
void gabor_row(const std::uint8_t* const (&rows)[6], const std::int32_t (&kernel)[6][6],
               std::int32_t* out, int count)
{
    std::fill_n(out, count, 0);
    for (int j = 0; j < 6; ++j)
        for (int i = 0; i < 6; ++i) {
            const std::int32_t k = kernel[j][i];
            if (k == 0) continue;
            const std::uint8_t* src = rows[j] + i;
            for (int x = 0; x < count; ++x) out[x] += k * src[x];
        }
}

}  // namespace

void gabor_response(GrayView input, ImageView<std::int32_t> output,
                    std::span<const std::int16_t> table)
{
    if (input.data == nullptr || input.width < 1 || input.height < 1) return;
    if (output.data == nullptr || output.width < input.width || output.height < input.height)
        return;
    if (table.size() < kGaborTableSize) return;
    const int w = input.width;
    const int h = input.height;
    std::int32_t kernel[6][6];
    for (int j = 0; j < 6; ++j)
        for (int i = 0; i < 6; ++i) kernel[j][i] = table[7 * (j + 1) + (i + 1)];

    if (w <= 7 || h <= 7) {
        auto mirror = [](int j, int n) {
            if (n == 1) return 0;
            while (j < 0 || j >= n) j = j < 0 ? -j : 2 * n - 2 - j;
            return j;
        };
        for (int y = 0; y < h; ++y) {
            std::int32_t* out = output.row(y);
            for (int x = 0; x < w; ++x) {
                std::int32_t sum = 0;
                for (int j = 0; j < 6; ++j) {
                    const std::uint8_t* in = input.row(mirror(y - 2 + j, h));
                    for (int i = 0; i < 6; ++i) sum += kernel[j][i] * in[mirror(x - 2 + i, w)];
                }
                out[x] = sum;
            }
        }
        return;
    }
    const std::uint8_t* rows[6];
    for (int y = 0; y < h; ++y) {
        std::int32_t* out = output.row(y);
        if (y < 2 || y > h - 6) {
            std::fill_n(out, w, 0);
            continue;
        }
        out[0] = out[1] = 0;
        std::fill(out + w - 5, out + w, 0);
        for (int j = 0; j < 6; ++j) rows[j] = input.row(y - 2 + j);
        gabor_row(rows, kernel, out + 2, w - 7);  // columns 2 .. w - 6
    }
}

void min_max_int32(const std::int32_t* values, std::size_t count, std::int32_t& minimum,
                   std::int32_t& maximum)
{
    std::int32_t lo = 2147483647;
    std::int32_t hi = -2147483647;
    for (std::size_t i = 0; i < count; ++i) {
        lo = std::min(lo, values[i]);
        hi = std::max(hi, values[i]);
    }
    minimum = lo;
    maximum = hi;
}

}  // namespace TessivoCore
