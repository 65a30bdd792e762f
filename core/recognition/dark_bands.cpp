#include "core/recognition/dark_bands.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace TessivoCore {
namespace {

constexpr std::uint8_t kDark = 128;  // below: dark

int inchesToPixels(double inches, int dpi)
{
    return std::max(1, static_cast<int>(std::lround(inches * dpi)));
}

std::int64_t darkIn(const GrayView& gray, int x, int y, int width, int height)
{
    std::int64_t dark = 0;
    for (int row = y; row < y + height; ++row) {
        const std::uint8_t* line = gray.row(row) + x;
        dark += std::count_if(line, line + width, [](std::uint8_t value) { return value < kDark; });
    }
    return dark;
}

// `box` without its edge rows and columns that are less than half dark: a cell at the band's
// edge also holds some of the paper around it.
PixelBox trimmed(const GrayView& gray, PixelBox box)
{
    while (box.height > 0 && darkIn(gray, box.x, box.y, box.width, 1) * 2 < box.width) {
        ++box.y;
        --box.height;
    }
    while (box.height > 0 &&
           darkIn(gray, box.x, box.y + box.height - 1, box.width, 1) * 2 < box.width)
        --box.height;
    while (box.width > 0 && darkIn(gray, box.x, box.y, 1, box.height) * 2 < box.height) {
        ++box.x;
        --box.width;
    }
    while (box.width > 0 &&
           darkIn(gray, box.x + box.width - 1, box.y, 1, box.height) * 2 < box.height)
        --box.width;
    return box;
}

}  // namespace

DarkBands find_dark_bands(const GrayView& gray, int dpi)
{
    DarkBands result;
    if (!gray.acceptable()) return result;
    if (dpi <= 0) dpi = 300;
    const std::int64_t pagePixels = std::int64_t{gray.width} * gray.height;
    // Notes 1: cells of a fiftieth of an inch are finer than the ground between the lines of
    // a band's text, so the ground joins into one region around them, and coarser than the
    // strokes of ordinary dark text, whose cells stay less than half dark.
    const int cell = inchesToPixels(0.02, dpi);
    const int columns = (gray.width + cell - 1) / cell;
    const int rows = (gray.height + cell - 1) / cell;
    std::vector<std::uint8_t> darkCell(std::size_t(columns) * std::size_t(rows), 0);
    std::int64_t pageDark = 0;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            const int x = column * cell;
            const int y = row * cell;
            const int w = std::min(cell, gray.width - x);
            const int h = std::min(cell, gray.height - y);
            const std::int64_t dark = darkIn(gray, x, y, w, h);
            pageDark += dark;
            darkCell[std::size_t(row) * columns + column] = dark * 2 >= std::int64_t{w} * h;
        }
    if (pageDark * 2 > pagePixels) return result;

    const int minWidth = inchesToPixels(0.5, dpi);
    const int minHeight = inchesToPixels(0.12, dpi);
    std::vector<std::uint8_t> seen(darkCell.size(), 0);
    std::vector<std::size_t> stack;
    std::vector<std::pair<std::int64_t, PixelBox>> bands;
    for (std::size_t start = 0; start < darkCell.size(); ++start) {
        if (!darkCell[start] || seen[start]) continue;
        int left = columns, top = rows, right = -1, bottom = -1;
        seen[start] = 1;
        stack.push_back(start);
        while (!stack.empty()) {
            const std::size_t index = stack.back();
            stack.pop_back();
            const int column = int(index % std::size_t(columns));
            const int row = int(index / std::size_t(columns));
            left = std::min(left, column);
            right = std::max(right, column);
            top = std::min(top, row);
            bottom = std::max(bottom, row);
            const auto visit = [&](int c, int r) {
                if (c < 0 || r < 0 || c >= columns || r >= rows) return;
                const std::size_t next = std::size_t(r) * columns + c;
                if (!darkCell[next] || seen[next]) return;
                seen[next] = 1;
                stack.push_back(next);
            };
            visit(column - 1, row);
            visit(column + 1, row);
            visit(column, row - 1);
            visit(column, row + 1);
        }
        const int x = left * cell;
        const int y = top * cell;
        if ((right + 1 - left) * cell < minWidth || (bottom + 1 - top) * cell < minHeight) continue;
        const PixelBox box = trimmed(gray, {x, y, std::min(gray.width, (right + 1) * cell) - x,
                                            std::min(gray.height, (bottom + 1) * cell) - y});
        if (box.width < minWidth || box.height < minHeight) continue;
        const std::int64_t area = std::int64_t{box.width} * box.height;
        const std::int64_t dark = darkIn(gray, box.x, box.y, box.width, box.height);
        // Notes 2: 60 % dark parts a filled band (85 % and more around a few lines of light
        // text) from a block of heavy dark print. One line of 12 pt light text across a bar
        // an inch deep lights under 1 % of it; 0.2 % keeps out a plain dark bar and its noise.
        if (dark * 10 < area * 6 || (area - dark) * 500 < area) continue;
        bands.emplace_back(area, box);
    }
    std::stable_sort(bands.begin(), bands.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [area, box] : bands) {
        if (int(result.regions.size()) < kMaxDarkBands)
            result.regions.push_back(box);
        else
            ++result.leftUnread;
    }
    return result;
}

}  // namespace TessivoCore
