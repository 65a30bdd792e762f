#include "app/intake/dib_image.h"

#include <cstdint>
#include <cstdlib>

#include "platform/twain/dib_info_header.h"

namespace Tessivo {

namespace {

constexpr std::int64_t kMaxSide = 32000;

void convertOneBitRow(const uchar* in, uchar* out, int width, bool setBitIsBlack)
{
    const uchar set = setBitIsBlack ? 0 : 255;
    const uchar clear = setBitIsBlack ? 255 : 0;
    for (int x = 0; x < width; ++x) out[x] = (in[x >> 3] & (0x80 >> (x & 7))) ? set : clear;
}

void convertIndexedRow(const uchar* in, uchar* out, int width, const uchar* grays)
{
    for (int x = 0; x < width; ++x) out[x] = grays[in[x]];
}

void convertColourRow(const uchar* in, QRgb* out, int width, int bytesPerPixel)
{
    for (int x = 0; x < width; ++x, in += bytesPerPixel) out[x] = qRgb(in[2], in[1], in[0]);
}

}  // namespace

QImage dibToQImage(const uchar* data, std::size_t size, int defaultDpi, int* dpiOut, int* bitsOut)
{
    // The size is always the block's recorded size; a DIB is never measured by its own
    // header alone.
    TessivoCore::DibInfoHeader header;
    if (!TessivoCore::read_dib_info_header(data, size, header)) return {};
    if (header.size < TessivoCore::kDibInfoHeaderBytes || size < header.size) return {};
    if (header.height == INT32_MIN || header.compression != 0) return {};

    const std::int32_t width = header.width;
    const std::uint16_t bitCount = header.bit_count;
    if (bitsOut != nullptr) *bitsOut = bitCount;
    const std::int64_t rows = std::abs(static_cast<std::int64_t>(header.height));
    if (width <= 0 || rows == 0 || width > kMaxSide || rows > kMaxSide) return {};
    if (bitCount != 1 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        return {};
    if (dpiOut != nullptr)
        *dpiOut = TessivoCore::dpi_from_pels_per_meter(header.x_pels_per_meter, defaultDpi);

    std::uint64_t colours = header.colours_used;
    if (bitCount <= 8) {
        const std::uint64_t tableSize = 1u << bitCount;
        if (colours == 0 || colours > tableSize) colours = tableSize;
    } else if (colours > 65536) {
        return {};
    }

    const std::uint64_t stride = ((static_cast<std::uint64_t>(width) * bitCount + 31) / 32) * 4;
    const std::uint64_t pixelOffset = header.size + 4 * colours;
    if (size < pixelOffset || size - pixelOffset < static_cast<std::uint64_t>(rows) * stride)
        return {};
    if (bitCount == 16) return {};

    const uchar* table = data + header.size;
    const uchar* pixels = data + pixelOffset;
    const bool bottomUp = header.height > 0;
    const auto sourceRow = [&](int y) {
        const std::int64_t stored = bottomUp ? rows - 1 - y : y;
        return pixels + stored * static_cast<std::int64_t>(stride);
    };

    if (bitCount == 1) {
        QImage image(width, static_cast<int>(rows), QImage::Format_Grayscale8);
        if (image.isNull()) return image;
        const bool setBitIsBlack = colours >= 2 && table[2] > table[4 + 2];
        for (int y = 0; y < image.height(); ++y)
            convertOneBitRow(sourceRow(y), image.scanLine(y), width, setBitIsBlack);
        return image;
    }
    if (bitCount == 8) {
        uchar grays[256];
        for (int i = 0; i < 256; ++i) {
            if (colours < 2) {
                grays[i] = static_cast<uchar>(i);
            } else {
                const uchar* entry = table + 4 * (i % colours);
                grays[i] =
                    static_cast<uchar>((77 * entry[2] + 150 * entry[1] + 29 * entry[0]) >> 8);
            }
        }
        QImage image(width, static_cast<int>(rows), QImage::Format_Grayscale8);
        if (image.isNull()) return image;
        for (int y = 0; y < image.height(); ++y)
            convertIndexedRow(sourceRow(y), image.scanLine(y), width, grays);
        return image;
    }
    QImage image(width, static_cast<int>(rows), QImage::Format_RGB32);
    if (image.isNull()) return image;
    for (int y = 0; y < image.height(); ++y)
        convertColourRow(sourceRow(y), reinterpret_cast<QRgb*>(image.scanLine(y)), width,
                         bitCount / 8);
    return image;
}

}  // namespace Tessivo
