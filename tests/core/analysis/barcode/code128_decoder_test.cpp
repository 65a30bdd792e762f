#include "core/analysis/barcode/code128_decoder.h"

#include "tests/core/analysis/barcode/case_names.h"
#include "tests/core/analysis/barcode/linear_line_reading.h"
#include "tests/support/symbol_page.h"
#include "tests/support/zint_symbol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using TessivoTest::PrintTo;

using TessivoTest::ModuleGrid;

// A zint symbol and the values zint must have encoded: start, data, check.
struct ValueSymbol {
    std::string data;  // passed with --esc
    std::vector<int> values;
};

int check_value(const std::vector<int>& values)
{
    int check = values[0];
    for (std::size_t i = 1; i < values.size(); ++i) check += static_cast<int>(i) * values[i];
    return check % 103;
}

ValueSymbol with_check(std::string data, std::vector<int> values)
{
    values.push_back(check_value(values));
    return {std::move(data), std::move(values)};
}

// Set B text without two digits in a row, so that zint has no reason to use set C.
ValueSymbol set_b(const std::string& text)
{
    std::vector<int> values{104};
    std::string escaped;
    for (const char c : text) {
        values.push_back(c - 32);
        escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
    }
    return with_check(escaped, values);
}

// Two set B letters whose check value is `target`.
ValueSymbol set_b_with_check(int target)
{
    for (int a = 'A'; a <= 'Z'; ++a) {
        for (int b = 'a'; b <= 'z'; ++b) {
            if ((104 + (a - 32) + 2 * (b - 32)) % 103 == target)
                return set_b(std::string{char(a), char(b)});
        }
    }
    return {};
}

std::vector<ValueSymbol> symbols_covering_every_value()
{
    std::vector<ValueSymbol> symbols;
    std::string printable;
    for (char c = ' '; c <= '~'; ++c) {
        printable += c;
        if (c >= '0' && c <= '9') printable += 'x';
    }
    symbols.push_back(set_b(printable.substr(0, 60)));
    symbols.push_back(set_b(printable.substr(60)));
    // Control characters only: set A from the start, values 64..95.
    std::string controls;
    std::vector<int> controlValues{103};
    for (int c = 0; c < 32; ++c) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", c);
        controls += hex;
        controlValues.push_back(c + 64);
    }
    symbols.push_back(with_check(controls, controlValues));
    // Digit pairs 00..99 in set C.
    for (int from = 0; from < 100; from += 25) {
        std::string digits;
        std::vector<int> values{105};
        for (int v = from; v < from + 25; ++v) {
            digits += std::to_string(v / 10) + std::to_string(v % 10);
            values.push_back(v);
        }
        symbols.push_back(with_check(digits, values));
    }
    // The function and switch values appear as check values.
    for (int target = 96; target <= 102; ++target) symbols.push_back(set_b_with_check(target));
    return symbols;
}

TEST(Code128Patterns, EveryValueMatchesZint)
{
    std::vector<bool> seen(106, false);
    for (const ValueSymbol& symbol : symbols_covering_every_value()) {
        SCOPED_TRACE(symbol.data);
        const ModuleGrid grid =
            TessivoTest::zint_symbol({"-b", "CODE128", "--esc", "-d", symbol.data});
        ASSERT_FALSE(grid.empty());
        const std::vector<int> runs = TessivoTest::module_runs(grid, 0);
        ASSERT_EQ(runs.size(), 6 * symbol.values.size() + 7) << "zint chose other code sets";
        for (std::size_t i = 0; i < symbol.values.size(); ++i) {
            EXPECT_EQ(TessivoCore::match_code128_pattern(&runs[6 * i], 0.36), symbol.values[i])
                << i;
            seen[static_cast<std::size_t>(symbol.values[i])] = true;
        }
        const std::vector<int> stop(runs.end() - 7, runs.end());
        EXPECT_EQ(stop, (std::vector<int>{2, 3, 3, 1, 1, 1, 2}));
    }
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](bool s) { return s; }));
}

TEST(Code128Patterns, RejectsWidthsThatFitNoValue)
{
    const int tooNarrow[6] = {1, 1, 1, 1, 1, 0};  // total 5
    const int lopsided[6] = {1, 1, 1, 1, 1, 6};   // no pattern has a 6-module element
    EXPECT_EQ(TessivoCore::match_code128_pattern(tooNarrow, 0.36), -1);
    EXPECT_EQ(TessivoCore::match_code128_pattern(lopsided, 0.36), -1);
}

struct ValuesCase {
    const char* name;
    std::vector<int> values;  // without check: it is appended unless `badCheck`
    std::string expected;
    bool badCheck = false;
};

class Code128ValuesTest : public testing::TestWithParam<ValuesCase> {};

