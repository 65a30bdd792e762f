#include "core/imaging/cleanup/bleed_through_suppression.h"

#include "core/imaging/geometry/geometry_kernels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace TessivoCore {

namespace {

constexpr int kMinSide = 16;
constexpr int kPaperPercentile = 80;
constexpr int kPaperBand = 18;  // within this of the paper level is paper
constexpr int kInkDarkening = 12;
constexpr int kEdgeSpread = 57;  // a spread above this marks a stroke edge
constexpr int kNeighbourDistance = 2;

int paper_level(GrayView plane)
{
    std::array<std::int64_t, 256> histogram{};
    std::int64_t samples = 0;
    for (int y = 0; y < plane.height; y += 2) {
        const std::uint8_t* row = plane.row(y);
        for (int x = 0; x < plane.width; x += 2) ++histogram[row[x]];
    }
    for (const std::int64_t count : histogram) samples += count;
    const std::int64_t wanted = samples * kPaperPercentile / 100;
    int level = 0;
    std::int64_t running = 0;
    for (; level < 255; ++level) {
        running += histogram[static_cast<std::size_t>(level)];
        if (running >= wanted) break;
    }
    return std::clamp(level, 175, 250);
}

// The levels a page is lightened by, from its paper level.
class Lightening {
public:
    explicit Lightening(GrayView plane)
        : paper_(paper_level(plane)),
          inkLevel_(std::max(85, paper_ - 105)),
          darkLevel_(std::max(125, paper_ - 68))
    {
        // The kept tone depends on the value alone, so it is tabulated once.
        for (int v = 0; v < 256; ++v) {
            const double t = double(v - inkLevel_) / std::max(1, paper_ - inkLevel_ - kPaperBand);
            const double s = std::clamp(t * t * (3.0 - 2.0 * t), 0.0, 1.0);
            tone_[static_cast<std::size_t>(v)] = static_cast<std::uint8_t>(std::lround(255.0 * s));
        }
    }

    // One row from the original `row` and the original rows kNeighbourDistance above and
    // below it; `dst` may not be any of them.
    void lighten(const std::uint8_t* row, const std::uint8_t* above, const std::uint8_t* below,
                 std::uint8_t* dst, int width) const
    {
        for (int x = 0; x < width; ++x) {
            const int v = row[x];
            if (v >= paper_ - kPaperBand) {
                dst[x] = 255;
            } else if (v <= inkLevel_) {
                dst[x] = static_cast<std::uint8_t>(std::max(0, v - kInkDarkening));
            } else {
                const int left = row[std::max(0, x - kNeighbourDistance)];
                const int right = row[std::min(x + kNeighbourDistance, width - 1)];
                const int lo = std::min({v, int{above[x]}, int{below[x]}, left, right});
                const int hi = std::max({v, int{above[x]}, int{below[x]}, left, right});
                dst[x] = (v < darkLevel_ || hi - lo > kEdgeSpread)
                             ? tone_[static_cast<std::size_t>(v)]
                             : 255;
            }
        }
    }

private:
    int paper_;
    int inkLevel_;
    int darkLevel_;
    std::array<std::uint8_t, 256> tone_{};
};

}  // namespace

GrayBuffer suppress_bleed_through_gray(GrayView plane)
{
    if (!plane.acceptable()) return {};
    const int width = plane.width;
    const int height = plane.height;
    if (width < kMinSide || height < kMinSide) return copy_gray_plane(plane);

    const Lightening lightening(plane);
    GrayBuffer out = GrayBuffer::zeros(width, height);
    for (int y = 0; y < height; ++y)
        lightening.lighten(plane.row(y), plane.row(std::max(0, y - kNeighbourDistance)),
                           plane.row(std::min(y + kNeighbourDistance, height - 1)),
                           out.mutable_view().row(y), width);
    return out;
}

bool clear_bleed_through_gray(MutableGrayView plane)
{
    if (!plane.acceptable()) return false;
    const int width = plane.width;
    const int height = plane.height;
    if (width < kMinSide || height < kMinSide) return true;

    const Lightening lightening(plane.read_only());
    // Rows above the one being written are already lightened: the originals of the current
    // row and the two before it are kept here, row y in slot y % 3.
    constexpr int kKept = kNeighbourDistance + 1;
    std::vector<std::uint8_t> kept(static_cast<std::size_t>(kKept) *
                                   static_cast<std::size_t>(width));
    const auto original = [&](int y) {
        return kept.data() + static_cast<std::size_t>(y % kKept) * static_cast<std::size_t>(width);
    };
    for (int y = 0; y < height; ++y) {
        std::memcpy(original(y), plane.row(y), static_cast<std::size_t>(width));
        const int belowY = std::min(y + kNeighbourDistance, height - 1);
        const std::uint8_t* below = belowY > y ? plane.row(belowY) : original(belowY);
        lightening.lighten(original(y), original(std::max(0, y - kNeighbourDistance)), below,
                           plane.row(y), width);
    }
    return true;
}

}  // namespace TessivoCore
