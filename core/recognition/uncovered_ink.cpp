#include "core/recognition/uncovered_ink.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace TessivoCore {
namespace {

int inchesToPixels(double inches, int dpi)
{
    return std::max(1, static_cast<int>(std::lround(inches * dpi)));
}

// The page in square cells of `cell` pixels: ink pixels per cell, row after row.
struct CellGrid {
    int cell = 1;
    int columns = 0;
    int rows = 0;
    std::vector<std::uint32_t> ink;

    std::size_t at(int column, int row) const
    {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
               static_cast<std::size_t>(column);
    }
};

CellGrid countInk(const BitonalPage& page, int cell)
{
    CellGrid grid;
    grid.cell = cell;
    grid.columns = (page.width + cell - 1) / cell;
    grid.rows = (page.height + cell - 1) / cell;
    grid.ink.assign(static_cast<std::size_t>(grid.columns) * static_cast<std::size_t>(grid.rows),
                    0);
    const int bytes = (page.width + 7) / 8;
    const int tailBits = page.width % 8;
    for (int y = 0; y < page.height; ++y) {
        const std::uint8_t* row = page.row(y);
        std::uint32_t* cells = grid.ink.data() + grid.at(0, y / cell);
        for (int b = 0; b < bytes; ++b) {
            auto inkBits = static_cast<std::uint8_t>(~row[b]);
            if (b == bytes - 1 && tailBits != 0)
                inkBits &= static_cast<std::uint8_t>(0xFF << (8 - tailBits));
            while (inkBits != 0) {
                const int bit = std::countl_zero(inkBits);
                ++cells[(b * 8 + bit) / cell];
                inkBits &= static_cast<std::uint8_t>(~(0x80u >> bit));
            }
        }
    }
    return grid;
}

// Cells that meet a word box widened by `pad` pixels.
std::vector<std::uint8_t> coveredCells(const CellGrid& grid, const BitonalPage& page,
                                       const std::vector<PixelBox>& words, int pad)
{
    std::vector<std::uint8_t> covered(grid.ink.size(), 0);
    for (const PixelBox& word : words) {
        if (word.empty()) continue;
        const std::int64_t left = std::max<std::int64_t>(0, std::int64_t{word.x} - pad);
        const std::int64_t top = std::max<std::int64_t>(0, std::int64_t{word.y} - pad);
        const std::int64_t right =
            std::min<std::int64_t>(page.width, std::int64_t{word.x} + word.width + pad);
        const std::int64_t bottom =
            std::min<std::int64_t>(page.height, std::int64_t{word.y} + word.height + pad);
        if (left >= right || top >= bottom) continue;
        for (auto row = static_cast<int>(top / grid.cell); row <= (bottom - 1) / grid.cell; ++row)
            for (auto column = static_cast<int>(left / grid.cell);
                 column <= (right - 1) / grid.cell; ++column)
                covered[grid.at(column, row)] = 1;
    }
    return covered;
}

// `cells` (columns x rows, 0 or 1) grown by `radius` cells in every direction, through
// running counts along the rows and then along the columns.
std::vector<std::uint8_t> grown(const std::vector<std::uint8_t>& cells, int columns, int rows,
                                int radius)
{
    std::vector<std::uint8_t> across(cells.size(), 0);
    for (int row = 0; row < rows; ++row) {
        const std::uint8_t* in = cells.data() + static_cast<std::size_t>(row) * columns;
        std::uint8_t* out = across.data() + static_cast<std::size_t>(row) * columns;
        int count = 0;
        for (int column = 0; column < std::min(radius, columns); ++column) count += in[column];
        for (int column = 0; column < columns; ++column) {
            if (column + radius < columns) count += in[column + radius];
            if (column - radius - 1 >= 0) count -= in[column - radius - 1];
            out[column] = count > 0;
        }
    }
    std::vector<std::uint8_t> result(cells.size(), 0);
    const auto at = [columns](int column, int row) {
        return static_cast<std::size_t>(row) * columns + column;
    };
    for (int column = 0; column < columns; ++column) {
        int count = 0;
        for (int row = 0; row < std::min(radius, rows); ++row) count += across[at(column, row)];
        for (int row = 0; row < rows; ++row) {
            if (row + radius < rows) count += across[at(column, row + radius)];
            if (row - radius - 1 >= 0) count -= across[at(column, row - radius - 1)];
            result[at(column, row)] = count > 0;
        }
    }
    return result;
}

struct Component {
    int left = 0, top = 0, right = -1, bottom = -1;  // cells holding free ink, inclusive
    std::uint64_t ink = 0;
};

// The free ink of each 4-connected component of `joined`.
std::vector<Component> components(const CellGrid& grid, const std::vector<std::uint8_t>& freeInk,
                                  const std::vector<std::uint8_t>& joined)
{
    std::vector<int> label(joined.size(), -1);
    std::vector<Component> found;
    std::vector<std::size_t> stack;
    for (std::size_t start = 0; start < joined.size(); ++start) {
        if (!joined[start] || label[start] >= 0) continue;
        const int id = static_cast<int>(found.size());
        Component component;
        component.left = grid.columns;
        component.top = grid.rows;
        label[start] = id;
        stack.push_back(start);
        while (!stack.empty()) {
            const std::size_t index = stack.back();
            stack.pop_back();
            const int column = static_cast<int>(index % grid.columns);
            const int row = static_cast<int>(index / grid.columns);
            if (freeInk[index]) {
                component.left = std::min(component.left, column);
                component.right = std::max(component.right, column);
                component.top = std::min(component.top, row);
                component.bottom = std::max(component.bottom, row);
                component.ink += grid.ink[index];
            }
            const auto visit = [&](int c, int r) {
                if (c < 0 || r < 0 || c >= grid.columns || r >= grid.rows) return;
                const std::size_t next = grid.at(c, r);
                if (!joined[next] || label[next] >= 0) return;
                label[next] = id;
                stack.push_back(next);
            };
            visit(column - 1, row);
            visit(column + 1, row);
            visit(column, row - 1);
            visit(column, row + 1);
        }
        found.push_back(component);
    }
    return found;
}

PixelBox widened(const PixelBox& box, int margin, const BitonalPage& page)
{
    const int left = std::max(0, box.x - margin);
    const int top = std::max(0, box.y - margin);
    const int right = std::min(page.width, box.x + box.width + margin);
    const int bottom = std::min(page.height, box.y + box.height + margin);
    return {left, top, right - left, bottom - top};
}

}  // namespace

