// Integer Gaussian smoothing of a strip (phase 1 of the binarisation engine).
//
// The weights are applied once horizontally and once vertically and the result divided
// once by the square of their sum, so a strip costs 2 x (2r + 1) multiplications per pixel.
#pragma once

#include "core/imaging/image_buffer.h"
#include "core/imaging/image_view.h"

#include <cstdint>
#include <span>
#include <vector>

namespace TessivoCore {

struct SmoothingKernel {
    std::vector<std::int32_t> weights;  // odd count, each 0..255
    std::int32_t normalizer = 1;        // (sum of weights)^2, at least 1
    float sigma = 0;                    // sigma the weights were built for; 0 = identity
};

// Builds the kernel for sigma, or keeps it when sigma is unchanged. Sigma not finite or at
// most 0.05 gives the identity [1]; above 10 counts as 10. Examples: sigma 1 gives
// [2, 34, 154, 255, 154, 34, 2] with normalizer 635^2; sigma 0.06 gives [255].
void gaussian_kernel(SmoothingKernel& kernel, float sigma);

// Smooths input into output (same size or larger) with mirrored borders; `scratch` holds the
// horizontal sums of the 2r + 1 input rows around the output row (of every input row when
// the kernel does not fit). Does nothing when the input has no pixels, there are no weights,
// or the output is missing or smaller than the input.
// Borders: when the kernel does not fit (2r + 1 >= width or height) indices are mirrored
// without repeating the edge, repeatedly; otherwise -j before the start and 2n - 1 - j past
// the end (the edge repeated).
void gaussian_smooth(GrayView input, ImageView<std::uint8_t> output,
                     std::span<const std::int32_t> weights, int normalizer,
                     ImageBuffer<std::int32_t>& scratch);

}  // namespace TessivoCore
