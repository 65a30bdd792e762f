#include "platform/twain/dib_info_header.h"

#include <cmath>
#include <cstring>

namespace TessivoCore {

namespace {

template <typename T>
T readField(const std::uint8_t* dib, std::size_t offset)
{
    T value;
    std::memcpy(&value, dib + offset, sizeof value);
    return value;
}

}  // namespace

bool read_dib_info_header(const std::uint8_t* dib, std::size_t length, DibInfoHeader& header)
{
    if (dib == nullptr || length < kDibInfoHeaderBytes) return false;
    header.size = readField<std::uint32_t>(dib, 0);
    header.width = readField<std::int32_t>(dib, 4);
    header.height = readField<std::int32_t>(dib, 8);
    header.bit_count = readField<std::uint16_t>(dib, 14);
    header.compression = readField<std::uint32_t>(dib, 16);
    header.size_image = readField<std::uint32_t>(dib, 20);
    header.x_pels_per_meter = readField<std::int32_t>(dib, 24);
    header.colours_used = readField<std::uint32_t>(dib, 32);
    return true;
}

int dpi_from_pels_per_meter(double pels_per_meter, int default_dpi)
{
    if (pels_per_meter <= 0) return default_dpi;
    const long dpi = std::lround(pels_per_meter * 0.0254);
    return dpi >= 50 && dpi <= 2400 ? static_cast<int>(dpi) : default_dpi;
}

}  // namespace TessivoCore
