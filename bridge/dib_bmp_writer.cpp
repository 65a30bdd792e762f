#include "bridge/dib_bmp_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/twain/dib_info_header.h"

namespace TessivoBridge {
namespace {

constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;
constexpr std::size_t kInfoHeaderBytes = TessivoCore::kDibInfoHeaderBytes;
constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::size_t kWritePiece = 4u << 20;
constexpr std::int64_t kMaxSide = 32000;
constexpr std::uint32_t kMaxUnsizedHeaderBytes = 256;

struct DibLayout {
    std::uint64_t pixel_offset = 0;  // header and colour table or masks
    std::uint64_t length = 0;        // bytes written after the file header
};

// False when the DIB is refused; otherwise its page facts and its layout inside `length`.
bool measureDib(const std::uint8_t* dib, std::size_t length, int default_dpi, DibPage& page,
                DibLayout& layout)
{
    // A length of 0: the block's size is unknown, so the header measures the DIB and must
    // agree with itself.
    const bool sized = length != 0;
    TessivoCore::DibInfoHeader header;
    if (!TessivoCore::read_dib_info_header(dib, sized ? length : kInfoHeaderBytes, header))
        return false;
    const std::uint32_t header_size = header.size;
    const std::int32_t width = header.width;
    const std::int32_t height = header.height;
    const std::uint16_t bit_count = header.bit_count;
    const std::uint32_t compression = header.compression;
    const std::uint32_t size_image = header.size_image;
    const std::uint32_t colours_used = header.colours_used;

    if (header_size < kInfoHeaderBytes ||
        (sized ? length < header_size : header_size > kMaxUnsizedHeaderBytes))
        return false;
    if (width <= 0 || height == 0 || height == INT32_MIN) return false;
    if (compression != kBiRgb && compression != kBiBitfields) return false;
    const std::int64_t rows = std::abs(static_cast<std::int64_t>(height));
    if (width > kMaxSide || rows > kMaxSide) return false;
    if (bit_count != 1 && bit_count != 4 && bit_count != 8 && bit_count != 16 && bit_count != 24 &&
        bit_count != 32)
        return false;

    page.dpi = TessivoCore::dpi_from_pels_per_meter(header.x_pels_per_meter, default_dpi);
    page.bits = bit_count;

    std::uint64_t entries = 0;
    if (bit_count <= 8) {
        const std::uint32_t table_size = 1u << bit_count;
        entries = colours_used >= 1 && colours_used <= table_size ? colours_used : table_size;
    } else if (compression == kBiBitfields && header_size == kInfoHeaderBytes &&
               colours_used == 0) {
        entries = 3;  // the red, green and blue masks follow a 40-byte header
    } else {
        if (colours_used > 65536) return false;
        entries = colours_used;
    }

    layout.pixel_offset = header_size + 4 * entries;
    const std::uint64_t stride = ((static_cast<std::uint64_t>(bit_count) * width + 31) / 32) * 4;
    const std::uint64_t pixel_bytes = stride * static_cast<std::uint64_t>(rows);
    layout.length = layout.pixel_offset + pixel_bytes;
    if (!sized) return size_image == 0 || size_image >= pixel_bytes;
    if (layout.pixel_offset > length) return false;
    if (layout.length > length) {
        // Some drivers pad rows less than the formula says and state the true image size.
        if (size_image == 0) return false;
        layout.length = layout.pixel_offset + size_image;
        if (layout.length > length) return false;
    }
    return true;
}

void putLittleEndian(std::uint8_t* out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

bool writeWhole(int fd, const std::uint8_t* data, std::size_t size)
{
    const ssize_t n = ::write(fd, data, size);
    return n >= 0 && static_cast<std::size_t>(n) == size;
}

}  // namespace

bool writeDibAsBmp(const std::uint8_t* dib, std::size_t length, const std::string& path,
                   int default_dpi, DibPage& page)
{
    DibPage measured;
    DibLayout layout;
    if (!measureDib(dib, length, default_dpi, measured, layout)) return false;

    std::uint8_t file_header[kFileHeaderBytes] = {'B', 'M'};
    putLittleEndian(file_header + 2, static_cast<std::uint32_t>(layout.length + kFileHeaderBytes),
                    4);
    putLittleEndian(file_header + 10,
                    static_cast<std::uint32_t>(layout.pixel_offset + kFileHeaderBytes), 4);

    std::string temporary = path + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) return false;
    bool written = writeWhole(fd, file_header, kFileHeaderBytes);
    for (std::uint64_t done = 0; written && done < layout.length;) {
        const std::size_t piece =
            static_cast<std::size_t>(std::min<std::uint64_t>(kWritePiece, layout.length - done));
        written = writeWhole(fd, dib + done, piece);
        done += piece;
    }
    written = ::close(fd) == 0 && written;
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    page = measured;
    return true;
}

}  // namespace TessivoBridge
