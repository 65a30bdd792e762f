#include "core/imaging/geometry/text_line_votes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <vector>

namespace TessivoCore {
namespace {

constexpr int kMinSide = 32;
// Ink is darker than its neighbourhood's mean by at least this many levels and this
// fraction (kInkNumerator / kInkDenominator) of the mean.
constexpr int kMinContrast = 16;
constexpr std::int64_t kInkNumerator = 1;
constexpr std::int64_t kInkDenominator = 8;
// A body whose fullest row holds less than this fraction of the page's median body peak
// is an ascender or descender row, a speck or faint show-through, not a line.
constexpr int kMinPeakPercentOfMedian = 40;
// A row between two bodies holding at least 1/kStemRowDivisor of the weaker body's fullest
// row is the stems of one line.
constexpr int kStemRowDivisor = 3;
// A zone must hold this many times the other's ink (in quarters) to vote.
constexpr std::int64_t kVoteQuarters = 6;

struct Body {
    int top = 0;
    int bottom = 0;  // inclusive
    int peak = 0;
};

// Ink pixels per row: a pixel darker than the mean of the (2r+1)-square around it (clipped
// to the plane), counted between the left and right margins.
std::vector<int> ink_rows(GrayView plane, int radius, int margin)
{
    const int width = plane.width;
    const int height = plane.height;
    std::vector<std::int64_t> columns(static_cast<std::size_t>(width), 0);
    const auto add_row = [&](int y, int sign) {
        const std::uint8_t* row = plane.row(y);
        for (int x = 0; x < width; ++x) columns[static_cast<std::size_t>(x)] += sign * row[x];
    };
    for (int y = 0; y < std::min(radius, height); ++y) add_row(y, 1);

    std::vector<int> profile(static_cast<std::size_t>(height), 0);
    for (int y = 0; y < height; ++y) {
        if (y + radius < height) add_row(y + radius, 1);
        if (y - radius - 1 >= 0) add_row(y - radius - 1, -1);
        const std::int64_t rows = std::min(height - 1, y + radius) - std::max(0, y - radius) + 1;
        std::int64_t window = 0;
        for (int x = 0; x < std::min(radius, width); ++x)
            window += columns[static_cast<std::size_t>(x)];
        const std::uint8_t* row = plane.row(y);
        int count = 0;
        for (int x = 0; x < width; ++x) {
            if (x + radius < width) window += columns[static_cast<std::size_t>(x + radius)];
            if (x - radius - 1 >= 0) window -= columns[static_cast<std::size_t>(x - radius - 1)];
            if (x < margin || x >= width - margin) continue;
            const std::int64_t area =
                rows * (std::min(width - 1, x + radius) - std::max(0, x - radius) + 1);
            const std::int64_t value = row[x];
            // value < mean - max(kMinContrast, mean / 8), without dividing.
            count += (value + kMinContrast) * area < window &&
                     value * area * kInkDenominator < window * (kInkDenominator - kInkNumerator);
        }
        profile[static_cast<std::size_t>(y)] = count;
    }
    return profile;
}

// Line bodies, fullest rows first: each grows from its fullest row while rows keep half of
// its ink, over rows no other body took.
std::vector<Body> find_bodies(const std::vector<int>& profile, int minPeak, int maxHeight)
{
    const int height = int(profile.size());
    std::vector<int> order(profile.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&profile](int a, int b) {
        return profile[static_cast<std::size_t>(a)] > profile[static_cast<std::size_t>(b)];
    });
    std::vector<bool> taken(profile.size(), false);
    std::vector<Body> bodies;
    for (const int start : order) {
        const int peak = profile[static_cast<std::size_t>(start)];
        if (peak < minPeak) break;
        if (taken[static_cast<std::size_t>(start)]) continue;
        const auto keeps = [&](int y) {
            return y >= 0 && y < height && !taken[static_cast<std::size_t>(y)] &&
                   2 * profile[static_cast<std::size_t>(y)] >= peak;
        };
        Body body{start, start, peak};
        while (keeps(body.top - 1)) --body.top;
        while (keeps(body.bottom + 1)) ++body.bottom;
        for (int y = body.top; y <= body.bottom; ++y) taken[static_cast<std::size_t>(y)] = true;
        // The ascender or descender rows beside a fuller body are that line's zones.
        const bool besideFuller =
            std::any_of(bodies.cbegin(), bodies.cend(), [&body](const Body& fuller) {
                const int reach = fuller.bottom - fuller.top + 1;
                return 2 * body.peak < fuller.peak && body.bottom >= fuller.top - reach &&
                       body.top <= fuller.bottom + reach;
            });
        if (!besideFuller && body.bottom - body.top + 1 <= maxHeight) bodies.push_back(body);
    }
    return bodies;
}

// Bodies in page order, with the two edges of one line's x-height made one body: larger
// letters show their top and bottom strokes as two full rows with only the stems between,
// where two lines have near-empty rows between them.
std::vector<Body> joined_bodies(const std::vector<Body>& bodies, const std::vector<int>& profile)
{
    std::vector<Body> joined;
    for (const Body& body : bodies) {
        if (!joined.empty()) {
            Body& last = joined.back();
            const int weaker = std::min(last.peak, body.peak);
            bool stems = true;
            for (int y = last.bottom + 1; stems && y < body.top; ++y)
                stems = kStemRowDivisor * profile[static_cast<std::size_t>(y)] >= weaker;
            if (stems) {
                last.bottom = body.bottom;
                last.peak = std::max(last.peak, body.peak);
                continue;
            }
        }
        joined.push_back(body);
    }
    return joined;
}

}  // namespace

