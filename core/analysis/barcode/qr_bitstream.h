// The data segments of a QR Code symbol: numeric, alphanumeric and byte segments, ECI
// designators and FNC1 markers.
//
// Used by decode_qr_symbol after error correction. Pure; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace TessivoCore {

// The text of the corrected data codewords of a symbol of `version` (1..10; sets the
// count field widths). Byte segments are returned as their raw bytes (no character set
// conversion); ECI designators and FNC1 markers are skipped. Empty when a segment runs
// out of bits or holds a value beyond its limit, and for Kanji, structured append and
// unknown modes (the whole symbol is rejected). Decoding ends at a terminator or when
// fewer than 4 bits remain; the result of a successful decode may itself be empty.
std::string decode_qr_bitstream(const std::vector<std::uint8_t>& dataCodewords, int version);

}  // namespace TessivoCore
