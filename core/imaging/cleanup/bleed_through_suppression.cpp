#include "core/imaging/cleanup/bleed_through_suppression.h"

#include "core/imaging/cleanup/paper_level.h"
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
constexpr int kPaperBand = 18;  // within this of the paper level is paper
constexpr int kInkDarkening = 12;
constexpr int kEdgeSpread = 57;  // a spread above this marks a stroke edge
constexpr int kNeighbourDistance = 2;
constexpr int kFlatRamp = 24;

// How bright the paper is around each pixel against the page's paper, from the paper
// level of tiles of the page interpolated between their centres. Dividing a pixel by it
// lifts shading and a shadow band to the page's paper, and show-through on them with it.
//
// Notes: (1) Measured against one level for the whole page, shaded paper fell between the
// show-through and the ink levels: the show-through on it turned to ink (a JPEG'd sheet
// with shading read with 37 % character errors) and the noise of a shadow band flickered
// between a dark tone and white, a band of specks for the reader. (2) A tile darker than
// kLeastShade of the page's paper is a dark area, not paper in shadow (a black bar, a
// photograph), and is left as it is (ratio 1), unless dark tiles join it to the page's
// edge: the deep end of a shadow band (a lid left open). Held to kLeastShade instead, a
// near-black band was lifted to the middle of the tones and its noise broke into specks.
class PaperShade {
public:
    PaperShade(GrayView plane, int pageLevel)
        : width_(plane.width),
          tile_(std::max(kMinSide, std::min(plane.width, plane.height) / kTilesAcross)),
          columns_((plane.width + tile_ - 1) / tile_),
          rows_((plane.height + tile_ - 1) / tile_),
          ratios_(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_))
    {
        const int page = std::max(1, pageLevel);
        for (int j = 0; j < rows_; ++j)
            for (int i = 0; i < columns_; ++i) {
                const int level = paper_percentile(plane, i * tile_, j * tile_,
                                                   std::min(plane.width, (i + 1) * tile_),
                                                   std::min(plane.height, (j + 1) * tile_));
                ratios_[static_cast<std::size_t>(j * columns_ + i)] =
                    std::clamp(level * kOne / page, kDeepestShade, kOne);
            }
        keep_dark_areas();
    }

    // The shade (of kOne) of every pixel of row y into `shades` (width entries).
    void row_shades(int y, std::vector<int>& shades) const { row_values(ratios_, y, shades); }

    // The shade (of kOne) of the pixel (x, y).
    int shade_at(int x, int y) const
    {
        int j0 = 0;
        int j1 = 0;
        int wy = 0;
        split(y, rows_, j0, j1, wy);
        return column_value(ratios_, x, j0, j1, wy);
    }

    // Row y of `grid` (one value of kOne per tile) interpolated between the tiles' centres.
    void row_values(const std::vector<int>& grid, int y, std::vector<int>& values) const
    {
        int j0 = 0;
        int j1 = 0;
        int wy = 0;  // weight of row j1, of kOne
        split(y, rows_, j0, j1, wy);
        values.resize(static_cast<std::size_t>(width_));
        for (int x = 0; x < width_; ++x)
            values[static_cast<std::size_t>(x)] = column_value(grid, x, j0, j1, wy);
    }

    int tile() const { return tile_; }
    int columns() const { return columns_; }
    int rows() const { return rows_; }

    static constexpr int kOne = 4096;

