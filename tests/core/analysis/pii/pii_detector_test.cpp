#include "core/analysis/pii/pii_detector.h"

#include <gtest/gtest.h>

namespace TessivoCore {
namespace {

using Export::PdfTextWord;

TEST(ScanPii, MergesTheWordsOfANumberSplitByOcr)
{
    const std::vector<PdfTextWord> words = {{"SSN:", 10, 50, 40, 20},
                                            {"123", 60, 50, 30, 20},
                                            {"45", 100, 52, 20, 20},
                                            {"6789", 130, 51, 40, 20}};
    const std::vector<PiiMatch> matches = scan_pii(words, PiiSsnEin, 2);
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_EQ(matches[0].category, PiiSsnEin);
    EXPECT_EQ(matches[0].text, "123 45 6789");
    ASSERT_EQ(matches[0].boxes.size(), 1u);
    EXPECT_EQ(matches[0].boxes[0], (PiiBox{58, 48, 114, 26}));
}

TEST(ScanPii, RunsTheMaskedCategoriesInFixedOrder)
{
    const std::vector<PdfTextWord> words = {
        {"mail:", 0, 0, 30, 10}, {"ann@example.org", 40, 0, 90, 10},
        {"tel", 0, 20, 20, 10},  {"555-123-4567", 30, 20, 70, 10},
        {"card", 0, 40, 30, 10}, {"4111111111111111", 40, 40, 100, 10},
        {"ssn", 0, 60, 20, 10},  {"123-45-6789", 30, 60, 70, 10}};
    struct Case {
        int mask;
        std::vector<int> categories;
    };
    const Case cases[] = {
        {kAllPiiCategories, {PiiSsnEin, PiiCard, PiiEmail, PiiPhone}},
        {PiiPhone | PiiEmail, {PiiEmail, PiiPhone}},
        {PiiCard, {PiiCard}},
        {0, {}},
    };
    for (const Case& c : cases) {
        std::vector<int> categories;
        for (const PiiMatch& m : scan_pii(words, c.mask, 0)) categories.push_back(m.category);
        EXPECT_EQ(categories, c.categories) << "mask " << c.mask;
    }
    EXPECT_TRUE(scan_pii({}, kAllPiiCategories, 0).empty());
    EXPECT_TRUE(scan_pii({{" ", 0, 0, 10, 10}}, kAllPiiCategories, 0).empty());
}

// Values wrapped at the end of a line are found across the line break, one box per line;
// findings of one line are not repeated and unrelated lines stay apart.
TEST(ScanPii, FindsValuesWrappedOverTwoLines)
{
    struct Case {
        const char* name;
        std::vector<PdfTextWord> words;
        std::vector<std::string> texts;
        std::size_t boxes;  // of the first match
    };
    const Case cases[] = {
        {"card",
         {{"Card", 0, 0, 40, 10},
          {"4539", 50, 0, 40, 10},
          {"1488", 100, 0, 40, 10},
          {"0343", 0, 20, 40, 10},
          {"6467", 50, 20, 40, 10}},
         {"4539 1488 0343 6467"},
         2},
        {"phone after a hyphen",
         {{"(555)", 0, 0, 50, 10}, {"123-", 60, 0, 40, 10}, {"4567", 0, 20, 40, 10}},
         {"(555) 123-4567"},
         2},
        {"e-mail hyphenated",
         {{"john.doe@exam-", 0, 0, 140, 10}, {"ple.com", 0, 20, 70, 10}},
         {"john.doe@exam-ple.com"},
         2},
        {"one line only",
         {{"555-123-4567", 0, 0, 120, 10}, {"next", 0, 20, 40, 10}},
         {"555-123-4567"},
         1},
        {"digits on two lines that make nothing",
         {{"4539", 0, 0, 40, 10}, {"12", 0, 20, 20, 10}},
         {},
         0},
    };
    for (const Case& c : cases) {
        const std::vector<PiiMatch> matches = scan_pii(c.words, kAllPiiCategories, 0);
        std::vector<std::string> texts;
        for (const PiiMatch& m : matches) texts.push_back(m.text);
        EXPECT_EQ(texts, c.texts) << c.name;
        if (!matches.empty()) {
            EXPECT_EQ(matches[0].boxes.size(), c.boxes) << c.name;
        }
    }
}

// A line slanted by 6 degrees: word centres drift by more than half a word's height, so
// grouping by centres breaks the number; the recogniser's own lines keep it whole.
TEST(ScanPii, GroupsWordsByTheRecognisersLines)
{
    const std::vector<PdfTextWord> words = {{"Card:", 0, 0, 60, 20},   {"4539", 80, 8, 60, 20},
                                            {"1488", 160, 17, 60, 20}, {"0343", 240, 25, 60, 20},
                                            {"6467", 320, 34, 60, 20}, {"Next", 0, 60, 60, 20}};
    const std::vector<int> lines = {0, 0, 0, 0, 0, 1};
    const std::vector<PiiMatch> matches = scan_pii(words, PiiCard, 0, lines);
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_EQ(matches[0].text, "4539 1488 0343 6467");
    ASSERT_EQ(matches[0].boxes.size(), 1u);
    EXPECT_EQ(matches[0].boxes[0], (PiiBox{80, 8, 300, 46}));
    // Lines that do not fit the words are ignored: grouping by centres then.
    EXPECT_EQ(build_pii_page_text(words, 0, {0, 0}).text, build_pii_page_text(words, 0).text);
    EXPECT_EQ(build_pii_page_text(words, 0, lines).text, "Card: 4539 1488 0343 6467\nNext");
}

TEST(MatchSpanToBoxes, MergesVerticallyOverlappingWordsOnly)
{
    // Words at 0..5, 6..8, 9..12 and 13..15 of the text.
    const std::vector<PiiWordSpan> spans = {{0, 5, 0, 0, 50, 30},
                                            {6, 8, 60, 20, 20, 30},
                                            {9, 12, 90, 41, 30, 30},
                                            {13, 15, 130, 0, 20, 30}};
    struct Case {
        const char* name;
        std::int64_t start, end;
        std::vector<PiiBox> boxes;
    };
    const Case cases[] = {
        {"one word", 6, 8, {{60, 20, 20, 30}}},
        {"overlap of a third merges", 0, 8, {{0, 0, 80, 50}}},
        // 9 px of 30 is below a third: the third word starts a new box.
        {"overlap below a third does not", 6, 12, {{60, 20, 20, 30}, {90, 41, 30, 30}}},
        {"range ending inside a word takes it", 3, 7, {{0, 0, 80, 50}}},
        {"range between words touches none", 5, 6, {}},
        {"range after every word", 15, 20, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(match_span_to_boxes(spans, c.start, c.end), c.boxes) << c.name;
}

// The words of an account number's whole run of groups, and both words of an address OCR
// split at its at sign, go under one box.
TEST(FindPiiBoxes, CoverTheWholeRunOfGroupsAndBothHalvesOfASplitAddress)
{
    const std::vector<PdfTextWord> iban = {{"IBAN", 0, 0, 40, 10},   {"DE63", 50, 0, 40, 10},
                                           {"3704", 100, 0, 40, 10}, {"0044", 150, 0, 40, 10},
                                           {"0532", 200, 0, 40, 10}, {"0131", 250, 0, 40, 10},
                                           {"32", 300, 0, 20, 10}};
    EXPECT_EQ(find_pii_boxes(iban, kAllPiiCategories, 0), (std::vector<PiiBox>{{50, 0, 270, 10}}));

    const std::vector<PdfTextWord> address = {{"Mail", 0, 0, 40, 10},
                                              {"service", 50, 0, 70, 10},
                                              {"@glenrock-consulting.eu", 130, 0, 230, 10}};
    EXPECT_EQ(find_pii_boxes(address, kAllPiiCategories, 0),
              (std::vector<PiiBox>{{50, 0, 310, 10}}));
}

TEST(FindPiiBoxes, MergesTouchingFindingsOfDifferentKinds)
{
    // An address and a phone number side by side: their padded boxes touch.
    const std::vector<PdfTextWord> words = {{"ann@example.org", 10, 10, 96, 12},
                                            {"555-123-4567", 110, 10, 80, 12}};
    const std::vector<PiiMatch> matches = scan_pii(words, kAllPiiCategories, 2);
    ASSERT_EQ(matches.size(), 2u);
    EXPECT_EQ(matches[0].boxes[0], (PiiBox{8, 8, 100, 16}));
    EXPECT_EQ(matches[1].boxes[0], (PiiBox{108, 8, 84, 16}));
    EXPECT_EQ(find_pii_boxes(words, kAllPiiCategories, 2), (std::vector<PiiBox>{{8, 8, 184, 16}}));

    // Far apart they stay two boxes.
    const std::vector<PdfTextWord> apart = {{"ann@example.org", 10, 10, 96, 12},
                                            {"555-123-4567", 400, 10, 80, 12}};
    EXPECT_EQ(find_pii_boxes(apart, kAllPiiCategories, 2).size(), 2u);
}

}  // namespace
}  // namespace TessivoCore
