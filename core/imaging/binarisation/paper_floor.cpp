#include "core/imaging/binarisation/paper_floor.h"

#include "core/imaging/binarisation/engine_dpi.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <numbers>

namespace TessivoCore {
namespace {

template <typename T>
bool covers(const ImageBuffer<T>& plane, int width, int height)
{
    return plane.width == width && plane.height == height;
}

// Minimum and maximum of `row` over [x - radius, x + radius] (clipped), into lo and hi; one
// shifted pass per offset, so that the loops vectorise.
void row_extremes(const std::uint8_t* row, int width, int radius, std::uint8_t* lo,
                  std::uint8_t* hi)
{
    std::copy_n(row, width, lo);
    std::copy_n(row, width, hi);
    for (int k = 1; k <= std::min(radius, width - 1); ++k) {
        for (int x = 0; x + k < width; ++x) {
            lo[x] = std::min(lo[x], row[x + k]);
            hi[x] = std::max(hi[x], row[x + k]);
        }
        for (int x = k; x < width; ++x) {
            lo[x] = std::min(lo[x], row[x - k]);
            hi[x] = std::max(hi[x], row[x - k]);
        }
    }
}

// How well a tilted plane (least squares on x and y) fits a window: its slope and the squared
// deviations from the window's mean, all and left unexplained.
struct PlaneFit {
    double slopeSquared = 0.0;  // levels per pixel, squared
    double spread = 0.0;
    double left = 0.0;
    double pixels = 0.0;
};

// The plane fit of a window (clipped) from its pixel count n, its sums of v and v^2 and twice
// its first moments about its centre (sxv, syv); the window is nx x ny.
PlaneFit plane_fit(std::int64_t nx, std::int64_t ny, std::int64_t sv, std::int64_t svv,
                   std::int64_t sxv, std::int64_t syv)
{
    const std::int64_t n = nx * ny;
    // Four times the sums of squared offsets from the centre.
    const double sxx = double(ny * nx * (nx * nx - 1)) / 3.0;
    const double syy = double(nx * ny * (ny * ny - 1)) / 3.0;
    const double slopeX = sxx > 0 ? 2.0 * double(sxv) / sxx : 0.0;
    const double slopeY = syy > 0 ? 2.0 * double(syv) / syy : 0.0;
    PlaneFit result;
    result.slopeSquared = slopeX * slopeX + slopeY * slopeY;
    result.pixels = double(n);
    result.spread = double(n * svv - sv * sv) / double(n);
    result.left = result.spread - 0.5 * (slopeX * double(sxv) + slopeY * double(syv));
    return result;
}

// The fit of the window [x0, x1] x [y0, y1] of `plane`, summed pixel by pixel.
PlaneFit window_fit(GrayView plane, int x0, int x1, int y0, int y1)
{
    std::int64_t sv = 0, svv = 0, sxv = 0, syv = 0;
    for (int y = y0; y <= y1; ++y) {
        const std::uint8_t* row = plane.row(y);
        for (int x = x0; x <= x1; ++x) {
            const std::int64_t v = row[x];
            sv += v;
            svv += v * v;
            sxv += (2 * x - x0 - x1) * v;
            syv += (2 * y - y0 - y1) * v;
        }
    }
    return plane_fit(x1 - x0 + 1, y1 - y0 + 1, sv, svv, sxv, syv);
}

// The plane fits of the windows of one row of a plane: column sums of v, v^2 and (y - top).v
// over the window's rows, and their sums (and that of x.v) over the window's columns, slid
// along the row to each window asked for, so that each window costs the same whatever its
// size. Coordinates are taken about the clipped window's own centre, where the normal
// equations are diagonal.
class WindowPlanes {
public:
    WindowPlanes(GrayView plane, int radius, std::vector<std::int32_t>& columns)
        : plane_(plane), radius_(radius)
    {
        const std::size_t w = static_cast<std::size_t>(plane.width);
        columns.assign(3 * w, 0);
        columnV_ = columns.data();
        columnVV_ = columnV_ + w;
        columnYV_ = columnVV_ + w;
    }

    // Moves the column sums to the rows [top, bottom] (each call one row further down).
    void cover(int top, int bottom)
    {
        while (bottom_ < bottom && top_ < top) slide_down();
        while (bottom_ < bottom) add_row(++bottom_);
        while (top_ < top) drop_top_row();
        centre_ = -1;
    }

