// Code 128 on one scan line: matching of single symbol patterns, the code sets A, B and C
// with shift and the check value, and the search for complete symbols in a run list.
//
// Built on the run records of barcode_result.h; used by the page-level reader
// (scan_barcode_line). Pure functions; any thread.
#pragma once

#include "core/analysis/barcode/barcode_result.h"

#include <string>
#include <vector>

namespace TessivoCore {

// The value 0..105 whose pattern best fits six widths (bar, space, bar, space, bar,
// space, in pixels), scaled by the symbol's 11 modules; -1 when no value costs less than
// 6 x threshold, the widths total 5 or less, or the module is below 0.75 pixel. Ties go
// to the lower value.
int match_code128_pattern(const int widths[6], double threshold);

// The text of a value sequence (start, data..., check; no stop). Control characters of
// set A, DEL and the function characters are dropped. Empty when there are fewer than 3
// values, the start or check value is wrong, or a value is not allowed where it stands.
std::string decode_code128_values(const std::vector<int>& values);

// Appends one hit (symbology 1) per complete Code 128 symbol found in `runs`, a run list
// of a line of `lineLength` samples. With `reversed` the runs are those of the line read
// backwards (reversed_runs) and each hit's extent is mapped back to forward coordinates.
void decode_code128(const std::vector<BarcodeRun>& runs, int lineLength, int line, bool reversed,
                    std::vector<BarcodeLineHit>& hits);

}  // namespace TessivoCore
