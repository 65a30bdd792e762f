#include "core/imaging/binarisation/scan_output.h"

#include "core/imaging/vector_clones.h"

#include <algorithm>
#include <utility>

namespace TessivoCore::Pipeline {

namespace {

TESSIVO_VECTOR_CLONES
void threshold_bytes(const std::uint8_t* in, std::uint8_t* out, std::size_t n, int threshold)
{
    for (std::size_t i = 0; i < n; ++i) out[i] = in[i] >= threshold ? 255 : 0;
}

}  // namespace

std::vector<std::uint8_t> ScanOutput::to_binary(int threshold) const&
{
    std::vector<std::uint8_t> binary(map.size());
    threshold_bytes(map.data(), binary.data(), map.size(), std::clamp(threshold, 0, 256));
    return binary;
}

std::vector<std::uint8_t> ScanOutput::to_binary(int threshold) &&
{
    threshold_bytes(map.data(), map.data(), map.size(), std::clamp(threshold, 0, 256));
    return std::move(map);
}

void set_suggested_thresholds(ScanOutput& output, int meanTone)
{
    const int m = std::clamp(meanTone, 0, 255);
    output.tLight = std::clamp(60 + (48 * (m - 100)) / 100, 1, 254);
    output.tMedium = std::max(output.tLight, std::clamp(m - 40, 1, 254));
    output.tDark = std::max(output.tMedium, std::clamp(m - 25, 1, 254));
}

}  // namespace TessivoCore::Pipeline