    // The fit of the window of column x over the covered rows; x may not go back within a row.
    PlaneFit fit(int x)
    {
        slide_to(x);
        const int x0 = std::max(0, x - radius_);
        const int x1 = std::min(plane_.width - 1, x + radius_);
        // Twice the first moments about the centre.
        const std::int64_t sxv = 2 * sumXV_ - std::int64_t{x0 + x1} * sumV_;
        const std::int64_t syv = 2 * sumYV_ - std::int64_t{bottom_ - top_} * sumV_;
        return plane_fit(x1 - x0 + 1, bottom_ - top_ + 1, sumV_, sumVV_, sxv, syv);
    }

private:
    // Row bottom_ + 1 in and row top_ out, in one pass.
    void slide_down()
    {
        const std::uint8_t* in = plane_.row(++bottom_);
        const std::uint8_t* out = plane_.row(top_++);
        const std::int32_t last = bottom_ - top_;
        for (int x = 0; x < plane_.width; ++x) {
            const std::int32_t a = in[x];
            const std::int32_t d = out[x];
            const std::int32_t kept = columnV_[x] - d;
            columnYV_[x] += last * a - kept;
            columnV_[x] = kept + a;
            columnVV_[x] += a * a - d * d;
        }
    }

    void add_row(int y)
    {
        const std::uint8_t* row = plane_.row(y);
        const std::int32_t offset = y - top_;
        for (int x = 0; x < plane_.width; ++x) {
            const std::int32_t v = row[x];
            columnV_[x] += v;
            columnVV_[x] += v * v;
            columnYV_[x] += offset * v;
        }
    }

    // The top row out: every other row's offset falls by one.
    void drop_top_row()
    {
        const std::uint8_t* row = plane_.row(top_++);
        for (int x = 0; x < plane_.width; ++x) {
            const std::int32_t v = row[x];
            columnV_[x] -= v;
            columnVV_[x] -= v * v;
            columnYV_[x] -= columnV_[x];
        }
    }

    void add_column(int x, int sign)
    {
        if (x < 0 || x >= plane_.width) return;
        const std::size_t i = static_cast<std::size_t>(x);
        sumV_ += sign * columnV_[i];
        sumVV_ += sign * columnVV_[i];
        sumXV_ += std::int64_t{sign} * x * columnV_[i];
        sumYV_ += sign * columnYV_[i];
    }

    void slide_to(int x)
    {
        if (centre_ < 0) {
            sumV_ = sumVV_ = sumXV_ = sumYV_ = 0;
            centre_ = x;
            for (int c = x - radius_; c <= x + radius_; ++c) add_column(c, 1);
            return;
        }
        for (; centre_ < x; ++centre_) {
            add_column(centre_ - radius_, -1);
            add_column(centre_ + radius_ + 1, 1);
        }
    }

    GrayView plane_;
    int radius_;
    int top_ = 0;
    int bottom_ = -1;
    int centre_ = -1;  // the window the sums hold, -1 for none
    std::int64_t sumV_ = 0, sumVV_ = 0, sumXV_ = 0, sumYV_ = 0;
    std::int32_t* columnV_;
    std::int32_t* columnVV_;
    std::int32_t* columnYV_;  // of (y - top_).v
};

// Whether the window is a gentle ramp: smoothed, a plane explains all but a small share of it
// and rises slowly; as scanned, over the window grown by the smoothing's reach, the plane
// leaves no more than noise. The smoothed fit alone took the blurred tail of a stroke lying
// just outside the window for a ramp. The scanned fit is summed pixel by pixel: few windows
// get that far.
class RampTest {
public:
    RampTest(GrayView smoothed, GrayView input, int radius, int inputRadius, int dpi,
             std::vector<std::int32_t>& columns)
        : input_(input), radius_(inputRadius), smoothed_(smoothed, radius, columns)
    {
        const double perPixel = double(kRampLevelsPerInch) / engine_dpi(dpi);
        maxSlopeSquared_ = perPixel * perPixel;
        // The most a gentle plane rises across the window's diagonal, and some residual: a
        // window with more contrast is no ramp, and is not fitted (most of a text page's).
        ceiling_ =
            static_cast<int>(perPixel * 2 * radius * std::numbers::sqrt2) + 4 * kRampResidualLevels;
    }

    // Whether a window of `contrast` (smoothed) may be a gentle ramp at all.
    bool within_reach(int contrast) const { return contrast < ceiling_; }

    // Moves to row y, whose smoothed window covers the rows [top, bottom].
    void cover(int y, int top, int bottom)
    {
        smoothed_.cover(top, bottom);
        top_ = std::max(0, y - radius_);
        bottom_ = std::min(input_.height - 1, y + radius_);
    }

