#include "tests/core/analysis/barcode/pdf417_reference.h"

namespace TessivoTest {

std::vector<int> pdf417_error_correction(const std::vector<int>& data, int ecCount)
{
    // Generator polynomial, highest power first.
    std::vector<long long> generator{1};
    long long root = 1;
    for (int i = 1; i <= ecCount; ++i) {
        root = root * 3 % 929;
        std::vector<long long> next(generator.size() + 1, 0);
        for (std::size_t j = 0; j < generator.size(); ++j) {
            next[j] = (next[j] + generator[j]) % 929;
            next[j + 1] = ((next[j + 1] - generator[j] * root) % 929 + 929) % 929;
        }
        generator = next;
    }
    std::vector<long long> remainder(data.begin(), data.end());
    remainder.resize(data.size() + static_cast<std::size_t>(ecCount), 0);
    for (std::size_t i = 0; i < data.size(); ++i) {
        const long long factor = remainder[i];
        for (std::size_t j = 0; j < generator.size(); ++j)
            remainder[i + j] = ((remainder[i + j] - factor * generator[j]) % 929 + 929) % 929;
    }
    std::vector<int> ec;
    for (std::size_t i = data.size(); i < remainder.size(); ++i)
        ec.push_back(static_cast<int>((929 - remainder[i]) % 929));
    return ec;
}

int pdf417_left_indicator(int row, int rows, int columns, int level)
{
    const int base = 30 * (row / 3);
    switch (row % 3) {
        case 0:
            return base + (rows - 1) / 3;
        case 1:
            return base + 3 * level + (rows - 1) % 3;
        default:
            return base + columns - 1;
    }
}

int pdf417_right_indicator(int row, int rows, int columns, int level)
{
    const int base = 30 * (row / 3);
    switch (row % 3) {
        case 0:
            return base + columns - 1;
        case 1:
            return base + (rows - 1) / 3;
        default:
            return base + 3 * level + (rows - 1) % 3;
    }
}

}  // namespace TessivoTest
