#include "core/imaging/binarisation/stroke_mask.h"

#include "core/imaging/binarisation/engine_dpi.h"
#include "core/imaging/vector_clones.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace TessivoCore {
namespace {

enum PatternAction : std::uint8_t {
    kRingCheck,          // rule 6: a non-zero centre becomes 255
    kClearBlock,         // rule 1
    kFillCentre,         // rule 2
    kFillBlock,          // rule 3
    kClearCentre,        // rules 4 and 5
    kClearSouthWestEnd,  // rule 5, conservative, single SW neighbour: also looks left
    kKeep,               // rule 5, conservative, the stroke goes on
};

constexpr bool bit(unsigned key, int r, int k)
{
    return (key >> (15 - (4 * r + k))) & 1u;
}

PatternAction pattern_action(unsigned key, bool conservative)
{
    static constexpr int kN8[8][2] = {{0, 0}, {0, 1}, {0, 2}, {1, 0},
                                      {1, 2}, {2, 0}, {2, 1}, {2, 2}};
    int ringSet = 0;
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k) {
            const bool inBlock = (r == 1 || r == 2) && (k == 1 || k == 2);
            if (!inBlock) ringSet += bit(key, r, k);
        }
    int neighbours = 0;
    int single = -1;
    for (int n = 0; n < 8; ++n)
        if (bit(key, kN8[n][0], kN8[n][1])) {
            ++neighbours;
            single = n;
        }
    if (ringSet == 0) return kClearBlock;
    if (neighbours == 8) return kFillCentre;
    if (ringSet == 12) return kFillBlock;
    if (neighbours == 0) return kClearCentre;
    if (bit(key, 1, 1) && neighbours == 1) {
        if (!conservative) return kClearCentre;
        auto none = [&](std::initializer_list<std::pair<int, int>> cells) {
            for (auto [r, k] : cells)
                if (bit(key, r, k)) return false;
            return true;
        };
        const int r = kN8[single][0];
        const int k = kN8[single][1];
        if (r == 1 && k == 2) return none({{0, 3}, {1, 3}, {2, 3}}) ? kClearCentre : kKeep;
        if (r == 2 && k == 1) return none({{3, 0}, {3, 1}, {3, 2}}) ? kClearCentre : kKeep;
        if (r == 2 && k == 2)
            return none({{1, 3}, {2, 3}, {3, 1}, {3, 2}, {3, 3}}) ? kClearCentre : kKeep;
        if (r == 2 && k == 0) return none({{3, 0}, {3, 1}}) ? kClearSouthWestEnd : kKeep;
        return kKeep;
    }
    return kRingCheck;
}

using PatternTable = std::array<PatternAction, 65536>;

const PatternTable& pattern_table(bool conservative)
{
    static const auto build = [](bool c) {
        PatternTable table{};
        for (unsigned key = 0; key < 65536; ++key) table[key] = pattern_action(key, c);
        return table;
    };
    static const PatternTable aggressive = build(false);
    static const PatternTable careful = build(true);
    return conservative ? careful : aggressive;
}

// Largest diameter 2r + 1: r is at most 4800 x 3 / 200 + 2 = 74.
constexpr int kMaxDiameter = 149;

// Columns [first, last] of diamond row i that belong to a half; empty when first > last.
struct Segment {
    int first;
    int last;
};

template <typename Condition>
Segment row_segment(int r, int i, Condition inHalf)
{
    const int reach = r - std::abs(i);
    Segment s{1, 0};
    for (int k = -reach; k <= reach; ++k) {
        if (!inHalf(i, k)) continue;
        if (s.first > s.last) s.first = k;
        s.last = k;
    }
    return s;
}

bool strict_a(int group, int i, int k)
{
    switch (group) {
        case 0:
            return i > 0;
        case 1:
            return k > 0;
        case 2:
            return i > k;
        default:
            return i > -k;
    }
}

