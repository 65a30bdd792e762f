// The prime field GF(929) of PDF417 (generator 3) and Reed-Solomon correction of a whole
// PDF417 codeword sequence over it.
//
// Used by the PDF417 reader once per candidate symbol. The tables are built once,
// thread-safely, on first use and are read-only afterwards; any thread may call.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace TessivoCore {

struct Gf929Tables {
    std::array<std::int32_t, 929> exp{};  // exp[i] = 3^i mod 929 for i = 0..927; exp[928] = 1
    std::array<std::int32_t, 929> inv{};  // inv[i] = i^927 mod 929, the inverse; inv[0] = 0
};

const Gf929Tables& gf929_tables();

// Corrects the codewords of one symbol (data then `ecCount` error correction codewords,
// each 0..928, the first the coefficient of x^(n-1); generator roots 3^1 .. 3^ecCount)
// in place. False, codewords unchanged, when ecCount <= 0, ecCount >= n, n >= 929, a
// codeword lies outside 0..928 or the errors are beyond correction; up to ecCount / 2
// codeword errors are corrected.
bool reed_solomon_decode_gf929(std::vector<int>& codewords, int ecCount);

}  // namespace TessivoCore
