// Finding and decoding PDF417 symbols on a gray page: rows read on scan lines (rows of
// the page, and columns for symbols turned by 90 degrees) are grouped into symbols whose
// size, error correction level and codewords are voted by all lines that saw them, then
// corrected and decompacted.
//
// Built on pdf417_row_reader.h, gf929.h and pdf417_compaction.h; used by detect_barcodes,
// which appends the results unchanged. Pure functions; any thread.
#pragma once

#include "core/analysis/barcode/barcode_result.h"
#include "core/analysis/barcode/pdf417_row_reader.h"

#include <cstdint>
#include <vector>

namespace TessivoCore {

// The symbols decoded from the row records of one pass, in the order their first record
// was read. A group needs at least 3 records of one size (1 to 30 data codewords) that
// overlap along the lines, at least 3 symbol rows in all, error correction level 0 to 6
// and no more unread cells than half the error correction codewords. Results have
// symbology 4, lineCount = records in the group and vertical = `vertical`; their
// rectangle spans the records' extents and lines (swapped for the column pass).
std::vector<BarcodeResult> assemble_pdf417_rows(const std::vector<Pdf417RowRecord>& rows,
                                                bool vertical);

// Every decodable symbol of the page: the row pass's results first, then those of the
// column pass whose text the row pass did not find. Empty when gray is null, width < 60
// or height < 12; columns are read only when height >= 60. A stride below the width
// counts as the width. The plane is only read.
std::vector<BarcodeResult> detect_pdf417_codes(const std::uint8_t* gray, int width, int height,
                                               int stride);

}  // namespace TessivoCore
