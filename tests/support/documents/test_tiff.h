// Small TIFF files for tests, written through libtiff.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace TessivoTest {

struct TestTiffFrame {
    int width = 0;
    int height = 0;
    int samples = 1;          // samples per pixel, alpha included
    int bits = 8;             // bits per sample: 1 or 8
    int photometric = 1;      // 0 min-is-white, 1 min-is-black, 2 RGB
    bool alpha = false;       // the last sample is unassociated alpha
    int orientation = 1;      // 1..8; 0 writes no tag
    double x_resolution = 0;  // 0 writes no resolution tags
    double y_resolution = 0;
    int resolution_unit = 2;  // 1 none, 2 inch, 3 centimetre
    bool deflate = false;     // compress the strip (else uncompressed)
    int rows_per_strip = 0;   // 0: the whole frame in one strip
    std::vector<std::uint8_t>
        pixels;  // packed rows, samples interleaved; 1-bit rows padded to bytes
};

// Writes every frame as one directory. False on any libtiff failure.
bool write_test_tiff(const std::string& path, const std::vector<TestTiffFrame>& frames);

// Overwrites the (first) strip of directory `index` with 0xFF bytes, so that a compressed
// frame no longer decodes while the directories stay intact. False when it cannot.
bool damage_tiff_strip(const std::string& path, int index);

}  // namespace TessivoTest
