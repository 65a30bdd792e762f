#include "core/imaging/geometry/box_shrink.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace TessivoCore {
namespace {

TEST(FittedSize, LongerSideBecomesTheLimitAndTheOtherItsShareRoundedDown)
{
    struct Case {
        int width, height, maxSide, fittedWidth, fittedHeight;
    };
    const Case cases[] = {
        {2481, 3507, 1150, 813, 1150},  // A4 at 300 dpi
        {3000, 1000, 1150, 1150, 383},  {5000, 1, 1150, 1150, 1},  {1150, 800, 1150, 1150, 800},
        {2000, 2000, 1150, 1150, 1150}, {900, 3000, 0, 900, 3000},
    };
    for (const Case& c : cases) {
        const auto [width, height] = fitted_size(c.width, c.height, c.maxSide);
        EXPECT_EQ(width, c.fittedWidth) << c.width << " x " << c.height;
        EXPECT_EQ(height, c.fittedHeight) << c.width << " x " << c.height;
    }
}

TEST(ShrinkGray, EdgePixelsCountByTheFractionTheyCover)
{
    const std::uint8_t source[] = {0, 90, 180};
    std::uint8_t target[2] = {};
    ASSERT_TRUE(shrink_gray({source, 3, 1, 0}, {target, 2, 1, 0}));
    EXPECT_EQ(target[0], 30);   // (0 + 90 / 2) / 1.5
    EXPECT_EQ(target[1], 150);  // (90 / 2 + 180) / 1.5
}

// A page read at nearly its own size must keep every line: whole-pixel boxes drop or double
// one line in every few dozen. The ink of a random padded plane is kept, whatever the scale.
TEST(ShrinkGray, KeepsTheSourcesInkAtEveryScale)
{
    constexpr int kWidth = 97, kHeight = 131, kStride = 101;
    std::vector<std::uint8_t> bytes(std::size_t(kStride) * kHeight, 0);  // padding is black
    std::mt19937 random(7);
    double ink = 0.0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const auto value = static_cast<std::uint8_t>(random() % 256);
            bytes[std::size_t(y) * kStride + std::size_t(x)] = value;
            ink += 255 - value;
        }
    const GrayView source{bytes.data(), kWidth, kHeight, kStride};
    for (const auto& [width, height] : {std::pair{96, 129}, std::pair{50, 70}, std::pair{31, 44},
                                        std::pair{97, 131}, std::pair{1, 1}}) {
        std::vector<std::uint8_t> target(std::size_t(width) * height);
        ASSERT_TRUE(shrink_gray(source, {target.data(), width, height, 0}));
        const double area = double(kWidth) / width * (double(kHeight) / height);
        double shrunkInk = 0.0;
        for (const std::uint8_t value : target) shrunkInk += (255 - value) * area;
        // Each target pixel is rounded by at most half a level.
        EXPECT_NEAR(shrunkInk, ink, 0.5 * area * double(target.size())) << width << " x " << height;
    }
}

TEST(ShrinkGray, RefusesALargerTargetOrARejectedPlane)
{
    std::vector<std::uint8_t> source(12, 200), target(20, 7);
    EXPECT_FALSE(shrink_gray({source.data(), 4, 3, 0}, {target.data(), 5, 3, 0}));
    EXPECT_FALSE(shrink_gray({source.data(), 4, 3, 0}, {target.data(), 4, 4, 0}));
    EXPECT_FALSE(shrink_gray({nullptr, 4, 3, 0}, {target.data(), 2, 2, 0}));
    EXPECT_FALSE(shrink_gray({source.data(), 4, 3, 0}, {target.data(), 0, 2, 0}));
    for (const std::uint8_t value : target) EXPECT_EQ(value, 7);
}

}  // namespace
}  // namespace TessivoCore
