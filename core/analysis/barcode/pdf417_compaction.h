// The data codewords of a PDF417 symbol as text: text compaction with its four
// sub-modes, byte compaction (901 and 924), numeric compaction (902), byte shift (913);
// ECI designators are skipped and a Macro PDF417 control block ends the text.
//
// Used by the PDF417 reader after error correction. Pure; any thread.
#pragma once

#include <string>
#include <vector>

namespace TessivoCore {

// The text of `dataCodewords` (the symbol length descriptor first: the number of data
// codewords, itself included), as raw bytes without character set conversion. Empty
// when there are no codewords, the descriptor is <= 0 or exceeds the codewords given.
// A broken piece (a numeric chunk without its leading 1, a shift at the very end) only
// loses its own text.
std::string decode_pdf417_compaction(const std::vector<int>& dataCodewords);

}  // namespace TessivoCore
