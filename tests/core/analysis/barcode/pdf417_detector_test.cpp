#include "core/analysis/barcode/pdf417_detector.h"

#include "core/analysis/barcode/pdf417_codeword_table.h"
#include "tests/core/analysis/barcode/case_names.h"
#include "tests/support/symbol_page.h"
#include "tests/support/zint_symbol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using TessivoTest::PrintTo;

using TessivoCore::BarcodeResult;
using TessivoCore::GrayBuffer;
using TessivoTest::ModuleGrid;
using TessivoTest::SymbolQuad;

ModuleGrid pdf417(const std::string& data, int level, int columns,
                  std::vector<std::string> extra = {})
{
    std::vector<std::string> args{"-b", "PDF417", "--secure=" + std::to_string(level), "-d", data};
    if (columns > 0) args.push_back("--cols=" + std::to_string(columns));
    args.insert(args.end(), extra.begin(), extra.end());
    return TessivoTest::zint_symbol(args);
}

std::vector<BarcodeResult> detect(const GrayBuffer& page)
{
    return TessivoCore::detect_pdf417_codes(page.data.data(), page.width, page.height, page.width);
}

// The symbol on a white page with a margin of 12 modules, rows 3 modules tall.
struct SymbolOnPage {
    GrayBuffer page;
    SymbolQuad quad;
};

SymbolOnPage on_page(const ModuleGrid& grid, int module, int quarterTurns = 0)
{
    const int margin = 12 * module;
    const int across = grid.width * module;
    const int down = grid.height * 3 * module;
    const bool turned = quarterTurns % 2 != 0;
    SymbolOnPage s;
    s.page = TessivoTest::blank_page((turned ? down : across) + 2 * margin,
                                     (turned ? across : down) + 2 * margin);
    s.quad = TessivoTest::place_symbol(grid, margin, margin, module, 3 * module, quarterTurns);
    TessivoTest::draw_symbol(s.page, grid, s.quad);
    return s;
}

void expect_found(const std::vector<BarcodeResult>& results, const std::string& text,
                  const SymbolQuad& quad, bool vertical)
{
    ASSERT_EQ(results.size(), 1u);
    const BarcodeResult& r = results[0];
    EXPECT_EQ(r.symbology, 4);
    EXPECT_EQ(r.text, text);
    EXPECT_EQ(r.vertical, vertical);
    EXPECT_GE(r.lineCount, 3);
    const auto [xMin, xMax] = std::minmax({quad.x[0], quad.x[1], quad.x[2], quad.x[3]});
    const auto [yMin, yMax] = std::minmax({quad.y[0], quad.y[1], quad.y[2], quad.y[3]});
    // Along the rows the extent is exact; across them it runs from the first to the last
    // scan line that read a row.
    const double along = vertical ? yMax - yMin : xMax - xMin;
    EXPECT_NEAR(vertical ? r.y : r.x, vertical ? yMin : xMin, 1.0);
    EXPECT_NEAR(vertical ? r.height : r.width, along, 2.0);
    EXPECT_GE(vertical ? r.x : r.y, vertical ? xMin : yMin);
    EXPECT_LE(vertical ? r.x + r.width : r.y + r.height, (vertical ? xMax : yMax) + 1);
    EXPECT_GT(vertical ? r.width : r.height, (vertical ? xMax - xMin : yMax - yMin) / 2);
}

// Every level the reader supports with every column count: the row indicators, the vote
// on size and level and the correction at each capacity.
TEST(Pdf417Symbols, EveryLevelAndColumnCount)
{
    for (int columns = 1; columns <= 30; ++columns) {
        const int level = columns % 7;
        const std::string text =
            "Level " + std::to_string(level) + ", " + std::to_string(columns) + " columns";
        const ModuleGrid grid = pdf417(text, level, columns);
        ASSERT_EQ(grid.width, 17 * (columns + 4) + 1) << text;
        const SymbolOnPage s = on_page(grid, 2);
        SCOPED_TRACE(text);
        expect_found(detect(s.page), text, s.quad, false);
    }
}

