// Drawing symbols onto synthetic gray pages as a printer and scanner would deliver them:
// any placement (quarter turns, skew, perspective) with anti-aliased module edges, then
// blur and noise. Used by the barcode tests and the barcode benchmark.
#pragma once

#include "core/imaging/image_buffer.h"
#include "tests/support/zint_symbol.h"

#include <cstdint>

namespace TessivoTest {

// Page positions of a symbol's outer corners (its modules, without quiet zone).
struct SymbolQuad {
    double x[4] = {};  // top-left, top-right, bottom-left, bottom-right of the symbol
    double y[4] = {};
};

// The quad of `grid` drawn with modules `module` pixels wide and `rowHeight` pixels tall
// (0: square modules), turned `quarterTurns` x 90 degrees clockwise, its bounding box's
// top-left corner at (left, top).
SymbolQuad place_symbol(const ModuleGrid& grid, double left, double top, double module,
                        double rowHeight = 0, int quarterTurns = 0);

// The quad turned by `degrees` (clockwise on the page) about its centre.
SymbolQuad turn_quad(const SymbolQuad& quad, double degrees);

// The quad with its top edge shortened by `fraction` of its length on each side, as a
// page photographed from below its bottom edge.
SymbolQuad keystone_quad(const SymbolQuad& quad, double fraction);

// A page of `paper` gray.
TessivoCore::GrayBuffer blank_page(int width, int height, std::uint8_t paper = 255);

// Draws the modules into `page` through the projective map of the unit square onto
// `quad`, 4 x 4 samples per pixel; pixels outside the quad keep their value.
void draw_symbol(TessivoCore::GrayBuffer& page, const ModuleGrid& grid, const SymbolQuad& quad,
                 std::uint8_t ink = 0, std::uint8_t paper = 255);

// One scan line across row 0 of a linear symbol, as a page one pixel tall: `quiet` light
// modules, the symbol with `module` pixels per module, `quiet` light modules.
TessivoCore::GrayBuffer symbol_line(const ModuleGrid& grid, int module, int quiet);

// Fills an axis-aligned rectangle with one gray level (clipped to the page).
void fill_rect(TessivoCore::GrayBuffer& page, int x, int y, int width, int height,
               std::uint8_t value);

// A box blur of the given radius, rows then columns.
void box_blur(TessivoCore::GrayBuffer& page, int radius);

// Adds uniform noise in [-amplitude, amplitude], the same for the same seed.
void add_noise(TessivoCore::GrayBuffer& page, int amplitude, std::uint32_t seed);

}  // namespace TessivoTest
