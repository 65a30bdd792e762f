// Mixed-raster colour layers: the colour of the paper and of the ink of one page, one sample
// per b x b cell, each as a small baseline JPEG. The sharp 1-bit page stays the mask that
// decides which layer shows. Used by the PDF writer for pages written with MRC encoding.
#pragma once

#include "core/imaging/bitonal_page.h"
#include "core/writers/mrc_layer_record.h"

#include <cstdint>
#include <vector>

namespace TessivoCore::Export {

// Builds both layers. `rgb`: width x height x 3 bytes (R, G, B, rows packed); `page`: width x
// height bytes, a pixel >= `threshold` is paper, else ink. `blockSize` is clamped to 2..4;
// the layers are ceil(width / b) x ceil(height / b). A paper cell of low spread (< 20) and
// luma >= 195 becomes pure white; cells without a sample are filled from their neighbours
// (5 passes for the background, 4 for the foreground), the rest keep white / (20, 20, 20).
// Returns false for null planes, sizes below 1, or when a JPEG cannot be made; `out` is then
// not to be used. Re-entrant.
bool encode_mrc_layers(const std::uint8_t* rgb, const std::uint8_t* page, int width, int height,
                       int threshold, int blockSize, int backgroundQuality, int foregroundQuality,
                       MrcLayers& out);

// The same with a packed page as the mask (bit 1 is paper); false unless page.holds_page().
bool encode_mrc_layers(const std::uint8_t* rgb, const BitonalPage& page, int blockSize,
                       int backgroundQuality, int foregroundQuality, MrcLayers& out);

// Grows the known area of a layerWidth x layerHeight colour plane (3 bytes a cell) by up to
// `passes` rings: each unknown cell with known 4-neighbours (as they were before the pass)
// takes their per-channel integer mean and becomes known. Stops early when a pass fills
// nothing. `colour` and `known` (1 byte a cell, non-zero = known) are edited in place.
void fill_masked_pixels(int layerWidth, int layerHeight, std::vector<std::uint8_t>& colour,
                        std::vector<std::uint8_t>& known, int passes);

}  // namespace TessivoCore::Export
