/*
 * Reads a bit stream as a chain of segments: a 4-bit mode, usually a character count, then the
 * payload in that mode's packing. One BitReader is passed by reference through all helpers, so
 * each continues exactly where the last one stopped. A terminator or too few bits for another mode
 * ends the text normally. An unsupported mode, a short read or an out-of-range value discards
 * everything decoded so far.
 */
#include "core/analysis/barcode/qr_bitstream.h"

#include <cstddef>

namespace TessivoCore {
namespace {

constexpr char kAlphanumeric[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";

// Keeps a reference to the bytes, so the vector must outlive the reader and stay unchanged.
class BitReader {
public:
    explicit BitReader(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}

    std::size_t remaining() const { return bytes_.size() * 8 - position_; }

    // The next `count` bits (at most 24), most significant first; false when too few.
    bool read(int count, int& value)
    {
        // A refused read changes neither the position nor the output value.
        if (remaining() < static_cast<std::size_t>(count)) return false;
        value = 0;
        for (int i = 0; i < count; ++i, ++position_) {
            // Position 10 is byte 1, shifted right by 5: the third bit from the top.
            const int bit = (bytes_[position_ / 8] >> (7 - position_ % 8)) & 1;
            value = (value << 1) | bit;
        }
        return true;
    }

private:
    const std::vector<std::uint8_t>& bytes_;
    std::size_t position_ = 0;
};

bool read_numeric(BitReader& bits, int count, std::string& text)
{
    for (; count >= 3; count -= 3) {
        int v = 0;
        // Ten bits can hold up to 1023, so values above 999 are refused. Smaller groups keep their
        // zeros: 42 is written as "042".
        if (!bits.read(10, v) || v > 999) return false;
        text.push_back(static_cast<char>('0' + v / 100));
        text.push_back(static_cast<char>('0' + v / 10 % 10));
        text.push_back(static_cast<char>('0' + v % 10));
    }
    int v = 0;
    if (count == 2) {
        if (!bits.read(7, v) || v > 99) return false;
        text.push_back(static_cast<char>('0' + v / 10));
        text.push_back(static_cast<char>('0' + v % 10));
    } else if (count == 1) {
        if (!bits.read(4, v) || v > 9) return false;
        text.push_back(static_cast<char>('0' + v));
    }
    return true;
}

bool read_alphanumeric(BitReader& bits, int count, std::string& text)
{
    for (; count >= 2; count -= 2) {
        int v = 0;
        // A pair is first x 45 + second, at most 44 x 45 + 44 = 2024; the check keeps both table
        // indices in range. 462 is 10 and 12, "AC".
        if (!bits.read(11, v) || v > 2024) return false;
        text.push_back(kAlphanumeric[v / 45]);
        text.push_back(kAlphanumeric[v % 45]);
    }
    if (count == 1) {
        int v = 0;
        if (!bits.read(6, v) || v > 44) return false;
        text.push_back(kAlphanumeric[v]);
    }
    return true;
}

bool read_bytes(BitReader& bits, int count, std::string& text)
{
    for (int i = 0; i < count; ++i) {
        int v = 0;
        if (!bits.read(8, v)) return false;
        text.push_back(static_cast<char>(v));
    }
    return true;
}

// Skips an ECI designator of one, two or three bytes as its leading bits announce.
bool skip_eci(BitReader& bits)
{
    int first = 0;
    if (!bits.read(8, first)) return false;
    int rest = 0;
    // Leading bits 0, 10 and 110 mean zero, one and two further bytes; 111 is refused. The
    // designator's value is discarded, and the bytes that follow are not converted.
    if ((first & 0x80) == 0) return true;
    if ((first & 0xC0) == 0x80) return bits.read(8, rest);
    if ((first & 0xE0) == 0xC0) return bits.read(16, rest);
    return false;
}

}  // namespace

std::string decode_qr_bitstream(const std::vector<std::uint8_t>& dataCodewords, int version)
{
    const bool large = version >= 10;
    BitReader bits(dataCodewords);
    std::string text;
    // Fewer than four bits cannot hold a mode, so a stream without room for a terminator still
    // ends normally.
    while (bits.remaining() >= 4) {
        int mode = 0;
        bits.read(4, mode);
        int count = 0;
        bool ok = true;
        switch (mode) {
            case 0:
                // Whatever follows the terminator is padding and must not be read as segments.
                return text;
            case 1:
                ok = bits.read(large ? 12 : 10, count) && read_numeric(bits, count, text);
                break;
            case 2:
                ok = bits.read(large ? 11 : 9, count) && read_alphanumeric(bits, count, text);
                break;
            case 4:
                ok = bits.read(large ? 16 : 8, count) && read_bytes(bits, count, text);
                break;
            case 7:
                ok = skip_eci(bits);
                break;
            case 5:
                // This mode has neither count nor payload; the next segment follows at once.
                break;
            case 9:
                // The eight bits after this mode are read past and not added to the text.
                ok = bits.read(8, count);
                break;
            default:
                return {};
        }
        if (!ok) return {};
    }
    return text;
}

}  // namespace TessivoCore
