#include "core/writers/internal/jpeg_encoder.h"

#include "core/writers/internal/jpeg_scan_coder.h"
#include "core/writers/internal/jpeg_standard_tables.h"

#include <cstddef>

namespace TessivoCore::Export {
namespace {

using Bytes = std::vector<std::uint8_t>;

void scale_quant_table(const std::uint8_t (&base)[64], int quality, std::uint8_t (&out)[64])
{
    const int scale = quality < 50 ? 5000 / quality : 200 - 2 * quality;
    for (int i = 0; i < 64; ++i) {
        const int value = (scale * base[i] + 50) / 100;
        out[i] = static_cast<std::uint8_t>(value < 1 ? 1 : value > 255 ? 255 : value);
    }
}

void append_be16(Bytes& out, int value)
{
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

void write_jpeg_dqt(Bytes& out, int id, const std::uint8_t (&table)[64])
{
    out.insert(out.end(), {0xFF, 0xDB, 0x00, 0x43, static_cast<std::uint8_t>(id)});
    for (int k = 0; k < 64; ++k) out.push_back(table[kZigzag[k]]);
}

void write_jpeg_dht(Bytes& out, int classAndId, const std::uint8_t (&bits)[16],
                    const std::uint8_t* values, int valueCount)
{
    out.insert(out.end(), {0xFF, 0xC4});
    append_be16(out, 19 + valueCount);
    out.push_back(static_cast<std::uint8_t>(classAndId));
    out.insert(out.end(), bits, bits + 16);
    out.insert(out.end(), values, values + valueCount);
}

void write_headers(Bytes& out, int width, int height, const std::uint8_t (&lumaQuant)[64],
                   const std::uint8_t (&chromaQuant)[64])
{
    out.insert(out.end(), {0xFF, 0xD8});
    out.insert(out.end(), {0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00, 0x01, 0x01, 0x00, 0x00,
                           0x01, 0x00, 0x01, 0x00, 0x00});
    write_jpeg_dqt(out, 0, lumaQuant);
    write_jpeg_dqt(out, 1, chromaQuant);
    out.insert(out.end(), {0xFF, 0xC0, 0x00, 0x11, 0x08});
    append_be16(out, height);
    append_be16(out, width);
    out.insert(out.end(), {0x03, 0x01, 0x11, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01});
    write_jpeg_dht(out, 0x00, kDcLumaBits, kDcValues, 12);
    write_jpeg_dht(out, 0x10, kAcLumaBits, kAcLumaValues, 162);
    write_jpeg_dht(out, 0x01, kDcChromaBits, kDcValues, 12);
    write_jpeg_dht(out, 0x11, kAcChromaBits, kAcChromaValues, 162);
    out.insert(out.end(), {0xFF, 0xDA, 0x00, 0x0C, 0x03, 0x01, 0x00, 0x02, 0x11, 0x03, 0x11, 0x00,
                           0x3F, 0x00});
}

}  // namespace

std::vector<std::uint8_t> encode_jpeg(const std::uint8_t* rgb, int width, int height, int quality,
                                      JpegVectorWidth vectorWidth)
{
    Bytes out;
    if (rgb == nullptr || width < 1 || height < 1) return out;
    // Sizes above 16 bits cannot be written in the frame header; refuse them rather than
    // write a file whose header disagrees with its data.
    if (width > kMaxJpegSide || height > kMaxJpegSide) return out;

    const int clampedQuality = quality < 10 ? 10 : quality > 98 ? 98 : quality;
    std::uint8_t lumaQuant[64];
    std::uint8_t chromaQuant[64];
    scale_quant_table(kLumaQuant, clampedQuality, lumaQuant);
    scale_quant_table(kChromaQuant, clampedQuality, chromaQuant);

    out.reserve(static_cast<std::size_t>(std::int64_t{width} * height / 4 + 1024));
    write_headers(out, width, height, lumaQuant, chromaQuant);
    append_jpeg_scan(out, rgb, width, height, lumaQuant, chromaQuant, vectorWidth);
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

std::vector<std::uint8_t> encode_jpeg(const std::uint8_t* rgb, int width, int height, int quality)
{
    return encode_jpeg(rgb, width, height, quality, widest_jpeg_vector_width());
}

}  // namespace TessivoCore::Export