    bool gentle_ramp(int x)
    {
        constexpr double kNoise = double(kRampResidualLevels) * kRampResidualLevels;
        const PlaneFit smooth = smoothed_.fit(x);
        if (smooth.slopeSquared >= maxSlopeSquared_ ||
            smooth.left * kRampShareOfVariance >= smooth.spread ||
            smooth.left >= kNoise * smooth.pixels)
            return false;
        const PlaneFit scanned = window_fit(input_, std::max(0, x - radius_),
                                            std::min(input_.width - 1, x + radius_), top_, bottom_);
        constexpr double kScannedNoise = double(kRampScannedLevels) * kRampScannedLevels;
        return scanned.left < kScannedNoise * scanned.pixels;
    }

private:
    GrayView input_;
    int radius_;
    int top_ = 0;
    int bottom_ = 0;
    WindowPlanes smoothed_;
    double maxSlopeSquared_ = 0.0;
    int ceiling_ = 0;
};

}  // namespace

void clear_flat_windows(GrayView smoothed, GrayView input, int radius, int inputRadius, int dpi,
                        ImageView<std::int32_t> response, EdgePlanes& edges,
                        PaperFloorScratch& scratch)
{
    const int width = smoothed.width;
    const int height = smoothed.height;
    if (!smoothed.acceptable() || !input.acceptable() || input.width != width ||
        input.height != height || radius < 1 || response.data == nullptr ||
        response.width != width || response.height != height)
        return;
    const bool maskPlanes = edges.mode == 1;
    if (maskPlanes ? !covers(edges.strength, width, height) || !covers(edges.codes, width, height)
                   : !covers(edges.gx, width, height) || !covers(edges.gy, width, height) ||
                         !covers(edges.gAnti, width, height) || !covers(edges.gDiag, width, height))
        return;

    // A ring of 2 x radius + 1 rows of horizontal extremes (row y at slot y mod span), then
    // the window's extremes of one row.
    const int span = 2 * radius + 1;
    const std::size_t w = static_cast<std::size_t>(width);
    std::vector<std::uint8_t>& rows = scratch.rows;
    rows.resize((2 * static_cast<std::size_t>(span) + 2) * w);
    std::uint8_t* low = rows.data() + 2 * static_cast<std::size_t>(span) * w;
    std::uint8_t* high = low + w;
    const auto lo = [&](int y) { return rows.data() + static_cast<std::size_t>(y % span) * w; };
    const auto hi = [&](int y) {
        return rows.data() +
               (static_cast<std::size_t>(span) + static_cast<std::size_t>(y % span)) * w;
    };
    for (int y = 0; y < std::min(height, radius); ++y)
        row_extremes(smoothed.row(y), width, radius, lo(y), hi(y));
    RampTest ramp(smoothed, input, radius, inputRadius, dpi, scratch.columns);
    for (int y = 0; y < height; ++y) {
        const int next = y + radius;
        if (next < height) row_extremes(smoothed.row(next), width, radius, lo(next), hi(next));
        const int top = std::max(0, y - radius);
        const int bottom = std::min(height - 1, y + radius);
        ramp.cover(y, top, bottom);
        const std::size_t at = static_cast<std::size_t>(y) * w;
        std::int32_t* tone = response.data + static_cast<std::size_t>(y) * response.row_pitch();
        std::copy_n(lo(top), width, low);
        std::copy_n(hi(top), width, high);
        for (int r = top + 1; r <= bottom; ++r) {
            const std::uint8_t* a = lo(r);
            const std::uint8_t* b = hi(r);
            for (int x = 0; x < width; ++x) {
                low[x] = std::min(low[x], a[x]);
                high[x] = std::max(high[x], b[x]);
            }
        }
        for (int x = 0; x < width; ++x) {
            const int contrast = high[x] - low[x];
            if (contrast >= kPaperContrastFloor &&
                !(ramp.within_reach(contrast) && ramp.gentle_ramp(x)))
                continue;
            tone[x] = 0;
            const std::size_t i = at + static_cast<std::size_t>(x);
            if (maskPlanes) {
                edges.strength.data[i] = 0;
                edges.codes.data[i] = 0;
            } else {
                edges.gx.data[i] = 0;
                edges.gy.data[i] = 0;
                edges.gAnti.data[i] = 0;
                edges.gDiag.data[i] = 0;
            }
        }
    }
}

}  // namespace TessivoCore
