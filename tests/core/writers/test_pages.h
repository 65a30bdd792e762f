// Grey test pages made in code for the writers' tests: printed text drawn with QPainter,
// noise and run-length ladders that reach every G4 code.
#pragma once

#include <cstdint>
#include <vector>

namespace TessivoTest {

struct GrayPage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // rows packed, 0 black .. 255 white
};

GrayPage make_blank_page(int width, int height, std::uint8_t value);

// Lines of antialiased text on white, as a scanned letter would look.
GrayPage make_text_page(int width, int height, int pointSize);

// Independent random pixels; `blackPercent` of them below 128.
GrayPage make_noise_page(int width, int height, int blackPercent, std::uint32_t seed);

// Rows of alternating white and black runs whose lengths grow by `step` from 0 to `maxRun`,
// shifted from row to row so that every coding mode occurs.
GrayPage make_run_ladder_page(int width, int height, int maxRun, int step);

// Packs a page into 1-bit rows with 1 = black (below threshold), as a WhiteIsZero
// bilevel TIFF stores it.
std::vector<std::uint8_t> pack_black_is_one(const GrayPage& page, int threshold);

}  // namespace TessivoTest