private:
    static constexpr int kTilesAcross = 24;
    static constexpr int kLeastShade = kOne / 4;
    static constexpr int kDeepestShade = kOne / 32;

    // Dark tiles joined to the page's edge through dark tiles keep their ratio; other dark
    // tiles get ratio 1.
    void keep_dark_areas()
    {
        const auto at = [&](int i, int j) { return static_cast<std::size_t>(j * columns_ + i); };
        const auto dark = [&](int i, int j) { return ratios_[at(i, j)] < kLeastShade; };
        std::vector<std::uint8_t> band(ratios_.size(), 0);
        std::vector<std::size_t> stack;
        const auto take = [&](int i, int j) {
            if (i < 0 || j < 0 || i >= columns_ || j >= rows_ || band[at(i, j)] || !dark(i, j))
                return;
            band[at(i, j)] = 1;
            stack.push_back(at(i, j));
        };
        for (int i = 0; i < columns_; ++i) {
            take(i, 0);
            take(i, rows_ - 1);
        }
        for (int j = 0; j < rows_; ++j) {
            take(0, j);
            take(columns_ - 1, j);
        }
        while (!stack.empty()) {
            const int i = static_cast<int>(stack.back() % static_cast<std::size_t>(columns_));
            const int j = static_cast<int>(stack.back() / static_cast<std::size_t>(columns_));
            stack.pop_back();
            take(i - 1, j);
            take(i + 1, j);
            take(i, j - 1);
            take(i, j + 1);
        }
        for (std::size_t k = 0; k < ratios_.size(); ++k)
            if (ratios_[k] < kLeastShade && !band[k]) ratios_[k] = kOne;
    }

    // The value of `grid` at column x between tile rows j0 and j1, j1 of weight wy.
    int column_value(const std::vector<int>& grid, int x, int j0, int j1, int wy) const
    {
        int i0 = 0;
        int i1 = 0;
        int wx = 0;
        split(x, columns_, i0, i1, wx);
        const auto value = [&](int i, int j) {
            return std::int64_t{grid[static_cast<std::size_t>(j * columns_ + i)]};
        };
        const std::int64_t top = value(i0, j0) * (kOne - wx) + value(i1, j0) * wx;
        const std::int64_t bottom = value(i0, j1) * (kOne - wx) + value(i1, j1) * wx;
        return static_cast<int>((top * (kOne - wy) + bottom * wy) / (std::int64_t{kOne} * kOne));
    }

    // The tiles whose centres enclose position p, and the weight of the second.
    void split(int p, int count, int& first, int& second, int& weight) const
    {
        const int twice = 2 * p + 1 - tile_;  // twice the distance past the first centre
        if (twice <= 0) {
            first = second = 0;
            weight = 0;
            return;
        }
        first = std::min(count - 1, twice / (2 * tile_));
        second = std::min(count - 1, first + 1);
        weight =
            first == second
                ? 0
                : static_cast<int>(std::int64_t{twice - 2 * tile_ * first} * kOne / (2 * tile_));
    }

    int width_;
    int tile_;
    int columns_;
    int rows_;
    std::vector<int> ratios_;  // paper level of each tile against the page's, of kOne
};

// `v` lifted out of its `shade` (of PaperShade::kOne) to the page's paper level `page`.
// Notes: (3) Down to half the page's paper the pixel is divided by the shade. Deeper, only
// twice its difference from the paper around it is kept: divided, the noise of a deep shadow
// grew with the gain and flickered between ink and white.
int lifted(int v, int shade, int page)
{
    constexpr int kOne = PaperShade::kOne;
    if (2 * shade >= kOne) {
        const int gain = static_cast<int>(std::int64_t{kOne} * kOne / shade);
        return std::min(255, (v * gain + kOne / 2) / kOne);
    }
    const int paper = static_cast<int>((std::int64_t{page} * shade + kOne / 2) / kOne);
    return std::clamp(page - 2 * (paper - v), 0, 255);
}

