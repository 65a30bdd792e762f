#include "core/analysis/barcode/gf929.h"

#include "tests/core/analysis/barcode/case_names.h"
#include "tests/core/analysis/barcode/pdf417_reference.h"
#include "tests/core/analysis/barcode/reed_solomon_cases.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

using TessivoTest::PrintTo;

TEST(Gf929Tables, PowersOfThreeAndInverses)
{
    const auto& t = TessivoCore::gf929_tables();
    EXPECT_EQ(t.exp[0], 1);
    EXPECT_EQ(t.exp[1], 3);
    EXPECT_EQ(t.exp[7], 2187 % 929);
    EXPECT_EQ(t.exp[928], 1);
    std::set<int> powers(t.exp.begin(), t.exp.begin() + 928);
    EXPECT_EQ(powers.size(), 928u);  // 3 generates the whole group
    EXPECT_EQ(t.inv[0], 0);
    for (int i = 1; i < 929; ++i) EXPECT_EQ(i * t.inv[static_cast<std::size_t>(i)] % 929, 1) << i;
}

std::vector<int> symbol(int dataCount, int ecCount, unsigned seed)
{
    std::vector<int> data{dataCount};
    for (int i = 1; i < dataCount; ++i) {
        seed = seed * 1103515245u + 12345u;
        data.push_back(static_cast<int>((seed >> 16) % 929));
    }
    const std::vector<int> ec = TessivoTest::pdf417_error_correction(data, ecCount);
    data.insert(data.end(), ec.begin(), ec.end());
    return data;
}

using TessivoTest::CorrectionCase;

class Gf929CorrectionTest : public testing::TestWithParam<CorrectionCase> {};

TEST_P(Gf929CorrectionTest, CorrectsUpToHalfTheEcCodewords)
{
    for (unsigned seed = 1; seed <= 10; ++seed) {
        SCOPED_TRACE(seed);
        TessivoTest::expect_correction(
            symbol(GetParam().dataCount, GetParam().ecCount, seed), GetParam(), seed * 13,
            TessivoCore::reed_solomon_decode_gf929,
            [](int c, std::size_t p) { return (c + 1 + static_cast<int>(p % 900)) % 929; });
    }
}

INSTANTIATE_TEST_SUITE_P(Symbols, Gf929CorrectionTest,
                         testing::Values(CorrectionCase{"Clean", 10, 8, 0, true},
                                         CorrectionCase{"LevelZeroOneError", 5, 2, 1, true},
                                         CorrectionCase{"LevelTwoFourErrors", 20, 8, 4, true},
                                         CorrectionCase{"LevelFiveFullCapacity", 100, 64, 32, true},
                                         CorrectionCase{"LargestSymbol", 800, 128, 64, true},
                                         CorrectionCase{"LevelZeroTwoErrors", 5, 2, 2, false},
                                         CorrectionCase{"LevelTwoFiveErrors", 20, 8, 5, false},
                                         CorrectionCase{"LevelFiveOneTooMany", 100, 64, 33, false}),
                         [](const testing::TestParamInfo<CorrectionCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(Gf929Correction, RefusesImpossibleSequences)
{
    std::vector<int> codewords = symbol(10, 8, 5);
    codewords[2] = (codewords[2] + 1) % 929;
    const std::vector<int> damaged = codewords;
    EXPECT_FALSE(TessivoCore::reed_solomon_decode_gf929(codewords, 0));
    EXPECT_FALSE(TessivoCore::reed_solomon_decode_gf929(codewords, 18));
    EXPECT_EQ(codewords, damaged);
    std::vector<int> outOfRange = symbol(10, 8, 5);
    outOfRange[3] = 929;
    EXPECT_FALSE(TessivoCore::reed_solomon_decode_gf929(outOfRange, 8));
    std::vector<int> tooLong = symbol(801, 128, 5);  // 929 codewords
    tooLong[0] = (tooLong[0] + 1) % 929;
    EXPECT_FALSE(TessivoCore::reed_solomon_decode_gf929(tooLong, 128));
}

}  // namespace
