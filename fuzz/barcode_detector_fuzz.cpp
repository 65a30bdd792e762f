// libFuzzer target for the page-level barcode reader: any bytes as a gray page.
// Built and run by scripts/fuzz (clang, -fsanitize=fuzzer,address,undefined).
//
// Input: width (2 bytes, big-endian) and height (2 bytes), each taken modulo 1024 plus
// 1; a byte whose low 4 bits pad the stride beyond the width (bit 4 set: stride 0, i.e.
// packed rows); then the pixels, row by row. Missing pixels are white, so a short input
// can describe a large page with a symbol in its top rows.
#include "core/analysis/barcode/barcode_detector.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 5) return 0;
    const int width = 1 + ((data[0] << 8) | data[1]) % 1024;
    const int height = 1 + ((data[2] << 8) | data[3]) % 1024;
    const bool packed = (data[4] & 16) != 0;
    const int stride = packed ? width : width + (data[4] & 15);
    std::vector<std::uint8_t> plane(
        static_cast<std::size_t>(stride) * static_cast<std::size_t>(height), 255);
    std::copy_n(data + 5, std::min(size - 5, plane.size()), plane.begin());
    const auto results =
        TessivoCore::detect_barcodes(plane.data(), width, height, packed ? 0 : stride);
    for (const auto& r : results) {
        if (r.symbology < 1 || r.symbology > 4 || r.text.empty() || r.width < 1 || r.height < 1)
            __builtin_trap();
    }
    for (std::size_t i = 1; i < results.size(); ++i) {
        const auto& a = results[i - 1];
        const auto& b = results[i];
        if (a.y > b.y || (a.y == b.y && a.x > b.x)) __builtin_trap();
    }
    return 0;
}