// The levels a page is lightened by, from its paper level.
class Lightening {
public:
    explicit Lightening(int paperLevel)
        : paper_(std::clamp(paperLevel, 175, 250)),
          inkLevel_(std::max(85, paper_ - 105)),
          darkLevel_(std::max(125, paper_ - 68))
    {
        // The kept tone depends on the value alone, so it is tabulated once. Notes: (4) The
        // smoothstep only lightens: below its middle a tone keeps its own value, darkened as
        // ink is. Taken whole, it turned the soft rim of every stroke (and a JPEG's ringing
        // there) nearly black: strokes grew by 4 % of their ink on a sheet without
        // show-through, with bumps that the reader took for other letters ("annua!").
        for (int v = 0; v < 256; ++v) {
            const double t = double(v - inkLevel_) / std::max(1, paper_ - inkLevel_ - kPaperBand);
            const double s = std::clamp(t * t * (3.0 - 2.0 * t), 0.0, 1.0);
            tone_[static_cast<std::size_t>(v)] = static_cast<std::uint8_t>(
                std::max(v - kInkDarkening, static_cast<int>(std::lround(255.0 * s))));
            // Flat tones rise to paper over kFlatRamp below the dark level instead of jumping
            // there: noise about that level flickered between a dark tone and white.
            const int from = darkLevel_ - kFlatRamp;
            const int kept = tone_[static_cast<std::size_t>(v)];
            flat_[static_cast<std::size_t>(v)] =
                v < from ? static_cast<std::uint8_t>(kept)
                         : static_cast<std::uint8_t>(kept + (255 - kept) * (v - from) / kFlatRamp);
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
                dst[x] = hi - lo > kEdgeSpread ? tone_[static_cast<std::size_t>(v)]
                         : v < darkLevel_      ? flat_[static_cast<std::size_t>(v)]
                                               : 255;
            }
        }
    }

    int paper() const { return paper_; }
    int ink_level() const { return inkLevel_; }

private:
    int paper_;
    int inkLevel_;
    int darkLevel_;
    std::array<std::uint8_t, 256> tone_{};
    std::array<std::uint8_t, 256> flat_{};  // below the dark level, away from edges
};

// How much of its lightening each tile takes (of PaperShade::kOne): every tile when at least
// 1/kShowingTiles of them show through, else the tiles that do and those around them; empty
// when none does. A tile shows through when at least 1/kShowingShare of its samples (every
// fourth pixel of every fourth row, lifted out of its shade) are mid-gray away from ink: a
// pixel that, with its neighbours kNeighbourDistance away, is lighter than ink, and whose mean
// with them lies more than kMidGray below the paper.
// Notes: (5) Where the back does not show through the lightening only reshaped the soft rims
// of letters: it whitened a stem's light rim and darkened the rest, and the one-pixel stair
// this left on a slightly skewed stem read as another letter ("general!", "will!"). (6) A
// pixel's noise averages out over the five, and the residue of a shade that the tiles do not
// follow (a shadow band's edge) covers few tiles. On the generated sheets the share of such
// tiles was 0.22 and more with show-through, 0.12 and less without (noise, shading, shadows,
// a shadow band 0.09), except text blurred by 2 pixels (0.27), lightened whole as before.
// (7) Show-through hides between the front's letters, where few samples are away from ink:
// a sheet showing through in many tiles is lightened whole, not only where it was seen.
std::vector<int> show_through_weights(GrayView plane, const PaperShade& shade, int page,
                                      const Lightening& levels)
{
    constexpr int kStep = 4;
    constexpr int kMidGray = 24;
    constexpr int kShowingShare = 25;
    constexpr int kShowingTiles = 6;
    const int tile = shade.tile();
    const int columns = shade.columns();
    const int rows = shade.rows();
    const auto cell = [columns](int i, int j) { return static_cast<std::size_t>(j * columns + i); };
    std::vector<int> hits(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
    std::vector<int> samples(hits.size());
    const int d = kNeighbourDistance;
    for (int y = d; y + d < plane.height; y += kStep) {
        for (int x = d; x + d < plane.width; x += kStep) {
            const std::size_t at = cell(x / tile, y / tile);
            ++samples[at];
            // The sample's shade stands for its neighbours': it changes over tiles.
            const int here = shade.shade_at(x, y);
            const auto lift = [&](int dx, int dy) {
                return lifted(plane.row(y + dy)[x + dx], here, page);
            };
            const int v[5] = {lift(0, 0), lift(-d, 0), lift(d, 0), lift(0, -d), lift(0, d)};
            if (*std::min_element(v, v + 5) > levels.ink_level() &&
                v[0] + v[1] + v[2] + v[3] + v[4] < 5 * (levels.paper() - kMidGray))
                ++hits[at];
        }
    }
    int showing = 0;
    for (std::size_t k = 0; k < hits.size(); ++k) {
        hits[k] = samples[k] > 0 && hits[k] * kShowingShare >= samples[k];
        showing += hits[k];
    }
    if (showing == 0) return {};
    if (showing * kShowingTiles >= static_cast<int>(hits.size()))
        return std::vector<int>(hits.size(), PaperShade::kOne);
    std::vector<int> weights(hits.size(), 0);
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            if (!hits[cell(i, j)]) continue;
            for (int n = std::max(0, j - 1); n <= std::min(rows - 1, j + 1); ++n)
                for (int m = std::max(0, i - 1); m <= std::min(columns - 1, i + 1); ++m)
                    weights[cell(m, n)] = PaperShade::kOne;
        }
    return weights;
}

}  // namespace

