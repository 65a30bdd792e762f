// Byte layout shared by the swap store's page files: ".tqraw" (grey page, undo snapshot)
// and ".tqpage" (working state). All integers are little-endian. Used only by the swap
// store's sources.
#pragma once

#include <cstdint>

namespace Tessivo::SwapFileFormat {

// Files of earlier versions keep their planes as they are; files written now keep each
// plane as a compressed block (qt/swap/swap_plane_codec.h) after the same header. Both are
// read, so a session of an earlier version can still be recovered.
inline constexpr std::uint32_t kRawGrayMagic = 0x54514738;      // bytes "8GQT", raw plane
inline constexpr std::uint32_t kPageStateMagic = 0x54515031;    // bytes "1PQT", raw planes
inline constexpr std::uint32_t kPackedGrayMagic = 0x5451475A;   // bytes "ZGQT", compressed
inline constexpr std::uint32_t kPackedStateMagic = 0x54515032;  // bytes "2PQT", compressed
inline constexpr int kMaxSide = 32768;                          // width and height, 1..32768
inline constexpr int kRawHeaderBytes = 12;
inline constexpr int kStateHeaderBytes = 16;

inline constexpr std::uint32_t kFlagScanMap = 1;  // scan map plane present
inline constexpr std::uint32_t kFlagBitonal = 2;  // 1-bit plane present
inline constexpr std::uint32_t kFlagNoGray = 4;   // grey plane absent
inline constexpr int kBitonalThreshold = 128;     // bytes >= 128 are stored as white

inline bool is_valid_side(std::int32_t side)
{
    return side >= 1 && side <= kMaxSide;
}

inline void put_u32(std::uint8_t* out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

inline std::uint32_t get_u32(const std::uint8_t* in)
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= std::uint32_t{in[i]} << (8 * i);
    return value;
}

inline std::int64_t packed_row_bytes(int width)
{
    return (std::int64_t{width} + 7) / 8;
}

}  // namespace Tessivo::SwapFileFormat
