#include "core/pipeline/page_threshold.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using TessivoCore::Pipeline::kept_threshold;
using TessivoCore::Pipeline::rule_threshold;
using TessivoCore::Pipeline::ScanOutput;
using TessivoCore::Pipeline::threshold_rule_of_mode;
using TessivoCore::Pipeline::threshold_rule_of_text;

ScanOutput levels(int light, int medium, int dark)
{
    ScanOutput scan;
    scan.tLight = light;
    scan.tMedium = medium;
    scan.tDark = dark;
    return scan;
}

// tessivo-cli's --threshold text: the presets take the scan's levels, numbers are clamped,
// anything else takes the medium level.
TEST(ThresholdRule, TextPicksALevelOrAClampedNumber)
{
    const ScanOutput scan = levels(40, 90, 130);
    const std::pair<const char*, int> cases[] = {
        {"light", 40}, {"medium", 90}, {"dark", 130}, {"200", 200}, {"14", 15},
        {"300", 245},  {"abc", 90},    {"", 90},      {" 77 ", 77}, {"+60", 60},
        {"-5", 15},    {"12ab", 90},   {"+-5", 90},   {"Dark", 90}, {"99999999999999999999", 90},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(rule_threshold(threshold_rule_of_text(text), scan), expected) << text;
}

// The desktop's threshold mode: 0 light, 1 medium, 2 dark, 3 the fixed value clamped; any
// other mode the medium level.
TEST(ThresholdRule, ModePicksALevelOrTheClampedFixedValue)
{
    const ScanOutput scan = levels(40, 90, 130);
    struct Case {
        int mode;
        int fixed;
        int expected;
    };
    const Case cases[] = {{0, 200, 40}, {1, 200, 90},  {2, 200, 130}, {3, 200, 200},
                          {3, 5, 15},   {3, 300, 245}, {4, 200, 90},  {-1, 200, 90}};
    for (const Case& c : cases)
        EXPECT_EQ(rule_threshold(threshold_rule_of_mode(c.mode, c.fixed), scan), c.expected)
            << c.mode << " " << c.fixed;
}

// A threshold at an old automatic level follows that level; one set by hand stays.
TEST(ThresholdRule, KeptThresholdFollowsAutomaticLevelsOnly)
{
    const ScanOutput fresh = levels(100, 150, 200);
    const std::pair<int, int> cases[] = {{90, 150}, {60, 100}, {120, 200}, {77, 77}};
    for (const auto& [threshold, expected] : cases)
        EXPECT_EQ(kept_threshold(threshold, {60, 90, 120}, fresh), expected) << threshold;
    // Medium wins when two old levels are equal.
    EXPECT_EQ(kept_threshold(90, {90, 90, 120}, fresh), 150);
}

}  // namespace
