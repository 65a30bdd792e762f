#include "core/analysis/barcode/pdf417_codeword_table.h"

#include "core/analysis/barcode/pdf417_row_reader.h"
#include "tests/core/analysis/barcode/case_names.h"
#include "tests/core/analysis/barcode/pdf417_reference.h"
#include "tests/support/zint_symbol.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using TessivoTest::PrintTo;

using TessivoTest::ModuleGrid;

// Decimal digits of a base-900 number, most significant codeword first.
std::string decimal_of(const std::vector<int>& codewords)
{
    std::vector<int> digits;  // least significant first
    for (const int c : codewords) {
        int carry = c;
        for (int& d : digits) {
            const int v = d * 900 + carry;
            d = v % 10;
            carry = v / 10;
        }
        for (; carry > 0; carry /= 10) digits.push_back(carry % 10);
    }
    std::string text;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it)
        text.push_back(static_cast<char>('0' + *it));
    return text;
}

struct Random {
    std::uint32_t state;
    int below(int n)
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(n));
    }
};

// 44 digits whose numeric compaction is 15 codewords, the last 14 of them chosen freely:
// the chunk is the base-900 form of "1" followed by the digits.
std::string digits_for(Random& random, std::vector<int>& codewords)
{
    std::vector<int> chunk(15);
    for (int i = 1; i < 15; ++i) chunk[static_cast<std::size_t>(i)] = random.below(900);
    for (;;) {
        chunk[0] = 437 + random.below(437);
        const std::string decimal = decimal_of(chunk);
        if (decimal.size() == 45 && decimal[0] == '1') {
            codewords.insert(codewords.end(), chunk.begin(), chunk.end());
            return decimal.substr(1);
        }
    }
}

// The eight element widths (in modules) of the 17 modules at `offset` of a grid row.
void widths_at(const ModuleGrid& grid, int row, int offset, int widths[8])
{
    int element = 0;
    widths[0] = 0;
    for (int m = 0; m < 17; ++m) {
        const bool bar = element % 2 == 0;
        if (grid.dark(offset + m, row) != bar) widths[++element] = 0;
        ++widths[element];
    }
}

// Symbols of 30 columns at error correction level 8 carry numeric data of our choosing and
// 512 error correction codewords, whose values are spread over the whole range: every
// codeword of every cluster appears in a few dozen symbols.
TEST(Pdf417CodewordTable, EveryPatternMatchesZint)
{
    constexpr int kColumns = 30;
    constexpr int kLevel = 8;
    constexpr int kEcCount = 512;
    std::vector<bool> proven(3 * 929, false);
    int provenCount = 0;
    Random random{2026};
    for (int symbol = 0; symbol < 150 && provenCount < 3 * 929; ++symbol) {
        std::vector<int> chunks;
        std::string digits;
        const int chunkCount = 1 + random.below(24);
        for (int c = 0; c < chunkCount; ++c) digits += digits_for(random, chunks);
        const ModuleGrid grid =
            TessivoTest::zint_symbol({"-b", "PDF417", "--cols=" + std::to_string(kColumns),
                                      "--secure=" + std::to_string(kLevel), "-d", digits});
        ASSERT_EQ(grid.width, 17 * (kColumns + 4) + 1);
        const int rows = grid.height;
        std::vector<int> codewords{rows * kColumns - kEcCount, 902};
        codewords.insert(codewords.end(), chunks.begin(), chunks.end());
        codewords.resize(static_cast<std::size_t>(rows * kColumns - kEcCount), 900);
        const std::vector<int> ec = TessivoTest::pdf417_error_correction(codewords, kEcCount);
        codewords.insert(codewords.end(), ec.begin(), ec.end());

        for (int row = 0; row < rows; ++row) {
            std::vector<int> expected{
                TessivoTest::pdf417_left_indicator(row, rows, kColumns, kLevel)};
            expected.insert(expected.end(), codewords.begin() + row * kColumns,
                            codewords.begin() + (row + 1) * kColumns);
            expected.push_back(TessivoTest::pdf417_right_indicator(row, rows, kColumns, kLevel));
            for (std::size_t i = 0; i < expected.size(); ++i) {
                int widths[8];
                widths_at(grid, row, 17 * static_cast<int>(i + 1), widths);
                int cluster = -1;
                int value = -1;
                ASSERT_TRUE(TessivoCore::classify_pdf417_codeword(widths, 1.0, cluster, value))
                    << "symbol " << symbol << " row " << row << " cell " << i;
                ASSERT_EQ(cluster, row % 3);
                ASSERT_EQ(value, expected[i])
                    << "symbol " << symbol << " row " << row << " cell " << i;
                const std::size_t slot = static_cast<std::size_t>(cluster * 929 + value);
                if (!proven[slot]) {
                    proven[slot] = true;
                    ++provenCount;
                }
            }
        }
    }
    EXPECT_EQ(provenCount, 3 * 929);
}