TEST(Pdf417Symbols, LevelsSevenAndEightAreNotRead)
{
    for (const int level : {7, 8}) {
        const ModuleGrid grid = pdf417("HIGH LEVEL", level, 12);
        ASSERT_FALSE(grid.empty());
        EXPECT_TRUE(detect(on_page(grid, 2).page).empty()) << level;
    }
}

struct ContentCase {
    const char* name;
    std::vector<std::string> zint;  // data arguments
    std::string expected;
};

class Pdf417ContentTest : public testing::TestWithParam<ContentCase> {};

TEST_P(Pdf417ContentTest, DecodesEveryCompaction)
{
    std::vector<std::string> args{"-b", "PDF417", "--secure=3", "--cols=8"};
    args.insert(args.end(), GetParam().zint.begin(), GetParam().zint.end());
    const ModuleGrid grid = TessivoTest::zint_symbol(args);
    ASSERT_FALSE(grid.empty());
    const SymbolOnPage s = on_page(grid, 2);
    expect_found(detect(s.page), GetParam().expected, s.quad, false);
}

std::string printable_ascii()
{
    std::string s;
    for (char c = ' '; c <= '~'; ++c) s += c;
    return s;
}

// Every printable character passes through the Alpha, Lower, Mixed and Punctuation
// sub-modes with their latches and shifts.
const std::string kPrintable = printable_ascii();

INSTANTIATE_TEST_SUITE_P(
    Contents, Pdf417ContentTest,
    testing::Values(
        ContentCase{"EveryPrintableCharacter", {"-d", kPrintable}, kPrintable},
        ContentCase{"TabsAndLineBreaks", {"--esc", "-d", "a\\tb\\r\\nC;d"}, "a\tb\r\nC;d"},
        ContentCase{
            "MixedCase", {"-d", "Invoice No. 2026-07 / Batch B"}, "Invoice No. 2026-07 / Batch B"},
        ContentCase{"NumericLatchAndBack",
                    {"-d", "REF 12345678901234567890123 END"},
                    "REF 12345678901234567890123 END"},
        ContentCase{"NumericOnly", {"-d", std::string(100, '9')}, std::string(100, '9')},
        ContentCase{"ByteShift",
                    {"--esc", "-d", "abc\\x01def"},
                    "abc\x01"
                    "def"},
        ContentCase{"ByteLatch",
                    {"--binary", "--esc", "-d", "\\x80\\x81\\x82\\x83\\x84\\x85\\x86"},
                    "\x80\x81\x82\x83\x84\x85\x86"},
        ContentCase{"ByteLatchMultipleOfSix",
                    {"--binary", "--esc", "-d",
                     "\\x00\\x01\\xFE\\xFF\\x10\\x11\\x12\\x13\\x14\\x15\\x16\\x17"},
                    std::string("\x00\x01\xFE\xFF\x10\x11\x12\x13\x14\x15\x16\x17", 12)},
        // zint writes ISO-8859-1 text as those bytes.
        ContentCase{"Latin1Bytes",
                    {"-d", "Grüße aus Köln"},
                    "Gr\xFC\xDF"
                    "e aus K\xF6ln"},
        // The pair cut short before a byte shift or an ECI ends in a padding shift.
        ContentCase{"ByteShiftAfterAnOddValueCount", {"-d", "Köln"}, "K\xF6ln"},
        ContentCase{"EciAfterAnOddValueCount", {"--eci=3", "-d", "ab", "--seg1=26,Ay"}, "abAy"},
        // Macro PDF417 fields follow the data; the text ends where they begin.
        ContentCase{"MacroControlBlockIsNotDecoded",
                    {"--structapp=1,2,4711", "-d", "PART ONE"},
                    "PART ONE"},
        ContentCase{"Utf8WithEci", {"--eci=26", "-d", "Grüße €"}, "Grüße €"}),
    [](const testing::TestParamInfo<ContentCase>& info) { return std::string(info.param.name); });

