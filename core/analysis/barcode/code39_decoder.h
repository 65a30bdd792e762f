// Code 39 on one scan line: classification of one nine-element character by its three
// wide elements and the search for complete *...* symbols in a run list.
//
// Built on the run records of barcode_result.h; used by the page-level reader
// (scan_barcode_line). Pure functions; any thread. No check character is tested and no
// full-ASCII pairs are combined: the text is returned as printed.
#pragma once

#include "core/analysis/barcode/barcode_result.h"

#include <vector>

namespace TessivoCore {

// The character (one of 0-9, A-Z, "-", ".", space, "$", "/", "+", "%", "*") of nine
// element widths (bar first, in pixels), or 0 when they do not form exactly three clearly
// wide elements of a known pattern. On success *narrowWidth (when not null) receives the
// mean narrow width in pixels.
char match_code39_character(const int widths[9], double* narrowWidth);

// Appends one hit (symbology 2) per complete Code 39 symbol with 1 to 63 characters
// found in `runs`. `reversed` as for decode_code128.
void decode_code39(const std::vector<BarcodeRun>& runs, int lineLength, int line, bool reversed,
                   std::vector<BarcodeLineHit>& hits);

}  // namespace TessivoCore
