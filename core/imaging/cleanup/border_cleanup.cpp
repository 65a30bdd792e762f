#include "core/imaging/cleanup/border_cleanup.h"

#include "core/imaging/cleanup/paper_level.h"
#include "core/imaging/geometry/geometry_kernels.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace TessivoCore {

namespace {

constexpr int kMinSide = 32;
constexpr std::uint8_t kDark = 95;  // a dark pixel is below this
constexpr int kDarkLinePercent = 55;
constexpr int kWidening = 2;
constexpr std::uint8_t kRim = 245;  // rim pixels below this go with a ragged edge
constexpr int kShadowMargin = 16;   // a shadow is darker than the paper by more than this
constexpr int kShadowRadius = 2;    // a shadow's pixels vary little within this
constexpr int kShadowSpread = 50;
constexpr int kFadeShare = 8;  // a shadow fades to white over this share of the scan limit

bool dark_row(GrayView plane, int y)
{
    const std::uint8_t* row = plane.row(y);
    int dark = 0;
    for (int x = 0; x < plane.width; ++x) dark += row[x] < kDark;
    return dark > plane.width * kDarkLinePercent / 100;
}

bool dark_column(GrayView plane, int x)
{
    int dark = 0;
    for (int y = 0; y < plane.height; ++y) dark += plane.row(y)[x] < kDark;
    return dark > plane.height * kDarkLinePercent / 100;
}

// Consecutive dark lines from `first` in steps of `step`, at most `limit` of them.
template <typename IsDark>
int dark_run(int first, int step, int limit, IsDark isDark)
{
    int run = 0;
    while (run < limit && isDark(first + run * step)) ++run;
    return run;
}

// How many lines past each side of the kept box a band's ragged edge may reach; 0 where
// no band was found.
struct Reach {
    int top = 0, bottom = 0, left = 0, right = 0;
};

// As far in again as the band is deep, within the scan limit.
int reach_past(int band, int limit)
{
    return band > 0 ? std::max(0, std::min(limit, 2 * band) - band) : 0;
}

// Notes 1: a scanner bed's inner edge is ragged, and a punch hole the bed cuts into joins
// it. Past the last mostly-dark line the teeth of that edge and the rest of the hole
// stay; binarised they make a dashed rule and a crescent that the OCR reads as words.
// So dark pixels joined to a band's side of the kept box go with the band, with the gray
// rim around them, within the reach of that side. Ink that stands apart from the band,
// however close, stays.
void clear_ragged_edges(MutableGrayView page, const PixelBox& kept, const Reach& reach)
{
    const int width = page.width;
    const int height = page.height;
    const int left = kept.x, right = kept.x + kept.width - 1;
    const int top = kept.y, bottom = kept.y + kept.height - 1;
    const auto joinable = [&](int x, int y) {
        const bool near = x < left + reach.left || x > right - reach.right || y < top + reach.top ||
                          y > bottom - reach.bottom;
        return near && page.row(y)[x] < kDark;
    };

    std::vector<std::size_t> stack;
    const auto take = [&](int x, int y) {
        if (!joinable(x, y)) return;
        page.row(y)[x] = 255;
        stack.push_back(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                        static_cast<std::size_t>(x));
    };
    // The rim: lighter pixels near a cleared one. Darker ones go only when joined.
    const auto clear_rim = [&](int x, int y) {
        for (int v = std::max(0, y - kWidening); v <= std::min(height - 1, y + kWidening); ++v) {
            std::uint8_t* row = page.row(v);
            for (int u = std::max(0, x - kWidening); u <= std::min(width - 1, x + kWidening); ++u)
                if (row[u] >= kDark && row[u] < kRim) row[u] = 255;
        }
    };
    for (int y = top; y <= bottom; ++y) {
        if (reach.left > 0) take(left, y);
        if (reach.right > 0) take(right, y);
    }
    for (int x = left; x <= right; ++x) {
        if (reach.top > 0) take(x, top);
        if (reach.bottom > 0) take(x, bottom);
    }
    while (!stack.empty()) {
        const int x = static_cast<int>(stack.back() % static_cast<std::size_t>(width));
        const int y = static_cast<int>(stack.back() / static_cast<std::size_t>(width));
        stack.pop_back();
        clear_rim(x, y);
        if (x > 0) take(x - 1, y);
        if (x + 1 < width) take(x + 1, y);
        if (y > 0) take(x, y - 1);
        if (y + 1 < height) take(x, y + 1);
    }
}

// The sides found on a page: the lines kept from `top` to `bottom` and `left` to
// `right`, and how far past them a band's ragged edge may reach.
struct Borders {
    int top, bottom, left, right;
    Reach reach;
    int kept_width() const { return right - left + 1; }
    int kept_height() const { return bottom - top + 1; }
};

Borders find_borders(GrayView plane)
{
    const int width = plane.width;
    const int height = plane.height;
    const int limitY = height / 8;
    const int limitX = width / 8;
    auto rowDark = [&](int y) { return dark_row(plane, y); };
    auto columnDark = [&](int x) { return dark_column(plane, x); };
    int top = dark_run(0, 1, limitY, rowDark);
    int bottom = height - 1 - dark_run(height - 1, -1, limitY, rowDark);
    int left = dark_run(0, 1, limitX, columnDark);
    int right = width - 1 - dark_run(width - 1, -1, limitX, columnDark);

    if (top > 0) top = std::min(top + kWidening, limitY);
    if (bottom < height - 1) bottom = std::max(bottom - kWidening, height - limitY - 1);
    if (left > 0) left = std::min(left + kWidening, limitX);
    if (right < width - 1) right = std::max(right - kWidening, width - limitX - 1);

    const Reach reach{reach_past(top, limitY), reach_past(height - 1 - bottom, limitY),
                      reach_past(left, limitX), reach_past(width - 1 - right, limitX)};
    return {top, bottom, left, right, reach};
}

// Notes 2: a band is often the deep end of a shadow (a lid left open, a book's gutter)
// that fades towards the page. Cut at the dark level, the rest of it met white paper in a
// hard edge that binarised as a line along the band. So the shadow joined to a band, the
// pixels darker than the paper by more than kShadowMargin whose surroundings vary no more
// than a shadow's noise, goes with it within the side's scan limit; what is left of it is
// too close to paper to make an edge. A glyph has edges: in the shadow or beside the band
// it stays, on white.
void clear_band_shadows(MutableGrayView page, const Borders& borders)
{
    const int width = page.width;
    const int height = page.height;
    if (borders.top == 0 && borders.bottom == height - 1 && borders.left == 0 &&
        borders.right == width - 1)
        return;
    const int ceiling = paper_percentile(page.read_only(), 0, 0, width, height) - kShadowMargin;
    const int limitX = width / 8;
    const int limitY = height / 8;
    const auto in_band = [&](int x, int y) {
        return y < borders.top || y > borders.bottom || x < borders.left || x > borders.right;
    };
    const auto near_band = [&](int x, int y) {
        return (borders.top > 0 && y < limitY) ||
               (borders.bottom < height - 1 && y >= height - limitY) ||
               (borders.left > 0 && x < limitX) ||
               (borders.right < width - 1 && x >= width - limitX);
    };
    const auto smooth = [&](int x, int y) {
        int lo = 255;
        int hi = 0;
        for (int v = std::max(0, y - kShadowRadius); v <= std::min(height - 1, y + kShadowRadius);
             ++v)
            for (int u = std::max(0, x - kShadowRadius);
                 u <= std::min(width - 1, x + kShadowRadius); ++u) {
                lo = std::min(lo, int{page.row(v)[u]});
                hi = std::max(hi, int{page.row(v)[u]});
            }
        return hi - lo <= kShadowSpread;
    };
    std::vector<std::uint8_t> seen(static_cast<std::size_t>(width) *
                                   static_cast<std::size_t>(height));
    std::vector<std::size_t> stack;
    const auto take = [&](int x, int y) {
        const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                               static_cast<std::size_t>(x);
        if (seen[at]) return;
        const int v = page.row(y)[x];
        if (!in_band(x, y) && (!near_band(x, y) || v >= ceiling || !smooth(x, y))) return;
        seen[at] = 1;
        stack.push_back(at);
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (in_band(x, y)) take(x, y);
    while (!stack.empty()) {
        const int x = static_cast<int>(stack.back() % static_cast<std::size_t>(width));
        const int y = static_cast<int>(stack.back() / static_cast<std::size_t>(width));
        stack.pop_back();
        if (x > 0) take(x - 1, y);
        if (x + 1 < width) take(x + 1, y);
        if (y > 0) take(x, y - 1);
        if (y + 1 < height) take(x, y + 1);
    }
    // The rim: within kWidening of a shadow pixel, the pixels no darker than it, which the
    // shadow's steep soft edge leaves out of the smooth ones.
    constexpr std::uint8_t kRimMark = 2;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint8_t v = page.row(y)[x];
            if (seen[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                     static_cast<std::size_t>(x)] != 1 ||
                v < kDark || in_band(x, y))
                continue;
            for (int r = std::max(0, y - kWidening); r <= std::min(height - 1, y + kWidening); ++r)
                for (int c = std::max(0, x - kWidening); c <= std::min(width - 1, x + kWidening);
                     ++c) {
                    std::uint8_t& mark =
                        seen[static_cast<std::size_t>(r) * static_cast<std::size_t>(width) +
                             static_cast<std::size_t>(c)];
                    if (mark == 0 && page.row(r)[c] >= v) mark = kRimMark;
                }
        }
    // Whitened only now: the tests above read the page as it came. Notes 3: a shadow whose
    // edge runs on past the scan limit (slanted, or deep) was cut there, and the white met
    // the rest of it in a hard edge; so the shadow fades to white over kFadeShare of the
    // limit instead, and what is left past it is a gentle ramp.
    const int fadeX = std::max(1, limitX / kFadeShare);
    const int fadeY = std::max(1, limitY / kFadeShare);
    // How far inside the scan limits (x, y) lies, of the fade (kOne = all the way).
    constexpr int kOne = 256;
    const auto inside = [&](int x, int y) {
        int depth = 0;
        const auto deeper = [&](bool side, int distance, int fade) {
            if (side && distance >= 0)
                depth = std::max(depth, std::min(kOne, distance * kOne / fade));
        };
        deeper(borders.top > 0, limitY - 1 - y, fadeY);
        deeper(borders.bottom < height - 1, y - (height - limitY), fadeY);
        deeper(borders.left > 0, limitX - 1 - x, fadeX);
        deeper(borders.right < width - 1, x - (width - limitX), fadeX);
        return depth;
    };
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = page.row(y);
        const std::uint8_t* taken =
            seen.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (int x = 0; x < width; ++x) {
            if (!taken[x]) continue;
            const int depth = in_band(x, y) ? kOne : inside(x, y);
            row[x] = static_cast<std::uint8_t>(row[x] + (255 - row[x]) * depth / kOne);
        }
    }
}

