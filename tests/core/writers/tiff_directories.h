// A minimal reader of the directory chain of a little-endian classic TIFF, for checking
// the exact fields the writer puts in each page directory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace TessivoTest {

struct IfdEntry {
    int tag = 0;
    int type = 0;
    std::uint32_t count = 0;
    std::uint32_t value = 0;
    bool operator==(const IfdEntry&) const = default;
};

struct TiffDirectory {
    std::uint32_t offset = 0;
    std::vector<IfdEntry> entries;
};

// Little-endian number of `size` bytes at `at`.
std::uint32_t read_le(const std::string& bytes, std::size_t at, int size);

// Every directory of the file in chain order; throws std::out_of_range on a truncated file.
std::vector<TiffDirectory> read_tiff_directories(const std::string& file);

// The value field of `tag`, or 0xFFFFFFFF when the directory lacks it.
std::uint32_t entry_value(const TiffDirectory& directory, int tag);

}  // namespace TessivoTest
