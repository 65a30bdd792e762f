#include "core/imaging/geometry/deskew_kernels.h"

#include "core/imaging/geometry/area_downscaler.h"
#include "core/imaging/geometry/border_tones.h"
#include "core/imaging/geometry/geometry_kernels.h"
#include "core/imaging/rounding.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

namespace TessivoCore {

namespace {

constexpr int kMinSkewSide = 64;
constexpr int kEdgeStep = 27;  // vertical step that marks a horizontal edge
constexpr std::size_t kMinEdgePoints = 200;
constexpr int kCoarseSteps = 24;  // 0.5 degree each side of zero
constexpr double kCoarseStep = 0.5;
constexpr int kFineSteps = 10;  // 0.05 degree each side of the coarse best
constexpr double kFineStep = 0.05;

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

// Points where the analysis copy steps by more than kEdgeStep from the row above, at
// every second column inside margins of 1/16. The copy is produced row by row (only two
// rows are held) instead of as a whole plane: the same pixels, less fresh memory.
std::vector<SkewEdgePoint> horizontal_edge_points(AreaDownscaler& scaler)
{
    const int w = scaler.width();
    const int h = scaler.height();
    const int mx = std::max(4, w / 16);
    const int my = std::max(4, h / 16);
    std::vector<SkewEdgePoint> points;
    points.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) / 8);
    std::vector<std::uint8_t> above(static_cast<std::size_t>(w));
    std::vector<std::uint8_t> row(static_cast<std::size_t>(w));
    if (my >= h - my) return points;
    scaler.row(my - 1, above.data());
    for (int y = my; y < h - my; ++y) {
        scaler.row(y, row.data());
        for (int x = mx; x < w - mx; x += 2) {
            if (std::abs(int{row[static_cast<std::size_t>(x)]} -
                         int{above[static_cast<std::size_t>(x)]}) > kEdgeStep)
                points.push_back(
                    {static_cast<float>(x - w * 0.5), static_cast<float>(y - h * 0.5)});
        }
        std::swap(above, row);
    }
    return points;
}

}  // namespace

double skew_score(const std::vector<SkewEdgePoint>& points, std::vector<std::int32_t>& histogram,
                  int binOffset, int binCount, double angleDegrees)
{
    if (binCount < 2) return 0.0;
    const double r = radians(angleDegrees);
    const float c = static_cast<float>(std::cos(r));
    const float s = static_cast<float>(std::sin(r));
    histogram.assign(static_cast<std::size_t>(binCount), 0);
    // Bins are computed a block at a time in a loop the compiler can vectorise, then
    // counted.
    constexpr std::size_t kBlock = 256;
    int bins[kBlock];
    for (std::size_t first = 0; first < points.size(); first += kBlock) {
        const std::size_t count = std::min(kBlock, points.size() - first);
        const SkewEdgePoint* block = points.data() + first;
        for (std::size_t i = 0; i < count; ++i)
            bins[i] = round_half_away(c * block[i].y - s * block[i].x);
        for (std::size_t i = 0; i < count; ++i) {
            const int bin = bins[i] + binOffset;
            if (bin >= 0 && bin < binCount) ++histogram[static_cast<std::size_t>(bin)];
        }
    }
    double score = 0.0;
    for (int k = 1; k < binCount; ++k) {
        const double step = double(histogram[static_cast<std::size_t>(k)]) -
                            double(histogram[static_cast<std::size_t>(k - 1)]);
        score += step * step;
    }
    return score;
}

