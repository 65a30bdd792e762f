// Reading PDF417 rows on single scan lines: the line's threshold and runs, the start and
// stop patterns, and the classification of the codewords between them.
//
// Built on run_lengths.h and pdf417_codeword_table.h; used by detect_pdf417_codes, which
// groups the rows into symbols (assemble_pdf417_rows). Pure functions; any thread.
#pragma once

#include "core/analysis/barcode/barcode_result.h"

#include <cstdint>
#include <vector>

namespace TessivoCore {

// One symbol row as read on one scan line.
struct Pdf417RowRecord {
    int line = 0;            // row y in the row pass, column x in the column pass
    int start = 0;           // first pixel of the start pattern, forward line coordinates
    int end = 0;             // one past the stop pattern's last pixel, forward coordinates
    int cluster = 0;         // 0, 1, 2 for codeword clusters 0, 3, 6
    int leftIndicator = 0;   // first codeword after the start pattern
    int rightIndicator = 0;  // last codeword before the stop pattern
    std::vector<int> data;   // codewords between them in line order; -1 where unread
};

// Thresholds one line of `length` pixels (0 black) and appends the rows found on it,
// read forward and then reversed (a symbol upside down). A line whose pixels span fewer
// than 35 gray levels, or that cuts into 25 runs or fewer, adds nothing.
void scan_pdf417_line(const std::uint8_t* pixels, int length, int line,
                      std::vector<Pdf417RowRecord>& rows);

// Appends the complete rows (start pattern, codewords, stop pattern) found in `runs`, the
// runs of a line of `length` pixels, forward or (`reversed`) as reversed_runs gives them;
// extents are always stored in forward coordinates. Fewer than 26 runs add nothing.
void find_pdf417_start_stop(int line, int length, std::vector<Pdf417RowRecord>& rows,
                            const std::vector<BarcodeRun>& runs, bool reversed);

// The cluster index and value of eight element widths (bar first, pixels) against the
// expected module width (pixels; 0 or less accepts any). A pattern one module off in one
// element pair is still read when the nearest codeword's width error stays below 3.2
// modules. False when the widths fit no codeword or the module is off by more than 35 %
// (below 0.65 or above 1.45 times the expected width).
bool classify_pdf417_codeword(const int widths[8], double moduleWidth, int& cluster, int& value);

}  // namespace TessivoCore
