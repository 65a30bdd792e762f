#include "core/imaging/bit_packing.h"

#include "core/imaging/image_buffer.h"

#include <array>
#include <cstddef>
#include <cstring>

namespace TessivoCore {
namespace {

constexpr std::int64_t kMaxPagePixels = 268435456;

// Entry b: the eight pixels of packed byte b, most significant bit first, 255 for a 1 bit.
using UnpackTable = std::array<std::array<std::uint8_t, 8>, 256>;

const UnpackTable& unpack_table()
{
    static const UnpackTable table = [] {
        UnpackTable built{};
        for (int b = 0; b < 256; ++b)
            for (int i = 0; i < 8; ++i) built[b][i] = (b >> (7 - i)) & 1 ? 255 : 0;
        return built;
    }();
    return table;
}

}  // namespace

void pack_gray_to_1bit(const std::uint8_t* gray, int width, int height, int threshold,
                       std::uint8_t* dest, std::int64_t destStride)
{
    if (width <= 0 || height <= 0 || gray == nullptr || dest == nullptr) return;
    const std::int64_t rowBytes = (std::int64_t{width} + 7) / 8;
    if (destStride < rowBytes) return;

    if (threshold >= 256) {
        for (int y = 0; y < height; ++y)
            std::memset(dest + y * destStride, 0, static_cast<std::size_t>(rowBytes));
        return;
    }
    const int cut = threshold < 0 ? 0 : threshold;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* src = gray + static_cast<std::ptrdiff_t>(y) * width;
        std::uint8_t* out = dest + y * destStride;
        int x = 0;
        for (; x + 8 <= width; x += 8) {
            std::uint8_t bits = 0;
            for (int b = 0; b < 8; ++b)
                bits = static_cast<std::uint8_t>((bits << 1) | (src[x + b] >= cut));
            *out++ = bits;
        }
        if (x < width) {
            std::uint8_t bits = 0;
            for (int b = 0; b < 8; ++b)
                bits =
                    static_cast<std::uint8_t>((bits << 1) | (x + b < width && src[x + b] >= cut));
            *out = bits;
        }
    }
}

BitonalPage pack_bitonal_page(const std::uint8_t* bytes, int width, int height, int threshold,
                              int dpi)
{
    BitonalPage page;
    if (bytes == nullptr || width <= 0 || height <= 0 ||
        std::int64_t{width} * height > kMaxPagePixels)
        return page;
    page.width = width;
    page.height = height;
    page.stride = (std::int64_t{width} + 7) / 8;
    page.dpi = dpi;
    page.rows.resize(static_cast<std::size_t>(page.stride * height));
    pack_gray_to_1bit(bytes, width, height, threshold, page.rows.data(), page.stride);
    return page;
}

std::vector<std::uint8_t> unpack_bitonal_page(const BitonalPage& page)
{
    std::vector<std::uint8_t> bytes;
    if (!page.holds_page()) return bytes;
    const auto width = static_cast<std::size_t>(page.width);
    bytes.reserve(aligned_byte_row(width) * static_cast<std::size_t>(page.height));
    bytes.resize(width * static_cast<std::size_t>(page.height));
    const UnpackTable& table = unpack_table();
    const int wholeBytes = page.width / 8;
    const int tail = page.width % 8;
    for (int y = 0; y < page.height; ++y) {
        const std::uint8_t* src = page.row(y);
        std::uint8_t* dst = bytes.data() + width * static_cast<std::size_t>(y);
        for (int b = 0; b < wholeBytes; ++b) std::memcpy(dst + 8 * b, table[src[b]].data(), 8);
        if (tail) std::memcpy(dst + 8 * wholeBytes, table[src[wholeBytes]].data(), tail);
    }
    return bytes;
}

}  // namespace TessivoCore
