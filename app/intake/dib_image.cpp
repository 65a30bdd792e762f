/*
 * Turns a packed bitmap into a QImage in two stages: the header is checked and the block measured,
 * then the rows are converted one at a time. Masks, colour table and pixels are read only after
 * the size test has passed. For each output line sourceRow finds the stored row, and one of four
 * row converters fills the line, chosen by bit depth and by the use of masks. The converters check
 * nothing themselves and rely on the tests made before them.
 */
#include "app/intake/dib_image.h"

#include <cstdint>
#include <cstdlib>

#include "platform/twain/dib_info_header.h"

namespace Tessivo {

namespace {

// At 32000 by 32000 pixels of 32 bits the rows take 4,096,000,000 bytes, more than a signed 32-bit
// integer holds, so the sizes are worked out in 64 bits.
constexpr std::int64_t kMaxSide = 32000;
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;
constexpr std::size_t kMaskBytes = 12;
constexpr std::uint32_t kMaxUnsizedHeaderBytes = 256;

// One colour channel of a 16- or 32-bit pixel: where it sits and its largest value.
struct Channel {
    int shift = 0;
    // The mask after shifting: 0x7C00 gives a shift of 10 and a maximum of 31.
    std::uint32_t max = 0;
};

// False for a mask that is empty, has a gap or reaches past a pixel of `bitCount` bits.
bool channelFromMask(std::uint32_t mask, int bitCount, Channel& channel)
{
    // Refusing zero keeps the loop below from running for ever. The test for 32 bits comes first
    // because shifting a 32-bit value by 32 is undefined.
    if (mask == 0 || (bitCount < 32 && (mask >> bitCount) != 0)) return false;
    int shift = 0;
    while ((mask & 1u) == 0) {
        mask >>= 1;
        ++shift;
    }
    // Adding 1 to an unbroken run of ones clears them all: 0x1F & 0x20 is 0. A gap leaves a bit
    // behind: 0x5 & 0x6 is 4.
    if ((mask & (mask + 1)) != 0) return false;
    channel = {shift, mask};
    return true;
}

// Scales to 0..255, and adding half the maximum rounds to the nearest value: 16 of 31 gives (4080
// + 15) / 31 = 132. The product is 64-bit because a mask may be up to 32 bits wide.
uchar channelValue(std::uint32_t pixel, const Channel& channel)
{
    const std::uint64_t value = (pixel >> channel.shift) & channel.max;
    return static_cast<uchar>((value * 255 + channel.max / 2) / channel.max);
}

std::uint32_t readLittleEndian32(const uchar* at)
{
    // The top byte is cast before the shift because a value of 128 or more shifted by 24 does not
    // fit a signed int.
    return at[0] | (at[1] << 8) | (at[2] << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}

void convertOneBitRow(const uchar* in, uchar* out, int width, bool setBitIsBlack)
{
    const uchar set = setBitIsBlack ? 0 : 255;
    const uchar clear = setBitIsBlack ? 255 : 0;
    // The leftmost pixel is the highest bit: x = 10 reads byte 1 with the mask 0x20.
    for (int x = 0; x < width; ++x) out[x] = (in[x >> 3] & (0x80 >> (x & 7))) ? set : clear;
}

void convertIndexedRow(const uchar* in, uchar* out, int width, int bitCount, const uchar* grays)
{
    if (bitCount == 8) {
        for (int x = 0; x < width; ++x) out[x] = grays[in[x]];
        return;
    }
    // Two pixels share a byte, the left one in the high half, so 0x3A gives index 3 and then 10.
    for (int x = 0; x < width; ++x) out[x] = grays[(x & 1) ? in[x >> 1] & 0x0F : in[x >> 1] >> 4];
}

void convertColourRow(const uchar* in, QRgb* out, int width, int bytesPerPixel)
{
    // The bytes are stored blue, green, red; at 4 bytes per pixel the last one is skipped.
    for (int x = 0; x < width; ++x, in += bytesPerPixel) out[x] = qRgb(in[2], in[1], in[0]);
}

void convertMaskedRow(const uchar* in, QRgb* out, int width, int bitCount, const Channel* rgb)
{
    for (int x = 0; x < width; ++x) {
        const std::uint32_t pixel =
            bitCount == 16 ? in[2 * x] | (in[2 * x + 1] << 8) : readLittleEndian32(in + 4 * x);
        out[x] = qRgb(channelValue(pixel, rgb[0]), channelValue(pixel, rgb[1]),
                      channelValue(pixel, rgb[2]));
    }
}

}  // namespace

QImage dibToQImage(const uchar* data, std::size_t size, int defaultDpi, int* dpiOut, int* bitsOut)
{
    // Notes: (1) a size of 0 means the block's size is unknown (a manager's own memory
    // functions give none): the header measures the DIB, and only a header that agrees
    // with itself is believed. (2) A known size bounds every read, whatever the header says.
    const bool sized = size != 0;
    TessivoCore::DibInfoHeader header;
    if (!TessivoCore::read_dib_info_header(data, sized ? size : TessivoCore::kDibInfoHeaderBytes,
                                           header))
        return {};
    if (header.size < TessivoCore::kDibInfoHeaderBytes ||
        (sized ? size < header.size : header.size > kMaxUnsizedHeaderBytes))
        return {};
    if (header.height == INT32_MIN) return {};
    if (header.compression != kBiRgb && header.compression != kBiBitfields) return {};

    const std::int32_t width = header.width;
    const std::uint16_t bitCount = header.bit_count;
    if (bitsOut != nullptr) *bitsOut = bitCount;
    const std::int64_t rows = std::abs(static_cast<std::int64_t>(header.height));
    if (width <= 0 || rows == 0 || width > kMaxSide || rows > kMaxSide) return {};
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 &&
        bitCount != 32)
        return {};
    if (dpiOut != nullptr)
        *dpiOut = TessivoCore::dpi_from_pels_per_meter(header.x_pels_per_meter, defaultDpi);