TEST(Pdf417Symbols, ModuleWidthsTwoToFiveInEveryOrientation)
{
    const std::string text = "SEPARATOR 0042";
    const ModuleGrid grid = pdf417(text, 2, 4);
    for (int module = 2; module <= 5; ++module) {
        for (int turns = 0; turns < 4; ++turns) {
            SCOPED_TRACE("module " + std::to_string(module) + " turns " + std::to_string(turns));
            const SymbolOnPage s = on_page(grid, module, turns);
            expect_found(detect(s.page), text, s.quad, turns % 2 != 0);
        }
    }
}

TEST(Pdf417Symbols, BlurNoiseAndSkew)
{
    const std::string text = "Scanned separator sheet";
    const ModuleGrid grid = pdf417(text, 3, 5);
    GrayBuffer page = TessivoTest::blank_page(600, 400, 235);
    const SymbolQuad quad =
        TessivoTest::turn_quad(TessivoTest::place_symbol(grid, 60, 80, 3, 9), 0.8);
    TessivoTest::draw_symbol(page, grid, quad, 40, 235);
    TessivoTest::box_blur(page, 1);
    TessivoTest::add_noise(page, 25, 11);
    const auto results = detect(page);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].text, text);
}

// Symbol rows of a zint grid with `count` codewords replaced by other codewords of the
// same cluster: a wrong value the reader reads with full confidence.
ModuleGrid with_wrong_codewords(ModuleGrid grid, int columns, int count)
{
    for (int k = 0; k < count; ++k) {
        const int row = k % grid.height;
        const int column = 1 + (k / grid.height) % columns;  // data cells only
        const std::uint32_t pattern =
            TessivoCore::pdf417_codeword_pattern(row % 3, (7 * k + 100) % 900);
        for (int m = 0; m < 17; ++m) {
            const int at = 17 * (column + 1) + m;
            const bool dark = (pattern >> (16 - m)) & 1;
            grid.modules[static_cast<std::size_t>(row * grid.width + at)] = dark ? 1 : 0;
        }
    }
    return grid;
}

TEST(Pdf417Symbols, CorrectsWrongCodewordsUpToCapacity)
{
    // Level 3: 16 error correction codewords, 8 correctable.
    const std::string text = "Correct me if you can";
    const ModuleGrid grid = pdf417(text, 3, 6);
    const auto results = detect(on_page(with_wrong_codewords(grid, 6, 8), 2).page);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].text, text);
    EXPECT_TRUE(detect(on_page(with_wrong_codewords(grid, 6, 9), 2).page).empty());
}

TEST(Pdf417Symbols, UnreadRowsCountAgainstTheCapacity)
{
    // Level 3 with 3 columns: two lost rows are 6 unread cells (8 allowed), three are 9.
    const std::string text = "Lost rows";
    const ModuleGrid grid = pdf417(text, 3, 3);
    const int module = 2;
    const auto lose_rows = [&](int rows) {
        SymbolOnPage s = on_page(grid, module);
        TessivoTest::fill_rect(s.page, 0, static_cast<int>(s.quad.y[0]) + 3 * module * 4,
                               s.page.width, 3 * module * rows, 255);
        return detect(s.page);
    };
    const auto two = lose_rows(2);
    ASSERT_EQ(two.size(), 1u);
    EXPECT_EQ(two[0].text, text);
    EXPECT_TRUE(lose_rows(3).empty());
}

TEST(Pdf417Symbols, RowPassResultsAreNotComparedButColumnPassRepeatsAre)
{
    const ModuleGrid grid = pdf417("TWICE", 2, 3);
    const int module = 2;
    const int across = grid.width * module;
    const int down = grid.height * 3 * module;
    GrayBuffer page = TessivoTest::blank_page(3 * across + down, across + 100);
    TessivoTest::draw_symbol(page, grid,
                             TessivoTest::place_symbol(grid, 30, 30, module, 3 * module));
    TessivoTest::draw_symbol(page, grid,
                             TessivoTest::place_symbol(grid, 60 + across, 30, module, 3 * module));
    TessivoTest::draw_symbol(
        page, grid, TessivoTest::place_symbol(grid, 90 + 2 * across, 30, module, 3 * module, 1));
    const auto results = detect(page);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_FALSE(results[0].vertical);
    EXPECT_FALSE(results[1].vertical);
    EXPECT_NE(results[0].x, results[1].x);
}

