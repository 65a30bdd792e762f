#include "core/analysis/barcode/code128_decoder.h"

#include "core/analysis/barcode/run_lengths.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace TessivoCore {
namespace {

// Bar, space, bar, space, bar, space widths in modules of values 0..105 (ISO/IEC 15417).
constexpr std::array<std::array<std::uint8_t, 6>, 106> kPatterns = {{
    {2, 1, 2, 2, 2, 2}, {2, 2, 2, 1, 2, 2}, {2, 2, 2, 2, 2, 1}, {1, 2, 1, 2, 2, 3},
    {1, 2, 1, 3, 2, 2}, {1, 3, 1, 2, 2, 2}, {1, 2, 2, 2, 1, 3}, {1, 2, 2, 3, 1, 2},
    {1, 3, 2, 2, 1, 2}, {2, 2, 1, 2, 1, 3}, {2, 2, 1, 3, 1, 2}, {2, 3, 1, 2, 1, 2},
    {1, 1, 2, 2, 3, 2}, {1, 2, 2, 1, 3, 2}, {1, 2, 2, 2, 3, 1}, {1, 1, 3, 2, 2, 2},
    {1, 2, 3, 1, 2, 2}, {1, 2, 3, 2, 2, 1}, {2, 2, 3, 2, 1, 1}, {2, 2, 1, 1, 3, 2},
    {2, 2, 1, 2, 3, 1}, {2, 1, 3, 2, 1, 2}, {2, 2, 3, 1, 1, 2}, {3, 1, 2, 1, 3, 1},
    {3, 1, 1, 2, 2, 2}, {3, 2, 1, 1, 2, 2}, {3, 2, 1, 2, 2, 1}, {3, 1, 2, 2, 1, 2},
    {3, 2, 2, 1, 1, 2}, {3, 2, 2, 2, 1, 1}, {2, 1, 2, 1, 2, 3}, {2, 1, 2, 3, 2, 1},
    {2, 3, 2, 1, 2, 1}, {1, 1, 1, 3, 2, 3}, {1, 3, 1, 1, 2, 3}, {1, 3, 1, 3, 2, 1},
    {1, 1, 2, 3, 1, 3}, {1, 3, 2, 1, 1, 3}, {1, 3, 2, 3, 1, 1}, {2, 1, 1, 3, 1, 3},
    {2, 3, 1, 1, 1, 3}, {2, 3, 1, 3, 1, 1}, {1, 1, 2, 1, 3, 3}, {1, 1, 2, 3, 3, 1},
    {1, 3, 2, 1, 3, 1}, {1, 1, 3, 1, 2, 3}, {1, 1, 3, 3, 2, 1}, {1, 3, 3, 1, 2, 1},
    {3, 1, 3, 1, 2, 1}, {2, 1, 1, 3, 3, 1}, {2, 3, 1, 1, 3, 1}, {2, 1, 3, 1, 1, 3},
    {2, 1, 3, 3, 1, 1}, {2, 1, 3, 1, 3, 1}, {3, 1, 1, 1, 2, 3}, {3, 1, 1, 3, 2, 1},
    {3, 3, 1, 1, 2, 1}, {3, 1, 2, 1, 1, 3}, {3, 1, 2, 3, 1, 1}, {3, 3, 2, 1, 1, 1},
    {3, 1, 4, 1, 1, 1}, {2, 2, 1, 4, 1, 1}, {4, 3, 1, 1, 1, 1}, {1, 1, 1, 2, 2, 4},
    {1, 1, 1, 4, 2, 2}, {1, 2, 1, 1, 2, 4}, {1, 2, 1, 4, 2, 1}, {1, 4, 1, 1, 2, 2},
    {1, 4, 1, 2, 2, 1}, {1, 1, 2, 2, 1, 4}, {1, 1, 2, 4, 1, 2}, {1, 2, 2, 1, 1, 4},
    {1, 2, 2, 4, 1, 1}, {1, 4, 2, 1, 1, 2}, {1, 4, 2, 2, 1, 1}, {2, 4, 1, 2, 1, 1},
    {2, 2, 1, 1, 1, 4}, {4, 1, 3, 1, 1, 1}, {2, 4, 1, 1, 1, 2}, {1, 3, 4, 1, 1, 1},
    {1, 1, 1, 2, 4, 2}, {1, 2, 1, 1, 4, 2}, {1, 2, 1, 2, 4, 1}, {1, 1, 4, 2, 1, 2},
    {1, 2, 4, 1, 1, 2}, {1, 2, 4, 2, 1, 1}, {4, 1, 1, 2, 1, 2}, {4, 2, 1, 1, 1, 2},
    {4, 2, 1, 2, 1, 1}, {2, 1, 2, 1, 4, 1}, {2, 1, 4, 1, 2, 1}, {4, 1, 2, 1, 2, 1},
    {1, 1, 1, 1, 4, 3}, {1, 1, 1, 3, 4, 1}, {1, 3, 1, 1, 4, 1}, {1, 1, 4, 1, 1, 3},
    {1, 1, 4, 3, 1, 1}, {4, 1, 1, 1, 1, 3}, {4, 1, 1, 3, 1, 1}, {1, 1, 3, 1, 4, 1},
    {1, 1, 4, 1, 3, 1}, {3, 1, 1, 1, 4, 1}, {4, 1, 1, 1, 3, 1}, {2, 1, 1, 4, 1, 2},
    {2, 1, 1, 2, 1, 4}, {2, 1, 1, 2, 3, 2},
}};

constexpr std::array<std::uint8_t, 7> kStopPattern = {2, 3, 3, 1, 1, 1, 2};
constexpr int kStartA = 103;
constexpr int kStartB = 104;
constexpr int kStartC = 105;
constexpr int kShift = 98;
// Values a candidate may hold, start and check included: at most 77 data symbols.
constexpr std::size_t kMaxValues = 80;

enum class CodeSet { A, B, C };

// Appends the character of value c (at most 95) in set A or B; values that only switch
// or mark have none.
void append_ab_character(CodeSet set, int c, std::string& text)
{
    if (set == CodeSet::A) {
        if (c <= 63)
            text.push_back(static_cast<char>(32 + c));
        else if (c <= 95)
            text.push_back(static_cast<char>(c - 64));
    } else if (c <= 94) {
        text.push_back(static_cast<char>(32 + c));
    }
}

// Widths in units of the symbol character's 11 modules; false when they total 5 or less
// or the module is below 0.75 pixel.
bool scale_to_modules(const int widths[6], double scaled[6])
{
    int total = 0;
    for (int i = 0; i < 6; ++i) total += widths[i];
    if (total <= 5) return false;
    const double module = total / 11.0;
    if (module < 0.75) return false;
    for (int i = 0; i < 6; ++i) scaled[i] = widths[i] / module;
    return true;
}

// The value in [from, to) whose pattern costs least (the lower value on ties) and its cost.
int best_value(const double scaled[6], int from, int to, double& bestCost)
{
    int best = -1;
    for (int v = from; v < to; ++v) {
        const auto& p = kPatterns[static_cast<std::size_t>(v)];
        double single = 0;
        for (int k = 0; k < 6; ++k) single += std::abs(scaled[k] - p[k]);
        // Bar+space and space+bar distances: printing gain moves an edge but keeps them.
        double paired = 0;
        for (int k = 0; k < 4; ++k)
            paired += std::abs(scaled[k] + scaled[k + 1] - (p[k] + p[k + 1]));
        const double cost = 0.35 * single + 0.65 * paired;
        if (best < 0 || cost < bestCost) {
            best = v;
            bestCost = cost;
        }
    }
    return best;
}

// The start value of six widths, or -1. Most candidate runs are no start at all; they are
// turned away on the three start patterns before the full search over 106.
int match_start(const int widths[6])
{
    constexpr double kThreshold = 0.36;
    double scaled[6];
    if (!scale_to_modules(widths, scaled)) return -1;
    double cost = 0;
    best_value(scaled, kStartA, kStartC + 1, cost);
    if (cost >= 6 * kThreshold) return -1;
    return match_code128_pattern(widths, kThreshold);
}

int run_sum(const std::vector<BarcodeRun>& runs, std::size_t from, std::size_t count)
{
    int total = 0;
    for (std::size_t i = from; i < from + count; ++i) total += runs[i].length;
    return total;
}

void widths_of(const std::vector<BarcodeRun>& runs, std::size_t from, int widths[6])
{
    for (int i = 0; i < 6; ++i) widths[i] = runs[from + static_cast<std::size_t>(i)].length;
}

bool is_stop(const std::vector<BarcodeRun>& runs, std::size_t k, double startModule, int quiet)
{
    const int total = run_sum(runs, k, 7);
    if (total < 7) return false;
    const double module = total / 13.0;
    if (module < 0.65 * startModule || module > 1.45 * startModule) return false;
    double deviation = 0;
    for (std::size_t i = 0; i < 7; ++i) {
        const double d = std::abs(runs[k + i].length / module - kStopPattern[i]);
        if (d > 0.85) return false;
        deviation += d;
    }
    if (deviation > 2.35) return false;
    return k + 7 == runs.size() || runs[k + 7].length >= quiet;
}

// Reads the symbol whose start character begins at dark run b into `values` (start,
// data, check). Returns the index of the stop pattern's first run, or 0 when the runs do
// not form a complete symbol there.
std::size_t read_symbol(const std::vector<BarcodeRun>& runs, std::size_t b,
                        std::vector<int>& values)
{
    const std::size_t count = runs.size();
    if (!runs[b].dark) return 0;
    const double module = run_sum(runs, b, 6) / 11.0;
    if (module < 0.8) return 0;
    const int quiet = std::max(3, static_cast<int>(std::floor(5 * module)));
    if (b > 0 && runs[b - 1].length < quiet) return 0;
    int widths[6];
    widths_of(runs, b, widths);
    const int start = match_start(widths);
    if (start != kStartA && start != kStartB && start != kStartC) return 0;
    values.assign(1, start);
    std::size_t k = b + 6;
    while (values.size() < kMaxValues && k + 6 < count) {
        if (values.size() >= 3 && is_stop(runs, k, module, quiet)) return k;
        const double symbolModule = run_sum(runs, k, 6) / 11.0;
        if (symbolModule < 0.65 * module || symbolModule > 1.45 * module) return 0;
        widths_of(runs, k, widths);
        const int value = match_code128_pattern(widths, 0.40);
        if (value < 0) return 0;
        values.push_back(value);
        k += 6;
    }
    return 0;
}

}  // namespace

