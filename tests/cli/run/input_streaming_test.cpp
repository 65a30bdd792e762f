/*
 * Checks the warning for pages of a file that never arrived: arrivals are zero-based indexes,
 * while the message counts pages from one and joins neighbours into runs.
 */
#include "cli/run/input_streaming.h"

#include <gtest/gtest.h>

namespace Tessivo {
namespace {

TEST(LostPagesWarning, NamesTheMissingPagesAsRuns)
{
    const QString file = QStringLiteral("/scans/stack.tif");
    struct Case {
        const char* name;
        FileArrivals arrivals;
        QString missing;  // empty: no warning
    };
    // With 9 pages and arrivals 0, 5 and 8, indexes 1 to 4 and 6 to 7 are absent, which the
    // message shows as 2-5 and 7-8.
    const Case cases[] = {
        {"every page came", {3, {0, 1, 2}}, {}},
        {"one page lost", {3, {0, 2}}, QStringLiteral("2 of 3")},
        {"runs and single pages", {9, {0, 5, 8}}, QStringLiteral("2-5, 7-8 of 9")},
        {"the last pages lost", {4, {0, 1}}, QStringLiteral("3-4 of 4")},
    };
    for (const Case& c : cases) {
        const QString expected =
            c.missing.isEmpty()
                ? QString()
                : QStringLiteral(
                      "[WARN] Could not decode page(s) %1 in '%2'; they are missing "
                      "from the output.\n")
                      .arg(c.missing, file);
        EXPECT_EQ(lostPagesWarning(file, c.arrivals), expected) << c.name;
    }
}

}  // namespace
}  // namespace Tessivo