double estimate_skew_degrees(GrayView plane)
{
    if (!plane.acceptable() || plane.width < kMinSkewSide || plane.height < kMinSkewSide)
        return 0.0;
    AreaDownscaler scaler(plane, kAnalysisSide);
    const std::vector<SkewEdgePoint> points = horizontal_edge_points(scaler);
    if (points.size() < kMinEdgePoints) return 0.0;

    const int bins = scaler.height() + scaler.width() / 2;
    const int offset = bins / 2;
    std::vector<std::int32_t> histogram;
    histogram.reserve(static_cast<std::size_t>(bins));

    // Strictly greater wins, so ties keep the earlier angle and zero wins a tie against
    // any tilt.
    double best = skew_score(points, histogram, offset, bins, 0.0);
    double bestAngle = 0.0;
    for (int j = -kCoarseSteps; j <= kCoarseSteps; ++j) {
        if (j == 0) continue;
        const double angle = kCoarseStep * j;
        const double score = skew_score(points, histogram, offset, bins, angle);
        if (score > best) {
            best = score;
            bestAngle = angle;
        }
    }
    double result = bestAngle;
    for (int k = -kFineSteps; k <= kFineSteps; ++k) {
        const double angle = bestAngle + kFineStep * k;
        const double score = skew_score(points, histogram, offset, bins, angle);
        if (score > best) {
            best = score;
            result = angle;
        }
    }
    return result;
}

GrayBuffer deskew_gray(GrayView plane, double* angle)
{
    if (angle) *angle = 0.0;
    if (!plane.acceptable()) return {};
    const double skew = estimate_skew_degrees(plane);
    if (angle) *angle = skew;
    return straighten_gray(plane, skew);
}

GrayBuffer straighten_gray(GrayView plane, double skew)
{
    if (!plane.acceptable()) return {};
    if (!std::isfinite(skew) || std::abs(skew) < kMinDeskewDegrees) return copy_gray_plane(plane);

    const int w = plane.width;
    const int h = plane.height;
    GrayBuffer out = GrayBuffer::zeros(w, h);
    const float c = static_cast<float>(std::cos(radians(skew)));
    const float s = static_cast<float>(std::sin(radians(skew)));
    const float cx = (w - 1) * 0.5f;
    const float cy = (h - 1) * 0.5f;
    const float maxX = static_cast<float>(w - 1);
    const float maxY = static_cast<float>(h - 1);
    const std::size_t width = static_cast<std::size_t>(w);
    // The column products are the same for every row; tabulating them keeps each float
    // operation (and so each rounding) of sx = (x-cx)*c - (y-cy)*s + cx and
    // sy = (x-cx)*s + (y-cy)*c + cy as it is.
    std::vector<float> dxc(width);
    std::vector<float> dxs(width);
    for (std::size_t x = 0; x < width; ++x) {
        const float dx = static_cast<float>(x) - cx;
        dxc[x] = dx * c;
        dxs[x] = dx * s;
    }
    // Each row runs in three passes so that the arithmetic (passes 1 and 3) vectorises with
    // the very same float operations; only the sampling (pass 2) is scalar.
    std::vector<int> sampleX(width), sampleY(width), inside(width);
    std::vector<float> fracX(width), fracY(width), p00(width), p01(width), p10(width), p11(width);
    std::vector<float> pointX(width), pointY(width);
    const BorderTones fill(plane);
    for (int y = 0; y < h; ++y) {
        const float dy = static_cast<float>(y) - cy;
        const float dys = dy * s;
        const float dyc = dy * c;
        for (std::size_t x = 0; x < width; ++x) {
            const float sx = dxc[x] - dys + cx;
            const float sy = dxs[x] + dyc + cy;
            // A sample on the last column or row has no right or lower neighbour: white.
            const bool ok = (sx >= 0.0f) & (sy >= 0.0f) & (sx < maxX) & (sy < maxY);
            pointX[x] = sx;
            pointY[x] = sy;
            const float px = ok ? sx : 0.0f;  // outside: sample (0, 0), result discarded
            const float py = ok ? sy : 0.0f;
            const int x0 = static_cast<int>(px);  // px, py >= 0: truncation is the floor
            const int y0 = static_cast<int>(py);
            sampleX[x] = x0;
            sampleY[x] = y0;
            fracX[x] = px - static_cast<float>(x0);
            fracY[x] = py - static_cast<float>(y0);
            inside[x] = ok;
        }
        for (std::size_t x = 0; x < width; ++x) {
            const std::uint8_t* top = plane.row(sampleY[x]) + sampleX[x];
            const std::uint8_t* bottom = plane.row(sampleY[x] + 1) + sampleX[x];
            p00[x] = top[0];
            p01[x] = top[1];
            p10[x] = bottom[0];
            p11[x] = bottom[1];
        }
        std::uint8_t* dst = out.mutable_view().row(y);
        for (std::size_t x = 0; x < width; ++x) {
            const float fx = fracX[x];
            const float fy = fracY[x];
            const float upper = p01[x] * fx + p00[x] * (1.0f - fx);
            const float lower = p11[x] * fx + p10[x] * (1.0f - fx);
            const int value =
                std::min(std::max(round_half_away(upper * (1.0f - fy) + lower * fy), 0), 255);
            dst[x] = static_cast<std::uint8_t>(inside[x] ? value : 255);
        }
        if (fill.all_white()) continue;
        for (std::size_t x = 0; x < width; ++x)
            if (!inside[x]) dst[x] = fill.at(pointX[x], pointY[x]);
    }
    return out;
}