TEST(Pdf417CodewordTable, PatternsAndLookupAgree)
{
    for (int cluster = 0; cluster < 3; ++cluster) {
        for (int value = 0; value < 929; ++value) {
            const std::uint32_t pattern = TessivoCore::pdf417_codeword_pattern(cluster, value);
            ASSERT_EQ(TessivoCore::pdf417_lookup_pattern(pattern), cluster * 1024 + value);
        }
    }
    EXPECT_EQ(TessivoCore::pdf417_codeword_pattern(3, 0), 0u);
    EXPECT_EQ(TessivoCore::pdf417_codeword_pattern(0, 929), 0u);
    EXPECT_EQ(TessivoCore::pdf417_lookup_pattern(0x1FFFF), -1);
    EXPECT_EQ(TessivoCore::pdf417_lookup_pattern(1u << 17), -1);
}

struct ClassifyCase {
    const char* name;
    int widths[8];
    double module;
    bool ok;
};

class Pdf417ClassifyTest : public testing::TestWithParam<ClassifyCase> {};

TEST_P(Pdf417ClassifyTest, ReadsCodewordsWithinTheirTolerances)
{
    const ClassifyCase& c = GetParam();
    int cluster = -1;
    int value = -1;
    EXPECT_EQ(TessivoCore::classify_pdf417_codeword(c.widths, c.module, cluster, value), c.ok);
    if (c.ok) {
        EXPECT_EQ(cluster, 0);
        EXPECT_EQ(value, 0);
    }
}

// Value 0 of cluster 0 is 0x1D5C0 = 111 0 1 0 1 0 1 0 111 000000: bars 3 1 1 3, spaces
// 1 1 1 6.
INSTANTIATE_TEST_SUITE_P(
    Widths, Pdf417ClassifyTest,
    testing::Values(ClassifyCase{"Exact", {3, 1, 1, 1, 1, 1, 3, 6}, 1.0, true},
                    ClassifyCase{"ThreePixelModules", {9, 3, 3, 3, 3, 3, 9, 18}, 3.0, true},
                    ClassifyCase{"AnyModuleWhenNoneExpected", {9, 3, 3, 3, 3, 3, 9, 18}, 0, true},
                    // Bars one pixel wider, spaces one narrower.
                    ClassifyCase{"InkSpread", {10, 2, 4, 2, 4, 2, 10, 17}, 3.0, true},
                    // Rounds to 2 2 1 1 1 1 3 6, no codeword; one module back gives value 0.
                    ClassifyCase{
                        "OneModuleMovedBetweenNeighbours", {6, 6, 3, 3, 3, 3, 9, 18}, 3.0, true},
                    ClassifyCase{"ModuleTooLarge", {9, 3, 3, 3, 3, 3, 9, 18}, 2.0, false},
                    ClassifyCase{"ModuleTooSmall", {9, 3, 3, 3, 3, 3, 9, 18}, 4.7, false},
                    ClassifyCase{"TotalBelowEight", {1, 1, 1, 1, 1, 1, 1, 0}, 0, false}),
    [](const testing::TestParamInfo<ClassifyCase>& info) { return std::string(info.param.name); });

}  // namespace
