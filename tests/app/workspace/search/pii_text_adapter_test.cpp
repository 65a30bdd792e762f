/*
 * Checks the adapter that lets byte-based detectors work on a QString. toUtf8Text yields the UTF-8
 * bytes with a table of positions, toUtf16Range uses that table to turn a byte range into a start
 * and length in the QString, and findPersonalData returns hits in those units. The last test
 * compares the core's character classes with Qt's.
 */
#include "app/workspace/search/pii_text_adapter.h"

#include "core/analysis/pii/letter_or_number.h"
#include "core/analysis/pii/pii_category.h"

#include <gtest/gtest.h>

namespace {

using Tessivo::toUtf16Range;
using Tessivo::toUtf8Text;

struct TextCase {
    const char* name;
    QString text;
};

// Every character's bytes map back to exactly that character, and the bytes are the
// program's own UTF-8 encoding.
TEST(PiiTextAdapter, RoundTripsEveryCharacter)
{
    // The cases cover characters of one to four bytes. Literals are split after an escape because
    // a following letter such as "b" would be read as another hex digit.
    const TextCase cases[] = {
        {"empty", QString()},
        {"ASCII", QStringLiteral("Tel 555")},
        {"accented", QStringLiteral("café Müller ñ")},
        {"non BMP", QString::fromUtf8("a\xF0\x9D\x90\x80"
                                      "b\xF0\x9F\x98\x80")},
        {"three-byte characters", QString::fromUtf8("\xE2\x82\xAC"
                                                    "5 \xE6\x97\xA5")},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Tessivo::Utf8Text encoded = toUtf8Text(c.text);
        EXPECT_EQ(QByteArray::fromStdString(encoded.bytes), c.text.toUtf8());
        // The extra entry lets a range end at bytes.size().
        ASSERT_EQ(encoded.positions.size(), encoded.bytes.size() + 1);
        EXPECT_EQ(toUtf16Range(encoded, 0, encoded.bytes.size()),
                  (QPair<int, int>{0, int(c.text.size())}));
        QString rebuilt;
        for (std::size_t start = 0; start < encoded.bytes.size();) {
            // Bytes of the form 10xxxxxx continue a character, so `end` moves to the next lead
            // byte. A four-byte character must map to a length of 2, its surrogate pair.
            std::size_t end = start + 1;
            while (end < encoded.bytes.size() && (encoded.bytes[end] & 0xC0) == 0x80) ++end;
            const auto [position, length] = toUtf16Range(encoded, start, end);
            const QString character = c.text.mid(position, length);
            EXPECT_EQ(character.toUtf8().toStdString(), encoded.bytes.substr(start, end - start));
            rebuilt += character;
            start = end;
        }
        EXPECT_EQ(rebuilt, c.text);
    }
}

TEST(PiiTextAdapter, LoneSurrogateBecomesOneReplacementCharacter)
{
    const QString text = QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b");
    const Tessivo::Utf8Text encoded = toUtf8Text(text);
    EXPECT_EQ(encoded.bytes,
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(toUtf16Range(encoded, 1, 4), (QPair<int, int>{1, 1}));
    EXPECT_EQ(toUtf16Range(encoded, 4, 5), (QPair<int, int>{2, 1}));
    // Bytes 9 to 12 lie beyond the five encoded bytes and give an empty range at the end of the
    // text.
    EXPECT_EQ(toUtf16Range(encoded, 9, 12), (QPair<int, int>{3, 0}));
}

// Hits after accented and non-BMP text come back at their UTF-16 positions.
TEST(PiiTextAdapter, FindsPersonalDataAtQStringPositions)
{
    const QString text =
        QString::fromUtf8("Müller \xF0\x9D\x90\x80 4111 1111 1111 1111 é jane@example.com");
    // The card starts at byte 13 but at QString index 10: "ü" takes one byte more than its one
    // unit, and the non-BMP letter two more than its two.
    const QList<QPair<int, int>> cards = Tessivo::findPersonalData(TessivoCore::PiiCard, text);
    ASSERT_EQ(cards.size(), 1);
    EXPECT_EQ(text.mid(cards[0].first, cards[0].second), QStringLiteral("4111 1111 1111 1111"));
    const QList<QPair<int, int>> emails = Tessivo::findPersonalData(TessivoCore::PiiEmail, text);
    ASSERT_EQ(emails.size(), 1);
    EXPECT_EQ(text.mid(emails[0].first, emails[0].second), QStringLiteral("jane@example.com"));
    EXPECT_TRUE(Tessivo::findPersonalData(0, text).isEmpty());
}

// The core's letter-or-number table is the program's own character classes.
TEST(PiiTextAdapter, CoreLettersAndNumbersAreQtsInTheWholeBmp)
{
    int differences = 0;
    // A 16-bit counter would wrap at 0xFFFF and the loop would not end.
    for (char32_t c = 0; c <= 0xFFFF; ++c) {
        const bool qt = QChar(char16_t(c)).isLetterOrNumber();
        // The count goes up on each mismatch, but the first five alone are printed.
        if (TessivoCore::is_letter_or_number(c) != qt && ++differences <= 5)
            ADD_FAILURE() << "U+" << std::hex << unsigned(c) << " Qt says " << qt;
    }
    EXPECT_EQ(differences, 0);
    EXPECT_FALSE(TessivoCore::is_letter_or_number(0x1D400));  // beyond the BMP: never
}

}  // namespace
