#include "core/imaging/cleanup/punch_hole_removal.h"

#include "core/imaging/geometry/geometry_kernels.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace TessivoCore {

namespace {

constexpr int kMinSide = 64;
constexpr std::uint8_t kHoleDark = 150;  // hole pixels are below this
constexpr std::uint8_t kLight = 175;     // surround pixels at or above this are paper
constexpr std::uint8_t kFringe = 245;    // fringe pixels below this are whitened
constexpr std::size_t kReserve = 4096;

struct HoleSizes {
    int minExtent;
    int maxExtent;
    int marginX;  // width of the left and right bands
    int marginY;  // height of the top band
    std::int64_t pixelLimit;
};

HoleSizes hole_sizes(int width, int height, int dpi)
{
    const int d = std::clamp(dpi, 100, 1200);
    const int side = std::min(width, height);
    HoleSizes s;
    s.minExtent =
        std::min(std::max(10, static_cast<int>(std::lround(d * 0.12))), std::max(10, side / 42));
    s.maxExtent =
        std::max(s.minExtent + 10, std::min(static_cast<int>(std::lround(d * 0.48)), side / 7));
    s.marginX = std::max(s.maxExtent + 6, width * 10 / 100);
    s.marginY = std::max(s.maxExtent + 6, height * 10 / 100);
    s.pixelLimit = 2 * std::int64_t{s.maxExtent} * s.maxExtent;
    return s;
}

struct Bounds {
    int left, top, right, bottom;  // inclusive
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

class HoleSearch {
public:
    HoleSearch(MutableGrayView page, const HoleSizes& sizes)
        : page_(page),
          sizes_(sizes),
          visited_(
              (static_cast<std::size_t>(page.width) * static_cast<std::size_t>(page.height) + 63) /
                  64,
              0)
    {
        pixels_.reserve(kReserve);
        stack_.reserve(kReserve);
    }

    int run()
    {
        const int width = page_.width;
        const int height = page_.height;
        const bool bandsMeet = sizes_.marginX >= width - sizes_.marginX;
        int filled = 0;
        for (int y = 0; y < height; ++y) {
            const bool fullRow = y < sizes_.marginY || bandsMeet;
            for (int x = 0; x < width; ++x) {
                if (!fullRow && x == sizes_.marginX) x = width - sizes_.marginX;
                if (seed_at(x, y) && collect(x, y)) {
                    fill();
                    ++filled;
                }
            }
        }
        return filled;
    }

private:
    std::size_t index(int x, int y) const { return static_cast<std::size_t>(y) * page_.width + x; }
    bool dark(int x, int y) const { return page_.row(y)[x] < kHoleDark; }
    bool visited(std::size_t at) const { return (visited_[at / 64] >> (at % 64)) & 1u; }
    void mark(std::size_t at) { visited_[at / 64] |= std::uint64_t{1} << (at % 64); }
    bool seed_at(int x, int y) const { return !visited(index(x, y)) && dark(x, y); }
    bool interior(int x, int y) const
    {
        return x >= sizes_.marginX && x < page_.width - sizes_.marginX && y >= sizes_.marginY;
    }

    // Floods the whole 4-connected component from (x, y), marking it visited, and keeps
    // its pixel list unless it is abandoned. True for an accepted hole.
    bool collect(int x, int y)
    {
        pixels_.clear();
        stack_.clear();
        bool abandoned = false;
        bounds_ = {x, y, x, y};
        mark(index(x, y));
        pixels_.push_back(index(x, y));
        stack_.push_back(index(x, y));
        while (!stack_.empty()) {
            const std::size_t at = stack_.back();
            stack_.pop_back();
            const int px = static_cast<int>(at % page_.width);
            const int py = static_cast<int>(at / page_.width);
            bounds_.left = std::min(bounds_.left, px);
            bounds_.right = std::max(bounds_.right, px);
            bounds_.top = std::min(bounds_.top, py);
            bounds_.bottom = std::max(bounds_.bottom, py);
            if (!abandoned && (bounds_.width() > sizes_.maxExtent ||
                               bounds_.height() > sizes_.maxExtent || interior(px, py))) {
                abandoned = true;
                pixels_.clear();
            }
            const int neighbours[4][2] = {{px - 1, py}, {px + 1, py}, {px, py - 1}, {px, py + 1}};
            for (const auto& n : neighbours) {
                if (n[0] < 0 || n[1] < 0 || n[0] >= page_.width || n[1] >= page_.height) continue;
                if (!seed_at(n[0], n[1])) continue;
                mark(index(n[0], n[1]));
                stack_.push_back(index(n[0], n[1]));
                if (abandoned) continue;
                if (static_cast<std::int64_t>(pixels_.size()) + 1 > sizes_.pixelLimit) {
                    abandoned = true;
                    pixels_.clear();
                    continue;
                }
                pixels_.push_back(index(n[0], n[1]));
            }
        }
        return !abandoned && accepted();
    }

    bool accepted() const
    {
        const int w = bounds_.width();
        const int h = bounds_.height();
        const bool atEdge = bounds_.left < 2 || bounds_.right >= page_.width - 2 || bounds_.top < 2;
        const int minExtent = atEdge ? sizes_.minExtent / 2 : sizes_.minExtent;
        if (w < minExtent || h < minExtent) return false;
        const double aspect = double(w) / h;
        if (aspect < 0.45 || aspect > 2.2) return false;
        const double fill = double(pixels_.size()) / (double(w) * h);
        if (fill < 0.36 || fill > 0.94) return false;
        return light_surround() && round() && alone();
    }