int match_code128_pattern(const int widths[6], double threshold)
{
    double scaled[6];
    if (!scale_to_modules(widths, scaled)) return -1;
    double cost = 0;
    const int best = best_value(scaled, 0, static_cast<int>(kPatterns.size()), cost);
    return cost < 6 * threshold ? best : -1;
}

std::string decode_code128_values(const std::vector<int>& values)
{
    if (values.size() < 3) return {};
    const int start = values.front();
    if (start != kStartA && start != kStartB && start != kStartC) return {};
    long long check = start;
    for (std::size_t i = 1; i + 1 < values.size(); ++i)
        check += static_cast<long long>(i) * values[i];
    if (check % 103 != values.back()) return {};

    CodeSet set = start == kStartA ? CodeSet::A : start == kStartB ? CodeSet::B : CodeSet::C;
    bool shift = false;
    std::string text;
    for (std::size_t i = 1; i + 1 < values.size(); ++i) {
        const int c = values[i];
        if (c > 102) return {};
        if (shift) {
            if (c > 95) return {};
            append_ab_character(set == CodeSet::A ? CodeSet::B : CodeSet::A, c, text);
            shift = false;
            continue;
        }
        switch (set) {
            case CodeSet::C:
                if (c <= 99) {
                    text.push_back(static_cast<char>('0' + c / 10));
                    text.push_back(static_cast<char>('0' + c % 10));
                } else if (c == 100) {
                    set = CodeSet::B;
                } else if (c == 101) {
                    set = CodeSet::A;
                }
                break;
            case CodeSet::B:
                if (c <= 94)
                    append_ab_character(set, c, text);
                else if (c == kShift)
                    shift = true;
                else if (c == 99)
                    set = CodeSet::C;
                else if (c == 101)
                    set = CodeSet::A;
                break;
            case CodeSet::A:
                if (c <= 95)
                    append_ab_character(set, c, text);
                else if (c == kShift)
                    shift = true;
                else if (c == 99)
                    set = CodeSet::C;
                else if (c == 100)
                    set = CodeSet::B;
                break;
        }
    }
    std::string printable;
    printable.reserve(text.size());
    for (const char ch : text) {
        const auto u = static_cast<unsigned char>(ch);
        if (u >= 32 && u != 127) printable.push_back(ch);
    }
    return printable;
}

void decode_code128(const std::vector<BarcodeRun>& runs, int lineLength, int line, bool reversed,
                    std::vector<BarcodeLineHit>& hits)
{
    std::vector<int> values;
    values.reserve(32);
    std::size_t b = 0;
    while (b + 25 <= runs.size()) {
        const std::size_t stop = read_symbol(runs, b, values);
        std::string text = stop != 0 ? decode_code128_values(values) : std::string();
        if (text.empty()) {
            ++b;
            continue;
        }
        const BarcodeExtent extent = forward_extent(
            runs[b].start, runs[stop + 6].start + runs[stop + 6].length, lineLength, reversed);
        hits.push_back({kCode128, std::move(text), extent.start, extent.end, line});
        b = stop + 7;
    }
}

}  // namespace TessivoCore
