/*
 * Builds page texts from hand-placed words and checks the string together with the span kept for
 * each surviving word. The tests cover grouping into lines, dropping unusable words, rounding and
 * padding of boxes, and the order of ties. Spans follow reading order, not input order, and their
 * offsets index the finished text, so a change to sorting, trimming or separators shifts the
 * expected numbers.
 */
#include "core/analysis/pii/pii_page_text.h"

#include <gtest/gtest.h>

#include <limits>

namespace TessivoCore {
namespace {

using Export::PdfTextWord;

// Here y is the top edge, so a word's centre is y + height / 2: 100 + 20 / 2 = 110 for "John".
PdfTextWord word(std::string text, float x, float y, float width, float height)
{
    return {std::move(text), x, y, width, height};
}

TEST(BuildPiiPageText, JoinsWordsOfALineAndBreaksLinesByCentre)
{
    // Centres 110, 112 and 113 stay within 0.6 x 20 of the running mean; "next" touches
    // the line's boxes but its centre is 20 px lower, so it starts a line.
    const std::vector<PdfTextWord> words = {
        word("next", 10, 120, 40, 20), word("Smith,", 60, 102, 60, 20),
        word("John", 10, 100, 40, 20), word("Jr.", 130, 103, 30, 20),
        word("line", 60, 121, 30, 20),
    };
    // The first three centres average about 111.7. "next" has its centre at 130, some 18 px lower
    // and beyond the 12 px tolerance.
    const PiiPageText page = build_pii_page_text(words, 0);
    EXPECT_EQ(page.text, "John Smith, Jr.\nnext line");
    ASSERT_EQ(page.wordSpans.size(), 5u);
    // Ends are exclusive: "John" takes 0 to 4, the space sits at 4, and "Smith," with its comma
    // takes 5 to 11.
    EXPECT_EQ(page.wordSpans[1].start, 5);
    EXPECT_EQ(page.wordSpans[1].end, 11);
    EXPECT_EQ(page.wordSpans[3].start, 16);  // after the line feed
    EXPECT_EQ(page.wordSpans[3].x, 10);
    EXPECT_EQ(page.wordSpans[3].y, 120);
}

TEST(BuildPiiPageText, SkipsWordsThatCannotBeMatchedToABox)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // A width of 0.4 is dropped here, while 0.6 is accepted and widened to 1 px in the padding
    // test. Malformed UTF-8 such as \xFF still counts as content.
    const std::vector<PdfTextWord> words = {
        word("blank", 0, 0, 10, 10),  word(" \xC2\xA0\xE3\x80\x80 ", 20, 0, 10, 10),
        word("nan", nan, 0, 10, 10),  word("inf", 40, 0, inf, 10),
        word("flat", 60, 0, 10, 0),   word("thin", 80, 0, 0.4f, 10),
        word("", 100, 0, 10, 10),     word("\t kept\n", 120, 0, 10, 10),
        word("\xFF", 140, 0, 10, 10),
    };
    const PiiPageText page = build_pii_page_text(words, 0);
    EXPECT_EQ(page.text, "blank kept \xFF");
    EXPECT_EQ(page.wordSpans.size(), 3u);
}

TEST(BuildPiiPageText, PadsFlooredAndCeiledBoxes)
{
    struct Case {
        const char* name;
        PdfTextWord input;
        int padding;
        int x, y, width, height;
    };
    // Left and top are floored, right and bottom ceiled, then padding is added. In the first row x
    // runs from 10 - 4 = 6 to ceil(30.6) + 4 = 35, giving width 29. Padding 9999 counts as 512:
    // 1000 - 512 = 488 and 1005 + 512 - 488 = 1029.
    const Case cases[] = {
        {"fractional box, padding 4", word("w", 10.4f, 5.5f, 20.2f, 9.0f), 4, 6, 1, 29, 18},
        {"negative size flips the box", word("w", 30, 40, -20, -10), 0, 10, 30, 20, 10},
        {"negative padding counts as 0", word("w", 10, 10, 5, 5), -3, 10, 10, 5, 5},
        {"padding above 512 is clamped", word("w", 1000, 1000, 5, 5), 9999, 488, 488, 1029, 1029},
        {"huge coordinates are clamped", word("w", 5e9f, -5e9f, 2e9f, 3), 0, 10000000, -10000000,
         10000000, 3},
        {"box below 1 px grows to 1", word("w", 2, 2, 0.6f, 0.6f), 0, 2, 2, 1, 1},
    };
    for (const Case& c : cases) {
        const PiiPageText page = build_pii_page_text({c.input}, c.padding);
        // Must be an ASSERT: if the word were dropped, reading index 0 below would run past an
        // empty vector.
        ASSERT_EQ(page.wordSpans.size(), 1u) << c.name;
        const PiiWordSpan& s = page.wordSpans[0];
        EXPECT_EQ(s.x, c.x) << c.name;
        EXPECT_EQ(s.y, c.y) << c.name;
        EXPECT_EQ(s.width, c.width) << c.name;
        EXPECT_EQ(s.height, c.height) << c.name;
    }
}

TEST(BuildPiiPageText, KeepsInputOrderForEqualPositions)
{
    const std::vector<PdfTextWord> words = {word("first", 10, 10, 20, 10),
                                            word("second", 10, 10, 20, 10),
                                            word("third", 10, 10, 20, 10)};
    // Position cannot separate these three words, so the sort has to keep their input order for
    // the text to be predictable.
    EXPECT_EQ(build_pii_page_text(words, 2).text, "first second third");
}

}  // namespace
}  // namespace TessivoCore
