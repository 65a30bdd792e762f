#include "core/analysis/barcode/pdf417_compaction.h"

#include "tests/core/analysis/barcode/case_names.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using TessivoTest::PrintTo;

// Text compaction values paired into codewords (30 x first + second); an odd count is
// padded with a Punctuation shift, as encoders do.
std::vector<int> text(std::vector<int> values)
{
    if (values.size() % 2 != 0) values.push_back(29);
    std::vector<int> codewords;
    for (std::size_t i = 0; i < values.size(); i += 2)
        codewords.push_back(30 * values[i] + values[i + 1]);
    return codewords;
}

// Six bytes as five base-900 codewords.
std::vector<int> byte_group(const std::string& six)
{
    std::uint64_t value = 0;
    for (const char c : six) value = (value << 8) | static_cast<unsigned char>(c);
    std::vector<int> codewords(5);
    for (int i = 4; i >= 0; --i) {
        codewords[static_cast<std::size_t>(i)] = static_cast<int>(value % 900);
        value /= 900;
    }
    return codewords;
}

// Numeric compaction of one chunk: "1" followed by the digits, in base 900.
std::vector<int> numeric_chunk(const std::string& digits)
{
    std::vector<int> number{1};  // decimal digits, most significant first
    for (const char c : digits) number.push_back(c - '0');
    std::vector<int> codewords;
    while (!(number.size() == 1 && number[0] == 0)) {
        std::vector<int> quotient;
        int remainder = 0;
        for (const int d : number) {
            const int v = remainder * 10 + d;
            if (!quotient.empty() || v / 900 != 0) quotient.push_back(v / 900);
            remainder = v % 900;
        }
        codewords.insert(codewords.begin(), remainder);
        number = quotient.empty() ? std::vector<int>{0} : quotient;
    }
    return codewords;
}

std::vector<int> join(std::initializer_list<std::vector<int>> parts)
{
    std::vector<int> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Data codewords with a correct length descriptor in front.
std::vector<int> data(const std::vector<int>& body)
{
    std::vector<int> all{static_cast<int>(body.size()) + 1};
    all.insert(all.end(), body.begin(), body.end());
    return all;
}

struct CompactionCase {
    const char* name;
    std::vector<int> codewords;
    std::string expected;
};

class Pdf417CompactionTest : public testing::TestWithParam<CompactionCase> {};

TEST_P(Pdf417CompactionTest, Decodes)
{
    EXPECT_EQ(TessivoCore::decode_pdf417_compaction(GetParam().codewords), GetParam().expected);
}

std::vector<int> all_values(int from, int to)
{
    std::vector<int> v;
    for (int i = from; i <= to; ++i) v.push_back(i);
    return v;
}

const std::string kMixedCharacters = "0123456789&\r\t,:#-.$/+%*=^";
const std::string kPunctuationCharacters = ";<>@[\\]_`~!\r\t,:\n-.$/\"|*()?{}'";
const std::string k44Digits = "12345678901234567890123456789012345678901234";

INSTANTIATE_TEST_SUITE_P(
    Codewords, Pdf417CompactionTest,
    testing::Values(
        CompactionCase{"Alpha", data(text({0, 1, 2, 26, 25})), "ABC Z"},
        CompactionCase{"LowerLatch", data(text({27, 0, 1, 26, 25})), "ab z"},
        CompactionCase{"AlphaShiftFromLower", data(text({27, 0, 27, 1, 2})), "aBc"},
        CompactionCase{"EveryMixedCharacter", data(text(join({{28}, all_values(0, 24), {26}}))),
                       kMixedCharacters + " "},
        CompactionCase{"EveryPunctuationCharacter",
                       data(text(join({{28, 25}, all_values(0, 28), {29, 0}}))),
                       kPunctuationCharacters + "A"},
        CompactionCase{"PunctuationShiftReturns", data(text({29, 0, 1})), ";B"},
        CompactionCase{"PunctuationShiftFromMixed", data(text({28, 1, 29, 3, 2})), "1@2"},
        CompactionCase{"MixedToLowerToMixedToAlpha", data(text({28, 1, 27, 0, 28, 28, 0})), "1aA"},
        CompactionCase{"LatchAfterShiftCancelsTheReturn", data(text({27, 27, 28, 0})), "0"},
        CompactionCase{"ShiftInTheLastValueDoesNothing", data(text({0, 29})), "A"},
        CompactionCase{"TextLatchResetsToAlpha", data({810, 900, 1}), "aAB"},
        CompactionCase{"FillCodewordsAreTextLatches", data({1, 900, 900, 900}), "AB"},
        CompactionCase{"Byte901ElevenBytes",
                       data(join({{901}, byte_group("Hello "), {'W', 'o', 'r', 'l', 'd'}})),
                       "Hello World"},
        CompactionCase{"Byte901FiveCodewordsAreSingleBytes", data({901, 'a', 'b', 0xE9, 'd', 'e'}),
                       "ab\xE9"
                       "de"},
        CompactionCase{"Byte924TwelveBytes",
                       data(join({{924},
                                  byte_group("\x01\x02\xFE\xFFxy"),
                                  byte_group(std::string("abc\x00\x7F!", 6))})),
                       std::string("\x01\x02\xFE\xFFxyabc\x00\x7F!", 12)},
        CompactionCase{"Byte924DropsAPartialGroup",
                       data(join({{924}, byte_group("sixsix"), {7, 8}})), "sixsix"},
        CompactionCase{"ByteRunEndsAtALatch", data(join({{901, 'q', 900}, text({1})})), "qB"},
        CompactionCase{"Numeric16CodewordsAreChunksOf15And1",
                       data(join({{902}, numeric_chunk(k44Digits), numeric_chunk("23")})),
                       k44Digits + "23"},
        CompactionCase{"NumericChunkWithoutLeadingOneIsLost", data({902, 205, 900, 1}), "AB"},
        CompactionCase{"NumericSingleDigitChunkIsLost", data({902, 1}), ""},
        CompactionCase{"ByteShiftKeepsTheSubMode", data({27 * 30 + 0, 913, 0xE9, 1 * 30 + 2}),
                       "a\xE9"
                       "bc"},
        CompactionCase{"ByteShiftEndsAPaddingShift", data({1 * 30 + 29, 913, '!', 1}), "B!AB"},
        CompactionCase{"EciEndsAPaddingShift", data({27 * 30 + 0, 1 * 30 + 29, 927, 3, 1}), "abab"},
        CompactionCase{"ByteShiftAtTheEndAppendsNothing", data({1, 913}), "AB"},
        CompactionCase{"Eci927SkipsOne", data({927, 26, 1}), "AB"},
        CompactionCase{"Eci925SkipsOne", data({925, 3, 1}), "AB"},
        CompactionCase{"Eci926SkipsTwo", data({926, 5, 6, 1}), "AB"},
        CompactionCase{"MacroControlBlockEndsTheText", data({1, 928, 2, 3, 923, 1}), "AB"},
        CompactionCase{"ReservedValuesIgnored", data({903, 1, 921}), "AB"},
        CompactionCase{"DescriptorShorterThanTheData", {3, 1, 2, 3}, "ABAC"},
        CompactionCase{"DescriptorZero", {0, 1}, ""},
        CompactionCase{"DescriptorNegative", {-2, 1}, ""},
        CompactionCase{"DescriptorBeyondTheData", {5, 1, 2}, ""},
        CompactionCase{"NoCodewords", {}, ""}),
    [](const testing::TestParamInfo<CompactionCase>& info) {
        return std::string(info.param.name);
    });

}  // namespace
