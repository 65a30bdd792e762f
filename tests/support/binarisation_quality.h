// Measures of a 1-bit page (one byte per pixel, below 128 ink) for the tests of the
// binarisation engine: its share of ink, its F-measure against the drawn text, and a
// reference binarisation (Sauvola's) that blank paper and faint text are compared with.
//
// Plain C++, no test framework. Any thread.
#pragma once

#include <cstdint>
#include <vector>

namespace TessivoTest {

// Sauvola's local threshold over a square window of `window` pixels (odd; 1/10 inch and
// more is usual): ink where value < mean x (1 + k x (deviation / 128 - 1)). `gray` holds
// `height` rows `stride` bytes apart. Returns width x height bytes, 0 ink and 255 paper;
// empty for a size below 1 or a stride below the width.
std::vector<std::uint8_t> sauvolaBinarise(const std::uint8_t* gray, int width, int height,
                                          int stride, int window, double k = 0.2);

// The share of ink (bytes below 128) inside a margin of `marginPercent` of each side.
double inkFraction(const std::vector<std::uint8_t>& page, int width, int height,
                   int marginPercent = 0);

// The F-measure of `page` against `truth` (both width x height, below 128 ink): 2PR/(P+R)
// with P the share of the page's ink that is true ink and R the share of the true ink that
// the page has. 0 when either has no ink.
double fMeasure(const std::vector<std::uint8_t>& page, const std::vector<std::uint8_t>& truth);

// Ink pixels of `page` inside the rectangle [left, right) x [top, bottom).
long long inkIn(const std::vector<std::uint8_t>& page, int width, int left, int top, int right,
                int bottom);

}  // namespace TessivoTest
