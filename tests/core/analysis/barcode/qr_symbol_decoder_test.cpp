#include "core/analysis/barcode/qr_symbol_decoder.h"

#include "tests/core/analysis/barcode/case_names.h"
#include "tests/support/zint_symbol.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using TessivoTest::PrintTo;

using TessivoCore::decode_qr_symbol;
using TessivoTest::ModuleGrid;

const char* const kLevels[] = {"L", "M", "Q", "H"};

ModuleGrid qr(const std::string& data, int version, int level, std::vector<std::string> extra = {})
{
    std::vector<std::string> args{"-b",
                                  "QRCODE",
                                  "--vers=" + std::to_string(version),
                                  "--secure=" + std::to_string(level + 1),
                                  "-d",
                                  data};
    args.insert(args.end(), extra.begin(), extra.end());
    return TessivoTest::zint_symbol(args);
}

int version_of(const ModuleGrid& grid)
{
    return (grid.width - 17) / 4;
}

// Every version and level, so every row of the block table, the alignment positions and
// the function pattern mask are proven on real symbols.
TEST(QrSymbol, DecodesEveryVersionAndLevel)
{
    for (int version = 1; version <= 10; ++version) {
        for (int level = 0; level < 4; ++level) {
            const std::string text = "T" + std::to_string(version) + kLevels[level];
            const ModuleGrid grid = qr(text, version, level);
            ASSERT_EQ(grid.width, 4 * version + 17) << text;
            EXPECT_EQ(decode_qr_symbol(grid.modules, version), text);
        }
    }
}

TEST(QrSymbol, DecodesEveryMask)
{
    for (int mask = 0; mask < 8; ++mask) {
        const ModuleGrid grid =
            qr("mask " + std::to_string(mask), 3, 1, {"--mask=" + std::to_string(mask)});
        EXPECT_EQ(decode_qr_symbol(grid.modules, 3), "mask " + std::to_string(mask));
    }
}

struct ContentCase {
    const char* name;
    std::vector<std::string> zint;  // after -b QRCODE
    int version;
    std::string expected;
};

class QrContentTest : public testing::TestWithParam<ContentCase> {};

TEST_P(QrContentTest, DecodesSegmentsAsRawBytes)
{
    std::vector<std::string> args{"-b", "QRCODE", "--vers=" + std::to_string(GetParam().version)};
    args.insert(args.end(), GetParam().zint.begin(), GetParam().zint.end());
    const ModuleGrid grid = TessivoTest::zint_symbol(args);
    ASSERT_FALSE(grid.empty());
    EXPECT_EQ(decode_qr_symbol(grid.modules, GetParam().version), GetParam().expected);
}

const std::string kLongBytes(200, 'b');

INSTANTIATE_TEST_SUITE_P(
    Contents, QrContentTest,
    testing::Values(
        ContentCase{"Numeric", {"-d", "31415926535897932384626"}, 2, "31415926535897932384626"},
        ContentCase{"Alphanumeric", {"-d", "SEPARATOR $%*+-./: 42"}, 2, "SEPARATOR $%*+-./: 42"},
        ContentCase{"MixedSegments",
                    {"-d", "ABCDEF0123456789012345abcdef"},
                    3,
                    "ABCDEF0123456789012345abcdef"},
        // zint writes text that fits ISO-8859-1 as those bytes without an ECI.
        ContentCase{"Latin1Bytes",
                    {"-d", "Grüße"},
                    2,
                    "Gr\xFC\xDF"
                    "e"},
        ContentCase{"Utf8WithEci", {"--eci=26", "-d", "Grüße €"}, 2, "Grüße €"},
        ContentCase{
            "Fnc1FirstPosition", {"--gs1", "-d", "[01]09501101530003"}, 2, "0109501101530003"},
        ContentCase{"Version9ByteCount", {"-d", kLongBytes}, 9, kLongBytes},
        ContentCase{"Version10ByteCount", {"-d", kLongBytes}, 10, kLongBytes},
        ContentCase{
            "Version10NumericCount", {"-d", std::string(300, '7')}, 10, std::string(300, '7')},
        ContentCase{"KanjiGivesNothing", {"-d", "漢字"}, 2, ""},
        ContentCase{"StructuredAppendGivesNothing", {"--structapp=1,2", "-d", "PART"}, 2, ""}),
    [](const testing::TestParamInfo<ContentCase>& info) { return std::string(info.param.name); });

// Module positions of each codeword in placement order (two-column strips from the right,
// alternately upward and downward, skipping function modules and the timing column).
std::vector<std::vector<std::pair<int, int>>> codeword_modules(int version)
{
    const int dim = 4 * version + 17;
    const std::vector<std::uint8_t> function = TessivoCore::qr_function_pattern_mask(version);
    std::vector<std::pair<int, int>> order;
    bool upward = true;
    for (int right = dim - 1; right > 0; right -= 2) {
        if (right == 6) right = 5;
        for (int i = 0; i < dim; ++i) {
            const int row = upward ? dim - 1 - i : i;
            for (const int column : {right, right - 1}) {
                if (function[static_cast<std::size_t>(row * dim + column)] == 0)
                    order.emplace_back(row, column);
            }
        }
        upward = !upward;
    }
    std::vector<std::vector<std::pair<int, int>>> codewords;
    for (std::size_t i = 0; i + 8 <= order.size(); i += 8)
        codewords.emplace_back(order.begin() + static_cast<long>(i),
                               order.begin() + static_cast<long>(i) + 8);
    return codewords;
}

