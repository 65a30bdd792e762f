#include "core/analysis/barcode/code39_decoder.h"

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

const std::string kAlphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";

TEST(Code39Patterns, EveryCharacterMatchesZint)
{
    const ModuleGrid grid = TessivoTest::zint_symbol({"-b", "CODE39", "-d", kAlphabet});
    ASSERT_FALSE(grid.empty());
    const std::vector<int> runs = TessivoTest::module_runs(grid, 0);
    const std::string expected = "*" + kAlphabet + "*";
    // Nine elements per character and one gap between characters.
    ASSERT_EQ(runs.size(), expected.size() * 10 - 1);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        double narrow = 0;
        EXPECT_EQ(TessivoCore::match_code39_character(&runs[10 * i], &narrow), expected[i]) << i;
        EXPECT_DOUBLE_EQ(narrow, 1.0);
    }
}

struct CharacterCase {
    const char* name;
    std::vector<int> widths;
    char expected;
};

class Code39CharacterTest : public testing::TestWithParam<CharacterCase> {};

TEST_P(Code39CharacterTest, NeedsThreeClearlyWideElements)
{
    EXPECT_EQ(TessivoCore::match_code39_character(GetParam().widths.data(), nullptr),
              GetParam().expected);
}

// '*' is n w n n w n w n n.
INSTANTIATE_TEST_SUITE_P(
    Widths, Code39CharacterTest,
    testing::Values(CharacterCase{"RatioTwo", {2, 4, 2, 2, 4, 2, 4, 2, 2}, '*'},
                    CharacterCase{"RatioFour", {2, 8, 2, 2, 8, 2, 8, 2, 2}, '*'},
                    CharacterCase{"UnevenPrint", {3, 6, 2, 3, 7, 2, 5, 3, 2}, '*'},
                    CharacterCase{"RatioBelowOneSixtyFive", {2, 3, 2, 2, 3, 2, 3, 2, 2}, 0},
                    CharacterCase{"RatioAboveFourPointTwo", {2, 9, 2, 2, 9, 2, 9, 2, 2}, 0},
                    CharacterCase{"FourWide", {2, 5, 2, 2, 5, 2, 5, 5, 2}, 0},
                    CharacterCase{"NoGapBetweenNarrowAndWide", {2, 2, 2, 2, 2, 2, 2, 2, 2}, 0},
                    CharacterCase{"SliverInsideANarrowElement", {2, 5, 2, 2, 5, 2, 5, 2, 0}, 0}),
    [](const testing::TestParamInfo<CharacterCase>& info) { return std::string(info.param.name); });

// zint draws wide elements twice as wide as narrow ones; printers commonly use up to 3.
ModuleGrid widened(const ModuleGrid& grid, int wide)
{
    ModuleGrid out;
    out.height = 1;
    const std::vector<int> runs = TessivoTest::module_runs(grid, 0);
    for (std::size_t i = 0; i < runs.size(); ++i)
        out.modules.insert(out.modules.end(),
                           static_cast<std::size_t>(runs[i] == 2 ? wide : runs[i]),
                           i % 2 == 0 ? 1 : 0);
    out.width = static_cast<int>(out.modules.size());
    return out;
}

TEST(Code39Lines, ReadsZintSymbolsAtEveryNarrowWidthBothWays)
{
    struct Symbol {
        const char* name;
        std::vector<std::string> zint;
        std::string expected;
    };
    // The check character (mod 43 of "SEP 12" is 'M') stays in the text: it is not tested.
    const Symbol symbols[] = {
        {"Plain", {"-b", "CODE39", "-d", "SEP 12/A+B"}, "SEP 12/A+B"},
        {"WithCheck", {"-b", "CODE39", "--vers=1", "-d", "SEP 12"}, "SEP 12M"},
        {"OneCharacter", {"-b", "CODE39", "-d", "7"}, "7"},
        {"Longest", {"-b", "CODE39", "-d", std::string(63, 'Q')}, std::string(63, 'Q')},
    };
    for (const Symbol& symbol : symbols) {
        const ModuleGrid zint = TessivoTest::zint_symbol(symbol.zint);
        ASSERT_FALSE(zint.empty()) << symbol.name;
        for (const int wide : {2, 3}) {
            SCOPED_TRACE(std::string(symbol.name) + ", wide " + std::to_string(wide));
            TessivoTest::expect_read_at_every_module_width(widened(zint, wide), symbol.expected, 2,
                                                           TessivoCore::decode_code39);
        }
    }
}

TEST(Code39Lines, SymbolsWithoutTextOrWithTooMuchGiveNothing)
{
    const ModuleGrid tooLong =
        TessivoTest::zint_symbol({"-b", "CODE39", "-d", std::string(64, 'Q')});
    ASSERT_FALSE(tooLong.empty());
    EXPECT_TRUE(TessivoTest::read_line(TessivoTest::symbol_line(tooLong, 2, 12), false,
                                       TessivoCore::decode_code39)
                    .empty());

    // "**": the start character, a gap and the stop character.
    const ModuleGrid one = TessivoTest::zint_symbol({"-b", "CODE39", "-d", "7"});
    ModuleGrid empty = one;
    empty.modules.erase(empty.modules.begin() + 13, empty.modules.begin() + 26);
    empty.width -= 13;
    EXPECT_TRUE(TessivoTest::read_line(TessivoTest::symbol_line(empty, 3, 12), false,
                                       TessivoCore::decode_code39)
                    .empty());
}

TEST(Code39Lines, DamagedSymbolsGiveNothing)
{
    const ModuleGrid grid = TessivoTest::zint_symbol({"-b", "CODE39", "-d", "SEP12"});
    // Module 12 is the gap after the start; "S" follows: narrow bar, narrow space, a wide
    // bar on modules 15..16.
    TessivoTest::expect_damage_gives_nothing(grid,
                                             {{"BarMissing", 15, 2, 255},
                                              {"GapClosed", 12, 1, 0},
                                              {"QuietZoneCutBeforeStart", -3, 1, 0},
                                              {"QuietZoneCutAfterStop", grid.width + 2, 1, 0}},
                                             TessivoCore::decode_code39);
}

}  // namespace
