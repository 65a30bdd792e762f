/*
 * Checks how a stamp template turns into the text for a page, using one table of inputs and
 * expected strings. Each row fills a fresh settings object, and a fixed moment is passed in place
 * of the clock, so the date tokens give the same text on every run.
 */
#include "core/imaging/qt/stamp/stamp_text.h"

#include <gtest/gtest.h>

using Tessivo::StampSettings;

TEST(StampText, ExpandsTokens)
{
    const QDateTime when(QDate(2026, 3, 4), QTime(5, 6, 7));
    struct Case {
        const char* name;
        QString templateText;
        // The prefix goes in with {BATES} before {PAGE} is replaced, so "{PAGE}-" with number 1
        // and two digits becomes "{PAGE}-01" and then, on page 3, "3-01".
        QString prefix;
        // Widths are clamped to 1 to 12: 20 pads the number 7 to twelve characters, and 0 leaves
        // it as "7".
        int digits;
        qint64 number;
        int page;
        int total;
        QString expected;
    } cases[] = {
        {"default settings, number 42", "{BATES}", "DOC-2026-", 6, 42, 1, 1, "DOC-2026-000042"},
        {"longer number is not cut", "{BATES}", "DOC-2026-", 3, 12345, 1, 1, "DOC-2026-12345"},
        {"number 0", "{BATES}", "DOC-2026-", 6, 0, 1, 1, "DOC-2026-000000"},
        {"negative number", "{BATES}", "DOC-2026-", 6, -5, 1, 1, "DOC-2026-000000"},
        {"digits clamped to 12", "{BATES}", "", 20, 7, 1, 1, "000000000007"},
        {"digits clamped to 1", "{BATES}", "", 0, 7, 1, 1, "7"},
        {"any letter case", "{bates} p{Page} of {toTAL}", "B", 2, 3, 4, 9, "B03 p4 of 9"},
        {"page and total at least 1", "Pg {PAGE}/{TOTAL}", "", 6, 1, 0, 0, "Pg 1/1"},
        {"date and time", "RECEIVED {DATE} {time}", "", 6, 1, 1, 1, "RECEIVED 2026-03-04 05:06"},
        {"trimmed", "  \t{BATES}  \n", "X", 2, 1, 1, 1, "X01"},
        {"earlier replacement feeds later ones", "{BATES}", "{PAGE}-", 2, 1, 3, 5, "3-01"},
        {"no tokens", "CONFIDENTIAL", "", 6, 1, 1, 1, "CONFIDENTIAL"},
    };
    for (const Case& c : cases) {
        StampSettings settings;
        settings.templateText = c.templateText;
        settings.batesPrefix = c.prefix;
        settings.zeroPadDigits = c.digits;
        EXPECT_EQ(Tessivo::expandStampText(settings, c.number, c.page, c.total, when), c.expected)
            << c.name;
    }
}
