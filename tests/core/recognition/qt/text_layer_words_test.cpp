/*
 * Checks the conversion of recognised words to text layer words: words without text are dropped,
 * the others keep their order and box, and their text becomes UTF-8.
 */
#include "core/recognition/qt/text_layer_words.h"

#include <gtest/gtest.h>

namespace Tessivo {
namespace {

TEST(TextLayerWords, KeepsWordsWithTextInOrderWithTheirBoxes)
{
    QList<OcrWordBox> words(3);
    words[0].text = QStringLiteral("Grüße");
    words[0].x = 10.25f;
    words[0].y = 20.5f;
    words[0].width = 30.75f;
    words[0].height = 12.125f;
    words[0].confidence = 0.9f;
    words[1].x = 99.0f;  // no text
    words[2].text = QStringLiteral("𝄞");
    words[2].x = 1.5f;
    words[2].handwritten = true;

    const auto layer = toTextLayerWords(words);

    ASSERT_EQ(layer.size(), 2u);
    // The literal is split because a hex escape takes in every hex digit that follows, and "e" is
    // one.
    EXPECT_EQ(layer[0].text,
              "Gr\xC3\xBC\xC3\x9F"
              "e");
    EXPECT_EQ(layer[0].x, 10.25f);
    EXPECT_EQ(layer[0].y, 20.5f);
    EXPECT_EQ(layer[0].width, 30.75f);
    EXPECT_EQ(layer[0].height, 12.125f);
    // One character outside the 16-bit range: two units in the QString, four bytes in UTF-8.
    EXPECT_EQ(layer[1].text, "\xF0\x9D\x84\x9E");
    EXPECT_EQ(layer[1].x, 1.5f);
    EXPECT_TRUE(toTextLayerWords({}).empty());
}

}  // namespace
}  // namespace Tessivo