TextLineVotes text_line_votes(GrayView plane)
{
    TextLineVotes votes;
    if (!plane.acceptable() || plane.width < kMinSide || plane.height < kMinSide) return votes;

    const int radius = std::max(4, std::min(plane.width, plane.height) / 40);
    const int margin = std::max(4, plane.width / 14);
    const std::vector<int> profile = ink_rows(plane, radius, margin);
    const int minPeak = std::max(3, (plane.width - 2 * margin) / 50);
    std::vector<Body> bodies = find_bodies(profile, minPeak, std::max(2, plane.height / 10));
    if (bodies.empty()) return votes;

    std::vector<int> peaks;
    for (const Body& body : bodies) peaks.push_back(body.peak);
    std::nth_element(peaks.begin(), peaks.begin() + std::ptrdiff_t(peaks.size() / 2), peaks.end());
    const int floor = peaks[peaks.size() / 2] * kMinPeakPercentOfMedian / 100;
    std::erase_if(bodies, [floor](const Body& body) { return body.peak < floor; });
    std::sort(bodies.begin(), bodies.end(),
              [](const Body& a, const Body& b) { return a.top < b.top; });
    bodies = joined_bodies(bodies, profile);

    const auto ink = [&profile](int from, int to) {
        std::int64_t sum = 0;
        for (int y = std::max(0, from); y <= std::min(int(profile.size()) - 1, to); ++y)
            sum += profile[static_cast<std::size_t>(y)];
        return sum;
    };
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        const Body& body = bodies[i];
        const int reach = body.bottom - body.top + 1;
        int upTo = body.top - reach;
        if (i > 0) upTo = std::max(upTo, (bodies[i - 1].bottom + body.top) / 2 + 1);
        int downTo = body.bottom + reach;
        if (i + 1 < bodies.size()) downTo = std::min(downTo, (body.bottom + bodies[i + 1].top) / 2);
        const std::int64_t above = ink(upTo, body.top - 1);
        const std::int64_t below = ink(body.bottom + 1, downTo);
        ++votes.lines;
        if (4 * above > kVoteQuarters * below)
            ++votes.upright;
        else if (4 * below > kVoteQuarters * above)
            ++votes.upsideDown;
    }
    return votes;
}

}  // namespace TessivoCore
