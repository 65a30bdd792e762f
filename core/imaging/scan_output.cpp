#include "core/imaging/scan_output.h"

#include <algorithm>

namespace TessivoCore::Pipeline {

std::vector<std::uint8_t> ScanOutput::to_binary(int threshold) const
{
    const int t = std::clamp(threshold, 0, 256);
    std::vector<std::uint8_t> binary(map.size());
    const std::uint8_t* in = map.data();
    std::uint8_t* out = binary.data();
    const std::size_t n = map.size();
    for (std::size_t i = 0; i < n; ++i) out[i] = in[i] >= t ? 255 : 0;
    return binary;
}

void set_suggested_thresholds(ScanOutput& output, int meanTone)
{
    const int m = std::clamp(meanTone, 0, 255);
    output.tLight = std::clamp(60 + (48 * (m - 100)) / 100, 1, 254);
    output.tMedium = std::max(output.tLight, std::clamp(m - 40, 1, 254));
    output.tDark = std::max(output.tMedium, std::clamp(m - 25, 1, 254));
}

}  // namespace TessivoCore::Pipeline
