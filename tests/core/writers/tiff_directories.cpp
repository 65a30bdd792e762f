#include "tests/core/writers/tiff_directories.h"

namespace TessivoTest {

std::uint32_t read_le(const std::string& bytes, std::size_t at, int size)
{
    std::uint32_t v = 0;
    for (int i = size - 1; i >= 0; --i) v = v << 8 | std::uint8_t(bytes.at(at + i));
    return v;
}

std::vector<TiffDirectory> read_tiff_directories(const std::string& file)
{
    std::vector<TiffDirectory> directories;
    if (file.size() < 8 || file.compare(0, 4, std::string("II*\0", 4)) != 0) return directories;
    for (std::uint32_t offset = read_le(file, 4, 4); offset != 0;) {
        TiffDirectory directory{offset, {}};
        const int count = int(read_le(file, offset, 2));
        for (int i = 0; i < count; ++i) {
            const std::size_t at = offset + 2 + 12 * std::size_t(i);
            directory.entries.push_back({int(read_le(file, at, 2)), int(read_le(file, at + 2, 2)),
                                         read_le(file, at + 4, 4), read_le(file, at + 8, 4)});
        }
        offset = read_le(file, offset + 2 + 12 * std::size_t(count), 4);
        directories.push_back(std::move(directory));
    }
    return directories;
}

std::uint32_t entry_value(const TiffDirectory& directory, int tag)
{
    for (const auto& e : directory.entries)
        if (e.tag == tag) return e.value;
    return 0xFFFFFFFF;
}

}  // namespace TessivoTest
