// The BITMAPINFOHEADER at the start of a packed DIB, as TWAIN native transfers and memory
// BMPs carry it, and the resolution it states. Shared by the bridge's page writer and the
// desktop program's DIB converter, which each apply their own acceptance rules.
#pragma once

#include <cstddef>
#include <cstdint>

namespace TessivoCore {

// The fields read, in host byte order (the DIB's little-endian on the platforms built).
struct DibInfoHeader {
    std::uint32_t size = 0;  // biSize
    std::int32_t width = 0;
    std::int32_t height = 0;  // negative: rows stored top-down
    std::uint16_t bit_count = 0;
    std::uint32_t compression = 0;
    std::uint32_t size_image = 0;
    std::int32_t x_pels_per_meter = 0;
    std::uint32_t colours_used = 0;
};

inline constexpr std::size_t kDibInfoHeaderBytes = 40;

// Reads the first 40 bytes of `dib`. False, leaving `header` alone, for a null pointer or
// fewer than 40 bytes.
bool read_dib_info_header(const std::uint8_t* dib, std::size_t length, DibInfoHeader& header);

// A resolution in dots per metre as dots per inch, rounded: `default_dpi` unless it is
// positive and comes to 50..2400.
int dpi_from_pels_per_meter(double pels_per_meter, int default_dpi);

}  // namespace TessivoCore
