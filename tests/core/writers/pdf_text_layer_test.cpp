#include "core/writers/internal/pdf_text_layer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace TessivoCore::Export {
namespace {

PdfTextWord word(std::string text, float x = 100, float y = 100, float width = 200,
                 float height = 50)
{
    return PdfTextWord{std::move(text), x, y, width, height};
}

TEST(EncodeTextLayerWord, ChoosesTheFontAndEscapesTheString)
{
    struct Case {
        const char* name;
        std::string text;
        std::string pdfString;
        std::int64_t glyphCount;
        bool identityFont;
    };
    const Case cases[] = {
        {"plain word", "Hello", "(Hello )", 5, false},
        {"WinAnsi byte above 0x7E in octal", "na\xC3\xAFve", "(na\\357ve )", 5, false},
        {"parentheses", "a(b)", "(a\\(b\\) )", 4, false},
        {"backslash", "c:\\x", "(c:\\\\x )", 4, false},
        {"euro sign through WinAnsi 0x80",
         "\xE2\x82\xAC"
         "5",
         "(\\2005 )", 2, false},
        {"Greek goes to the identity font", "\xCE\xA9x", "<03A900780020>", 2, true},
        {"beyond the BMP shows as U+FFFD", "\xF0\x9F\x98\x80", "<FFFD0020>", 1, true},
        {"malformed byte shows as U+FFFD", "a\xFF", "<0061FFFD0020>", 2, true},
        {"tab becomes a space and counts", "a\tb", "(a b )", 3, false},
        {"byte-order mark and controls dropped",
         "\xEF\xBB\xBF"
         "a\x01",
         "(a )", 1, false},
        {"only control characters", "\x01\x02\x7F", "", 0, false},
        {"empty", "", "", 0, false},
    };
    for (const auto& c : cases) {
        const EncodedTextRun run = encode_text_layer_word(word(c.text));
        EXPECT_EQ(run.pdfString, c.pdfString) << c.name;
        EXPECT_EQ(run.glyphCount, c.glyphCount) << c.name;
        EXPECT_EQ(run.identityFont, c.identityFont) << c.name;
    }
}

TEST(PlaceTextLayerWords, MapsPixelBoxesToPointsWithClamping)
{
    // A 2550 x 3300 page at 300 dpi: 612 x 792 points, 0.24 points per pixel.
    constexpr double kWidth = 612.0, kHeight = 792.0;
    struct Case {
        const char* name;
        PdfTextWord word;
        double x, y, fontSize, horizontalScale;
    };
    const Case cases[] = {
        // h = 50 px = 12 pt, font 10.2; baseline 792 - (100 + 42.5) * 0.24 = 757.8;
        // natural width of "Hello " (5 x 0.556 + 0.278) x 10.2 = 31.1916 against 48 pt.
        {"ordinary box", word("Hello", 100, 100, 200, 50), 24.0, 757.8, 10.2,
         100.0 * 48.0 / 31.1916},
        {"negative height runs above y", word("Hello", 100, 150, 200, -50), 24.0, 757.8, 10.2,
         100.0 * 48.0 / 31.1916},
        {"10-pixel-high word gets the smallest font", word("Hello", 0, 0, 40, 10), 0.0, 789.96, 4.0,
         100.0 * 9.6 / 12.232},
        // The trailing space of the identity font is as wide as any glyph: (2 x 0.556) x 10.2.
        {"identity-font word", word("\xCE\xA9", 100, 100, 50, 50), 24.0, 757.8, 10.2,
         100.0 * 12.0 / 11.3424},
        {"negative width runs left of x; a narrow box squeezes at most to 35 %",
         word("Hello", 100, 100, -40, 50), 14.4, 757.8, 10.2, 35.0},
        {"one letter in a wide box is stretched at most 260 %", word("I", 0, 0, 1250, 50), 0.0,
         781.8, 10.2, 260.0},
        {"box left of and below the page is clamped", word("Hello", -500, 5000, 200, 50), 0.0, 0.0,
         10.2, 100.0 * 48.0 / 31.1916},
    };
    for (const auto& c : cases) {
        const PlacedTextLayer layer = place_text_layer_words({c.word}, kWidth, kHeight, 300);
        ASSERT_EQ(layer.runs.size(), 1u) << c.name;
        const PlacedTextRun& run = layer.runs[0];
        EXPECT_NEAR(run.x, c.x, 1e-4) << c.name;
        EXPECT_NEAR(run.y, c.y, 1e-4) << c.name;
        EXPECT_NEAR(run.fontSize, c.fontSize, 1e-4) << c.name;
        EXPECT_NEAR(run.horizontalScale, c.horizontalScale, 1e-4) << c.name;
    }
}

TEST(PlaceTextLayerWords, SkipsUnplaceableWordsAndNotesTheFontsUsed)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<PdfTextWord> words{
        word("nan", nan),
        word("inf", 0, 0, inf),
        word("thin", 0, 0, 0.4f, 50),
        word("flat", 0, 0, 50, -0.4f),
        word("\x01\x02"),
        word("Alpha"),
        word("\xCE\xB2"
             "eta"),
    };
    const PlacedTextLayer layer = place_text_layer_words(words, 612, 792, 300);
    ASSERT_EQ(layer.runs.size(), 2u);
    EXPECT_EQ(layer.runs[0].run.pdfString, "(Alpha )");
    EXPECT_TRUE(layer.runs[1].run.identityFont);
    EXPECT_TRUE(layer.usesWinAnsiFont);
    EXPECT_TRUE(layer.usesIdentityFont);

    const PlacedTextLayer none =
        place_text_layer_words({word("\x01"), word("x", nan)}, 612, 792, 300);
    EXPECT_TRUE(none.runs.empty());
    EXPECT_FALSE(none.usesWinAnsiFont || none.usesIdentityFont);
    std::string content = "q Q\n";
    append_text_block(content, none.runs);
    EXPECT_EQ(content, "q Q\n");
}

TEST(AppendTextBlock, WritesOnePositionedInvisibleRunPerWord)
{
    const PlacedTextLayer layer = place_text_layer_words(
        {word("Hello", 100, 100, 200, 50), word("\xCE\xA9", 400, 100, 50, 50)}, 612, 792, 300);
    std::string content;
    append_text_block(content, layer.runs);
    EXPECT_EQ(content,
              "BT\n3 Tr\n"
              "1 0 0 1 24.00 757.80 Tm /F1 10.20 Tf 153.89 Tz (Hello ) Tj\n"
              "1 0 0 1 96.00 757.80 Tm /F2 10.20 Tf 105.80 Tz <03A90020> Tj\n"
              "ET\n");
}

}  // namespace
}  // namespace TessivoCore::Export