    // Masks follow a 40-byte header; the larger headers hold them at bytes 40..51, so one
    // that ends part-way through them is malformed.
    const bool bitfields = header.compression == kBiBitfields;
    if (bitfields && bitCount != 16 && bitCount != 32) return {};
    std::uint64_t maskBytes = 0;
    if (bitfields && header.size == TessivoCore::kDibInfoHeaderBytes)
        maskBytes = kMaskBytes;
    else if (bitfields && header.size < TessivoCore::kDibInfoHeaderBytes + kMaskBytes)
        return {};

    std::uint64_t colours = header.colours_used;
    if (bitCount <= 8) {
        const std::uint64_t tableSize = 1u << bitCount;
        // A count of 0 or one too large means a full table, so a 4-bit page with 0 gets 16
        // entries.
        if (colours == 0 || colours > tableSize) colours = tableSize;
    } else if (colours > 65536) {
        return {};
    }

    // Rows are padded to 4 bytes: 5 pixels of 24 bits need 15 bytes and take 16.
    const std::uint64_t stride = ((static_cast<std::uint64_t>(width) * bitCount + 31) / 32) * 4;
    // An 8-bit page with a 40-byte header and 256 colours has its pixels at 40 + 0 + 1024 = 1064.
    const std::uint64_t pixelOffset = header.size + maskBytes + 4 * colours;
    const std::uint64_t pixelBytes = static_cast<std::uint64_t>(rows) * stride;
    if (!sized) {
        if (header.size_image != 0 && header.size_image < pixelBytes) return {};
        size = static_cast<std::size_t>(pixelOffset + pixelBytes);
    }
    // The first test keeps the unsigned subtraction in the second from wrapping round.
    if (size < pixelOffset || size - pixelOffset < pixelBytes) return {};

    // 16-bit BI_RGB pixels are 5-5-5 by definition.
    std::uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
    const bool masked = bitfields || bitCount == 16;
    Channel rgb[3];
    if (masked) {
        for (int c = 0; c < 3; ++c) {
            // Both header layouts put the masks at byte 40, and the size test above has already
            // covered these 12 bytes.
            if (bitfields)
                masks[c] = readLittleEndian32(data + TessivoCore::kDibInfoHeaderBytes + 4 * c);
            if (!channelFromMask(masks[c], bitCount, rgb[c])) return {};
        }
    }

    const uchar* table = data + header.size + maskBytes;
    const uchar* pixels = data + pixelOffset;
    const bool bottomUp = header.height > 0;
    const auto sourceRow = [&](int y) {
        // A bottom-up page of 100 rows has its top line in stored row 99.
        const std::int64_t stored = bottomUp ? rows - 1 - y : y;
        return pixels + stored * static_cast<std::int64_t>(stride);
    };

    if (bitCount == 1) {
        QImage image(width, static_cast<int>(rows), QImage::Format_Grayscale8);
        if (image.isNull()) return image;
        // Compares only the red bytes of the first two entries; equal ones leave a set bit white.
        // The count is tested first because a shorter table has no second entry.
        const bool setBitIsBlack = colours >= 2 && table[2] > table[4 + 2];
        for (int y = 0; y < image.height(); ++y)
            convertOneBitRow(sourceRow(y), image.scanLine(y), width, setBitIsBlack);
        return image;
    }
    if (bitCount <= 8) {
        // Without a usable table the index is a gray level, spread over the full range so
        // that a 4-bit page is not nearly black.
        const int largestIndex = (1 << bitCount) - 1;
        uchar grays[256];
        for (int i = 0; i <= largestIndex; ++i) {
            if (colours < 2) {
                // Index 5 of a 4-bit page becomes 5 * 255 / 15 = 85.
                grays[i] = static_cast<uchar>(i * 255 / largestIndex);
            } else {
                // With 10 entries, index 12 takes entry 2. The weights below add up to 256, so
                // white stays 255.
                const uchar* entry = table + 4 * (i % colours);
                grays[i] =
                    static_cast<uchar>((77 * entry[2] + 150 * entry[1] + 29 * entry[0]) >> 8);
            }
        }
        QImage image(width, static_cast<int>(rows), QImage::Format_Grayscale8);
        if (image.isNull()) return image;
        for (int y = 0; y < image.height(); ++y)
            convertIndexedRow(sourceRow(y), image.scanLine(y), width, bitCount, grays);
        return image;
    }
    QImage image(width, static_cast<int>(rows), QImage::Format_RGB32);
    if (image.isNull()) return image;
    for (int y = 0; y < image.height(); ++y) {
        QRgb* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        // 16-bit pages are always masked, so the other branch sees 24 or 32 bits and passes 3 or 4
        // bytes per pixel.
        if (masked)
            convertMaskedRow(sourceRow(y), out, width, bitCount, rgb);
        else
            convertColourRow(sourceRow(y), out, width, bitCount / 8);
    }
    return image;
}

}  // namespace Tessivo
