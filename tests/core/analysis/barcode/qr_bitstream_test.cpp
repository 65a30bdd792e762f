#include "core/analysis/barcode/qr_bitstream.h"

#include "tests/core/analysis/barcode/case_names.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

using TessivoTest::PrintTo;

// A data codeword stream written field by field: {value, bit count}.
std::vector<std::uint8_t> bits_of(const std::vector<std::pair<int, int>>& fields)
{
    std::vector<std::uint8_t> bytes;
    int used = 0;
    for (const auto& [value, count] : fields) {
        for (int b = count - 1; b >= 0; --b) {
            if (used % 8 == 0) bytes.push_back(0);
            if ((value >> b) & 1) bytes.back() |= static_cast<std::uint8_t>(0x80 >> (used % 8));
            ++used;
        }
    }
    return bytes;
}

struct StreamCase {
    const char* name;
    int version;
    std::vector<std::pair<int, int>> fields;
    std::string expected;
};

class QrBitstreamTest : public testing::TestWithParam<StreamCase> {};

TEST_P(QrBitstreamTest, DecodesSegments)
{
    EXPECT_EQ(TessivoCore::decode_qr_bitstream(bits_of(GetParam().fields), GetParam().version),
              GetParam().expected);
}

constexpr int kEnd = 0;  // terminator mode
const std::pair<int, int> kTerminator{kEnd, 4};

INSTANTIATE_TEST_SUITE_P(
    Streams, QrBitstreamTest,
    testing::Values(
        StreamCase{
            "Numeric", 1, {{1, 4}, {8, 10}, {12, 10}, {345, 10}, {67, 7}, kTerminator}, "01234567"},
        StreamCase{
            "NumericSingleDigit", 1, {{1, 4}, {4, 10}, {999, 10}, {5, 4}, kTerminator}, "9995"},
        StreamCase{
            "NumericVersion10CountsIn12Bits", 10, {{1, 4}, {2, 12}, {42, 7}, kTerminator}, "42"},
        StreamCase{"Alphanumeric",
                   1,
                   {{2, 4}, {5, 9}, {10 * 45 + 12, 11}, {41 * 45 + 4, 11}, {2, 6}, kTerminator},
                   "AC-42"},
        StreamCase{"AlphanumericVersion10CountsIn11Bits",
                   10,
                   {{2, 4}, {1, 11}, {36, 6}, kTerminator},
                   " "},
        StreamCase{"BytesUnconverted",
                   1,
                   {{4, 4}, {3, 8}, {0xE9, 8}, {'t', 8}, {0xE9, 8}, kTerminator},
                   "\xE9t\xE9"},
        StreamCase{
            "BytesVersion10CountsIn16Bits", 10, {{4, 4}, {1, 16}, {'x', 8}, kTerminator}, "x"},
        StreamCase{"BytesVersion9CountsIn8Bits", 9, {{4, 4}, {1, 8}, {'x', 8}, kTerminator}, "x"},
        StreamCase{"EciOneByteThenUtf8",
                   1,
                   {{7, 4}, {26, 8}, {4, 4}, {2, 8}, {0xC3, 8}, {0xA9, 8}, kTerminator},
                   "\xC3\xA9"},
        StreamCase{"EciTwoBytes",
                   1,
                   {{7, 4}, {0x8000 | 900, 16}, {4, 4}, {1, 8}, {'a', 8}, kTerminator},
                   "a"},
        StreamCase{"EciThreeBytes",
                   1,
                   {{7, 4}, {0xC00000 | 99999, 24}, {4, 4}, {1, 8}, {'b', 8}, kTerminator},
                   "b"},
        StreamCase{"EciFourByteFormFails",
                   1,
                   {{7, 4}, {0xE0, 8}, {4, 4}, {1, 8}, {'b', 8}, kTerminator},
                   ""},
        StreamCase{"Fnc1FirstPosition", 1, {{5, 4}, {1, 4}, {2, 10}, {1, 7}, kTerminator}, "01"},
        StreamCase{"Fnc1SecondPositionSkipsIndicator",
                   1,
                   {{9, 4}, {37, 8}, {1, 4}, {1, 10}, {7, 4}, kTerminator},
                   "7"},
        StreamCase{"SegmentsChain",
                   1,
                   {{1, 4},
                    {2, 10},
                    {12, 7},
                    {4, 4},
                    {1, 8},
                    {'x', 8},
                    {2, 4},
                    {1, 9},
                    {10, 6},
                    kTerminator},
                   "12xA"},
        StreamCase{"TerminatorEndsDecoding",
                   1,
                   {{4, 4}, {1, 8}, {'x', 8}, kTerminator, {8, 4}, {0xFF, 8}},
                   "x"},
        // 21 bits in 3 bytes: 3 bits remain, too few for a mode.
        StreamCase{"FewerThanFourBitsLeftWithoutTerminator", 1, {{1, 4}, {2, 10}, {42, 7}}, "42"},
        StreamCase{"KanjiRejectsTheSymbol",
                   1,
                   {{4, 4}, {1, 8}, {'x', 8}, {8, 4}, {1, 8}, {0x1AA, 13}, kTerminator},
                   ""},
        StreamCase{"StructuredAppendRejectsTheSymbol",
                   1,
                   {{3, 4}, {0x12, 8}, {0x55, 8}, {4, 4}, {1, 8}, {'x', 8}},
                   ""},
        StreamCase{"UnknownModeRejectsTheSymbol", 1, {{6, 4}, {0, 12}}, ""},
        StreamCase{"NumericGroupAbove999", 1, {{1, 4}, {3, 10}, {1000, 10}, kTerminator}, ""},
        StreamCase{"NumericPairAbove99", 1, {{1, 4}, {2, 10}, {100, 7}, kTerminator}, ""},
        StreamCase{"NumericDigitAbove9", 1, {{1, 4}, {1, 10}, {10, 4}, kTerminator}, ""},
        StreamCase{"AlphanumericPairAbove2024", 1, {{2, 4}, {2, 9}, {2025, 11}, kTerminator}, ""},
        StreamCase{"AlphanumericSingleAbove44", 1, {{2, 4}, {1, 9}, {45, 6}, kTerminator}, ""},
        StreamCase{"CountBeyondTheData", 1, {{4, 4}, {9, 8}, {'x', 8}}, ""},
        StreamCase{"CountFieldCutShort", 1, {{4, 4}, {1, 4}}, ""}),
    [](const testing::TestParamInfo<StreamCase>& info) { return std::string(info.param.name); });

}  // namespace
