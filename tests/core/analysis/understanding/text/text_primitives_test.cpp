#include "core/analysis/understanding/text/text_primitives.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TessivoCore {
namespace {

using Lines = std::vector<std::string>;

TEST(TextPrimitives, CollapseWhitespace)
{
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"runs of every whitespace byte", "  a \t\r\n b  ", "a b"},
        {"vertical tab and form feed", "a\v\fb", "a b"},
        {"all whitespace", " \t\r\n ", ""},
        {"empty", "", ""},
        {"no-break space is text", "a\xC2\xA0 b", "a\xC2\xA0 b"},
        {"multi-byte text untouched",
         "H\xC3\xB3"
         "a   \xC4\x91\xC6\xA1n",
         "H\xC3\xB3"
         "a \xC4\x91\xC6\xA1n"},
        {"NUL is text", std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const Case& c : cases) EXPECT_EQ(collapse_whitespace(c.text), c.expected) << c.name;
}

TEST(TextPrimitives, LowerCasingChangesOnlyAsciiLettersAndKeepsOffsets)
{
    // Upper-case À, Đ and Ộ stay as they are; every byte keeps its place.
    const std::string line = "T\xE1\xBB\x94NG C\xE1\xBB\x98NG: 1.500.000 VND \xC3\x80 \xC4\x90";
    const std::string lowered = to_lower_ascii(line);
    EXPECT_EQ(lowered, "t\xE1\xBB\x94ng c\xE1\xBB\x98ng: 1.500.000 vnd \xC3\x80 \xC4\x90");
    ASSERT_EQ(lowered.size(), line.size());

    // A value found in the lowered copy is cut from the original at the same offsets.
    const std::size_t at = lowered.find("vnd");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(line.substr(at - 10, 13), "1.500.000 VND");
    EXPECT_EQ(to_lower_ascii("@[`{AZaz"), "@[`{azaz") << "bytes next to the letter ranges";
}

TEST(TextPrimitives, ContainsText)
{
    struct Case {
        const char* text;
        const char* needle;
        bool expected;
    };
    const Case cases[] = {
        {"", "", true},
        {"abc", "", true},
        {"", "a", false},
        {"abc", "abcd", false},
        {"abc", "bc", true},
        {"abc", "B", false},
        {"h\xC3\xB3"
         "a \xC4\x91\xC6\xA1n",
         "\xC4\x91\xC6\xA1n", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(contains_text(c.text, c.needle), c.expected) << c.text << " / " << c.needle;
}

TEST(TextPrimitives, SplitLines)
{
    struct Case {
        const char* name;
        std::string text;
        Lines expected;
    };
    const Case cases[] = {
        {"CR LF, CR LF, LF", "a\r\n\r\nb\n", {"a", "", "b"}},
        {"empty text", "", {}},
        {"lone CR", "\r", {""}},
        {"mixed endings and no final break", "a\rb\nc\r\nd", {"a", "b", "c", "d"}},
        {"LF CR is two breaks", "a\n\rb", {"a", "", "b"}},
        {"trailing spaces kept", "a  \nb", {"a  ", "b"}},
        {"form feed is not a break", "a\fb", {"a\fb"}},
    };
    for (const Case& c : cases) EXPECT_EQ(split_lines(c.text), c.expected) << c.name;
}

TEST(TextPrimitives, NoiseLines)
{
    struct Case {
        const char* line;
        bool noise;
    };
    const Case cases[] = {
        {"x", true},
        {" 7 ", true},
        {"", true},
        {"Page 7", true},
        {"TRANG 7", true},
        {"page 3 of 12", true},
        {"Trang 2/5", true},
        {"----", true},
        {"* * *", true},
        {"......", true},
        {"=====a", true},  // one word byte in six
        {"12", false},
        {"Page seven", false},
        {"Trang ch\xE1\xBB\xA7", false},
        {"Invoice", false},
        {"Page 12 of 340 total", false},  // 20 bytes: too long for a page marker
        {"Page 12 of 340 tot", true},     // 18 bytes
        {"==a==", false},                 // under 6 bytes: the quarter rule does not apply
        {"\xE8\xAB\x8B\xE6\xB1\x82", false},
    };
    for (const Case& c : cases) EXPECT_EQ(is_noise_line(c.line), c.noise) << "'" << c.line << "'";
}

TEST(TextPrimitives, TokenizeWords)
{
    struct Case {
        const char* text;
        Lines expected;
    };
    const Case cases[] = {
        {"Don't re-use O'Brien's 3-D caf\xC3\xA9.",
         {"don't", "re-use", "o'brien's", "3-d", "caf\xC3\xA9"}},
        {"abc--def", {"abc", "def"}},
        {"-x-", {"x"}},
        {"'quoted'", {"quoted"}},
        {"ABC-", {"abc"}},
        {"x--y", {"x", "y"}},
        {"l'\xC3\xA9t\xC3\xA9", {"l'\xC3\xA9t\xC3\xA9"}},
        {"\xC3\x80 B", {"\xC3\x80", "b"}},         // upper-case non-ASCII stays
        {"it\xE2\x80\x99s", {"it\xE2\x80\x99s"}},  // typographic apostrophe
        {"\xE8\xAB\x8B\xE6\xB1\x82\xE6\x9B\xB8 123",
         {"\xE8\xAB\x8B\xE6\xB1\x82\xE6\x9B\xB8", "123"}},
        {"", {}},
        {"!?", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(tokenize_words(c.text), c.expected) << c.text;
}

TEST(TextPrimitives, ShortenWithEllipsisKeepsUtf8Whole)
{
    struct Case {
        const char* name;
        std::string text;
        std::size_t limit;
        std::string expected;
    };
    const std::string ja = "\xE8\xAB\x8B";  // one 3-byte character
    const Case cases[] = {
        {"at the limit", std::string(10, 'a'), 10, std::string(10, 'a')},
        {"one over", std::string(11, 'a'), 10, std::string(7, 'a') + "..."},
        {"cut at a character boundary", "ab" + ja + ja + "c", 8, "ab" + ja + "..."},
        {"cut before the last byte of a character", "ab" + ja + ja, 7, "ab..."},
        {"cut after the first byte of a character", "a" + ja + "bcdef", 5, "a..."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shorten_with_ellipsis(c.text, c.limit), c.expected) << c.name;
}

}  // namespace
}  // namespace TessivoCore