bool strict_b(int group, int i, int k)
{
    switch (group) {
        case 0:
            return i < 0;
        case 1:
            return k < 0;
        case 2:
            return i < k;
        default:
            return i < -k;
    }
}

// Sum of a row segment from the row's running sums (prefix[x] = sum of the first x pixels).
inline std::uint32_t segment_sum(const std::uint32_t* prefix, int x, Segment s)
{
    return s.first > s.last ? 0 : prefix[x + s.last + 1] - prefix[x + s.first];
}

std::uint64_t word_at(const std::uint8_t* p)
{
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

}  // namespace

void thin_edge_map(ImageView<std::uint8_t> map)
{
    if (map.data == nullptr || map.width < 3 || map.height < 3) return;
    for (int y = 1; y < map.height - 1; ++y) {
        const std::uint8_t* up = map.row(y - 1);
        std::uint8_t* mid = map.row(y);
        const std::uint8_t* down = map.row(y + 1);
        for (int x = 1; x < map.width - 1; ++x) {
            if (mid[x] == 0) continue;
            const int n = up[x] != 0, ne = up[x + 1] != 0, e = mid[x + 1] != 0;
            const int se = down[x + 1] != 0, s = down[x] != 0, sw = down[x - 1] != 0;
            const int w = mid[x - 1] != 0, nw = up[x - 1] != 0;
            if (n + e + s + w <= 1) continue;
            const int runs = (e | ne) + (n | nw) + (w | sw) + (s | se) - ((e | ne) & n) -
                             ((n | nw) & w) - ((w | sw) & s) - ((s | se) & e);
            if (runs < 2) mid[x] = 0;
        }
    }
}

void clean_edge_patterns(ImageView<std::uint8_t> map, bool conservativeEndpoints)
{
    if (map.data == nullptr || map.width < 4 || map.height < 4) return;
    const PatternTable& table = pattern_table(conservativeEndpoints);
    auto set = [](std::uint8_t v) { return static_cast<unsigned>(v >> 7); };
    for (int y = 0; y + 4 <= map.height; ++y) {
        std::uint8_t* rows[4] = {map.row(y), map.row(y + 1), map.row(y + 2), map.row(y + 3)};
        for (int x = 0; x + 4 <= map.width; ++x) {
            // Eight clear bytes in both middle rows: the next six windows change nothing.
            if (x + 8 <= map.width && word_at(rows[1] + x) == 0 && word_at(rows[2] + x) == 0) {
                x += 5;
                continue;
            }
            std::uint8_t* centre = rows[1] + x + 1;
            if ((centre[0] | centre[1] | rows[2][x + 1] | rows[2][x + 2]) == 0 && rows[1][x] < 128)
                continue;
            unsigned key = 0;
            for (int r = 0; r < 4; ++r) {
                const std::uint8_t* p = rows[r] + x;
                key =
                    (key << 4) | (set(p[0]) << 3) | (set(p[1]) << 2) | (set(p[2]) << 1) | set(p[3]);
            }
            switch (table[key]) {
                case kClearBlock:
                    centre[0] = centre[1] = rows[2][x + 1] = rows[2][x + 2] = 0;
                    break;
                case kFillCentre:
                    centre[0] = 251;
                    break;
                case kFillBlock:
                    centre[0] = centre[1] = rows[2][x + 1] = rows[2][x + 2] = 251;
                    break;
                case kClearCentre:
                    centre[0] = 0;
                    break;
                case kClearSouthWestEnd:
                    if (x == 0 || (map.row(y + 2)[x - 1] < 128 && map.row(y + 3)[x - 1] < 128))
                        centre[0] = 0;
                    break;
                case kKeep:
                    break;
                case kRingCheck:
                    if (centre[0] != 0) centre[0] = 255;
                    break;
            }
        }
    }
}

