#include "core/analysis/barcode/code39_decoder.h"

#include "core/analysis/barcode/run_lengths.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace TessivoCore {
namespace {

struct Code39Character {
    char character;
    int wideMask;  // bit 8 - j set for a wide element j (0 = first bar)
};

// The 44 characters of ISO/IEC 16388 with their wide elements.
constexpr std::array<Code39Character, 44> kCharacters = {{
    {'0', 0x034}, {'1', 0x121}, {'2', 0x061}, {'3', 0x160}, {'4', 0x031}, {'5', 0x130},
    {'6', 0x070}, {'7', 0x025}, {'8', 0x124}, {'9', 0x064}, {'A', 0x109}, {'B', 0x049},
    {'C', 0x148}, {'D', 0x019}, {'E', 0x118}, {'F', 0x058}, {'G', 0x00D}, {'H', 0x10C},
    {'I', 0x04C}, {'J', 0x01C}, {'K', 0x103}, {'L', 0x043}, {'M', 0x142}, {'N', 0x013},
    {'O', 0x112}, {'P', 0x052}, {'Q', 0x007}, {'R', 0x106}, {'S', 0x046}, {'T', 0x016},
    {'U', 0x181}, {'V', 0x0C1}, {'W', 0x1C0}, {'X', 0x091}, {'Y', 0x190}, {'Z', 0x0D0},
    {'-', 0x085}, {'.', 0x184}, {' ', 0x0C4}, {'$', 0x0A8}, {'/', 0x0A2}, {'+', 0x08A},
    {'%', 0x02A}, {'*', 0x094},
}};

constexpr std::size_t kMaxText = 64;  // a candidate reaching this many characters is dropped

char character_at(const std::vector<BarcodeRun>& runs, std::size_t from, double* narrow)
{
    int widths[9];
    for (std::size_t i = 0; i < 9; ++i) widths[i] = runs[from + i].length;
    return match_code39_character(widths, narrow);
}

// Reads the symbol whose start character begins at dark run i into `text`. Returns the
// index of the stop character's last run, or 0 when no complete symbol starts there.
std::size_t read_symbol(const std::vector<BarcodeRun>& runs, std::size_t i, std::string& text)
{
    const std::size_t count = runs.size();
    double u = 0;
    if (!runs[i].dark || character_at(runs, i, &u) != '*') return 0;
    const int quiet = std::max(3, static_cast<int>(std::floor(5 * u)));
    if (i > 0 && runs[i - 1].length < quiet) return 0;
    text.clear();
    std::size_t g = i + 9;
    while (text.size() < kMaxText) {
        const int gap = runs[g].length;
        if (gap < 0.35 * u || gap > 2.6 * u) return 0;
        double narrow = 0;
        const char c = character_at(runs, g + 1, &narrow);
        if (c == 0 || narrow < 0.65 * u || narrow > 1.5 * u) return 0;
        if (c == '*') {
            if (g + 10 < count && runs[g + 10].length < quiet) return 0;
            return text.empty() ? 0 : g + 9;
        }
        text.push_back(c);
        g += 10;
        if (g + 9 >= count) return 0;
    }
    return 0;
}

}  // namespace

char match_code39_character(const int widths[9], double* narrowWidth)
{
    // Element positions by width, ascending; equal widths keep their order. An insertion
    // sort: nine elements, and no buffer as a library stable sort would take.
    std::array<int, 9> order;
    for (int i = 0; i < 9; ++i) {
        int j = i;
        for (; j > 0 && widths[order[static_cast<std::size_t>(j - 1)]] > widths[i]; --j)
            order[static_cast<std::size_t>(j)] = order[static_cast<std::size_t>(j - 1)];
        order[static_cast<std::size_t>(j)] = i;
    }
    const int widestNarrow = widths[order[5]];
    const int narrowestWide = widths[order[6]];
    if (widestNarrow <= 0 || widestNarrow >= narrowestWide) return 0;
    double narrow = 0;
    double wide = 0;
    int mask = 0;
    for (int k = 0; k < 9; ++k) {
        if (k < 6) {
            narrow += widths[order[k]];
        } else {
            wide += widths[order[k]];
            mask |= 1 << (8 - order[k]);
        }
    }
    narrow /= 6;
    wide /= 3;
    if (1.65 * narrow > wide || wide > 4.2 * narrow || widestNarrow > 1.65 * narrow ||
        widths[order[0]] < 0.4 * narrow)
        return 0;
    for (const auto& entry : kCharacters) {
        if (entry.wideMask == mask) {
            if (narrowWidth != nullptr) *narrowWidth = narrow;
            return entry.character;
        }
    }
    return 0;
}

void decode_code39(const std::vector<BarcodeRun>& runs, int lineLength, int line, bool reversed,
                   std::vector<BarcodeLineHit>& hits)
{
    std::string text;
    std::size_t i = 0;
    while (i + 29 <= runs.size()) {
        const std::size_t last = read_symbol(runs, i, text);
        if (last == 0) {
            ++i;
            continue;
        }
        const BarcodeExtent extent = forward_extent(
            runs[i].start, runs[last].start + runs[last].length, lineLength, reversed);
        hits.push_back({kCode39, text, extent.start, extent.end, line});
        i = last + 1;
    }
}

}  // namespace TessivoCore
