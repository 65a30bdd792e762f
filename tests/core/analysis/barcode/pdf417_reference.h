// Reference arithmetic for the PDF417 tests, written independently of the reader: the
// error correction codewords a symbol must carry and its row indicators, so that the
// codewords of a zint symbol whose data we chose are known before it is read.
#pragma once

#include <vector>

namespace TessivoTest {

// The `ecCount` error correction codewords of `data` (generator roots 3^1..3^ecCount, the
// remainder negated), in symbol order.
std::vector<int> pdf417_error_correction(const std::vector<int>& data, int ecCount);

// Left and right row indicator of symbol row `row` (0 = top).
int pdf417_left_indicator(int row, int rows, int columns, int level);
int pdf417_right_indicator(int row, int rows, int columns, int level);

}  // namespace TessivoTest
