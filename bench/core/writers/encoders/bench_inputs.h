// Fixed synthetic inputs shared by the encoder benchmarks: A4 text pages at 300 dpi and a
// colour image. Files for the command-line peers go to the scratch folder
// (bench/support/scratch_folder.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace TessivoBench {

constexpr int kA4Width = 2480;   // 210 mm at 300 dpi
constexpr int kA4Height = 3508;  // 297 mm at 300 dpi

struct GrayPage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // 0 black .. 255 white
};

// `count` distinct pages of printed text (10 pt at 300 dpi), drawn once and cached.
const std::vector<GrayPage>& a4_text_pages(int count);

// 1-bit rows, 1 = black, as libtiff's Group 4 coder takes them.
std::vector<std::uint8_t> pack_black_is_one(const GrayPage& page);

// A photo-like RGB image: gradients, edges and fine texture.
std::vector<std::uint8_t> colour_image(int width, int height);

// Runs a shell command line and returns its standard output; empty on failure.
std::string run_capture(const std::string& commandLine);

}  // namespace TessivoBench