// Inverts every module of the first `count` codewords of the interleaved stream.
std::vector<std::uint8_t> with_damaged_codewords(const ModuleGrid& grid, int count)
{
    const int version = version_of(grid);
    std::vector<std::uint8_t> modules = grid.modules;
    const auto codewords = codeword_modules(version);
    for (int k = 0; k < count; ++k) {
        for (const auto& [row, column] : codewords[static_cast<std::size_t>(k)])
            modules[static_cast<std::size_t>(row * grid.width + column)] ^= 1;
    }
    return modules;
}

struct DamageCase {
    const char* name;
    int version;
    int level;
    int correctable;  // codewords of the stream's start that still decode
};

class QrDamageTest : public testing::TestWithParam<DamageCase> {};

TEST_P(QrDamageTest, CorrectsUpToTheCapacityOfEveryBlock)
{
    const DamageCase& c = GetParam();
    const std::string text = std::string(c.name).substr(0, 8);
    const ModuleGrid grid = qr(text, c.version, c.level);
    ASSERT_FALSE(grid.empty());
    EXPECT_EQ(decode_qr_symbol(with_damaged_codewords(grid, c.correctable), c.version), text);
    EXPECT_EQ(decode_qr_symbol(with_damaged_codewords(grid, c.correctable + 1), c.version), "");
}

// The stream deals the first data codewords round-robin to the blocks: damaging its
// start costs every block the same, so "correctable" is blocks x (ec / 2).
INSTANTIATE_TEST_SUITE_P(Symbols, QrDamageTest,
                         testing::Values(DamageCase{"OneBlockM", 1, 1, 5},
                                         DamageCase{"OneBlockH", 2, 3, 14},
                                         DamageCase{"OneBlockOddEcL", 1, 0, 3},
                                         DamageCase{"FourBlocksTwoGroups", 5, 2, 36},
                                         DamageCase{"EightBlocks", 10, 3, 112}),
                         [](const testing::TestParamInfo<DamageCase>& info) {
                             return std::string(info.param.name);
                         });

// The two format copies, as (row, column) from bit 14 down.
std::vector<std::pair<int, int>> format_copy(int dim, int copy)
{
    if (copy == 1)
        return {{8, 0}, {8, 1}, {8, 2}, {8, 3}, {8, 4}, {8, 5}, {8, 7}, {8, 8},
                {7, 8}, {5, 8}, {4, 8}, {3, 8}, {2, 8}, {1, 8}, {0, 8}};
    std::vector<std::pair<int, int>> positions;
    for (int r = dim - 1; r >= dim - 7; --r) positions.emplace_back(r, 8);
    for (int c = dim - 8; c <= dim - 1; ++c) positions.emplace_back(8, c);
    return positions;
}

std::vector<std::uint8_t> with_format_bits_flipped(const ModuleGrid& grid, int first, int second)
{
    std::vector<std::uint8_t> modules = grid.modules;
    const auto flip = [&](int copy, int count) {
        const auto positions = format_copy(grid.width, copy);
        for (int i = 0; i < count; ++i) {
            const auto [row, column] = positions[static_cast<std::size_t>(i * 2)];
            modules[static_cast<std::size_t>(row * grid.width + column)] ^= 1;
        }
    };
    flip(1, first);
    flip(2, second);
    return modules;
}

TEST(QrSymbol, FormatInformationWithinThreeBitsOfEitherCopy)
{
    const ModuleGrid grid = qr("FORMAT", 2, 1);
    EXPECT_EQ(decode_qr_symbol(with_format_bits_flipped(grid, 3, 3), 2), "FORMAT");
    EXPECT_EQ(decode_qr_symbol(with_format_bits_flipped(grid, 7, 0), 2), "FORMAT");
    EXPECT_EQ(decode_qr_symbol(with_format_bits_flipped(grid, 0, 7), 2), "FORMAT");
    EXPECT_EQ(decode_qr_symbol(with_format_bits_flipped(grid, 4, 4), 2), "");
}

TEST(QrSymbol, RefusesWrongVersionsAndGridSizes)
{
    const ModuleGrid grid = qr("SIZE", 1, 1);
    EXPECT_EQ(decode_qr_symbol(grid.modules, 1), "SIZE");
    EXPECT_EQ(decode_qr_symbol(grid.modules, 2), "");
    EXPECT_EQ(decode_qr_symbol(grid.modules, 0), "");
    EXPECT_EQ(decode_qr_symbol({}, 1), "");
    const ModuleGrid large = qr("SIZE", 11, 1);
    EXPECT_EQ(decode_qr_symbol(large.modules, 11), "");
}

TEST(QrSymbol, AlignmentPositionsAndFunctionModules)
{
    EXPECT_TRUE(TessivoCore::qr_alignment_positions(1).empty());
    EXPECT_EQ(TessivoCore::qr_alignment_positions(7), (std::vector<int>{6, 22, 38}));
    EXPECT_TRUE(TessivoCore::qr_alignment_positions(11).empty());
    EXPECT_TRUE(TessivoCore::qr_function_pattern_mask(0).empty());
    // Data modules per version: the standard's raw capacity (codewords x 8 + remainder bits).
    const int dataModules[] = {208, 359, 567, 807, 1079, 1383, 1568, 1936, 2336, 2768};
    for (int version = 1; version <= 10; ++version) {
        const auto mask = TessivoCore::qr_function_pattern_mask(version);
        int data = 0;
        for (const auto m : mask) data += m == 0 ? 1 : 0;
        EXPECT_EQ(data, dataModules[version - 1]) << version;
    }
}

}  // namespace
