// The shared frame of the Reed-Solomon tests over GF(256) and GF(929): a table row of
// symbol sizes and error counts, and one check that damages a clean codeword sequence at
// distinct seeded positions and expects it corrected exactly, or refused untouched.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

namespace TessivoTest {

struct CorrectionCase {
    const char* name;
    int dataCount;
    int ecCount;
    int errors;
    bool corrected;
};

// `change(codeword, position)` returns a different value for the codeword.
template <typename Codeword, typename Decode, typename Change>
void expect_correction(const std::vector<Codeword>& clean, const CorrectionCase& c,
                       std::uint32_t seed, Decode decode, Change change)
{
    std::set<std::size_t> positions;
    while (static_cast<int>(positions.size()) < c.errors) {
        seed = seed * 1103515245u + 12345u;
        positions.insert((seed >> 16) % clean.size());
    }
    std::vector<Codeword> received = clean;
    for (const std::size_t p : positions) received[p] = change(received[p], p);
    const std::vector<Codeword> before = received;
    const bool ok = decode(received, c.ecCount);
    EXPECT_EQ(ok, c.corrected);
    EXPECT_EQ(received, ok ? clean : before);
}

}  // namespace TessivoTest