UncoveredInk find_uncovered_ink(const BitonalPage& page, const std::vector<PixelBox>& words)
{
    UncoveredInk result;
    if (!page.holds_page()) return result;
    const int dpi = page.dpi > 0 ? page.dpi : 300;
    // Notes 1: cells of a hundredth of an inch keep the grid small at any resolution while
    // still parting the letters of 6 pt text.
    const CellGrid grid = countInk(page, std::max(1, dpi / 100));
    const std::vector<std::uint8_t> covered =
        coveredCells(grid, page, words, inchesToPixels(0.02, dpi));
    std::vector<std::uint8_t> freeInk(grid.ink.size(), 0);
    for (std::size_t i = 0; i < freeInk.size(); ++i) freeInk[i] = grid.ink[i] > 0 && !covered[i];
    // Notes 2: ink up to 0.06 inch apart is one region: the letters and words of a line of
    // 8 to 18 pt text join, while text 0.1 inch from a line the reading covered stays apart.
    const int radius = std::max(1, inchesToPixels(0.03, dpi) / grid.cell);
    const std::vector<Component> sparse =
        components(grid, freeInk, grown(freeInk, grid.columns, grid.rows, radius));

    const int across = inchesToPixels(0.06, dpi);
    const int along = inchesToPixels(0.3, dpi);
    const int margin = inchesToPixels(0.05, dpi);
    std::vector<std::pair<std::uint64_t, PixelBox>> candidates;
    for (const Component& component : sparse) {
        if (component.right < component.left) continue;
        PixelBox box{component.left * grid.cell, component.top * grid.cell, 0, 0};
        box.width = std::min(page.width, (component.right + 1) * grid.cell) - box.x;
        box.height = std::min(page.height, (component.bottom + 1) * grid.cell) - box.y;
        if (box.width < across || box.height < along || box.height <= box.width) continue;
        candidates.emplace_back(component.ink, widened(box, margin, page));
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });

    const double areaLimit = kMaxInkRegionShare * double(page.width) * double(page.height);
    double area = 0.0;
    for (const auto& [ink, region] : candidates) {
        const double regionArea = double(region.width) * double(region.height);
        if (int(result.regions.size()) < kMaxInkRegions && area + regionArea <= areaLimit) {
            result.regions.push_back(region);
            area += regionArea;
        } else {
            ++result.leftUnread;
        }
    }
    return result;
}

}  // namespace TessivoCore
