// The Gabor table and the 6x6 Gabor response whose stretched values become the page's tone
// map (binarisation engine), and the range of a response plane.
#pragma once

#include "core/imaging/image_view.h"

#include <cstdint>
#include <span>
#include <vector>

namespace TessivoCore {

inline constexpr int kGaborTableSize = 49;  // 7 x 7, row-major

// The 7x7 Gabor table (49 entries, row-major), all arithmetic in single precision.
// Wavelength in pixels, orientation and phase in radians. The 6x6 block of rows and
// columns 1..6 sums to exactly 0, so a uniform area has response 0. The engine's
// callers pass (5.7, 3.0, 0, 4.5, 0.3926991f).
std::vector<std::int16_t> make_gabor_kernel(float bandwidth, float aspect, float phase,
                                            float wavelength, float orientation);

// The table every program binarises with: bandwidth 5.7, aspect 3.0, phase 0, wavelength
// 4.5 px, orientation pi/8.
std::vector<std::int16_t> default_gabor_kernel();

// Applies the table's 6x6 block (rows and columns 1..6) to input, writing output (int32,
// same size or larger): out[y][x] = sum K[j][i] x I[y - 2 + j][x - 2 + i]. When the input is
// at most 7 pixels wide or tall every pixel is computed with repeatedly mirrored borders;
// otherwise only 2 <= y <= H - 6 and 2 <= x <= W - 6, the frame keeping 0.
// Does nothing when the input has no pixels, the output is missing or smaller, or the
// table has fewer than 49 entries.
void gabor_response(GrayView input, ImageView<std::int32_t> output,
                    std::span<const std::int16_t> table);

// Minimum and maximum of `count` values; 2147483647 and -2147483647 for a count of 0.
void min_max_int32(const std::int32_t* values, std::size_t count, std::int32_t& minimum,
                   std::int32_t& maximum);

}  // namespace TessivoCore
