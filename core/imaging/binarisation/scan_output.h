// Result record of the binarisation engine (Pipeline::Scanner::scan): the page's tone map
// and three suggested thresholds from which a 1-bit page is cut.
#pragma once

#include <cstdint>
#include <vector>

namespace TessivoCore::Pipeline {

struct ScanOutput {
    // width x height bytes, stride = width. 0 where the stroke mask says ink; elsewhere the
    // Gabor response stretched over the page's range (normally 0..254; 254 on a page
    // without tone range, such as a blank sheet).
    std::vector<std::uint8_t> map;
    // Suggested thresholds, each 1..254, tLight <= tMedium <= tDark; a higher threshold
    // makes more pixels black.
    int tLight = 0;
    int tMedium = 0;
    int tDark = 0;
    int width = 0;  // 0 (with height) when the input was rejected
    int height = 0;

    // The 1-bit page in the core's byte-per-pixel form, the size of `map`: 255 where the
    // map value is at least the threshold, else 0. Above 255 gives all 0; negative counts
    // as 0 (all 255). On an output about to be dropped, the page is cut in `map` itself
    // and handed over, which leaves `map` empty, instead of taking a second page.
    std::vector<std::uint8_t> to_binary(int threshold) const&;
    std::vector<std::uint8_t> to_binary(int threshold) &&;
};

// Sets the three suggested thresholds from the page's mean tone m (clamped to 0..255):
// tLight = clamp(60 + 48 (m - 100) / 100, 1, 254), tMedium = max(tLight, clamp(m - 40)),
// tDark = max(tMedium, clamp(m - 25)), integer division truncating toward zero.
void set_suggested_thresholds(ScanOutput& output, int meanTone);

}  // namespace TessivoCore::Pipeline
