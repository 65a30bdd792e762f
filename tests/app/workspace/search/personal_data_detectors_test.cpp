/*
 * Checks the detectors that pick card numbers and tax identifiers out of plain text, using fixed
 * texts and their known results. findCardNumbers is tested through the list of hits it returns,
 * and scanCardNumberAt, the scan from one given start, through the fields of its result.
 * isPlausibleTaxId is handed a candidate and answers yes or no. The tests share no state, and each
 * table names the failing row through SCOPED_TRACE or shows its text there.
 */
#include "app/workspace/search/personal_data_detectors.h"

#include <gtest/gtest.h>

namespace {

using Hits = QList<QPair<int, int>>;

// `expected` holds start and length, not start and end, in UTF-16 units. The length counts
// separators: four groups of four with three spaces give {0, 19}. An empty list means the text
// must yield no hit.
struct CardCase {
    const char* name;
    const char16_t* text;
    Hits expected;
};

TEST(PersonalDataDetectors, CardNumbers)
{
    const CardCase cases[] = {
        {"plain 16 digits", u"Card 4111111111111111.", {{5, 16}}},
        {"13 digits", u"4222222222222", {{0, 13}}},
        {"single spaces between groups of four", u"4111 1111 1111 1111", {{0, 19}}},
        {"two spaces between groups", u"4111  1111 1111 1111", {}},
        {"hyphen groups of any size", u"x 41-11111111-111111 y", {{2, 18}}},
        {"spaces around a hyphen", u"4111 - 1111 - 1111 - 1111", {{0, 25}}},
        {"a double hyphen ends the number", u"4111--1111-1111-1111", {}},
        {"first space group of 5 digits", u"41111 1111 1111 111", {}},
        {"fails the Luhn check", u"4111111111111112", {}},
        {"all the same digit", u"0000000000000000", {}},
        {"20 digits without separators", u"41111111111111111100", {}},
        {"19 valid digits, then a space and more digits", u"4111 1111 1111 1111 110 2", {{0, 23}}},
        {"preceded by a letter", u"x4111111111111111", {}},
        {"preceded by an underscore", u"_4111111111111111", {}},
        {"preceded by a hyphen", u"-4111111111111111", {}},
        {"followed by a letter", u"4111111111111111a", {}},
        {"followed by a hyphen", u"4111111111111111-", {}},
        {"two numbers", u"5555555555554444 and 4222222222222", {{0, 16}, {21, 13}}},
        {"a group before the number without issuer prefix", u"1004 4111 1111 1111 1111", {{5, 19}}},
        {"Arabic-Indic digits are not digits", u"\u0664\u0661\u0661\u0661111111111111", {}},
    };
    for (const CardCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Tessivo::findCardNumbers(QString::fromUtf16(c.text)), c.expected);
    }
}

// The scan's flags tell findCardNumbers why it stopped.
TEST(PersonalDataDetectors, CardScanReportsWhereAndWhyItStopped)
{
    const Tessivo::CardRunScan grouped =
        Tessivo::scanCardNumberAt(QStringLiteral("1004 4111 1111 1111 1111"), 0);
    // The first sixteen digits with their three spaces end at 19. The twentieth digit sits at
    // index 23 and makes the run too long, so the scan stops there.
    EXPECT_EQ(grouped.end, 19);  // 1004411111111111 passes the Luhn check too
    EXPECT_EQ(grouped.secondGroupStart, 5);
    EXPECT_TRUE(grouped.tooLong);
    EXPECT_EQ(grouped.stop, 23);
    EXPECT_FALSE(grouped.issuerPrefix);

    const Tessivo::CardRunScan atSpace =
        Tessivo::scanCardNumberAt(QStringLiteral("4111 1111 1111 1111 111 1"), 0);
    // Here 19 digits fill indexes 0 to 22 and the scan stops on the space at 23, so the other flag
    // is set.
    EXPECT_TRUE(atSpace.tooLongAtSpace);
    EXPECT_FALSE(atSpace.tooLong);
    EXPECT_EQ(atSpace.stop, 23);

    // A start beyond the text is handed back as `stop`, with `end` 0.
    const Tessivo::CardRunScan pastEnd = Tessivo::scanCardNumberAt(QStringLiteral("41"), 5);
    EXPECT_EQ(pastEnd.stop, 5);
    EXPECT_EQ(pastEnd.end, 0);
}

TEST(PersonalDataDetectors, IssuerPrefixes)
{
    const struct {
        const char* number;
        bool issuer;
    } cases[] = {
        {"4111111111111111", true},  {"5555555555554444", true},  {"378282246310005", true},
        {"6011111111111117", true},  {"2221000000000009", true},  {"2720999999999996", true},
        {"2220999999999991", false}, {"1004411111111111", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        const Tessivo::CardRunScan scan =
            Tessivo::scanCardNumberAt(QString::fromLatin1(c.number), 0);
        // The scan must accept the whole number first. Both rows without an issuer pass the Luhn
        // check, so the prefix alone sets them apart.
        ASSERT_EQ(scan.end, static_cast<int>(qstrlen(c.number)));
        EXPECT_EQ(scan.issuerPrefix, c.issuer);
    }
}

TEST(PersonalDataDetectors, TaxIdentifiers)
{
    const struct {
        const char* text;
        bool plausible;
    } cases[] = {
        {"12-3456789", true},   {"12 - 3456789", true},  {"00-1234567", false},
        {"12-0000000", false},  {"123-45-6789", true},   {" 123 45 6789 ", true},
        {"123456789", true},    {"000-12-3456", false},  {"666-12-3456", false},
        {"900-12-3456", false}, {"123-00-4567", false},  {"123-45-0000", false},
        {"123-45-678", false},  {"123-45-67890", false}, {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Tessivo::isPlausibleTaxId(QString::fromLatin1(c.text)), c.plausible);
    }
}

}  // namespace
