#include "core/writers/internal/mrc_layers.h"

#include "core/imaging/bit_packing.h"
#include "core/writers/internal/jpeg_encoder.h"

#include <algorithm>
#include <cstddef>

namespace TessivoCore::Export {
namespace {

constexpr std::uint8_t kUnknownInk = 20;

struct CellSums {
    std::uint64_t paper[3] = {0, 0, 0};
    std::uint64_t ink[3] = {0, 0, 0};
    std::uint64_t paperCount = 0;
    std::uint64_t inkCount = 0;
};

}  // namespace

void fill_masked_pixels(int layerWidth, int layerHeight, std::vector<std::uint8_t>& colour,
                        std::vector<std::uint8_t>& known, int passes)
{
    const auto cellCount =
        static_cast<std::size_t>(layerWidth) * static_cast<std::size_t>(layerHeight);
    if (layerWidth < 1 || layerHeight < 1 || colour.size() < cellCount * 3 ||
        known.size() < cellCount)
        return;
    std::vector<std::uint8_t> before;
    for (int pass = 0; pass < passes; ++pass) {
        before = known;
        bool filled = false;
        for (int y = 0; y < layerHeight; ++y) {
            for (int x = 0; x < layerWidth; ++x) {
                const std::size_t cell = static_cast<std::size_t>(y) * layerWidth + x;
                if (before[cell] != 0) continue;
                unsigned sum[3] = {0, 0, 0};
                unsigned count = 0;
                const auto take = [&](int nx, int ny) {
                    if (nx < 0 || ny < 0 || nx >= layerWidth || ny >= layerHeight) return;
                    const std::size_t neighbour = static_cast<std::size_t>(ny) * layerWidth + nx;
                    if (before[neighbour] == 0) return;
                    for (int c = 0; c < 3; ++c) sum[c] += colour[neighbour * 3 + c];
                    ++count;
                };
                take(x - 1, y);
                take(x + 1, y);
                take(x, y - 1);
                take(x, y + 1);
                if (count == 0) continue;
                for (int c = 0; c < 3; ++c)
                    colour[cell * 3 + c] = static_cast<std::uint8_t>(sum[c] / count);
                known[cell] = 1;
                filled = true;
            }
        }
        if (!filled) return;
    }
}

bool encode_mrc_layers(const std::uint8_t* rgb, const BitonalPage& page, int blockSize,
                       int backgroundQuality, int foregroundQuality, MrcLayers& out)
{
    if (rgb == nullptr || !page.holds_page()) return false;
    const int width = page.width;
    const int height = page.height;
    const int block = std::clamp(blockSize, 2, 4);
    const int layerWidth = std::max(1, (width + block - 1) / block);
    const int layerHeight = std::max(1, (height + block - 1) / block);
    const auto cellCount =
        static_cast<std::size_t>(layerWidth) * static_cast<std::size_t>(layerHeight);

    std::vector<std::uint8_t> background(cellCount * 3, 255);
    std::vector<std::uint8_t> foreground(cellCount * 3, kUnknownInk);
    std::vector<std::uint8_t> backgroundKnown(cellCount, 0);
    std::vector<std::uint8_t> foregroundKnown(cellCount, 0);

    // One row of cells at a time, so the page and the colour plane are read once, in order.
    std::vector<CellSums> sums(static_cast<std::size_t>(layerWidth));
    for (int cellY = 0; cellY < layerHeight; ++cellY) {
        std::fill(sums.begin(), sums.end(), CellSums());
        const int yEnd = std::min(height, (cellY + 1) * block);
        for (int y = cellY * block; y < yEnd; ++y) {
            const std::uint8_t* maskRow = page.row(y);
            const std::uint8_t* rgbRow = rgb + static_cast<std::size_t>(y) * width * 3;
            for (int x = 0; x < width; ++x) {
                CellSums& cell = sums[static_cast<std::size_t>(x / block)];
                const std::uint8_t* pixel = rgbRow + static_cast<std::size_t>(x) * 3;
                if ((maskRow[x >> 3] >> (7 - (x & 7))) & 1) {
                    for (int c = 0; c < 3; ++c) cell.paper[c] += pixel[c];
                    ++cell.paperCount;
                } else {
                    for (int c = 0; c < 3; ++c) cell.ink[c] += pixel[c];
                    ++cell.inkCount;
                }
            }
        }
        for (int cellX = 0; cellX < layerWidth; ++cellX) {
            const CellSums& cell = sums[static_cast<std::size_t>(cellX)];
            const std::size_t index = static_cast<std::size_t>(cellY) * layerWidth + cellX;
            if (cell.paperCount > 0) {
                int mean[3];
                for (int c = 0; c < 3; ++c)
                    mean[c] = static_cast<int>(cell.paper[c] / cell.paperCount);
                const int spread =
                    std::max({mean[0], mean[1], mean[2]}) - std::min({mean[0], mean[1], mean[2]});
                const int luma = (77 * mean[0] + 150 * mean[1] + 29 * mean[2]) >> 8;
                const bool paleGrey = spread < 20 && luma >= 195;
                for (int c = 0; c < 3; ++c)
                    background[index * 3 + c] = paleGrey ? 255 : static_cast<std::uint8_t>(mean[c]);
                backgroundKnown[index] = 1;
            }
            if (cell.inkCount > 0) {
                for (int c = 0; c < 3; ++c)
                    foreground[index * 3 + c] =
                        static_cast<std::uint8_t>(cell.ink[c] / cell.inkCount);
                foregroundKnown[index] = 1;
            }
        }
    }
    fill_masked_pixels(layerWidth, layerHeight, background, backgroundKnown, 5);
    fill_masked_pixels(layerWidth, layerHeight, foreground, foregroundKnown, 4);

    out.layerWidth = layerWidth;
    out.layerHeight = layerHeight;
    out.backgroundJpeg = encode_jpeg(background.data(), layerWidth, layerHeight, backgroundQuality);
    out.foregroundJpeg = encode_jpeg(foreground.data(), layerWidth, layerHeight, foregroundQuality);
    return !out.backgroundJpeg.empty() && !out.foregroundJpeg.empty();
}

bool encode_mrc_layers(const std::uint8_t* rgb, const std::uint8_t* page, int width, int height,
                       int threshold, int blockSize, int backgroundQuality, int foregroundQuality,
                       MrcLayers& out)
{
    if (rgb == nullptr || page == nullptr || width < 1 || height < 1) return false;
    const BitonalPage mask = pack_bitonal_page(page, width, height, threshold, 0);
    return encode_mrc_layers(rgb, mask, blockSize, backgroundQuality, foregroundQuality, out);
}

}  // namespace TessivoCore::Export