    // Notes 1: size, aspect and fill alone also pass the bold letters of a letterhead and
    // a logo ring in the margin bands, which were then erased. A hole is a solid disc (or
    // the part of one the page edge leaves): its pixels cover the ellipse inscribed in its
    // box, anchored on the page edge it touches, and hardly reach outside it. Counters of
    // letters, the middle of a ring and the opening of a "C" leave that ellipse uncovered.
    bool round() const
    {
        const int w = bounds_.width();
        const int h = bounds_.height();
        std::vector<std::uint8_t> mask(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        for (const std::size_t at : pixels_) {
            const int x = static_cast<int>(at % page_.width) - bounds_.left;
            const int y = static_cast<int>(at / page_.width) - bounds_.top;
            mask[static_cast<std::size_t>(y) * w + x] = 1;
        }
        const bool leftEdge = bounds_.left < 2, rightEdge = bounds_.right >= page_.width - 2;
        const bool topEdge = bounds_.top < 2;
        // Centre and radii in box pixels: centred, or on the edge the disc was cut by.
        const auto fits = [&](bool anchorX, bool anchorY) {
            const double cx = !anchorX ? w / 2.0 : leftEdge ? 0.0 : double(w);
            const double rx = anchorX ? w : w / 2.0;
            const double cy = anchorY ? 0.0 : h / 2.0;
            const double ry = anchorY ? h : h / 2.0;
            std::int64_t inside = 0, covered = 0, outside = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const double u = (x + 0.5 - cx) / rx, v = (y + 0.5 - cy) / ry;
                    const bool in = u * u + v * v <= 1.0;
                    const bool ink = mask[static_cast<std::size_t>(y) * w + x] != 0;
                    inside += in;
                    covered += in && ink;
                    outside += !in && ink;
                }
            return covered * 10 >= inside * 9 &&
                   outside * 10 <= static_cast<std::int64_t>(pixels_.size());
        };
        const bool sideEdge = leftEdge != rightEdge;
        return fits(false, false) || (sideEdge && fits(true, false)) ||
               (topEdge && fits(false, true)) || (sideEdge && topEdge && fits(true, true));
    }

    // Notes 2: letters stand beside other letters; a hole stands alone. Within half the
    // hole's extent beyond the ring of light_surround, at most 2 % of the paper may be dark.
    bool alone() const
    {
        const Bounds inner = grown(4);
        const Bounds outer = grown(std::max(5, std::max(bounds_.width(), bounds_.height()) / 2));
        std::int64_t total = 0;
        std::int64_t dark = 0;
        for (int y = outer.top; y <= outer.bottom; ++y) {
            const std::uint8_t* row = page_.row(y);
            const bool nearRow = y >= inner.top && y <= inner.bottom;
            for (int x = outer.left; x <= outer.right; ++x) {
                if (nearRow && x >= inner.left && x <= inner.right) continue;
                ++total;
                dark += row[x] < kLight;
            }
        }
        return dark * 50 <= total;
    }

    // At least 65 % of the ring between the box grown by 1 and the box grown by 4
    // (clipped to the page) is paper.
    bool light_surround() const
    {
        const Bounds outer = grown(4);
        std::int64_t total = 0;
        std::int64_t light = 0;
        for (int y = outer.top; y <= outer.bottom; ++y) {
            const std::uint8_t* row = page_.row(y);
            const bool nearRow = y >= bounds_.top - 1 && y <= bounds_.bottom + 1;
            for (int x = outer.left; x <= outer.right; ++x) {
                if (nearRow && x >= bounds_.left - 1 && x <= bounds_.right + 1) continue;
                ++total;
                light += row[x] >= kLight;
            }
        }
        return total == 0 || light * 100 >= total * 65;
    }

    Bounds grown(int by) const
    {
        return {std::max(0, bounds_.left - by), std::max(0, bounds_.top - by),
                std::min(page_.width - 1, bounds_.right + by),
                std::min(page_.height - 1, bounds_.bottom + by)};
    }

    void fill()
    {
        const auto width = static_cast<std::size_t>(page_.width);
        for (const std::size_t at : pixels_)
            page_.row(static_cast<int>(at / width))[at % width] = 255;
        const Bounds fringe = grown(3);
        for (int y = fringe.top; y <= fringe.bottom; ++y) {
            std::uint8_t* row = page_.row(y);
            for (int x = fringe.left; x <= fringe.right; ++x)
                if (row[x] < kFringe) row[x] = 255;
        }
    }

    MutableGrayView page_;
    HoleSizes sizes_;
    // One bit per pixel: a byte per pixel would double the fresh memory a page needs.
    std::vector<std::uint64_t> visited_;
    std::vector<std::size_t> pixels_;
    std::vector<std::size_t> stack_;
    Bounds bounds_{};
};

}  // namespace

GrayBuffer remove_punch_holes_gray(GrayView plane, int dpi, int* holes)
{
    if (holes) *holes = 0;
    if (!plane.acceptable()) return {};
    GrayBuffer work = copy_gray_plane(plane);
    const int filled = fill_punch_holes_gray(work.mutable_view(), dpi);
    if (holes) *holes = filled;
    return work;
}

int fill_punch_holes_gray(MutableGrayView plane, int dpi)
{
    if (!plane.acceptable() || plane.width < kMinSide || plane.height < kMinSide) return 0;
    return HoleSearch(plane, hole_sizes(plane.width, plane.height, dpi)).run();
}

}  // namespace TessivoCore
