// The page-level barcode reader: every Code 128, Code 39, QR Code and PDF417 symbol it can
// find on one gray page, sorted top to bottom, then left to right.
//
// Linear codes are read on a sample of rows (bars upright) and columns (bars lying), each
// thresholded on its own, and hits of one code on neighbouring lines are merged; QR Code
// and PDF417 have detectors of their own whose results are appended. Used by document
// splitting in the command line and the desktop program, which take the first suitable
// result of a page as the separator. Keeps no state and needs no settings; any number of
// calls may run at once on different threads.
#pragma once

#include "core/analysis/barcode/barcode_result.h"

#include <cstdint>
#include <vector>

namespace TessivoCore {

// Every code read on the page of `width` x `height` gray pixels (one byte each, 0 black,
// 255 white; a 1-bit page is passed as 0 and 255), rows `stride` bytes apart (a stride
// below the width counts as the width). Sorted by y, then x; results equal in both have
// no defined order. Empty when gray is null, width <= 20 or height <= 3. The plane is
// only read.
std::vector<BarcodeResult> detect_barcodes(const std::uint8_t* gray, int width, int height,
                                           int stride);

// The rows the row pass samples on a page `height` pixels tall: on pages up to 120 rows
// every max(1, height / 40)-th row; on taller ones about 56 rows in the upper 38 % and 52
// below it.
std::vector<int> barcode_scan_rows(int height);

// The columns the column pass samples on a page `width` pixels wide: 4, 4 + t, ... below
// width - 4 with t = max(2, width / 64).
std::vector<int> barcode_scan_columns(int width);

// Thresholds one line of `count` samples on its own and appends the Code 128 and Code 39
// hits on it; the reversed runs (codes upside down) are read only when the forward
// reading found nothing. A line spanning 34 gray levels or less adds nothing.
void scan_barcode_line(const std::uint8_t* samples, int count, int line,
                       std::vector<BarcodeLineHit>& hits);

// Merges the hits of one pass into codes: a hit joins the first earlier group with the
// same symbology and text that overlaps it by more than a third of the shorter extent
// along the lines and lies within `gap` lines of it. Groups read on fewer than
// `minimumLines` lines are dropped; the others are appended to `results` unless a result
// with the same symbology, text and pass lies within 23 pixels of them in both
// directions.
void merge_line_candidates(const std::vector<BarcodeLineHit>& hits, bool vertical, int minimumLines,
                           int gap, std::vector<BarcodeResult>& results);

}  // namespace TessivoCore
