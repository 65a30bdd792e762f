// Packing of one-byte-per-pixel pages into 1-bit rows for files (swap page files, PDF
// Flate images).
#pragma once

#include <cstdint>

namespace TessivoCore {

// Packs `height` rows of `width` bytes (stride = width) into 1-bit rows `destStride` bytes
// apart: bit 1 (white) where the byte is >= threshold, most significant bit first; the
// unused low bits of each row's last byte are 0. A threshold of 256 or more packs every
// pixel black; a negative one counts as 0 (all white). Only ceil(width/8) bytes of each
// destination row are written.
// Does nothing when a size is not positive, when either pointer is null or when
// destStride is below ceil(width/8) (it would write past the row).
void pack_gray_to_1bit(const std::uint8_t* gray, int width, int height, int threshold,
                       std::uint8_t* dest, std::int64_t destStride);

}  // namespace TessivoCore
