// Rounding of reals to integers, half away from zero: the rule of the whole imaging core.
//
// Inline and exact (the same results as std::lround) for the small magnitudes pixel
// arithmetic produces, without a library call in per-pixel loops.
#pragma once

namespace TessivoCore {

// Requires |value| < 2^31 (callers round pixel sums and coordinates). Exact: the
// difference between a float and its truncation is representable, so no tie is lost.
inline int round_half_away(float value)
{
    const int whole = static_cast<int>(value);
    const float fraction = value - static_cast<float>(whole);
    // Comparisons as numbers, not branches: on noisy pixels the direction is random.
    return whole + static_cast<int>(fraction >= 0.5f) - static_cast<int>(fraction <= -0.5f);
}

}  // namespace TessivoCore
