/*
 * Checks the UTF-8 helpers from the bottom up: decoding one code point at an offset, classing it
 * as a word character forwards and backwards, and trimming white space at both ends. Malformed
 * bytes run through all the tests. They decode to U+FFFD one byte at a time, are not word
 * characters, and are kept as content when trimming.
 */
#include "core/analysis/pii/utf8_text_classes.h"

#include <gtest/gtest.h>

#include <string>

namespace TessivoCore {
namespace {

TEST(DecodeUtf8At, DecodesWellFormedAndReplacesMalformedByteByByte)
{
    struct Case {
        const char* name;
        std::string text;
        std::size_t offset;
        char32_t codePoint;
        std::size_t next;
    };
    // Three bytes E2 82 AC combine as 0x2000 + 0x80 + 0x2C = 0x20AC. A malformed sequence advances
    // by one byte only, so a valid character right after a bad lead, like the "A" after \xC3, is
    // not swallowed. At or past the end the result is 0 and next is the text's size, even for
    // offset 9 in a text of two bytes.
    const Case cases[] = {
        {"ASCII", "a", 0, U'a', 1},
        {"two bytes", "\xC3\xA9", 0, 0xE9, 2},
        {"three bytes", "\xE2\x82\xAC", 0, 0x20AC, 3},
        {"four bytes", "\xF0\x9F\x98\x80", 0, 0x1F600, 4},
        {"at the end", "ab", 2, 0, 2},
        {"past the end", "ab", 9, 0, 2},
        {"stray continuation", "\x80", 0, 0xFFFD, 1},
        {"bad lead", "\xFF", 0, 0xFFFD, 1},
        {"truncated", "\xE2\x82", 0, 0xFFFD, 1},
        {"bad continuation",
         "\xC3"
         "A",
         0, 0xFFFD, 1},
        {"over-long two bytes", "\xC0\xAF", 0, 0xFFFD, 1},
        {"over-long three bytes", "\xE0\x80\xAF", 0, 0xFFFD, 1},
        {"surrogate", "\xED\xA0\x80", 0, 0xFFFD, 1},
        {"above U+10FFFF", "\xF4\x90\x80\x80", 0, 0xFFFD, 1},
        {"highest code point", "\xF4\x8F\xBF\xBF", 0, 0x10FFFF, 4},
    };
    for (const Case& c : cases) {
        // No row expects 99, so a call that leaves next unset is noticed.
        std::size_t next = 99;
        EXPECT_EQ(decode_utf8_at(c.text, c.offset, next), c.codePoint) << c.name;
        EXPECT_EQ(next, c.next) << c.name;
    }
}

TEST(WordCharacters, FollowTheClassTable)
{
    struct Case {
        const char* name;
        std::string text;
        bool word;
    };
    const Case cases[] = {
        {"digit", "7", true},
        {"letter", "Q", true},
        {"underscore", "_", true},
        {"hyphen", "-", false},
        {"space", " ", false},
        {"Latin-1 punctuation", "\xC2\xA0", false},  // U+00A0 lies below 0xC0
        {"accented letter", "\xC3\xA9", true},
        {"multiplication sign", "\xC3\x97", false},
        {"division sign", "\xC3\xB7", false},
        {"em dash", "\xE2\x80\x94", false},
        {"ideographic full stop", "\xE3\x80\x82", false},
        {"CJK ideograph", "\xE4\xB8\xAD", true},
        {"full-width underscore", "\xEF\xBC\xBF", false},
        {"full-width letter", "\xEF\xBC\xA1", true},
        {"byte-order mark", "\xEF\xBB\xBF", false},
        {"replacement character", "\xEF\xBF\xBD", false},
        {"emoji plane", "\xF0\x9F\x98\x80", true},
        {"malformed", "\xFF", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(is_word_char_at(c.text, 0), c.word) << c.name;
        // Each text holds a single character or one bad byte, so looking back from its end must
        // give the same class as looking forward from its start.
        EXPECT_EQ(is_word_char_before(c.text, c.text.size()), c.word) << c.name << " (before)";
    }
}

TEST(WordCharacters, BeforeAnOffsetNeedsASequenceEndingExactlyThere)
{
    // The bytes are a at 0, the accented letter at 1 and 2, and b at 3. The literal is split
    // because b is a hex digit and would otherwise become part of the escape.
    const std::string text =
        "a\xC3\xA9"
        "b";
    EXPECT_FALSE(is_word_char_before(text, 0));
    EXPECT_TRUE(is_word_char_before(text, 1));
    EXPECT_FALSE(is_word_char_before(text, 2));  // inside the two-byte letter
    EXPECT_TRUE(is_word_char_before(text, 3));
    EXPECT_FALSE(is_word_char_before(text, 5));  // past the end
    EXPECT_FALSE(is_word_char_at(text, 2));      // a continuation byte is malformed

    // More than three continuation bytes: the lead is out of reach.
    EXPECT_FALSE(is_word_char_before("\xF0\x9F\x98\x80\x80", 5));
    // Two continuation bytes with no lead before them form no sequence, so there is no character
    // to class.
    EXPECT_FALSE(is_word_char_before("\x80\x80", 2));
}

TEST(TrimPiiWhiteSpace, TrimsTheWhiteSpaceClassAndKeepsBrokenBytes)
{
    struct Case {
        const char* name;
        std::string text;
        std::string trimmed;
    };
    // Trimming works on whole code points and at the ends only: the blank inside "w o" stays. A
    // literal U+FFFD decodes to the same value as a broken byte but is three bytes long, and all
    // three must survive.
    const Case cases[] = {
        {"ASCII blanks", " \t\r\n word \v\f", "word"},
        {"no-break and ideographic spaces", "\xC2\xA0word\xE3\x80\x80", "word"},
        {"thin space and byte-order mark", "\xE2\x80\x89\xEF\xBB\xBFw o", "w o"},
        {"next line", "\xC2\x85word", "word"},
        {"only white space", " \xE2\x80\xA8 ", ""},
        {"malformed lead is content", "\xFF ", "\xFF"},
        {"malformed tail is content", " x\x80", "x\x80"},
        {"literal replacement character stops the trailing trim", "x\xEF\xBF\xBD ",
         "x\xEF\xBF\xBD"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(trim_pii_white_space(c.text), c.trimmed) << c.name;
}

}  // namespace
}  // namespace TessivoCore
