// The entropy-coded segment of the baseline JPEG encoder: colour conversion, DCT,
// quantisation and Huffman coding of every unit of the one interleaved 4:4:4 scan.
//
// Used by encode_jpeg (jpeg_encoder.h), which writes the headers around it.
#pragma once

#include "core/writers/internal/jpeg_encoder.h"

#include <cstdint>
#include <vector>

namespace TessivoCore::Export {

// The widest vector width this processor runs: Eight where it has AVX2, else Four.
JpegVectorWidth widest_jpeg_vector_width();

// Appends the entropy-coded data of `width` x `height` RGB pixels (3 bytes each, rows
// packed) to `out`, its last byte filled with 1 bits: 8 x 8 cells in raster order, each one
// unit of a Y, a Cb and a Cr block, samples outside the image repeating the last row and
// column; quantised by the natural-order tables `lumaQuant` and `chromaQuant` (entries
// 1..255) and coded with the Annex K Huffman tables, DC predictors starting at 0.
// `vectorWidth` as for encode_jpeg. The caller has checked the arguments (rgb not null,
// sizes 1..kMaxJpegSide). Thread-safe; std::bad_alloc propagates.
void append_jpeg_scan(std::vector<std::uint8_t>& out, const std::uint8_t* rgb, int width,
                      int height, const std::uint8_t (&lumaQuant)[64],
                      const std::uint8_t (&chromaQuant)[64], JpegVectorWidth vectorWidth);

}  // namespace TessivoCore::Export