namespace {

// Fills `halves` for radius r, reusing the lists' storage.
void fill_disk_offsets(DiskHalves& halves, int r, int inputStride, int outputStride)
{
    const std::size_t cells = static_cast<std::size_t>(2 * r * (r + 1) + 1);
    for (DiskHalf& h : halves.group) {
        h.strictA.clear();
        h.strictB.clear();
        h.closedA.clear();
        h.closedB.clear();
        h.strictA.reserve(cells / 2);
        h.strictB.reserve(cells / 2);
        h.closedA.reserve(cells);
        h.closedB.reserve(cells);
    }
    for (int i = -r; i <= r; ++i) {
        for (int k = -r; k <= r; ++k) {
            if (std::abs(i) + std::abs(k) > r) continue;
            const std::ptrdiff_t in = static_cast<std::ptrdiff_t>(i) * inputStride + k;
            const std::ptrdiff_t out = static_cast<std::ptrdiff_t>(i) * outputStride + k;
            for (int g = 0; g < 4; ++g) {
                DiskHalf& h = halves.group[g];
                const bool a = strict_a(g, i, k);
                const bool b = strict_b(g, i, k);
                if (a) h.strictA.push_back(in);
                if (b) h.strictB.push_back(in);
                if (!b) h.closedA.emplace_back(in, out);
                if (!a) h.closedB.emplace_back(in, out);
            }
        }
    }
}

}  // namespace

DiskHalves disk_offsets(int r, int inputStride, int outputStride)
{
    DiskHalves halves;
    fill_disk_offsets(halves, r, inputStride, outputStride);
    return halves;
}

void darken_half_diamond(const std::uint8_t* input, std::uint8_t* output, int inputStride, int r,
                         int area, std::uint8_t ink, const DiskHalf& half)
{
    std::int64_t box = 0;
    for (int i = -r; i <= r; ++i) {
        const std::uint8_t* row = input + static_cast<std::ptrdiff_t>(i) * inputStride;
        for (int k = -r; k <= r; ++k) box += row[k];
    }
    const std::int64_t mean = box / std::max(area, 1);
    std::int64_t sA = 0;
    std::int64_t sB = 0;
    for (std::ptrdiff_t o : half.strictA) sA += input[o];
    for (std::ptrdiff_t o : half.strictB) sB += input[o];
    const auto& closed = sA > sB ? half.closedB : half.closedA;
    for (const auto& [in, out] : closed)
        if (input[in] < mean) output[out] = ink;
}

