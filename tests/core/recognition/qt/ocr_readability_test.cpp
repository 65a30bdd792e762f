/*
 * Checks the score that tells readable OCR output from noise, computed from the characters of each
 * word and summed over the page.
 */
#include "core/recognition/qt/ocr_readability.h"

#include <gtest/gtest.h>

namespace Tessivo {
namespace {

// The words carry text only, so the score cannot depend on boxes or confidences.
OcrPageResult resultOf(const QStringList& words, bool ok = true)
{
    OcrPageResult result;
    result.ok = ok;
    for (const auto& text : words) {
        OcrWordBox word;
        word.text = text;
        result.words.append(word);
    }
    return result;
}

TEST(OcrReadability, ScoresEachWordByItsCharacters)
{
    struct Case {
        const char* name;
        QStringList words;
        int score;
    };
    // A plain word of n letters gives 3n + 2(n - 1) + 8, so "Invoice" scores 21 + 12 + 8 = 41;
    // digits give 3 each. Noise is paired with a good word because a total below 0 is reported as
    // 0: "A1" takes 4 off 41 and leaves 37.
    const Case cases[] = {
        {"a real word", {QStringLiteral("Invoice")}, 41},
        {"a number", {QStringLiteral("2024")}, 12},
        {"letters mixed with digits", {QStringLiteral("A1"), QStringLiteral("Invoice")}, 37},
        {"upper case after lower case", {QStringLiteral("hEllo")}, 0},
        {"y counts as a vowel", {QStringLiteral("rhythm")}, 36},
        {"no vowel", {QStringLiteral("xkcd")}, 0},
        {"amount with a point", {QStringLiteral("12.50")}, 12},
        {"letters with an other character", {QStringLiteral("ab#"), QStringLiteral("Invoice")}, 38},
        {"digits with an other character", {QStringLiteral("12%"), QStringLiteral("2024")}, 9},
        {"two other characters", {QStringLiteral("#%"), QStringLiteral("Invoice")}, 35},
        {"noise alone scores nothing", {QStringLiteral("#%")}, 0},
        {"a single letter", {QStringLiteral("a"), QStringLiteral("2024")}, 12},
        {"accented letters", {QStringLiteral("Éléphant")}, 3 * 8 + 2 * 7 + 8},
        {"empty words add nothing", {QString(), QStringLiteral("2024")}, 12},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scoreOcrReadability(resultOf(c.words)), c.score) << c.name;
    }
}

TEST(OcrReadability, AFailedOrEmptyResultScoresNothing)
{
    // The same word scores 41 when the result is ok.
    EXPECT_EQ(scoreOcrReadability(resultOf({QStringLiteral("Invoice")}, false)), 0);
    EXPECT_EQ(scoreOcrReadability(resultOf({})), 0);
}

}  // namespace
}  // namespace Tessivo
