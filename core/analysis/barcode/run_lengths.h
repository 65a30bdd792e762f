// Cutting one scan line into runs of dark and light samples: the input of the linear
// decoders and of the PDF417 row reader.
#pragma once

#include "core/analysis/barcode/barcode_result.h"

#include <cstdint>
#include <vector>

namespace TessivoCore {

struct BarcodeExtent {
    int start = 0;
    int end = 0;
};

// Runs of the first `count` samples: a sample is dark when below `threshold`. The runs
// alternate, cover the line in order without gap and may begin with either kind. Empty
// when count <= 0, samples is null or threshold is 0 (nothing can be dark).
std::vector<BarcodeRun> run_lengths(const std::uint8_t* samples, int count, std::uint8_t threshold);

// The same runs read from the line's far end: the last run first, each start counted
// from the far end (count - start - length). Lets a decoder read a code printed upside
// down with its forward logic.
std::vector<BarcodeRun> reversed_runs(const std::vector<BarcodeRun>& runs, int count);

// An extent [start, end) found on the runs of a line of `count` samples, in forward
// coordinates: unchanged, or mirrored when it was found on reversed_runs.
BarcodeExtent forward_extent(int start, int end, int count, bool reversed);

}  // namespace TessivoCore