TEST_P(Code128ValuesTest, DecodesTheCodeSets)
{
    std::vector<int> values = GetParam().values;
    values.push_back((check_value(values) + (GetParam().badCheck ? 1 : 0)) % 103);
    EXPECT_EQ(TessivoCore::decode_code128_values(values), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Values, Code128ValuesTest,
    testing::Values(
        ValuesCase{"SetB", {104, 33, 34, 35}, "ABC"}, ValuesCase{"SetC", {105, 12, 34}, "1234"},
        ValuesCase{"WrongCheck", {104, 33, 34, 35}, "", true},
        ValuesCase{"SetAControlsDropped", {103, 33, 64 + 9, 34}, "AB"},
        ValuesCase{"OnlyControlsAndSwitches", {103, 64 + 13, 100, 99}, ""},
        ValuesCase{"ShiftReadsOneValueInTheOtherSet", {103, 33, 98, 65, 33}, "AaA"},
        ValuesCase{"ShiftOfAFunctionValueFails", {104, 33, 98, 96}, ""},
        ValuesCase{"SwitchCToBAndBack", {105, 1, 100, 33, 99, 99}, "01A99"},
        ValuesCase{"Fnc1IgnoredInEverySet", {105, 102, 12, 100, 102, 33, 101, 102, 34}, "12AB"},
        ValuesCase{"StartValueAsDataFails", {104, 33, 103}, ""},
        ValuesCase{"NotAStart", {33, 34}, ""}, ValuesCase{"DeleteDropped", {104, 95, 33}, "A"}),
    [](const testing::TestParamInfo<ValuesCase>& info) { return std::string(info.param.name); });

TEST(Code128Values, TooFewValues)
{
    EXPECT_EQ(TessivoCore::decode_code128_values({104, 0}), "");
}

struct SymbolCase {
    const char* name;
    std::vector<std::string> zint;
    std::string expected;
};

const SymbolCase kSymbols[] = {
    {"SetA", {"-b", "CODE128", "--esc", "-d", "ABC\\x09DEF"}, "ABCDEF"},
    {"SetB", {"-b", "CODE128", "-d", "Invoice-2026/07 b"}, "Invoice-2026/07 b"},
    {"SetC", {"-b", "CODE128", "-d", "0012345678901234"}, "0012345678901234"},
    {"Shift", {"-b", "CODE128", "--esc", "-d", "\\x01a\\x02"}, "a"},
    {"SetsMixed", {"-b", "CODE128", "--esc", "-d", "AB12345678cd\\x01ef"}, "AB12345678cdef"},
    {"Fnc1",
     {"-b", "GS1_128", "-d", "[01]09501101530003[10]ABC"},
     "0109501101530003"
     "10ABC"},
};

TEST(Code128Lines, ReadsZintSymbolsAtEveryModuleWidthBothWays)
{
    for (const SymbolCase& symbol : kSymbols) {
        const ModuleGrid grid = TessivoTest::zint_symbol(symbol.zint);
        ASSERT_FALSE(grid.empty()) << symbol.name;
        SCOPED_TRACE(symbol.name);
        TessivoTest::expect_read_at_every_module_width(grid, symbol.expected, 1,
                                                       TessivoCore::decode_code128);
    }
}

TEST(Code128Lines, ReadsBlurredNoisyPrintAtTheScanLineThreshold)
{
    const ModuleGrid grid = TessivoTest::zint_symbol({"-b", "CODE128", "-d", "SEP-000417"});
    for (int module = 2; module <= 6; ++module) {
        TessivoCore::GrayBuffer line = TessivoTest::symbol_line(grid, module, 12);
        TessivoTest::box_blur(line, 1);
        TessivoTest::add_noise(line, 25, static_cast<std::uint32_t>(module));
        const auto hits = TessivoTest::read_line(line, false, TessivoCore::decode_code128);
        ASSERT_EQ(hits.size(), 1u) << module;
        EXPECT_EQ(hits[0].text, "SEP-000417");
    }
}

// Module offset of run `index` of the symbol's row.
int run_offset(const std::vector<int>& runs, std::size_t index)
{
    int offset = 0;
    for (std::size_t i = 0; i < index; ++i) offset += runs[i];
    return offset;
}

// Damage must lose the symbol, never turn it into another text.
TEST(Code128Lines, DamagedSymbolsGiveNothing)
{
    const ModuleGrid grid = TessivoTest::zint_symbol({"-b", "CODE128", "-d", "SEP-000417"});
    const std::vector<int> runs = TessivoTest::module_runs(grid, 0);
    // Run 12 is the first bar of the second data character, run 13 the space after it.
    TessivoTest::expect_damage_gives_nothing(grid,
                                             {{"BarMissing", run_offset(runs, 12), runs[12], 255},
                                              {"BarsJoined", run_offset(runs, 13), runs[13], 0},
                                              {"QuietZoneCutBeforeStart", -3, 1, 0},
                                              {"QuietZoneCutAfterStop", grid.width + 2, 1, 0}},
                                             TessivoCore::decode_code128);
}

TEST(Code128Lines, QuietZonesAtTheLineEndsAreNotNeeded)
{
    const ModuleGrid grid = TessivoTest::zint_symbol({"-b", "CODE128", "-d", "EDGE"});
    const TessivoCore::GrayBuffer line = TessivoTest::symbol_line(grid, 2, 0);
    const auto hits = TessivoTest::read_line(line, false, TessivoCore::decode_code128);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].start, 0);
    EXPECT_EQ(hits[0].end, line.width);
}

TEST(Code128Lines, AWrongCheckIsSkippedAndTheNextSymbolRead)
{
    const ModuleGrid bad = TessivoTest::zint_symbol({"-b", "CODE128", "-d", "AB"});
    const ModuleGrid good = TessivoTest::zint_symbol({"-b", "CODE128", "-d", "CD"});
    ASSERT_EQ(bad.width, good.width);
    // "AB" with the check pattern of "CD": a complete symbol whose check fails.
    ModuleGrid wrong = bad;
    std::copy(good.modules.end() - 24, good.modules.end() - 13, wrong.modules.end() - 24);
    ModuleGrid both;
    both.height = 1;
    both.modules = wrong.modules;
    both.modules.insert(both.modules.end(), 15, 0);
    both.modules.insert(both.modules.end(), good.modules.begin(), good.modules.end());
    both.width = static_cast<int>(both.modules.size());
    const auto hits = TessivoTest::read_line(TessivoTest::symbol_line(both, 3, 12), false,
                                             TessivoCore::decode_code128);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].text, "CD");
}

}  // namespace
