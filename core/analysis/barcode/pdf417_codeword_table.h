// The PDF417 codeword patterns: three clusters (0, 3 and 6) of 929 bar-space patterns of
// 17 modules, and the reverse lookup from a pattern to its cluster and value.
//
// Used by the PDF417 row reader. The lookup table is built once, thread-safely, on first
// use and is read-only afterwards; any thread may call.
#pragma once

#include <cstdint>

namespace TessivoCore {

// The pattern of `value` (0..928) in cluster index `cluster` (0, 1, 2 for clusters 0, 3,
// 6) as a 17-bit number, bit 16 the first module, 1 = bar. 0 for arguments out of range.
std::uint32_t pdf417_codeword_pattern(int cluster, int value);

// cluster index x 1024 + value for a 17-bit pattern, or -1 when it is no codeword.
int pdf417_lookup_pattern(std::uint32_t pattern);

}  // namespace TessivoCore
