// A packed DIB from a native TWAIN transfer, written as a BMP file: a 14-byte file header
// followed by the DIB's bytes exactly as the source delivered them (header, colour table
// or masks, rows; a negative, top-down height included).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace TessivoBridge {

struct DibPage {
    int dpi = 0;   // from biXPelsPerMeter when it gives 50..2400, else the default
    int bits = 0;  // biBitCount: 1, 4, 8, 16, 24 or 32
};

// Checks the DIB at `dib`, whose block holds `length` bytes, and writes it to `path`.
// Every read stays inside those `length` bytes: a header that claims more (header size,
// colour table, rows) than the block holds is refused, unless biSizeImage names a shorter
// image that fits. A `length` of 0 stands for a block of unknown size: the DIB is then as
// long as its header says, and is refused when biSize is above 256 or a non-zero
// biSizeImage is smaller than the rows the header describes. Accepted: biSize of 40 or more,
// width 1..32000, height 1..32000 either way up, BI_RGB or BI_BITFIELDS, 1, 4, 8, 16, 24 or 32
// bits. The file appears whole or not at all: it is written to a new temporary file beside `path`
// (never through an existing link) and renamed over `path` at the end. Returns false, writing
// nothing, for a refused DIB or a failed write; true and `page` otherwise. Pages are written in
// pieces of at most 4 MiB, straight from `dib`.
bool writeDibAsBmp(const std::uint8_t* dib, std::size_t length, const std::string& path,
                   int default_dpi, DibPage& page);

}  // namespace TessivoBridge
