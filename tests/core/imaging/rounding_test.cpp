#include "core/imaging/rounding.h"

#include <gtest/gtest.h>

#include <cmath>

namespace TessivoCore {
namespace {

TEST(RoundHalfAway, AgreesWithLroundAroundEveryHalf)
{
    // Every tie k + 0.5 up to 4096 and its float neighbours on both sides, both signs.
    for (int k = 0; k <= 4096; ++k) {
        const float tie = static_cast<float>(k) + 0.5f;
        for (const float v : {tie, std::nextafter(tie, 0.0f), std::nextafter(tie, 1e9f), float(k),
                              std::nextafter(float(k), 1e9f)}) {
            ASSERT_EQ(round_half_away(v), std::lround(v)) << v;
            ASSERT_EQ(round_half_away(-v), std::lround(-v)) << -v;
        }
    }
    EXPECT_EQ(round_half_away(0.49999997f), 0);  // 0.49999997 + 0.5 would round up to 1
}

}  // namespace
}  // namespace TessivoCore
