// Reed-Solomon error correction shared by the QR Code reader (GF(256)) and the PDF417
// reader (GF(929)): syndromes, Berlekamp-Massey, Chien search over the codeword
// positions and Forney's formula.
//
// Internal to the barcode reader. A Field provides: Element arithmetic add, sub, mul,
// div (non-zero divisor), times(int j, Element) (j-fold sum), power(int k) (the field's
// generator to any integer power, negative included), kOrder (size of the
// multiplicative group) and kFirstRoot (the generator polynomial's first root exponent).
#pragma once

#include <cstddef>
#include <vector>

namespace TessivoCore {

// Corrects codewords in place; codewords[0] is the coefficient of x^(n-1). Returns false,
// leaving them unchanged, when ecCount < 1, ecCount >= n, n > Field::kOrder, or the
// errors cannot be located and corrected (more than ecCount / 2 of them as a rule).
template <typename Field>
bool reed_solomon_correct(std::vector<int>& codewords, int ecCount)
{
    const int n = static_cast<int>(codewords.size());
    if (ecCount < 1 || ecCount >= n || n > Field::kOrder) return false;

    const auto evaluate = [](const std::vector<int>& lowFirst, int x) {
        int value = 0;
        for (std::size_t j = lowFirst.size(); j-- > 0;)
            value = Field::add(Field::mul(value, x), lowFirst[j]);
        return value;
    };
    const auto syndromes = [&](const std::vector<int>& received) {
        std::vector<int> s(static_cast<std::size_t>(ecCount));
        bool allZero = true;
        for (int k = 0; k < ecCount; ++k) {
            const int x = Field::power(k + Field::kFirstRoot);
            int value = 0;
            for (const int c : received) value = Field::add(Field::mul(value, x), c);
            s[static_cast<std::size_t>(k)] = value;
            allZero = allZero && value == 0;
        }
        return std::pair{s, allZero};
    };

    const auto [s, clean] = syndromes(codewords);
    if (clean) return true;

    // Berlekamp-Massey: the error locator C(x), low degree first.
    std::vector<int> c{1};
    std::vector<int> b{1};
    int length = 0;
    int m = 1;
    int bScale = 1;
    for (int k = 0; k < ecCount; ++k) {
        int d = s[static_cast<std::size_t>(k)];
        for (int i = 1; i <= length && i < static_cast<int>(c.size()); ++i)
            d = Field::add(
                d, Field::mul(c[static_cast<std::size_t>(i)], s[static_cast<std::size_t>(k - i)]));
        if (d == 0) {
            ++m;
            continue;
        }
        const std::vector<int> previous = c;
        const int factor = Field::div(d, bScale);
        if (c.size() < b.size() + static_cast<std::size_t>(m))
            c.resize(b.size() + static_cast<std::size_t>(m), 0);
        for (std::size_t i = 0; i < b.size(); ++i) {
            int& term = c[i + static_cast<std::size_t>(m)];
            term = Field::sub(term, Field::mul(factor, b[i]));
        }
        if (2 * length <= k) {
            length = k + 1 - length;
            b = previous;
            bScale = d;
            m = 1;
        } else {
            ++m;
        }
    }
    if (length == 0 || length > ecCount / 2) return false;
    c.resize(static_cast<std::size_t>(length) + 1, 0);

    // Omega(x) = S(x) C(x) mod x^ecCount.
    std::vector<int> omega(static_cast<std::size_t>(ecCount), 0);
    for (int i = 0; i < ecCount; ++i) {
        for (int j = 0; j <= length && i + j < ecCount; ++j) {
            int& term = omega[static_cast<std::size_t>(i + j)];
            term = Field::add(
                term, Field::mul(s[static_cast<std::size_t>(i)], c[static_cast<std::size_t>(j)]));
        }
    }
    std::vector<int> derivative(static_cast<std::size_t>(length), 0);
    for (int j = 1; j <= length; ++j)
        derivative[static_cast<std::size_t>(j - 1)] =
            Field::times(j, c[static_cast<std::size_t>(j)]);

    std::vector<int> corrected = codewords;
    int roots = 0;
    for (int i = 0; i < n; ++i) {
        const int inverseLocator = Field::power(-i);
        if (evaluate(c, inverseLocator) != 0) continue;
        ++roots;
        const int slope = evaluate(derivative, inverseLocator);
        if (slope == 0) return false;
        // Forney: the error value is -X^(1 - firstRoot) Omega(X^-1) / C'(X^-1).
        const int magnitude = Field::mul(Field::power(i * (1 - Field::kFirstRoot)),
                                         Field::div(evaluate(omega, inverseLocator), slope));
        int& codeword = corrected[static_cast<std::size_t>(n - 1 - i)];
        codeword = Field::add(codeword, magnitude);
    }
    if (roots != length) return false;
    if (!syndromes(corrected).second) return false;
    codewords = std::move(corrected);
    return true;
}

}  // namespace TessivoCore
