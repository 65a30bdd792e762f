#include "core/analysis/barcode/gf256.h"

#include "tests/core/analysis/barcode/case_names.h"
#include "tests/core/analysis/barcode/reed_solomon_cases.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

namespace {

using TessivoTest::PrintTo;

using TessivoCore::gf256_tables;

int multiply(int a, int b)
{
    if (a == 0 || b == 0) return 0;
    const auto& t = gf256_tables();
    return t.exp[static_cast<std::size_t>(t.log[static_cast<std::size_t>(a)] +
                                          t.log[static_cast<std::size_t>(b)])];
}

TEST(Gf256Tables, PowersOfTwoModuloTheQrPolynomial)
{
    const auto& t = gf256_tables();
    EXPECT_EQ(t.exp[0], 1);
    EXPECT_EQ(t.exp[7], 0x80);
    EXPECT_EQ(t.exp[8], 0x1D);  // x^8 = x^4 + x^3 + x^2 + 1
    EXPECT_EQ(t.exp[255], 1);
    EXPECT_EQ(t.exp[510], t.exp[0]);
    EXPECT_EQ(t.exp[511], t.exp[1]);
    std::set<int> values;
    for (int i = 0; i < 255; ++i) {
        values.insert(t.exp[static_cast<std::size_t>(i)]);
        EXPECT_EQ(t.log[t.exp[static_cast<std::size_t>(i)]], i);
        EXPECT_EQ(t.exp[static_cast<std::size_t>(i + 255)], t.exp[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(values.size(), 255u);
    EXPECT_EQ(values.count(0), 0u);
}

// Systematic encoding with the generator (x - 2^0)(x - 2^1)...(x - 2^(ec-1)).
std::vector<std::uint8_t> encode(std::vector<std::uint8_t> data, int ecCount)
{
    std::vector<int> generator{1};
    for (int i = 0; i < ecCount; ++i) {
        std::vector<int> next(generator.size() + 1, 0);
        for (std::size_t j = 0; j < generator.size(); ++j) {
            next[j] ^= generator[j];
            next[j + 1] ^= multiply(generator[j], gf256_tables().exp[static_cast<std::size_t>(i)]);
        }
        generator = next;
    }
    std::vector<int> remainder(data.begin(), data.end());
    remainder.resize(data.size() + static_cast<std::size_t>(ecCount), 0);
    for (std::size_t i = 0; i < data.size(); ++i) {
        const int factor = remainder[i];
        if (factor == 0) continue;
        for (std::size_t j = 0; j < generator.size(); ++j)
            remainder[i + j] ^= multiply(generator[j], factor);
    }
    for (std::size_t i = data.size(); i < remainder.size(); ++i)
        data.push_back(static_cast<std::uint8_t>(remainder[i]));
    return data;
}

std::vector<std::uint8_t> block(int dataCount, int ecCount, std::uint32_t seed)
{
    std::vector<std::uint8_t> data(static_cast<std::size_t>(dataCount));
    for (auto& d : data) {
        seed = seed * 1103515245u + 12345u;
        d = static_cast<std::uint8_t>(seed >> 16);
    }
    return encode(data, ecCount);
}

using TessivoTest::CorrectionCase;

class Gf256CorrectionTest : public testing::TestWithParam<CorrectionCase> {};

TEST_P(Gf256CorrectionTest, CorrectsUpToHalfTheEcCodewords)
{
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        TessivoTest::expect_correction(
            block(GetParam().dataCount, GetParam().ecCount, seed), GetParam(), seed * 7,
            TessivoCore::reed_solomon_decode_gf256, [](std::uint8_t c, std::size_t p) {
                return static_cast<std::uint8_t>(c ^ (1 + (p * 37) % 255));
            });
    }
}

INSTANTIATE_TEST_SUITE_P(Blocks, Gf256CorrectionTest,
                         testing::Values(CorrectionCase{"Clean", 16, 10, 0, true},
                                         CorrectionCase{"OneError", 16, 10, 1, true},
                                         CorrectionCase{"HalfTheEcCodewords", 16, 10, 5, true},
                                         CorrectionCase{"OddEcCount", 19, 7, 3, true},
                                         CorrectionCase{"LargestQrBlock", 116, 30, 15, true},
                                         CorrectionCase{"LongestBlock", 225, 30, 15, true},
                                         CorrectionCase{"OneErrorTooMany", 16, 10, 6, false},
                                         CorrectionCase{"OneErrorTooManyOddEc", 19, 7, 4, false},
                                         CorrectionCase{"FarTooMany", 116, 30, 25, false}),
                         [](const testing::TestParamInfo<CorrectionCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(Gf256Correction, RefusesImpossibleBlocks)
{
    std::vector<std::uint8_t> codewords = block(10, 6, 3);
    codewords[0] ^= 1;
    const std::vector<std::uint8_t> damaged = codewords;
    EXPECT_FALSE(TessivoCore::reed_solomon_decode_gf256(codewords, 0));
    EXPECT_FALSE(TessivoCore::reed_solomon_decode_gf256(codewords, 16));
    EXPECT_EQ(codewords, damaged);
    std::vector<std::uint8_t> tooLong = block(226, 30, 3);
    tooLong[5] ^= 1;
    EXPECT_FALSE(TessivoCore::reed_solomon_decode_gf256(tooLong, 30));
}

}  // namespace