GrayBuffer suppress_bleed_through_gray(GrayView plane)
{
    if (!plane.acceptable()) return {};
    GrayBuffer out = copy_gray_plane(plane);
    clear_bleed_through_gray(out.mutable_view());
    return out;
}

bool clear_bleed_through_gray(MutableGrayView plane)
{
    if (!plane.acceptable()) return false;
    const int width = plane.width;
    const int height = plane.height;
    if (width < kMinSide || height < kMinSide) return true;

    const GrayView original = plane.read_only();
    const int pageLevel = paper_percentile(original, 0, 0, width, height);
    const PaperShade shade(original, pageLevel);
    const int page = std::max(1, pageLevel);
    const Lightening lightening(pageLevel);
    const std::vector<int> weights = show_through_weights(original, shade, page, lightening);
    if (weights.empty()) return true;
    const bool whole =
        std::all_of(weights.begin(), weights.end(), [](int w) { return w == PaperShade::kOne; });
    // Row y of the page lifted out of its shade, in slot y % kKept, for the rows from two
    // above the one being written to two below it; rows below it are still the original.
    constexpr int kKept = 2 * kNeighbourDistance + 1;
    std::vector<std::uint8_t> kept(static_cast<std::size_t>(kKept) *
                                   static_cast<std::size_t>(width));
    std::vector<int> shades;
    std::vector<int> rowWeights;
    std::vector<std::uint8_t> lightened(whole ? 0 : static_cast<std::size_t>(width));
    const auto liftedRow = [&](int y) {
        return kept.data() + static_cast<std::size_t>(y % kKept) * static_cast<std::size_t>(width);
    };
    const auto lift = [&](int y) {
        shade.row_shades(y, shades);
        const std::uint8_t* row = plane.row(y);
        std::uint8_t* to = liftedRow(y);
        for (int x = 0; x < width; ++x)
            to[x] = static_cast<std::uint8_t>(
                lifted(row[x], shades[static_cast<std::size_t>(x)], page));
    };
    for (int y = 0; y < std::min(height, kNeighbourDistance); ++y) lift(y);
    for (int y = 0; y < height; ++y) {
        if (y + kNeighbourDistance < height) lift(y + kNeighbourDistance);
        std::uint8_t* row = plane.row(y);
        if (!whole) {
            shade.row_values(weights, y, rowWeights);
            if (std::all_of(rowWeights.begin(), rowWeights.end(), [](int w) { return w == 0; }))
                continue;  // a row the lightening does not reach stays as it is
        }
        lightening.lighten(liftedRow(y), liftedRow(std::max(0, y - kNeighbourDistance)),
                           liftedRow(std::min(y + kNeighbourDistance, height - 1)),
                           whole ? row : lightened.data(), width);
        if (whole) continue;
        // Blended into the page as it is, so that no seam marks where lightening ends.
        for (int x = 0; x < width; ++x) {
            const int w = rowWeights[static_cast<std::size_t>(x)];
            row[x] = static_cast<std::uint8_t>(
                row[x] +
                (w * (lightened[static_cast<std::size_t>(x)] - row[x])) / PaperShade::kOne);
        }
    }
    return true;
}

}  // namespace TessivoCore
