/*
 * Checks the steps that take personal data out of a page: boxes are burnt into the pixels, words
 * touching them count as redacted, and the sidecar text loses those words. The rectangles returned
 * by the burning step have the same type as those the word and text checks take. Words and boxes
 * are in page pixels, and the colour plane may have a larger scale.
 */
#include "cli/run/pages/page_redaction.h"

#include "core/analysis/pii/pii_category.h"

#include <gtest/gtest.h>

namespace Tessivo {
namespace {

// The defaults place a word on the line y 10 to 22, the rows of the burnt box used below, so most
// cases only vary x.
OcrWordBox word(const char* text, float x, float y = 10, float width = 40, float height = 12)
{
    OcrWordBox box;
    box.text = QString::fromUtf8(text);
    box.x = x;
    box.y = y;
    box.width = width;
    box.height = height;
    return box;
}

TEST(PageRedaction, WordsTouchingABurntBoxAreRedacted)
{
    const QList<QRect> burnt{QRect(100, 10, 50, 12)};  // columns 100..149
    struct Case {
        const char* name;
        OcrWordBox word;
        bool redacted;
    };
    // A word from 60 with width 40.5 ends at 100.5 and so touches column 100, while width 40 ends
    // at 100 and only reaches column 99.
    const Case cases[] = {
        {"inside", word("a", 110, 10, 20), true},
        {"ends on the box's first column", word("a", 60, 10, 40.5f), true},
        {"ends just before it", word("a", 60, 10, 40), false},
        {"starts on its last column (floored)", word("a", 149.9f), true},
        {"starts after it", word("a", 150), false},
        {"a zero-width word still has a column", word("a", 120, 10, 0, 0), true},
        {"below the box", word("a", 110, 22), false},
    };
    for (const Case& c : cases) EXPECT_EQ(isRedactedWord(c.word, burnt), c.redacted) << c.name;
}

TEST(PageRedaction, SidecarTextLosesTheRedactedWordsOnly)
{
    OcrPageResult result;
    result.words = {word("SSN", 0), word("123-45-6789", 100), word("due", 200, 40),
                    word("123", 300, 40)};
    result.text = QStringLiteral("SSN 123-45-6789\ndue 123");
    result.ok = true;
    // The spaces and line break around the removed word stay, hence "SSN " with its trailing
    // space. The second line's "123" stays too, although it also occurs inside the removed number.
    EXPECT_EQ(textWithoutRedactedWords(result, {QRect(100, 10, 50, 12)}), "SSN \ndue 123");
    EXPECT_EQ(textWithoutRedactedWords(result, {}), "SSN 123-45-6789\ndue 123");

    // A word the text does not hold: the rest of the text is not given out.
    result.words[1].text = QStringLiteral("123-45-6780");
    // Once a word can't be matched, the text stops after the last word found before it, so the
    // number still present in the text doesn't leak.
    EXPECT_EQ(textWithoutRedactedWords(result, {QRect(100, 10, 50, 12)}), "SSN");
}

TEST(PageRedaction, BoxesBurnIntoThePageAndTheColourPlaneAtItsScale)
{
    const int width = 400, height = 60;
    std::vector<std::uint8_t> page(std::size_t(width) * height, 255);
    QImage colour(width * 2, height * 2, QImage::Format_RGB888);
    colour.fill(Qt::white);
    QList<OcrWordBox> words{word("Call", 10), word("555-123-4567", 100, 10, 120, 12)};
    const QList<QRect> burnt =
        burnPiiBoxes(words, TessivoCore::PiiPhone, 2, page, width, height, colour);
    ASSERT_EQ(burnt.size(), 1);
    // The word at 100,10 of size 120 x 12 grows by the padding of 2 on each side, giving 98,8 and
    // 124 x 16. "Call" gets no box.
    EXPECT_EQ(burnt[0], QRect(98, 8, 124, 16));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            ASSERT_EQ(page[std::size_t(y) * width + x], burnt[0].contains(x, y) ? 0 : 255)
                << x << "," << y;
    }
    // The plane is twice the page size, so the box covers columns 196 to 443 and rows 16 to 47.
    // The four probes are its first and last pixel and the nearest pixels outside.
    EXPECT_EQ(colour.pixelColor(2 * 98, 2 * 8), QColor(Qt::black));
    EXPECT_EQ(colour.pixelColor(2 * 221 + 1, 2 * 23 + 1), QColor(Qt::black));
    EXPECT_EQ(colour.pixelColor(2 * 222, 2 * 24), QColor(Qt::white));
    EXPECT_EQ(colour.pixelColor(2 * 97 + 1, 2 * 8), QColor(Qt::white));
}

TEST(PageRedaction, PaddingFollowsTheEngine)
{
    // Engine 0 is expected to pad by 2 even at 600 dpi, while for engine 1 the padding grows with
    // resolution, from 4 at 150 dpi to 6 at 300.
    EXPECT_EQ(redactionPadding(0, 600), 2);
    EXPECT_EQ(redactionPadding(1, 300), 6);
    EXPECT_EQ(redactionPadding(1, 150), 4);
}

}  // namespace
}  // namespace Tessivo