void stroke_morphology(GrayView strip, ImageView<const std::uint8_t> map,
                       ImageView<std::uint8_t> output, int dpi, bool boldStroke)
{
    if (strip.data == nullptr || map.data == nullptr || output.data == nullptr) return;
    if (strip.width < 1 || strip.height < 1 || map.width < 1 || map.height < 1 ||
        output.width < 1 || output.height < 1)
        return;
    if (map.width < strip.width || map.height < strip.height || output.width < strip.width ||
        output.height < strip.height)
        return;
    const int w = strip.width;
    const int h = strip.height;
    const int d = engine_dpi(dpi);
    const int r = std::max(1, d * 3 / 200) + (boldStroke ? 2 : 0);
    for (int y = 0; y < h; ++y) std::fill_n(output.row(y), w, std::uint8_t{255});
    if (2 * r >= w || 2 * r >= h) return;

    // Rebuilt for every call, in lists that keep their storage on this thread.
    thread_local DiskHalves halves;
    fill_disk_offsets(halves, r, static_cast<int>(strip.row_pitch()),
                      static_cast<int>(output.row_pitch()));
    // The box and half sums of darken_half_diamond, taken from running row sums: each
    // diamond half is one column segment per row, so a pixel costs 2r + 1 differences per
    // sum instead of (2r + 1)^2 additions; the integers are the same.
    // Unsigned running sums may wrap on very wide strips; a difference of two of them is
    // still exact, since no box sum reaches 2^32.
    Segment segments[4][2][kMaxDiameter];
    const int rows = 2 * r + 1;
    for (int g = 0; g < 4; ++g)
        for (int i = -r; i <= r; ++i) {
            segments[g][0][i + r] =
                row_segment(r, i, [g](int ii, int kk) { return strict_a(g, ii, kk); });
            segments[g][1][i + r] =
                row_segment(r, i, [g](int ii, int kk) { return strict_b(g, ii, kk); });
        }
    // Only the 2r + 1 rows around the current one are read: their row sums rotate through
    // that many rows of storage instead of a plane of the whole strip.
    const std::size_t stride = static_cast<std::size_t>(w) + 1;
    thread_local std::vector<std::uint32_t> prefix;
    prefix.resize(stride * static_cast<std::size_t>(rows));
    const auto prefixRow = [&](int y) { return prefix.data() + stride * std::size_t(y % rows); };
    const auto sumRow = [&](int y) {
        const std::uint8_t* in = strip.row(y);
        std::uint32_t* p = prefixRow(y);
        p[0] = 0;
        for (int x = 0; x < w; ++x) p[x + 1] = p[x] + in[x];
    };
    for (int y = 0; y < rows - 1; ++y) sumRow(y);
    const int area = rows * rows;
    const std::uint32_t* window[kMaxDiameter];
    for (int y = r; y < h - r; ++y) {
        sumRow(y + r);
        for (int i = -r; i <= r; ++i) window[i + r] = prefixRow(y + i);
        const std::uint8_t* codes = map.row(y);
        const std::uint8_t* in = strip.row(y);
        std::uint8_t* out = output.row(y);
        for (int x = r; x < w - r; ++x) {
            const std::uint8_t code = codes[x];
            if (code < 251) continue;
            if (code == 251) {
                out[x] = 0;
                continue;
            }
            const int g = code - 252;
            std::uint32_t box = 0;
            std::uint32_t sA = 0;
            std::uint32_t sB = 0;
            for (int i = -r; i <= r; ++i) {
                const std::uint32_t* p = window[i + r];
                box += p[x + r + 1] - p[x - r];
                sA += segment_sum(p, x, segments[g][0][i + r]);
                sB += segment_sum(p, x, segments[g][1][i + r]);
            }
            const int mean = static_cast<int>(box / static_cast<std::uint32_t>(area));
            const DiskHalf& half = halves.group[g];
            const auto& closed = sA > sB ? half.closedB : half.closedA;
            for (const auto& [io, oo] : closed)
                if (in[x + io] < mean) out[x + oo] = 0;
        }
    }
}

// The wide-range division is done in double precision, which is exact here: numerators
// stay below 2^42, so a quotient that is not whole lies at least 1/(hi - lo) >= 2^-32 from
// the next integer, far beyond the rounding error, and a whole one is represented exactly.
TESSIVO_VECTOR_CLONES
std::int64_t merge_strip_mask(std::uint8_t* mask, const std::int32_t* response, std::size_t count,
                              int lo, int hi)
{
    if (count == 0) return 0;
    if (hi <= lo) {
        for (std::size_t i = 0; i < count; ++i) mask[i] &= 254;
        return static_cast<std::int64_t>(count) * 254;
    }
    std::int64_t sum = 0;
    if (std::int64_t{hi} - lo < 256) {
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t above =
                static_cast<std::uint32_t>(response[i]) - static_cast<std::uint32_t>(lo);
            const std::uint32_t v = response[i] <= lo ? 0u : std::min(above, 255u);
            mask[i] &= static_cast<std::uint8_t>(v);
            sum += v;
        }
        return sum;
    }
    const double range = static_cast<double>(std::int64_t{hi} - lo);
    const double low = lo;
    for (std::size_t i = 0; i < count; ++i) {
        const double q = (static_cast<double>(response[i]) - low) * 254.0 / range;
        const int v = static_cast<int>(std::min(std::max(q, 0.0), 254.0));
        mask[i] &= static_cast<std::uint8_t>(v);
        sum += v;
    }
    return sum;
}

}  // namespace TessivoCore
