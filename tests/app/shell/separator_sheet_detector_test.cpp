/*
 * Feeds painted pages to detectSeparatorSheet and compares its verdict with the table at the end.
 * Each table row gives a page size and the dark bands to paint, and most cases sit just beside a
 * limit such as bar height, gap height or ink coverage.
 */
#include "app/shell/batch/separator_sheet_detector.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Bands of rows [top, top + rows) inked across `coverage` of the detector's column band
// (18 %..82 % of the width) on a white 1-bit page.
struct Band {
    int top;
    int rows;
    double coverage = 1.0;
};

struct Row {
    const char* name;
    int width;
    int height;
    std::vector<Band> bands;
    bool expected;
};

class SeparatorSheet : public testing::TestWithParam<Row> {};

TEST_P(SeparatorSheet, IsTwoBarsWithACleanGapInTheUpperBand)
{
    const Row& row = GetParam();
    // One byte per pixel, 255 for paper and 0 for ink, with no padding between rows.
    std::vector<uint8_t> pixels(static_cast<size_t>(row.width) * row.height, 255);
    const int x0 = static_cast<int>(0.18 * row.width);
    // For a width of 1000 the band starts at column 180 and spans 640 columns.
    const int span = static_cast<int>(0.82 * row.width) - x0;
    for (const Band& band : row.bands) {
        // Truncated to whole pixels: a coverage of 0.73 inks 467 of 640 columns, starting from the
        // left.
        const int inked = static_cast<int>(band.coverage * span);
        // A band {100, 10} inks rows 100 to 109, so a second one at 113 leaves a gap of three
        // rows.
        for (int y = band.top; y < band.top + band.rows; ++y)
            std::fill_n(pixels.begin() + static_cast<size_t>(y) * row.width + x0, inked,
                        uint8_t{0});
    }
    EXPECT_EQ(Tessivo::detectSeparatorSheet(pixels.data(), row.width, row.height), row.expected);
}

// Height 2000: the band is rows 40..559, bars need 5 rows and gaps 4.
INSTANTIATE_TEST_SUITE_P(
    Pages, SeparatorSheet,
    testing::Values(
        Row{"two_bars_with_a_gap", 1000, 2000, {{100, 10}, {120, 10}}, true},
        Row{"white_page", 1000, 2000, {}, false},
        Row{"one_thick_bar", 1000, 2000, {{100, 60}}, false},
        Row{"too_narrow", 199, 3000, {{100, 10}, {120, 10}}, false},
        Row{"too_low", 1000, 199, {{10, 5}, {20, 5}}, false},
        Row{"gap_one_row_short", 1000, 2000, {{100, 10}, {113, 10}}, false},
        Row{"grey_rows_break_the_gap", 1000, 2000, {{100, 10}, {118, 2, 0.5}, {120, 10}}, false},
        Row{"first_bar_too_thin", 1000, 2000, {{100, 4}, {120, 10}}, false},
        Row{"second_run_too_thin_for_a_bar", 1000, 2000, {{100, 10}, {120, 2}}, false},
        Row{"second_bar_ends_at_the_band_bottom", 1000, 2000, {{530, 10}, {550, 10}}, true},
        Row{"bars_below_the_upper_band", 1000, 2000, {{600, 10}, {620, 10}}, false},
        Row{"bars_of_72_percent_count", 1000, 2000, {{100, 10, 0.73}, {120, 10, 0.73}}, true},
        Row{"bars_of_70_percent_do_not", 1000, 2000, {{100, 10, 0.70}, {120, 10, 0.70}}, false}),
    [](const testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

TEST(SeparatorSheetInput, NullPixelsAreNoSheet)
{
    // The size is a valid one, so only the null pointer can lead to the refusal.
    EXPECT_FALSE(Tessivo::detectSeparatorSheet(nullptr, 1000, 2000));
}

}  // namespace
