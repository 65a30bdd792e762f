// Finding QR Code symbols (versions 1 to 10) on a gray page: a block threshold map, row
// scans for the 1:1:3:1:1 finder pattern, vertical and horizontal cross-checks, finder
// triples that form a right angle, the alignment pattern, a perspective map from module
// space and sampling of the module grid, which decode_qr_symbol turns into text.
//
// Used by detect_barcodes, which appends the results unchanged. Nothing depends on the
// format information: the version comes from the finder geometry and up to three
// versions are tried. Pure functions of the image; any thread; no state between calls.
#pragma once

#include "core/analysis/barcode/barcode_result.h"

#include <cstdint>
#include <vector>

namespace TessivoCore {

// The page with its block threshold map, as the finder search and cross-checks see it.
struct QrImageContext {
    const std::uint8_t* gray = nullptr;  // 0 black, 255 white
    int width = 0;
    int height = 0;
    int stride = 0;                            // bytes between rows, at least width
    const std::uint8_t* thresholds = nullptr;  // one per block, row-major
    int blockSize = 16;                        // pixels per block side
    int blocksPerRow = 1;

    // Below its block's threshold; pixels outside the page are light.
    bool dark(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height) return false;
        return gray[static_cast<std::ptrdiff_t>(y) * stride + x] <
               thresholds[(y / blockSize) * blocksPerRow + x / blockSize];
    }
};

// True when five run lengths (dark, light, dark, light, dark) fit 1:1:3:1:1: each outer
// run within 0.52 module of one module, the centre within 1.014 modules of three.
bool qr_finder_ratio_ok(const int runs[5]);

// Walks the column through (column, row) across a finder: the centre dark run, the light
// and dark runs above and below. On success sets the centre row and the module size
// (the five runs / 7). Fails when the walk leaves the page inside the centre run or a
// light run, when the centre run exceeds 2 x maxCount, another run is 0 or exceeds
// maxCount, or the runs fail qr_finder_ratio_ok.
bool qr_cross_check_vertical(const QrImageContext& image, int row, int column, int maxCount,
                             double& centreRow, double& moduleSize);

// The same along the row through (column, row); sets the centre column.
bool qr_cross_check_horizontal(const QrImageContext& image, int column, int row, int maxCount,
                               double& centreColumn, double& moduleSize);

// Every decodable symbol of the page, once per distinct text, in the order found; each
// with symbology 3, its rectangle (finder geometry plus 3.5 modules, clipped to the
// page), lineCount 3 x version and vertical false. Empty when gray is null or a size is
// below 21. A stride below the width counts as the width. The plane is only read.
std::vector<BarcodeResult> detect_qr_codes(const std::uint8_t* gray, int width, int height,
                                           int stride);

}  // namespace TessivoCore