void whiten(MutableGrayView view, const Borders& borders)
{
    const int width = view.width;
    clear_band_shadows(view, borders);
    for (int y = 0; y < view.height; ++y) {
        std::uint8_t* row = view.row(y);
        if (y < borders.top || y > borders.bottom) {
            std::memset(row, 255, static_cast<std::size_t>(width));
            continue;
        }
        std::memset(row, 255, static_cast<std::size_t>(borders.left));
        if (borders.right + 1 < width)
            std::memset(row + borders.right + 1, 255,
                        static_cast<std::size_t>(width - borders.right - 1));
    }
    clear_ragged_edges(view,
                       {borders.left, borders.top, borders.kept_width(), borders.kept_height()},
                       borders.reach);
}

}  // namespace

GrayBuffer clean_borders_gray(GrayView plane, bool crop, PixelBox* content)
{
    if (content) *content = {0, 0, std::max(0, plane.width), std::max(0, plane.height)};
    if (!plane.acceptable()) return {};
    if (plane.width < kMinSide || plane.height < kMinSide) return copy_gray_plane(plane);

    const Borders borders = find_borders(plane);
    const int contentWidth = borders.kept_width();
    const int contentHeight = borders.kept_height();
    if (crop && contentWidth >= plane.width / 2 && contentHeight >= plane.height / 2) {
        const PixelBox box{borders.left, borders.top, contentWidth, contentHeight};
        if (content) *content = box;
        GrayBuffer shadowless = copy_gray_plane(plane);
        clear_band_shadows(shadowless.mutable_view(), borders);
        GrayBuffer out = crop_gray(shadowless.view(), box);
        clear_ragged_edges(out.mutable_view(), {0, 0, contentWidth, contentHeight}, borders.reach);
        return out;
    }

    GrayBuffer out = copy_gray_plane(plane);
    whiten(out.mutable_view(), borders);
    return out;
}

bool whiten_borders_gray(MutableGrayView plane)
{
    if (!plane.acceptable()) return false;
    if (plane.width < kMinSide || plane.height < kMinSide) return true;
    whiten(plane, find_borders(plane.read_only()));
    return true;
}

}  // namespace TessivoCore
