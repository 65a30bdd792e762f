// libtiff as the reference for the writers' tests: its own Group 4 coding of a bitmap and
// the decoded pages of a TIFF file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/core/writers/test_pages.h"

namespace TessivoTest {

// libtiff's Group 4 strip for the page thresholded at `threshold` (WhiteIsZero, FillOrder 1,
// one strip). Written through a file in `folder`. Empty on a libtiff error.
std::vector<std::uint8_t> libtiff_g4_strip(const GrayPage& page, int threshold,
                                           const std::filesystem::path& folder);

struct DecodedTiffPage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> packed;  // 1-bit rows, 1 = black, rows padded to bytes
    bool ok = false;
};

// Every page of a TIFF file decoded by libtiff; a page that fails has ok == false.
std::vector<DecodedTiffPage> libtiff_decode_pages(const std::filesystem::path& file);

}  // namespace TessivoTest
