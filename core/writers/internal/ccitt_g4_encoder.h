// CCITT Group 4 (ITU-T T.6) coding of one page: the image codec of the 1-bit PDF and TIFF
// writers. Codes a packed 1-bit page as it is, or thresholds an 8-bit page on the fly, so
// no converted copy of the page is made.
#pragma once

#include "core/imaging/bitonal_page.h"

#include <cstdint>
#include <vector>

namespace TessivoCore::Export {

// Codes `height` rows of `width` bytes (rows packed, stride = width). A pixel is black when
// its value is below `threshold` (so <= 0 gives an all-white page, > 255 an all-black one).
// The stream has no EOLs, no fill bits between rows and no byte alignment; it ends with
// EOFB and zero fill bits, most significant bit first (FillOrder 1, BlackIs1 false).
// Returns an empty vector when pixels is null, a size is below 1 or the page has more
// than 268435456 pixels. Pure and re-entrant; std::bad_alloc propagates.
std::vector<std::uint8_t> encode_ccitt_g4(const std::uint8_t* pixels, int width, int height,
                                          int threshold);

// The same stream for a packed page (bit 0 is ink); empty unless page.holds_page() and it
// has at most 268435456 pixels.
std::vector<std::uint8_t> encode_ccitt_g4(const BitonalPage& page);

}  // namespace TessivoCore::Export
