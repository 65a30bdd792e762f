// Gray columns of a page copied into contiguous lines, for the readers' column passes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace TessivoCore {

// Calls `scan(samples, x)` for each column x of `columns` in order, with the column's
// `height` samples copied top to bottom. Columns are gathered 256 at a time (at most 256 x
// height bytes held), each band down the page in strips of 64 rows: a strip's row pieces
// are read in memory order into a small tile, from which each column line takes its 64
// samples. Walking down single columns instead costs a cache and TLB miss per sample.
// The page rows are `stride` bytes apart; every x must lie inside the page.
template <typename Scan>
void for_each_column(const std::uint8_t* gray, int height, std::ptrdiff_t stride,
                     const std::vector<int>& columns, Scan scan)
{
    constexpr std::size_t kBand = 256;
    constexpr std::size_t kStrip = 64;
    const auto h = static_cast<std::size_t>(height);
    std::vector<std::uint8_t> lines(std::min(kBand, columns.size()) * h);
    std::vector<std::uint8_t> tile(kBand * kStrip);
    for (std::size_t first = 0; first < columns.size(); first += kBand) {
        const int* band = columns.data() + first;
        const std::size_t count = std::min(kBand, columns.size() - first);
        for (std::size_t top = 0; top < h; top += kStrip) {
            const std::size_t rows = std::min(kStrip, h - top);
            for (std::size_t r = 0; r < rows; ++r) {
                const std::uint8_t* row = gray + static_cast<std::ptrdiff_t>(top + r) * stride;
                for (std::size_t k = 0; k < count; ++k) tile[k * kStrip + r] = row[band[k]];
            }
            for (std::size_t k = 0; k < count; ++k)
                std::copy_n(tile.data() + k * kStrip, rows, lines.data() + k * h + top);
        }
        for (std::size_t k = 0; k < count; ++k) scan(lines.data() + k * h, band[k]);
    }
}

}  // namespace TessivoCore
