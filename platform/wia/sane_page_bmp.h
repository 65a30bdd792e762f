// One page of a SANE frame written as a BMP file into a byte buffer, row by row as the
// frame arrives: 1-bit grey as 1-bit with white and black (SANE's set bit is black),
// 8- and 16-bit grey as 8-bit grey, 8- and 16-bit interleaved colour as 24-bit. 16-bit
// samples (host byte order, as SANE gives them) keep their high byte. Rows are stored
// top-down (a negative height), so the header is patched once, at the end, for frames
// whose height SANE did not know in advance.
#pragma once

#include <sane/sane.h>

#include <cstdint>
#include <vector>

#include "platform/wia/wia_types.h"

namespace TessivoCore {

class SanePageBmp {
public:
    // S_OK when frames of this layout can be written; E_NOTIMPL for separate colour
    // planes, several frames, 1-bit colour or other depths; E_OUTOFMEMORY for a line wider
    // than the pixel limit or a page of more than 268435456 pixels; E_FAIL for
    // bytes_per_line below what the pixels need.
    static Wia::HResult check(const SANE_Parameters& parameters);

    // Starts the file in `out` (cleared first) for a frame that passed check; `dpi` goes
    // into the header when it is positive.
    SanePageBmp(const SANE_Parameters& parameters, int dpi, std::vector<std::uint8_t>& out);

    // Appends one SANE line of bytes_per_line bytes. False, adding nothing, once the page
    // would pass the pixel limit or the lines SANE announced.
    bool addRow(const std::uint8_t* line);

    // Writes the final height and sizes into the header.
    void finish();

    int rows() const { return rows_; }

private:
    SANE_Parameters parameters_;
    std::vector<std::uint8_t>& out_;
    int bits_ = 0;
    std::size_t stride_ = 0;
    int rows_ = 0;
};

}  // namespace TessivoCore
