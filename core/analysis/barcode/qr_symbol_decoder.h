// Decoding of one sampled QR Code symbol (versions 1 to 10): format information,
// unmasking, codeword extraction, block de-interleaving and Reed-Solomon correction,
// then the data segments.
//
// Built on gf256.h and qr_bitstream.h; used by the QR Code detector, which samples the
// grid and tries up to three versions. The version information blocks of versions 7 to
// 10 are not read: the version is always the caller's. Pure functions; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace TessivoCore {

// Alignment pattern centre coordinates of `version` (used for rows and columns alike);
// empty for version 1 and for any version outside 2..10.
std::vector<int> qr_alignment_positions(int version);

// dim x dim bytes (dim = 4 x version + 17, row-major), 1 on every function module
// (finders with separators and format information, timing, alignment patterns, version
// information) and 0 on data modules. Empty for a version outside 1..10.
std::vector<std::uint8_t> qr_function_pattern_mask(int version);

// The text of a module grid of dim x dim bytes (row-major, row 0 at the top, non-zero =
// dark) of the given version. Empty when the version is outside 1..10, the grid has the
// wrong size, no format word lies within 3 bits of either copy, a block is beyond
// correction or the data segments do not decode.
std::string decode_qr_symbol(const std::vector<std::uint8_t>& grid, int version);

}  // namespace TessivoCore