TEST(Pdf417Symbols, PageSizeLimitsAndTheColumnPass)
{
    const ModuleGrid grid = pdf417("SMALL", 0, 1);
    ASSERT_EQ(grid.width, 86);
    // 59 pixels wide: nothing is read at all.
    GrayBuffer narrow = TessivoTest::blank_page(59, 400);
    TessivoTest::draw_symbol(narrow, grid, TessivoTest::place_symbol(grid, 10, 20, 1, 1, 1));
    EXPECT_TRUE(detect(narrow).empty());
    // 59 pixels tall: rows only, so a symbol turned by 90 degrees stays unread.
    GrayBuffer low = TessivoTest::blank_page(200, 59);
    TessivoTest::draw_symbol(low, grid, TessivoTest::place_symbol(grid, 20, 10, 2, 1, 0));
    ASSERT_EQ(detect(low).size(), 1u);
    GrayBuffer lowTurned = TessivoTest::blank_page(200, 59);
    TessivoTest::draw_symbol(lowTurned, grid, TessivoTest::place_symbol(grid, 20, 6, 1, 1, 1));
    EXPECT_TRUE(detect(lowTurned).empty());
    EXPECT_TRUE(TessivoCore::detect_pdf417_codes(nullptr, 200, 200, 200).empty());
}

TEST(Pdf417Rows, ASymbolSeenOnTwoLinesIsNotDecoded)
{
    // Three rows, one pixel each: every scan line reads one symbol row.
    const ModuleGrid grid = pdf417("ROWS", 0, 2, {"--rows=3"});
    ASSERT_EQ(grid.height, 3);
    GrayBuffer page = TessivoTest::blank_page(grid.width * 2 + 40, 20);
    TessivoTest::draw_symbol(page, grid, TessivoTest::place_symbol(grid, 20, 8, 2, 1));
    std::vector<TessivoCore::Pdf417RowRecord> rows;
    for (int y = 0; y < page.height; ++y)
        TessivoCore::scan_pdf417_line(page.data.data() + y * page.width, page.width, y, rows);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].line, 8);
    EXPECT_EQ(rows[0].start, 20);
    EXPECT_EQ(rows[0].end, 20 + grid.width * 2);
    const auto all = TessivoCore::assemble_pdf417_rows(rows, false);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].text, "ROWS");
    EXPECT_EQ(all[0].lineCount, 3);
    rows.pop_back();
    EXPECT_TRUE(TessivoCore::assemble_pdf417_rows(rows, false).empty());
}

TEST(Pdf417Rows, ARowWhoseIndicatorDoesNotClassifyIsDropped)
{
    const ModuleGrid grid = pdf417("INDICATOR", 0, 2, {"--rows=3"});
    ModuleGrid broken = grid;
    // Row 0's left indicator (modules 17..33) becomes all bar: no codeword.
    for (int m = 17; m < 34; ++m) broken.modules[static_cast<std::size_t>(m)] = 1;
    GrayBuffer page = TessivoTest::blank_page(grid.width * 2 + 40, 20);
    TessivoTest::draw_symbol(page, broken, TessivoTest::place_symbol(broken, 20, 8, 2, 1));
    std::vector<TessivoCore::Pdf417RowRecord> rows;
    TessivoCore::scan_pdf417_line(page.data.data() + 8 * page.width, page.width, 8, rows);
    EXPECT_TRUE(rows.empty());
    TessivoCore::scan_pdf417_line(page.data.data() + 9 * page.width, page.width, 9, rows);
    EXPECT_EQ(rows.size(), 1u);
}

}  // namespace
