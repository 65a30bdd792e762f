/*
 * Checks that a label is the unchanged prefix plus the number zero-padded to six digits, with
 * longer numbers such as 999999999999 kept whole.
 */
#include "cli/run/pages/page_commit.h"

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

}  // namespace
}  // namespace Tessivo
