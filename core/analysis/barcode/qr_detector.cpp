#include "core/analysis/barcode/qr_detector.h"

#include "core/analysis/barcode/line_samples.h"
#include "core/analysis/barcode/qr_perspective_transform.h"
#include "core/analysis/barcode/qr_symbol_decoder.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace TessivoCore {
namespace {

constexpr std::size_t kMaxCandidates = 48;
constexpr std::size_t kKeptCandidates = 12;

struct QrFinderCandidate {
    double x = 0;
    double y = 0;
    double moduleSize = 0;
    int hits = 1;
};

struct Point {
    double x = 0;
    double y = 0;
};

double distance(Point a, Point b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}
double squared_distance(Point a, Point b)
{
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

int round_half_away(double v)
{
    return static_cast<int>(std::lround(v));
}

std::vector<std::uint8_t> block_thresholds(const std::uint8_t* gray, int width, int height,
                                           int stride, int bs, int blocksPerRow, int blockRows)
{
    std::vector<std::uint8_t> map(static_cast<std::size_t>(blocksPerRow) *
                                  static_cast<std::size_t>(blockRows));
    for (int by = 0; by < blockRows; ++by) {
        for (int bx = 0; bx < blocksPerRow; ++bx) {
            int lo = 255;
            int hi = 0;
            const int xEnd = std::min((bx + 1) * bs, width);
            const int yEnd = std::min((by + 1) * bs, height);
            for (int y = by * bs; y < yEnd; y += 2) {
                const std::uint8_t* row = gray + static_cast<std::ptrdiff_t>(y) * stride;
                for (int x = bx * bs; x < xEnd; x += 2) {
                    lo = std::min<int>(lo, row[x]);
                    hi = std::max<int>(hi, row[x]);
                }
            }
            // A flat block (paper or solid ink) gets the mid level instead of amplified noise.
            map[static_cast<std::size_t>(by) * static_cast<std::size_t>(blocksPerRow) +
                static_cast<std::size_t>(bx)] =
                static_cast<std::uint8_t>(hi - lo >= 30 ? (lo + hi) / 2 : 128);
        }
    }
    return map;
}

// One cross-check walk from `start` along a line of `limit` positions; `dark(p)` tells
// the darkness of position p on that line.
template <typename Dark>
bool cross_check(const Dark& dark, int start, int limit, int maxCount, double& centre,
                 double& moduleSize)
{
    int r[5] = {0, 0, 0, 0, 0};
    int i = start;
    while (i >= 0 && dark(i) && r[2] <= 2 * maxCount) {
        ++r[2];
        --i;
    }
    if (i < 0 || r[2] > 2 * maxCount) return false;
    while (i >= 0 && !dark(i) && r[1] <= maxCount) {
        ++r[1];
        --i;
    }
    if (i < 0 || r[1] > maxCount) return false;
    while (i >= 0 && dark(i) && r[0] <= maxCount) {
        ++r[0];
        --i;
    }
    if (r[0] > maxCount) return false;

    i = start + 1;
    while (i < limit && dark(i) && r[2] <= 2 * maxCount) {
        ++r[2];
        ++i;
    }
    if (i >= limit || r[2] > 2 * maxCount) return false;
    while (i < limit && !dark(i) && r[3] <= maxCount) {
        ++r[3];
        ++i;
    }
    if (i >= limit || r[3] > maxCount) return false;
    while (i < limit && dark(i) && r[4] <= maxCount) {
        ++r[4];
        ++i;
    }
    if (r[4] > maxCount) return false;

    if (r[0] == 0 || r[1] == 0 || r[3] == 0 || r[4] == 0 || !qr_finder_ratio_ok(r)) return false;
    centre = i - r[4] - r[3] - r[2] / 2.0;
    moduleSize = (r[0] + r[1] + r[2] + r[3] + r[4]) / 7.0;
    return true;
}

void add_detection(std::vector<QrFinderCandidate>& candidates, double cx, double cy, double size)
{
    for (auto& c : candidates) {
        if (std::abs(c.x - cx) <= 2.5 * size && std::abs(c.y - cy) <= 2.5 * size &&
            std::abs(c.moduleSize - size) <= std::max(0.45 * size, 1.5)) {
            c.x = (c.x * c.hits + cx) / (c.hits + 1);
            c.y = (c.y * c.hits + cy) / (c.hits + 1);
            c.moduleSize = (c.moduleSize * c.hits + size) / (c.hits + 1);
            ++c.hits;
            return;
        }
    }
    if (candidates.size() < kMaxCandidates) candidates.push_back({cx, cy, size, 1});
}

// The finder run counter of one row (five counts, state 0..4; even states count dark
// runs) fed one run at a time: within a run every pixel after the first only adds to the
// current count, so a run is its first pixel's transition plus length - 1.
class FinderRowScanner {
public:
    FinderRowScanner(const QrImageContext& image, int y, std::vector<QrFinderCandidate>& candidates)
        : image_(image), y_(y), candidates_(candidates)
    {
    }

    void run(bool dark, int x, int length)
    {
        if (dark) {
            if (state_ == 1 || state_ == 3) ++state_;
            ++r_[state_];
        } else if (state_ == 1 || state_ == 3) {
            ++r_[state_];
        } else if (state_ != 4) {
            ++state_;
            r_[state_] = 1;
        } else {
            pattern_ends(x);
            r_[0] = r_[2];
            r_[1] = r_[3];
            r_[2] = r_[4];
            r_[3] = 1;
            r_[4] = 0;
            state_ = 3;
        }
        r_[state_] += length - 1;
    }

private:
    // A dark-light-dark-light-dark pattern ends at the light pixel x.
    void pattern_ends(int x)
    {
        if (!qr_finder_ratio_ok(r_)) return;
        const double cx = x - r_[4] - r_[3] - r_[2] / 2.0;
        double cy = 0;
        double vertical = 0;
        double refinedX = 0;
        double horizontal = 0;
        if (!qr_cross_check_vertical(image_, y_, round_half_away(cx), r_[2], cy, vertical)) return;
        if (!qr_cross_check_horizontal(image_, round_half_away(cx), round_half_away(cy), r_[2],
                                       refinedX, horizontal))
            return;
        const double rowModule = (r_[0] + r_[1] + r_[2] + r_[3] + r_[4]) / 7.0;
        add_detection(candidates_, refinedX, cy, (rowModule + vertical + horizontal) / 3);
    }

    const QrImageContext& image_;
    int y_;
    std::vector<QrFinderCandidate>& candidates_;
    int r_[5] = {0, 0, 0, 0, 0};
    int state_ = 0;
};

void scan_rows(const QrImageContext& image, std::vector<QrFinderCandidate>& candidates)
{
    const int step = std::clamp(image.height / 350, 1, 3);
    std::vector<std::uint8_t> threshold(static_cast<std::size_t>(image.width));
    int thresholdBlockRow = -1;
    for (int y = 0; y < image.height; y += step) {
        if (y / image.blockSize != thresholdBlockRow) {
            // Each pixel's block threshold, refreshed once per block row.
            thresholdBlockRow = y / image.blockSize;
            const std::uint8_t* blocks = image.thresholds + thresholdBlockRow * image.blocksPerRow;
            for (int x = 0; x < image.width; ++x)
                threshold[static_cast<std::size_t>(x)] = blocks[x / image.blockSize];
        }
        const std::uint8_t* row = image.gray + static_cast<std::ptrdiff_t>(y) * image.stride;
        FinderRowScanner scanner(image, y, candidates);
        int x = 0;
        while (x < image.width) {
            const bool dark = row[x] < threshold[static_cast<std::size_t>(x)];
            const int end = next_edge(row, threshold.data(), x + 1, image.width, dark);
            scanner.run(dark, x, end - x);
            x = end;
        }
    }
}

struct Triple {
    Point corner;
    Point topRight;
    Point bottomLeft;
    Point fourth;
    double module = 0;
    int estimate = 1;
};

// The finder layout of three candidates, or false when they cannot be one symbol.
bool arrange_triple(const QrFinderCandidate& a, const QrFinderCandidate& b,
                    const QrFinderCandidate& c, Triple& triple)
{
    const double t = (a.moduleSize + b.moduleSize + c.moduleSize) / 3;
    if (t < 1.2) return false;
    for (const auto* f : {&a, &b, &c}) {
        if (std::abs(f->moduleSize - t) > 0.35 * t) return false;
    }
    const Point pi{a.x, a.y};
    const Point pj{b.x, b.y};
    const Point pk{c.x, c.y};
    const double ij = squared_distance(pi, pj);
    const double jk = squared_distance(pj, pk);
    const double ki = squared_distance(pk, pi);
    Point corner;
    Point p;
    Point q;
    if (ij >= jk && ij >= ki) {
        corner = pk;
        p = pi;
        q = pj;
    } else if (ki >= ij && ki >= jk) {
        corner = pj;
        p = pk;
        q = pi;
    } else {
        corner = pi;
        p = pj;
        q = pk;
    }
    const double leg1 = distance(corner, p);
    const double leg2 = distance(corner, q);
    const double hypotenuse = distance(p, q);
    if (leg1 < 10 * t || leg2 < 10 * t) return false;
    if (std::abs(leg1 - leg2) / std::max(leg1, leg2) > 0.22) return false;
    const double cosine = (leg1 * leg1 + leg2 * leg2 - hypotenuse * hypotenuse) / (2 * leg1 * leg2);
    if (std::abs(cosine) > 0.28) return false;

    // Image y grows downward: the top-right finder lies clockwise of the bottom-left one.
    if ((p.x - corner.x) * (q.y - corner.y) - (q.x - corner.x) * (p.y - corner.y) <= 0)
        std::swap(p, q);
    triple.corner = corner;
    triple.topRight = p;
    triple.bottomLeft = q;
    triple.fourth = {p.x + q.x - corner.x, p.y + q.y - corner.y};
    triple.module = t;
    const int modulesBetween = round_half_away((leg1 + leg2) / 2 / t);
    triple.estimate = std::clamp((modulesBetween - 8) / 4, 1, 10);
    return true;
}

struct Bounds {
    double xmin, xmax, ymin, ymax;
};

Bounds bounds_of(const Triple& t)
{
    const Point points[4] = {t.corner, t.topRight, t.bottomLeft, t.fourth};
    Bounds b{points[0].x, points[0].x, points[0].y, points[0].y};
    for (const Point& p : points) {
        b.xmin = std::min(b.xmin, p.x);
        b.xmax = std::max(b.xmax, p.x);
        b.ymin = std::min(b.ymin, p.y);
        b.ymax = std::max(b.ymax, p.y);
    }
    return b;
}

int symbol_threshold(const QrImageContext& image, const Triple& triple)
{
    const Bounds b = bounds_of(triple);
    const double margin = 4 * triple.module;
    const int x0 = std::max(static_cast<int>(std::floor(b.xmin - margin)), 0);
    const int y0 = std::max(static_cast<int>(std::floor(b.ymin - margin)), 0);
    const int x1 = std::min(static_cast<int>(std::ceil(b.xmax + margin)), image.width - 1);
    const int y1 = std::min(static_cast<int>(std::ceil(b.ymax + margin)), image.height - 1);
    int lo = 255;
    int hi = 0;
    for (int y = y0; y <= y1; y += 2) {
        const std::uint8_t* row = image.gray + static_cast<std::ptrdiff_t>(y) * image.stride;
        for (int x = x0; x <= x1; x += 2) {
            lo = std::min<int>(lo, row[x]);
            hi = std::max<int>(hi, row[x]);
        }
    }
    return lo > hi ? 128 : (lo + hi) / 2;
}

std::uint8_t pixel(const QrImageContext& image, int x, int y)
{
    x = std::clamp(x, 0, image.width - 1);
    y = std::clamp(y, 0, image.height - 1);
    return image.gray[static_cast<std::ptrdiff_t>(y) * image.stride + x];
}

// The best-scoring dark centre of a dark-light-dark ring near the predicted alignment
// pattern; false when no pixel scores above 0.
bool find_alignment(const QrImageContext& image, const Triple& triple, int dim, int threshold,
                    Point& found)
{
    const double f = static_cast<double>(dim - 10) / (dim - 7);
    const Point predicted{triple.corner.x + f * (triple.topRight.x - triple.corner.x) +
                              f * (triple.bottomLeft.x - triple.corner.x),
                          triple.corner.y + f * (triple.topRight.y - triple.corner.y) +
                              f * (triple.bottomLeft.y - triple.corner.y)};
    const int radius = std::max(round_half_away(2.5 * triple.module), 3);
    const int step = std::max(round_half_away(triple.module), 1);
    const int px = round_half_away(predicted.x);
    const int py = round_half_away(predicted.y);
    const int xFrom = std::max(px - radius, 2);
    const int xTo = std::min(px + radius, image.width - 3);
    const int yFrom = std::max(py - radius, 2);
    const int yTo = std::min(py + radius, image.height - 3);
    constexpr int kDirections[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    double best = -1e9;
    for (int y = yFrom; y <= yTo; ++y) {
        for (int x = xFrom; x <= xTo; ++x) {
            if (pixel(image, x, y) >= threshold) continue;
            int light = 0;
            int dark = 0;
            for (const auto& d : kDirections) {
                if (pixel(image, x + d[0] * step, y + d[1] * step) >= threshold) ++light;
                if (pixel(image, x + d[0] * 2 * step, y + d[1] * 2 * step) < threshold) ++dark;
            }
            if (light < 3 || dark < 3) continue;
            const double score =
                3 * light + 2 * dark - 0.25 * std::hypot(x - predicted.x, y - predicted.y);
            if (score > best) {
                best = score;
                found = {static_cast<double>(x), static_cast<double>(y)};
            }
        }
    }
    return best > 0;
}

std::string decode_version(const QrImageContext& image, const Triple& triple, int version,
                           int threshold)
{
    const int dim = 4 * version + 17;
    const double far = dim - 3.5;
    double source[8] = {3.5, 3.5, far, 3.5, 3.5, far, far, far};
    double destination[8] = {triple.corner.x,   triple.corner.y,     triple.topRight.x,
                             triple.topRight.y, triple.bottomLeft.x, triple.bottomLeft.y,
                             triple.fourth.x,   triple.fourth.y};
    Point alignment;
    if (version >= 2 && find_alignment(image, triple, dim, threshold, alignment)) {
        source[6] = source[7] = dim - 6.5;
        destination[6] = alignment.x;
        destination[7] = alignment.y;
    }
    double h[9];
    if (!qr_perspective_transform(source, destination, h)) return {};

    std::vector<std::uint8_t> grid(static_cast<std::size_t>(dim) * static_cast<std::size_t>(dim));
    for (int r = 0; r < dim; ++r) {
        for (int c = 0; c < dim; ++c) {
            const double u = c + 0.5;
            const double v = r + 0.5;
            const double w = h[6] * u + h[7] * v + h[8];
            double x = 0;
            double y = 0;
            if (std::abs(w) >= 1e-9) {
                x = (h[0] * u + h[1] * v + h[2]) / w;
                y = (h[3] * u + h[4] * v + h[5]) / w;
            }
            // Rounded in double first: a far-off point must not overflow the int cast.
            const double xr = std::clamp(std::round(x), 0.0, image.width - 1.0);
            const double yr = std::clamp(std::round(y), 0.0, image.height - 1.0);
            grid[static_cast<std::size_t>(r) * static_cast<std::size_t>(dim) +
                 static_cast<std::size_t>(c)] =
                pixel(image, static_cast<int>(xr), static_cast<int>(yr)) < threshold ? 1 : 0;
        }
    }
    return decode_qr_symbol(grid, version);
}

BarcodeResult make_result(std::string text, const Triple& triple, int version, int width,
                          int height)
{
    const Bounds b = bounds_of(triple);
    const double margin = 3.5 * triple.module;
    const int left = std::max(static_cast<int>(std::floor(b.xmin - margin)), 0);
    const int top = std::max(static_cast<int>(std::floor(b.ymin - margin)), 0);
    const int right = std::min(static_cast<int>(std::ceil(b.xmax + margin)), width - 1);
    const int bottom = std::min(static_cast<int>(std::ceil(b.ymax + margin)), height - 1);
    BarcodeResult result;
    result.symbology = kQrCode;
    result.text = std::move(text);
    result.x = left;
    result.y = top;
    result.width = std::max(right - left + 1, 1);
    result.height = std::max(bottom - top + 1, 1);
    result.lineCount = 3 * version;
    result.vertical = false;
    return result;
}

}  // namespace

bool qr_finder_ratio_ok(const int runs[5])
{
    const int total = runs[0] + runs[1] + runs[2] + runs[3] + runs[4];
    if (total < 7) return false;
    const double m = total / 7.0;
    const double tol = 0.52 * m;
    return std::abs(runs[0] - m) <= tol && std::abs(runs[1] - m) <= tol &&
           std::abs(runs[2] - 3 * m) <= 3 * tol * 0.65 && std::abs(runs[3] - m) <= tol &&
           std::abs(runs[4] - m) <= tol;
}

bool qr_cross_check_vertical(const QrImageContext& image, int row, int column, int maxCount,
                             double& centreRow, double& moduleSize)
{
    return cross_check([&](int y) { return image.dark(column, y); }, row, image.height, maxCount,
                       centreRow, moduleSize);
}

bool qr_cross_check_horizontal(const QrImageContext& image, int column, int row, int maxCount,
                               double& centreColumn, double& moduleSize)
{
    return cross_check([&](int x) { return image.dark(x, row); }, column, image.width, maxCount,
                       centreColumn, moduleSize);
}

std::vector<BarcodeResult> detect_qr_codes(const std::uint8_t* gray, int width, int height,
                                           int stride)
{
    std::vector<BarcodeResult> results;
    if (gray == nullptr || width < 21 || height < 21) return results;
    QrImageContext image;
    image.gray = gray;
    image.width = width;
    image.height = height;
    image.stride = std::max(stride, width);
    image.blockSize = std::clamp(std::min(width, height) / 24, 16, 48);
    image.blocksPerRow = (width + image.blockSize - 1) / image.blockSize;
    const int blockRows = (height + image.blockSize - 1) / image.blockSize;
    const std::vector<std::uint8_t> thresholds = block_thresholds(
        gray, width, height, image.stride, image.blockSize, image.blocksPerRow, blockRows);
    image.thresholds = thresholds.data();

    std::vector<QrFinderCandidate> candidates;
    scan_rows(image, candidates);
    if (candidates.size() < 3) return results;
    std::sort(
        candidates.begin(), candidates.end(),
        [](const QrFinderCandidate& a, const QrFinderCandidate& b) { return a.hits > b.hits; });
    if (candidates.size() > kKeptCandidates) candidates.resize(kKeptCandidates);

    const std::size_t n = candidates.size();
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            for (std::size_t k = j + 1; k < n; ++k) {
                Triple triple;
                if (!arrange_triple(candidates[i], candidates[j], candidates[k], triple)) continue;
                const int threshold = symbol_threshold(image, triple);
                const int e = triple.estimate;
                for (const int version : {e, std::max(e - 1, 1), std::min(e + 1, 10)}) {
                    std::string text = decode_version(image, triple, version, threshold);
                    if (text.empty()) continue;
                    const bool seen =
                        std::any_of(results.begin(), results.end(),
                                    [&](const BarcodeResult& r) { return r.text == text; });
                    if (!seen)
                        results.push_back(
                            make_result(std::move(text), triple, version, width, height));
                    break;
                }
            }
        }
    }
    return results;
}

}  // namespace TessivoCore
