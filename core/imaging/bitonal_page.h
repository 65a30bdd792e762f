// BitonalPage: a 1-bit page as rows of bits, the form the page keeps from its binarisation to
// the writers. The rows are laid out as the swap page files, the PDF 1-bit image (DeviceGray,
// 1 = white) and the G4 coder expect them, so the page is stored, reloaded and coded without
// being unpacked or thresholded again. Made by pack_bitonal_page (core/imaging/bit_packing.h);
// carried by the command line's and the watch folder's pages, the swap store and the PDF and
// TIFF writers' page records. Plain value, no invariant enforced: readers check it with
// holds_page().
#pragma once

#include <cstdint>
#include <vector>

namespace TessivoCore {

struct BitonalPage {
    int width = 0;  // pixels, 1..
    int height = 0;
    // Bytes from the start of one row to the next, at least (width + 7) / 8.
    std::int64_t stride = 0;
    // height x stride bytes. Bit 1 is paper (white), 0 ink (black), most significant bit
    // first; bits past the width in a row's last byte are 0.
    std::vector<std::uint8_t> rows;
    int dpi = 0;  // horizontal resolution, 0 when unknown

    // True when the sizes are positive, stride covers a row and `rows` covers every row.
    bool holds_page() const
    {
        return width > 0 && height > 0 && stride >= (std::int64_t{width} + 7) / 8 &&
               static_cast<std::uint64_t>(rows.size()) >=
                   static_cast<std::uint64_t>(stride) * static_cast<std::uint64_t>(height);
    }
    const std::uint8_t* row(int y) const { return rows.data() + stride * y; }
    std::uint8_t* row(int y) { return rows.data() + stride * y; }
};

}  // namespace TessivoCore
