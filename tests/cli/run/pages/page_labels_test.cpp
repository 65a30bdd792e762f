#include "cli/run/pages/page_commit.h"
#include "cli/run/pages/page_threshold.h"

#include <gtest/gtest.h>

namespace Tessivo {
namespace {

TEST(BatesLabel, PrefixAndAtLeastSixDigits)
{
    EXPECT_EQ(batesLabel(QStringLiteral("EXH-"), 1), QStringLiteral("EXH-000001"));
    EXPECT_EQ(batesLabel(QStringLiteral(" A "), 999999), QStringLiteral(" A 999999"));
    EXPECT_EQ(batesLabel(QString(), 999999999999), QStringLiteral("999999999999"));
    EXPECT_EQ(batesLabel(QStringLiteral("X"), 0), QStringLiteral("X000000"));
}

TEST(BinaryThreshold, PresetsTakeTheScansSuggestionsAndNumbersAreClamped)
{
    TessivoCore::Pipeline::ScanOutput scan;
    scan.tLight = 40;
    scan.tMedium = 90;
    scan.tDark = 130;
    const std::pair<const char*, int> cases[] = {
        {"light", 40}, {"medium", 90}, {"dark", 130}, {"200", 200},
        {"14", 15},    {"300", 245},   {"abc", 90},   {"", 90},
    };
    for (const auto& [threshold, expected] : cases)
        EXPECT_EQ(chooseBinaryThreshold(QString::fromLatin1(threshold), scan), expected)
            << threshold;
}

}  // namespace
}  // namespace Tessivo