std::vector<PixelBox> rotate_boxes_for_deskew(const std::vector<PixelBox>& boxes, int pageWidth,
                                              int pageHeight, double angleDegrees)
{
    std::vector<PixelBox> result;
    if (boxes.empty() || pageWidth < 1 || pageHeight < 1) return result;
    result.reserve(boxes.size());

    // Edges are clamped to the page; the left and top edges may reach the far side, so a box
    // lying wholly right of or below the page is dropped like one wholly left of or above it,
    // instead of shrinking to a one-pixel strip on the last column or row.
    auto keep = [&](std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) {
        const std::int64_t x0 = std::clamp<std::int64_t>(left, 0, pageWidth);
        const std::int64_t y0 = std::clamp<std::int64_t>(top, 0, pageHeight);
        const std::int64_t x1 = std::clamp<std::int64_t>(right, 0, pageWidth);
        const std::int64_t y1 = std::clamp<std::int64_t>(bottom, 0, pageHeight);
        if (x0 < x1 && y0 < y1)
            result.push_back({static_cast<std::int32_t>(x0), static_cast<std::int32_t>(y0),
                              static_cast<std::int32_t>(x1 - x0),
                              static_cast<std::int32_t>(y1 - y0)});
    };

    if (!std::isfinite(angleDegrees) || std::abs(angleDegrees) < kMinDeskewDegrees) {
        for (const PixelBox& box : boxes) {
            if (box.empty()) continue;
            keep(box.x, box.y, std::int64_t{box.x} + box.width, std::int64_t{box.y} + box.height);
        }
        return result;
    }

    const double r = radians(angleDegrees);
    const double c = std::cos(r);
    const double s = std::sin(r);
    const double cx = (pageWidth - 1) * 0.5;
    const double cy = (pageHeight - 1) * 0.5;
    for (const PixelBox& box : boxes) {
        if (box.empty()) continue;
        const double left = box.x;
        const double top = box.y;
        const double right = double(box.x) + box.width;
        const double bottom = double(box.y) + box.height;
        const double corners[4][2] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
        double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
        for (const auto& corner : corners) {
            // The inverse of the deskew sampling: where the corner's content lands.
            const double x = (corner[0] - cx) * c + (corner[1] - cy) * s + cx;
            const double y = (corner[1] - cy) * c - (corner[0] - cx) * s + cy;
            minX = std::min(minX, x);
            minY = std::min(minY, y);
            maxX = std::max(maxX, x);
            maxY = std::max(maxY, y);
        }
        keep(static_cast<std::int64_t>(std::floor(minX)),
             static_cast<std::int64_t>(std::floor(minY)),
             static_cast<std::int64_t>(std::ceil(maxX)),
             static_cast<std::int64_t>(std::ceil(maxY)));
    }
    return result;
}

}  // namespace TessivoCore
