#include "core/analysis/barcode/run_lengths.h"

#include "tests/core/analysis/barcode/case_names.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using TessivoTest::PrintTo;

using TessivoCore::BarcodeRun;
using TessivoCore::run_lengths;

std::vector<std::uint8_t> samples_of(const std::string& pattern)
{
    // '#' dark ink (10), '.' paper (240), '=' exactly the threshold used below (128).
    std::vector<std::uint8_t> samples;
    for (const char c : pattern) samples.push_back(c == '#' ? 10 : c == '=' ? 128 : 240);
    return samples;
}

struct RunCase {
    const char* name;
    std::string line;
    std::vector<BarcodeRun> expected;
};

class RunLengthsTest : public testing::TestWithParam<RunCase> {};

TEST_P(RunLengthsTest, CutsTheLineIntoAlternatingRuns)
{
    const RunCase& c = GetParam();
    const std::vector<std::uint8_t> samples = samples_of(c.line);
    const std::vector<BarcodeRun> runs =
        run_lengths(samples.data(), static_cast<int>(samples.size()), 128);
    ASSERT_EQ(runs.size(), c.expected.size());
    int covered = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].dark, c.expected[i].dark) << i;
        EXPECT_EQ(runs[i].start, c.expected[i].start) << i;
        EXPECT_EQ(runs[i].length, c.expected[i].length) << i;
        EXPECT_EQ(runs[i].start, covered) << "gap or overlap before run " << i;
        if (i > 0) {
            EXPECT_NE(runs[i].dark, runs[i - 1].dark) << i;
        }
        covered += runs[i].length;
    }
    EXPECT_EQ(covered, static_cast<int>(samples.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, RunLengthsTest,
    testing::Values(
        RunCase{"AllDark", "####", {{true, 0, 4}}}, RunCase{"AllLight", ".....", {{false, 0, 5}}},
        RunCase{"OneSample", "#", {{true, 0, 1}}},
        RunCase{
            "StartsLight", "..##.###", {{false, 0, 2}, {true, 2, 2}, {false, 4, 1}, {true, 5, 3}}},
        RunCase{"StartsDark", "#..#", {{true, 0, 1}, {false, 1, 2}, {true, 3, 1}}},
        // A sample equal to the threshold is not below it: light.
        RunCase{"AtThresholdIsLight", "#=#", {{true, 0, 1}, {false, 1, 1}, {true, 2, 1}}}),
    [](const testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

TEST(RunLengths, NothingToCut)
{
    const std::vector<std::uint8_t> samples = samples_of("#.#");
    EXPECT_TRUE(run_lengths(samples.data(), 0, 128).empty());
    EXPECT_TRUE(run_lengths(samples.data(), -3, 128).empty());
    EXPECT_TRUE(run_lengths(samples.data(), 3, 0).empty());
    EXPECT_TRUE(run_lengths(nullptr, 3, 128).empty());
}

TEST(RunLengths, ReversedRunsMirrorTheLineAndExtentsMapBack)
{
    const std::vector<std::uint8_t> samples = samples_of("..##.###");
    const auto forward = run_lengths(samples.data(), 8, 128);
    const auto reversed = TessivoCore::reversed_runs(forward, 8);
    std::vector<std::uint8_t> mirrored(samples.rbegin(), samples.rend());
    const auto direct = run_lengths(mirrored.data(), 8, 128);
    ASSERT_EQ(reversed.size(), direct.size());
    for (std::size_t i = 0; i < direct.size(); ++i) {
        EXPECT_EQ(reversed[i].dark, direct[i].dark);
        EXPECT_EQ(reversed[i].start, direct[i].start);
        EXPECT_EQ(reversed[i].length, direct[i].length);
    }
    // The run "###" sits at 0..3 of the reversed line and at 5..8 of the forward one.
    const auto extent = TessivoCore::forward_extent(0, 3, 8, true);
    EXPECT_EQ(extent.start, 5);
    EXPECT_EQ(extent.end, 8);
    EXPECT_EQ(TessivoCore::forward_extent(0, 3, 8, false).start, 0);
}

}  // namespace
