#include "core/analysis/barcode/qr_symbol_decoder.h"

#include "core/analysis/barcode/gf256.h"
#include "core/analysis/barcode/qr_bitstream.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>

namespace TessivoCore {
namespace {

struct EcBlocks {
    int ecPerBlock;
    int blocks1;
    int data1;
    int blocks2;
    int data2;
};

enum EcLevel { kL = 0, kM = 1, kQ = 2, kH = 3 };

// Error correction characteristics of ISO/IEC 18004 for versions 1 to 10, levels L, M, Q,
// H in that order.
constexpr std::array<EcBlocks, 40> kEcBlocks = {{
    {7, 1, 19, 0, 0},   {10, 1, 16, 0, 0},  {13, 1, 13, 0, 0},  {17, 1, 9, 0, 0},
    {10, 1, 34, 0, 0},  {16, 1, 28, 0, 0},  {22, 1, 22, 0, 0},  {28, 1, 16, 0, 0},
    {15, 1, 55, 0, 0},  {26, 1, 44, 0, 0},  {18, 2, 17, 0, 0},  {22, 2, 13, 0, 0},
    {20, 1, 80, 0, 0},  {18, 2, 32, 0, 0},  {26, 2, 24, 0, 0},  {16, 4, 9, 0, 0},
    {26, 1, 108, 0, 0}, {24, 2, 43, 0, 0},  {18, 2, 15, 2, 16}, {22, 2, 11, 2, 12},
    {18, 2, 68, 0, 0},  {16, 4, 27, 0, 0},  {24, 4, 19, 0, 0},  {28, 4, 15, 0, 0},
    {20, 2, 78, 0, 0},  {18, 4, 31, 0, 0},  {18, 2, 14, 4, 15}, {26, 4, 13, 1, 14},
    {24, 2, 97, 0, 0},  {22, 2, 38, 2, 39}, {22, 4, 18, 2, 19}, {26, 4, 14, 2, 15},
    {30, 2, 116, 0, 0}, {22, 3, 36, 2, 37}, {20, 4, 16, 4, 17}, {24, 4, 12, 4, 13},
    {18, 2, 68, 2, 69}, {26, 4, 43, 1, 44}, {24, 6, 19, 2, 20}, {28, 6, 15, 2, 16},
}};

// Level of the two high bits of the format value.
constexpr std::array<EcLevel, 4> kFormatLevels = {kM, kL, kH, kQ};

int dimension_of(int version)
{
    return 4 * version + 17;
}

bool dark_at(const std::vector<std::uint8_t>& grid, int dim, int row, int column)
{
    return grid[static_cast<std::size_t>(row) * static_cast<std::size_t>(dim) +
                static_cast<std::size_t>(column)] != 0;
}

int format_word(int value)
{
    int remainder = value << 10;
    for (int bit = 14; bit >= 10; --bit) {
        if ((remainder >> bit) & 1) remainder ^= 0x537 << (bit - 10);
    }
    return ((value << 10) | remainder) ^ 0x5412;
}

// The five-bit format value nearest to either copy (lowest value on ties), or -1 when
// none lies within 3 bits.
int read_format(const std::vector<std::uint8_t>& grid, int dim)
{
    int first = 0;
    const auto take = [&](int& word, int row, int column) {
        word = (word << 1) | (dark_at(grid, dim, row, column) ? 1 : 0);
    };
    for (int c = 0; c <= 5; ++c) take(first, 8, c);
    take(first, 8, 7);
    take(first, 8, 8);
    take(first, 7, 8);
    for (int r = 5; r >= 0; --r) take(first, r, 8);
    int second = 0;
    for (int r = dim - 1; r >= dim - 7; --r) take(second, r, 8);
    for (int c = dim - 8; c <= dim - 1; ++c) take(second, 8, c);

    int best = -1;
    int bestDistance = 4;
    for (int f = 0; f < 32; ++f) {
        const int word = format_word(f);
        const int distance = std::min(std::popcount(static_cast<unsigned>(word ^ first)),
                                      std::popcount(static_cast<unsigned>(word ^ second)));
        if (distance < bestDistance) {
            best = f;
            bestDistance = distance;
        }
    }
    return best;
}

bool mask_condition(int mask, int i, int j)
{
    switch (mask) {
        case 0:
            return (i + j) % 2 == 0;
        case 1:
            return i % 2 == 0;
        case 2:
            return j % 3 == 0;
        case 3:
            return (i + j) % 3 == 0;
        case 4:
            return (i / 2 + j / 3) % 2 == 0;
        case 5:
            return (i * j) % 2 + (i * j) % 3 == 0;
        case 6:
            return ((i * j) % 2 + (i * j) % 3) % 2 == 0;
        default:
            return ((i + j) % 2 + (i * j) % 3) % 2 == 0;
    }
}

// Data modules in placement order, unmasked and packed into `total` codewords; empty
// when the symbol holds fewer.
std::vector<std::uint8_t> read_codewords(const std::vector<std::uint8_t>& grid, int version,
                                         int mask, std::size_t total)
{
    const int dim = dimension_of(version);
    const std::vector<std::uint8_t> function = qr_function_pattern_mask(version);
    std::vector<std::uint8_t> codewords;
    codewords.reserve(total);
    int current = 0;
    int bitCount = 0;
    bool upward = true;
    for (int right = dim - 1; right > 0; right -= 2) {
        if (right == 6) right = 5;
        for (int step = 0; step < dim; ++step) {
            const int row = upward ? dim - 1 - step : step;
            for (int column = right; column >= right - 1; --column) {
                const std::size_t index =
                    static_cast<std::size_t>(row) * static_cast<std::size_t>(dim) +
                    static_cast<std::size_t>(column);
                if (function[index] != 0) continue;
                const bool bit = (grid[index] != 0) != mask_condition(mask, row, column);
                current = (current << 1) | (bit ? 1 : 0);
                if (++bitCount == 8) {
                    if (codewords.size() < total)
                        codewords.push_back(static_cast<std::uint8_t>(current));
                    current = 0;
                    bitCount = 0;
                }
            }
        }
        upward = !upward;
    }
    if (codewords.size() < total) codewords.clear();
    return codewords;
}

}  // namespace

std::vector<int> qr_alignment_positions(int version)
{
    switch (version) {
        case 2:
            return {6, 18};
        case 3:
            return {6, 22};
        case 4:
            return {6, 26};
        case 5:
            return {6, 30};
        case 6:
            return {6, 34};
        case 7:
            return {6, 22, 38};
        case 8:
            return {6, 24, 42};
        case 9:
            return {6, 26, 46};
        case 10:
            return {6, 28, 50};
        default:
            return {};
    }
}

std::vector<std::uint8_t> qr_function_pattern_mask(int version)
{
    if (version < 1 || version > 10) return {};
    const int dim = dimension_of(version);
    std::vector<std::uint8_t> mask(static_cast<std::size_t>(dim) * static_cast<std::size_t>(dim),
                                   0);
    const auto fill = [&](int top, int left, int bottom, int right) {
        for (int r = std::max(top, 0); r <= std::min(bottom, dim - 1); ++r)
            for (int c = std::max(left, 0); c <= std::min(right, dim - 1); ++c)
                mask[static_cast<std::size_t>(r) * static_cast<std::size_t>(dim) +
                     static_cast<std::size_t>(c)] = 1;
    };
    fill(0, 0, 8, 8);
    fill(0, dim - 8, 8, dim - 1);
    fill(dim - 8, 0, dim - 1, 8);
    fill(6, 0, 6, dim - 1);
    fill(0, 6, dim - 1, 6);
    const std::vector<int> centres = qr_alignment_positions(version);
    for (const int r : centres) {
        for (const int c : centres) {
            if ((r <= 8 && c <= 8) || (r <= 8 && c >= dim - 9) || (r >= dim - 9 && c <= 8))
                continue;
            fill(r - 2, c - 2, r + 2, c + 2);
        }
    }
    if (version >= 7) {
        fill(0, dim - 11, 5, dim - 9);
        fill(dim - 11, 0, dim - 9, 5);
    }
    return mask;
}

std::string decode_qr_symbol(const std::vector<std::uint8_t>& grid, int version)
{
    if (version < 1 || version > 10) return {};
    const int dim = dimension_of(version);
    if (grid.size() != static_cast<std::size_t>(dim) * static_cast<std::size_t>(dim)) return {};
    const int format = read_format(grid, dim);
    if (format < 0) return {};
    const EcBlocks& ec = kEcBlocks[static_cast<std::size_t>(
        (version - 1) * 4 + kFormatLevels[static_cast<std::size_t>(format >> 3)])];
    const int blockCount = ec.blocks1 + ec.blocks2;
    const std::size_t total = static_cast<std::size_t>(
        ec.ecPerBlock * blockCount + ec.blocks1 * ec.data1 + ec.blocks2 * ec.data2);
    const std::vector<std::uint8_t> codewords = read_codewords(grid, version, format & 7, total);
    if (codewords.empty()) return {};

    // Codewords are interleaved across blocks: data in rounds, then error correction.
    std::vector<std::vector<std::uint8_t>> blocks(static_cast<std::size_t>(blockCount));
    const auto dataCount = [&](int block) { return block < ec.blocks1 ? ec.data1 : ec.data2; };
    std::size_t next = 0;
    for (int l = 0; l < std::max(ec.data1, ec.data2); ++l) {
        for (int b = 0; b < blockCount; ++b) {
            if (l < dataCount(b)) blocks[static_cast<std::size_t>(b)].push_back(codewords[next++]);
        }
    }
    for (int l = 0; l < ec.ecPerBlock; ++l) {
        for (auto& block : blocks) block.push_back(codewords[next++]);
    }

    std::vector<std::uint8_t> data;
    for (int b = 0; b < blockCount; ++b) {
        auto& block = blocks[static_cast<std::size_t>(b)];
        if (!reed_solomon_decode_gf256(block, ec.ecPerBlock)) return {};
        data.insert(data.end(), block.begin(), block.begin() + dataCount(b));
    }
    return decode_qr_bitstream(data, version);
}

}  // namespace TessivoCore
