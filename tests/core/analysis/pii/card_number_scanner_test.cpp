#include "core/analysis/pii/card_number_scanner.h"

#include "tests/core/analysis/pii/span_texts.h"

namespace TessivoCore {
namespace {

using TessivoTest::ScanCase;
using TessivoTest::span_texts;

class CardNumberScanner : public testing::TestWithParam<ScanCase> {};

TEST_P(CardNumberScanner, FindsExactlyTheNumbers)
{
    const ScanCase& c = GetParam();
    EXPECT_EQ(span_texts(c.text, find_card_numbers(c.text)), c.found);
}

const ScanCase kCases[] = {
    {"plain", "Card 4111111111111111.", {"4111111111111111"}},
    {"groups of four", "4111 1111 1111 1111", {"4111 1111 1111 1111"}},
    {"hyphen groups", "4111-1111-1111-1111", {"4111-1111-1111-1111"}},
    {"spaced hyphen", "4111 - 1111-1111-1111", {"4111 - 1111-1111-1111"}},
    {"group of eight first", "41111111 11111111", {"41111111 11111111"}},
    {"amex 15 digits", "378282246310005", {"378282246310005"}},
    {"13 digits", "4222222222222", {"4222222222222"}},
    {"19 digits", "4111111111111111102", {"4111111111111111102"}},
    {"20 digits", "41111111111111111020", {}},
    {"invalid Luhn", "4111111111111112", {}},
    // Passes Luhn but is filler.
    {"sixteen equal digits", "0000000000000000", {}},
    // The first group cannot start a card; the number after it still can.
    {"first group of five", "12345 4111 1111 1111 1111", {"4111 1111 1111 1111"}},
    {"doubled space", "4111  1111 1111 1111", {}},
    {"valid number followed by hyphen and digits", "4111111111111111-22", {}},
    {"preceded by a hyphen", "-4111111111111111", {}},
    {"preceded by a letter", "A4111111111111111", {}},
    {"followed by a letter", "4111111111111111x", {}},
    {"two cards", "4111111111111111, 5500000000000004", {"4111111111111111", "5500000000000004"}},
    // 1004 4111 1111 1111 is valid too, but only the reading from the space starts like
    // a card of a major issuer.
    {"leading group belongs to something else",
     "1004 4111 1111 1111 1111",
     {"4111 1111 1111 1111"}},
    {"equal issuers take the longer reading",
     "5005 4111 1111 1111 1111",
     {"5005 4111 1111 1111 1111"}},
    {"line feed ends a number", "4111 1111\n1111 1111", {}},
};

INSTANTIATE_TEST_SUITE_P(Table, CardNumberScanner, testing::ValuesIn(kCases),
                         TessivoTest::RowName());

TEST(ParseCardNumberAt, ReportsWhereAndWhyReadingStopped)
{
    const std::string text = "4111 1111 1111 1111 2 x";
    const PiiCardCandidate c = parse_card_number_at(text, 0);
    EXPECT_EQ(c.validEnd, 19u);
    EXPECT_EQ(c.spaceRestart, 5);
    EXPECT_TRUE(c.preferredIssuer);
    EXPECT_FALSE(c.overflowContinued);
    // The single-space run before "2" closes a group of 4, then "2" (17 digits) is
    // followed by " x": reading stops before the space that is not followed by a digit.
    EXPECT_EQ(c.scanEnd, 21u);

    const std::string longer = "4111111111111111102 - 5";
    const PiiCardCandidate overflow = parse_card_number_at(longer, 0);
    EXPECT_EQ(overflow.validEnd, 19u);
    EXPECT_EQ(overflow.scanEnd, 19u);
    EXPECT_TRUE(overflow.overflowContinued);
    EXPECT_TRUE(find_card_numbers(longer).empty());

    const std::string spaced = "4111 1111 1111 1111 102 5";
    const PiiCardCandidate atSpace = parse_card_number_at(spaced, 0);
    EXPECT_TRUE(atSpace.overflowAtSpace);
    EXPECT_EQ(atSpace.validEnd, 23u);
    EXPECT_EQ(atSpace.scanEnd, 23u);
    EXPECT_EQ(span_texts(spaced, find_card_numbers(spaced)),
              std::vector<std::string>{"4111 1111 1111 1111 102"});
}

}  // namespace
}  // namespace TessivoCore
