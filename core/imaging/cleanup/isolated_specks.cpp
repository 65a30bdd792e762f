#include "core/imaging/cleanup/isolated_specks.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace TessivoCore {
namespace {

struct Component {
    int left, top, right, bottom;  // inclusive
    std::size_t first;             // index of its first pixel in the pixel list
    std::size_t count;
};

// 8-connected components of the ink; `pixels` receives every ink pixel's index, grouped by
// component. Pages are read several at once: the visited marks are bits, and the indexes 32
// bits (pages are at most 2^28 pixels), an eighth and half of their plain size.
std::vector<Component> ink_components(const std::vector<std::uint8_t>& page, int width, int height,
                                      std::vector<std::uint32_t>& pixels)
{
    std::vector<Component> components;
    std::vector<bool> seen(page.size(), false);
    for (std::size_t start = 0; start < page.size(); ++start) {
        if (page[start] >= 128 || seen[start]) continue;
        Component c{width, height, -1, -1, pixels.size(), 0};
        seen[start] = true;
        pixels.push_back(static_cast<std::uint32_t>(start));
        for (std::size_t next = c.first; next < pixels.size(); ++next) {
            const int x = static_cast<int>(pixels[next] % static_cast<std::size_t>(width));
            const int y = static_cast<int>(pixels[next] / static_cast<std::size_t>(width));
            c.left = std::min(c.left, x);
            c.right = std::max(c.right, x);
            c.top = std::min(c.top, y);
            c.bottom = std::max(c.bottom, y);
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
                    const std::size_t i = static_cast<std::size_t>(ny) * width + nx;
                    if (page[i] >= 128 || seen[i]) continue;
                    seen[i] = true;
                    pixels.push_back(static_cast<std::uint32_t>(i));
                }
        }
        c.count = pixels.size() - c.first;
        components.push_back(c);
    }
    return components;
}

}  // namespace

IsolatedSpecks remove_isolated_specks(std::vector<std::uint8_t>& page, int width, int height,
                                      int dpi)
{
    IsolatedSpecks result;
    const std::int64_t area = std::int64_t{width} * height;
    if (width < 1 || height < 1 || area > 268435456 || page.size() < static_cast<std::size_t>(area))
        return result;
    const int resolution = dpi > 0 ? dpi : 300;
    const auto at = [resolution](double inches) {
        return std::max(1, static_cast<int>(std::lround(inches * resolution)));
    };
    const int textMin = at(0.04), textMax = at(2.0), reach = at(0.08);

    std::vector<std::uint32_t> pixels;
    const std::vector<Component> components = ink_components(page, width, height, pixels);
    const int cell = std::max(4, reach);
    const int columns = (width + cell - 1) / cell, rows = (height + cell - 1) / cell;
    std::vector<std::uint8_t> nearText(static_cast<std::size_t>(columns) * rows, 0);
    const auto cells = [&](int left, int top, int right, int bottom, auto visit) {
        for (int r = std::clamp(top / cell, 0, rows - 1);
             r <= std::clamp(bottom / cell, 0, rows - 1); ++r)
            for (int c = std::clamp(left / cell, 0, columns - 1);
                 c <= std::clamp(right / cell, 0, columns - 1); ++c)
                visit(nearText[static_cast<std::size_t>(r) * columns + c]);
    };
    for (const Component& c : components) {
        const int h = c.bottom - c.top + 1;
        if (h < textMin || h > textMax) continue;
        ++result.textLikeParts;
        cells(c.left - reach, c.top - reach, c.right + reach, c.bottom + reach,
              [](std::uint8_t& mark) { mark = 1; });
    }
    std::vector<const Component*> isolated;
    for (const Component& c : components) {
        if (c.right - c.left + 1 >= textMin || c.bottom - c.top + 1 >= textMin) continue;
        bool near = false;
        cells(c.left, c.top, c.right, c.bottom, [&near](std::uint8_t& mark) { near |= mark != 0; });
        if (!near) isolated.push_back(&c);
    }
    if (static_cast<int>(isolated.size()) <= kIsolatedSpecksWorthRemoving) return result;
    for (const Component* c : isolated)
        for (std::size_t k = 0; k < c->count; ++k) page[pixels[c->first + k]] = 255;
    result.removed = static_cast<int>(isolated.size());
    return result;
}

}  // namespace TessivoCore
