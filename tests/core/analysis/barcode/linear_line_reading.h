// Reading zint's linear symbols on single scan lines, shared by the Code 128 and Code 39
// decoder tests: forward, upside down (the mirrored line read on reversed runs, as the
// page-level reader does), at every module width, and with damage that must lose the
// symbol rather than change its text.
#pragma once

#include "core/analysis/barcode/barcode_result.h"
#include "core/imaging/image_buffer.h"
#include "tests/support/zint_symbol.h"

#include <cstdint>
#include <string>
#include <vector>

namespace TessivoTest {

// decode_code128 or decode_code39.
using LineDecoder = void (*)(const std::vector<TessivoCore::BarcodeRun>&, int, int, bool,
                             std::vector<TessivoCore::BarcodeLineHit>&);

// The hits of `decoder` on the line thresholded at 128, as line 7; with `upsideDown` on
// the reversed runs.
std::vector<TessivoCore::BarcodeLineHit> read_line(const TessivoCore::GrayBuffer& line,
                                                   bool upsideDown, LineDecoder decoder);

// The line read from its other end.
TessivoCore::GrayBuffer mirrored(TessivoCore::GrayBuffer line);

// Expects exactly one hit with `text` and its exact extent at module widths 2 to 6 px,
// upright and upside down, with uneven margins so that a wrong mapping of reversed
// extents shows.
void expect_read_at_every_module_width(const ModuleGrid& grid, const std::string& text,
                                       int symbology, LineDecoder decoder);

struct LineDamage {
    const char* name;
    int column;  // first module changed; negative in the leading quiet zone
    int width;   // modules
    std::uint8_t value;
};

// Expects no hit, either way round, on the symbol drawn at 3 px per module with each
// damage applied on its own.
void expect_damage_gives_nothing(const ModuleGrid& grid, const std::vector<LineDamage>& damages,
                                 LineDecoder decoder);

}  // namespace TessivoTest
