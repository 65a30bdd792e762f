// The field GF(256) of QR Code (primitive polynomial x^8 + x^4 + x^3 + x^2 + 1, generator
// 2) and Reed-Solomon correction of one QR Code block over it.
//
// Used by the QR Code symbol decoder. The tables are built once, thread-safely, on first
// use and are read-only afterwards; every function may be called from any thread.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace TessivoCore {

struct Gf256Tables {
    // exp[i] = 2^i for i = 0..509 (period 255); exp[510], exp[511] repeat exp[0], exp[1],
    // so exp[log a + log b] needs no reduction.
    std::array<std::uint8_t, 512> exp{};
    // log[exp[i]] = i for i = 0..254; log[0] is 0 and never meaningful.
    std::array<std::uint8_t, 256> log{};
};

const Gf256Tables& gf256_tables();

// Corrects one block (data codewords then `ecCount` error correction codewords, the
// first codeword being the coefficient of x^(n-1); generator roots 2^0 .. 2^(ecCount-1))
// in place. False, block unchanged, when ecCount < 1, ecCount >= n, n > 255 or the
// errors are beyond correction; up to ecCount / 2 codeword errors are corrected.
bool reed_solomon_decode_gf256(std::vector<std::uint8_t>& codewords, int ecCount);

}  // namespace TessivoCore
