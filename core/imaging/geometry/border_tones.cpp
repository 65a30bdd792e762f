#include "core/imaging/geometry/border_tones.h"

#include <algorithm>
#include <cstddef>

namespace TessivoCore {
namespace {

constexpr int kDepth = 4;   // border rows or columns averaged
constexpr int kReach = 16;  // pixels averaged along the border on either side

// The mean of `depth` lines of `length` samples (sample(i, d): i along, d inwards), averaged
// along the border over i - kReach .. i + kReach.
template <typename Sample>
std::vector<std::uint8_t> border_profile(int length, int depth, Sample sample)
{
    std::vector<std::int64_t> prefix(static_cast<std::size_t>(length) + 1, 0);
    for (int i = 0; i < length; ++i) {
        std::int64_t sum = 0;
        for (int d = 0; d < depth; ++d) sum += sample(i, d);
        prefix[static_cast<std::size_t>(i) + 1] = prefix[static_cast<std::size_t>(i)] + sum;
    }
    std::vector<std::uint8_t> tones(static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i) {
        const int from = std::max(0, i - kReach);
        const int to = std::min(length, i + kReach + 1);
        const std::int64_t count = std::int64_t{to - from} * depth;
        tones[static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>((prefix[static_cast<std::size_t>(to)] -
                                       prefix[static_cast<std::size_t>(from)] + count / 2) /
                                      count);
    }
    return tones;
}

}  // namespace

BorderTones::BorderTones(GrayView plane) : width_(plane.width), height_(plane.height)
{
    const int w = plane.width;
    const int h = plane.height;
    top_ = border_profile(w, std::min(kDepth, h), [&](int i, int d) { return plane.row(d)[i]; });
    bottom_ = border_profile(w, std::min(kDepth, h),
                             [&](int i, int d) { return plane.row(h - 1 - d)[i]; });
    left_ = border_profile(h, std::min(kDepth, w), [&](int i, int d) { return plane.row(i)[d]; });
    right_ = border_profile(h, std::min(kDepth, w),
                            [&](int i, int d) { return plane.row(i)[w - 1 - d]; });
    int paper = 0;
    for (const auto* tones : {&top_, &bottom_, &left_, &right_})
        for (std::uint8_t t : *tones) paper = std::max(paper, int{t});
    const int white = paper - kPaperBand;
    const int kept = white - kRamp;
    for (auto* tones : {&top_, &bottom_, &left_, &right_})
        for (std::uint8_t& t : *tones) {
            const int v = t;
            if (v >= white) {
                t = 255;
                continue;
            }
            allWhite_ = false;
            if (v > kept) t = static_cast<std::uint8_t>(v + (255 - v) * (v - kept) / kRamp);
        }
}

std::uint8_t BorderTones::at(float sx, float sy) const
{
    const auto clamped = [](float p, int size) {
        return std::clamp(static_cast<int>(p), 0, size - 1);
    };
    if (sx < 0.0f) return left_[static_cast<std::size_t>(clamped(sy, height_))];
    if (sx >= static_cast<float>(width_ - 1))
        return right_[static_cast<std::size_t>(clamped(sy, height_))];
    if (sy < 0.0f) return top_[static_cast<std::size_t>(clamped(sx, width_))];
    return bottom_[static_cast<std::size_t>(clamped(sx, width_))];
}

}  // namespace TessivoCore
