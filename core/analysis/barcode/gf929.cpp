#include "core/analysis/barcode/gf929.h"

#include "core/analysis/barcode/reed_solomon.h"

namespace TessivoCore {
namespace {

struct Gf929 {
    static constexpr int kOrder = 928;
    static constexpr int kFirstRoot = 1;
    static int add(int a, int b) { return (a + b) % 929; }
    static int sub(int a, int b) { return (a - b + 929) % 929; }
    static int mul(int a, int b) { return static_cast<int>(static_cast<long long>(a) * b % 929); }
    static int div(int a, int b) { return mul(a, gf929_tables().inv[static_cast<std::size_t>(b)]); }
    static int times(int j, int a) { return mul(j % 929, a); }
    static int power(int k)
    {
        return gf929_tables().exp[static_cast<std::size_t>(((k % 928) + 928) % 928)];
    }
};

}  // namespace

const Gf929Tables& gf929_tables()
{
    static const Gf929Tables tables = [] {
        Gf929Tables t;
        int value = 1;
        for (int i = 0; i < 928; ++i) {
            t.exp[static_cast<std::size_t>(i)] = value;
            value = value * 3 % 929;
        }
        t.exp[928] = 1;
        // i^927 = 3^(927 log i) = 3^(-log i).
        for (int i = 0; i < 928; ++i) {
            const int element = t.exp[static_cast<std::size_t>(i)];
            t.inv[static_cast<std::size_t>(element)] =
                t.exp[static_cast<std::size_t>((928 - i) % 928)];
        }
        t.inv[0] = 0;
        return t;
    }();
    return tables;
}

bool reed_solomon_decode_gf929(std::vector<int>& codewords, int ecCount)
{
    for (const int c : codewords) {
        if (c < 0 || c > 928) return false;
    }
    return reed_solomon_correct<Gf929>(codewords, ecCount);
}

}  // namespace TessivoCore
