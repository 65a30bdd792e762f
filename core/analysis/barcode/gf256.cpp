#include "core/analysis/barcode/gf256.h"

#include "core/analysis/barcode/reed_solomon.h"

namespace TessivoCore {
namespace {

struct Gf256 {
    static constexpr int kOrder = 255;
    static constexpr int kFirstRoot = 0;
    static int add(int a, int b) { return a ^ b; }
    static int sub(int a, int b) { return a ^ b; }
    static int mul(int a, int b)
    {
        if (a == 0 || b == 0) return 0;
        const auto& t = gf256_tables();
        return t.exp[static_cast<std::size_t>(t.log[static_cast<std::size_t>(a)] +
                                              t.log[static_cast<std::size_t>(b)])];
    }
    static int div(int a, int b)
    {
        if (a == 0) return 0;
        const auto& t = gf256_tables();
        return t.exp[static_cast<std::size_t>(
            (t.log[static_cast<std::size_t>(a)] - t.log[static_cast<std::size_t>(b)] + 255) % 255)];
    }
    // j-fold sum: characteristic 2 keeps odd multiples only.
    static int times(int j, int a) { return (j & 1) != 0 ? a : 0; }
    static int power(int k)
    {
        return gf256_tables().exp[static_cast<std::size_t>(((k % 255) + 255) % 255)];
    }
};

}  // namespace

const Gf256Tables& gf256_tables()
{
    static const Gf256Tables tables = [] {
        Gf256Tables t;
        int value = 1;
        for (int i = 0; i < 510; ++i) {
            t.exp[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value);
            if (i < 255) t.log[static_cast<std::size_t>(value)] = static_cast<std::uint8_t>(i);
            value <<= 1;
            if (value & 0x100) value ^= 0x11D;
        }
        t.exp[510] = t.exp[0];
        t.exp[511] = t.exp[1];
        return t;
    }();
    return tables;
}

bool reed_solomon_decode_gf256(std::vector<std::uint8_t>& codewords, int ecCount)
{
    std::vector<int> block(codewords.begin(), codewords.end());
    if (!reed_solomon_correct<Gf256>(block, ecCount)) return false;
    for (std::size_t i = 0; i < block.size(); ++i)
        codewords[i] = static_cast<std::uint8_t>(block[i]);
    return true;
}

}  // namespace TessivoCore
