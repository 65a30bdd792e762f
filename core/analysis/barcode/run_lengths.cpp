#include "core/analysis/barcode/run_lengths.h"

#include "core/analysis/barcode/line_samples.h"

namespace TessivoCore {

std::vector<BarcodeRun> run_lengths(const std::uint8_t* samples, int count, std::uint8_t threshold)
{
    std::vector<BarcodeRun> runs;
    if (samples == nullptr || count <= 0 || threshold == 0) return runs;
    runs.reserve(256);
    int i = 0;
    while (i < count) {
        const int start = i;
        const bool dark = samples[i] < threshold;
        i = next_edge(samples, i + 1, count, threshold, dark);
        runs.push_back({dark, start, i - start});
    }
    return runs;
}

std::vector<BarcodeRun> reversed_runs(const std::vector<BarcodeRun>& runs, int count)
{
    std::vector<BarcodeRun> reversed;
    reversed.reserve(runs.size());
    for (auto it = runs.rbegin(); it != runs.rend(); ++it)
        reversed.push_back({it->dark, count - it->start - it->length, it->length});
    return reversed;
}

BarcodeExtent forward_extent(int start, int end, int count, bool reversed)
{
    if (!reversed) return {start, end};
    return {count - end, count - start};
}

}  // namespace TessivoCore
