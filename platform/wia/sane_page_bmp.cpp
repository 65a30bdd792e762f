#include "platform/wia/sane_page_bmp.h"

#include <cmath>
#include <cstring>

namespace TessivoCore {

using namespace Wia;

namespace {

// The system's page limit, as everywhere else (16384 x 16384).
constexpr std::int64_t kMaxPagePixels = 268435456;
constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::size_t kInfoHeaderBytes = 40;

bool isGray(const SANE_Parameters& p)
{
    return p.format == SANE_FRAME_GRAY;
}

int bmpBits(const SANE_Parameters& p)
{
    if (isGray(p)) return p.depth == 1 ? 1 : 8;
    return 24;
}

std::int64_t neededLineBytes(const SANE_Parameters& p)
{
    const std::int64_t samples = std::int64_t{p.pixels_per_line} * (isGray(p) ? 1 : 3);
    return (samples * p.depth + 7) / 8;
}

void put(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint8_t highByte(const std::uint8_t* sample)
{
    std::uint16_t value;
    std::memcpy(&value, sample, sizeof value);
    return static_cast<std::uint8_t>(value >> 8);
}

}  // namespace

HResult SanePageBmp::check(const SANE_Parameters& p)
{
    if (!p.last_frame || (p.format != SANE_FRAME_GRAY && p.format != SANE_FRAME_RGB))
        return E_NOTIMPL;
    if (isGray(p) ? (p.depth != 1 && p.depth != 8 && p.depth != 16)
                  : (p.depth != 8 && p.depth != 16))
        return E_NOTIMPL;
    if (p.pixels_per_line < 1 || p.pixels_per_line > kMaxPagePixels) return E_OUTOFMEMORY;
    if (p.lines > 0 && std::int64_t{p.pixels_per_line} * p.lines > kMaxPagePixels)
        return E_OUTOFMEMORY;
    if (p.bytes_per_line < neededLineBytes(p)) return E_FAIL;
    return S_OK;
}

SanePageBmp::SanePageBmp(const SANE_Parameters& parameters, int dpi, std::vector<std::uint8_t>& out)
    : parameters_(parameters), out_(out), bits_(bmpBits(parameters))
{
    stride_ = ((static_cast<std::size_t>(parameters.pixels_per_line) * bits_ + 31) / 32) * 4;
    const std::size_t paletteEntries = bits_ == 1 ? 2 : bits_ == 8 ? 256 : 0;
    const std::size_t pixelOffset = kFileHeaderBytes + kInfoHeaderBytes + 4 * paletteEntries;
    out_.clear();
    if (parameters.lines > 0) out_.reserve(pixelOffset + stride_ * parameters.lines);
    out_.resize(pixelOffset, 0);

    out_[0] = 'B';
    out_[1] = 'M';
    put(out_, 10, static_cast<std::uint32_t>(pixelOffset), 4);
    put(out_, 14, kInfoHeaderBytes, 4);
    put(out_, 18, static_cast<std::uint32_t>(parameters.pixels_per_line), 4);
    put(out_, 26, 1, 2);
    put(out_, 28, static_cast<std::uint32_t>(bits_), 2);
    if (dpi > 0) {
        const auto perMeter = static_cast<std::uint32_t>(std::lround(dpi / 0.0254));
        put(out_, 38, perMeter, 4);
        put(out_, 42, perMeter, 4);
    }
    put(out_, 46, static_cast<std::uint32_t>(paletteEntries), 4);
    std::uint8_t* palette = out_.data() + kFileHeaderBytes + kInfoHeaderBytes;
    if (bits_ == 1) {
        std::memset(palette, 0xFF, 3);  // 0 white, 1 black
    } else {
        for (std::size_t i = 0; i < paletteEntries; ++i)
            std::memset(palette + 4 * i, static_cast<int>(i), 3);
    }
}

bool SanePageBmp::addRow(const std::uint8_t* line)
{
    const SANE_Parameters& p = parameters_;
    if (p.lines > 0 && rows_ >= p.lines) return false;
    if (std::int64_t{rows_ + 1} * p.pixels_per_line > kMaxPagePixels) return false;

    const std::size_t start = out_.size();
    out_.resize(start + stride_, 0);
    std::uint8_t* row = out_.data() + start;
    const int width = p.pixels_per_line;
    if (bits_ == 1) {
        std::memcpy(row, line, (static_cast<std::size_t>(width) + 7) / 8);
    } else if (bits_ == 8) {
        if (p.depth == 8) {
            std::memcpy(row, line, static_cast<std::size_t>(width));
        } else {
            for (int x = 0; x < width; ++x) row[x] = highByte(line + 2 * x);
        }
    } else {
        const int sampleBytes = p.depth / 8;
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* rgb = line + 3 * sampleBytes * x;
            for (int c = 0; c < 3; ++c)
                row[3 * x + 2 - c] = sampleBytes == 1 ? rgb[c] : highByte(rgb + 2 * c);
        }
    }
    ++rows_;
    return true;
}

void SanePageBmp::finish()
{
    put(out_, 2, static_cast<std::uint32_t>(out_.size()), 4);
    put(out_, 22, static_cast<std::uint32_t>(-rows_), 4);
    put(out_, 34, static_cast<std::uint32_t>(stride_ * rows_), 4);
}

}  // namespace TessivoCore
