// Packing of one-byte-per-pixel pages into 1-bit rows for files (swap page files, PDF
// Flate images) and into BitonalPage records, and the way back for the editors that work on
// bytes (redaction boxes, stamps).
#pragma once

#include "core/imaging/bitonal_page.h"

#include <cstdint>
#include <vector>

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

// `height` rows of `width` bytes (below `threshold` is ink, as in pack_gray_to_1bit) as a
// BitonalPage with stride ceil(width/8) and `dpi`. An empty record when a size is not
// positive, `bytes` is null or the page has more than 268435456 pixels. std::bad_alloc
// propagates.
BitonalPage pack_bitonal_page(const std::uint8_t* bytes, int width, int height, int threshold,
                              int dpi);

// The page as width x height bytes, 0 ink, 255 paper; empty when !page.holds_page(). The
// vector has room for aligned_byte_row rows (image_buffer.h), as GrayBuffer::zeros.
// std::bad_alloc propagates.
std::vector<std::uint8_t> unpack_bitonal_page(const BitonalPage& page);

}  // namespace TessivoCore
