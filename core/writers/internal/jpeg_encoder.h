// Baseline JPEG (ITU-T T.81, sequential DCT, Huffman) in the JFIF wrapper for the colour
// layers of mixed-raster pages and the embedded originals. Self-contained: the standard
// Annex K Huffman tables, full-resolution chroma (4:4:4), no restart markers, a plain float
// DCT computed several outputs at a time (jpeg_scan_coder.h).
#pragma once

#include <cstdint>
#include <vector>

namespace TessivoCore::Export {

// Largest width or height: the frame header holds 16-bit sizes.
constexpr int kMaxJpegSide = 65535;

// How many DCT outputs the encoder computes side by side. The output bytes are the same
// for both; Eight needs AVX2.
enum class JpegVectorWidth { Four, Eight };

// Encodes `width` x `height` RGB pixels (3 bytes each, rows packed, stride 3 x width) as a
// complete JPEG file. `quality` is clamped to 10..98 and scales the Annex K quantisation
// tables as the IJG encoder does (50 gives them unchanged).
// Returns an empty vector when rgb is null, a size is below 1 or above kMaxJpegSide.
// Thread-safe: the shared tables are built once on first use; std::bad_alloc propagates.
// Uses the widest vector width the processor has.
std::vector<std::uint8_t> encode_jpeg(const std::uint8_t* rgb, int width, int height, int quality);

// encode_jpeg with the given vector width (Eight runs as Four on a processor without AVX2),
// so that tests can compare the widths.
std::vector<std::uint8_t> encode_jpeg(const std::uint8_t* rgb, int width, int height, int quality,
                                      JpegVectorWidth vectorWidth);

}  // namespace TessivoCore::Export
