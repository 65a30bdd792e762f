#include "core/analysis/barcode/barcode_detector.h"

#include "core/analysis/barcode/code128_decoder.h"
#include "core/analysis/barcode/code39_decoder.h"
#include "core/analysis/barcode/column_samples.h"
#include "core/analysis/barcode/line_samples.h"
#include "core/analysis/barcode/pdf417_detector.h"
#include "core/analysis/barcode/qr_detector.h"
#include "core/analysis/barcode/run_lengths.h"

#include <algorithm>
#include <cstddef>

namespace TessivoCore {
namespace {

struct BarcodeHitGroup {
    int symbology = 0;
    std::string text;
    int minStart = 0;  // extent along the lines
    int maxEnd = 0;
    int firstLine = 0;  // extent across the lines
    int lastLine = 0;
    int count = 0;
};

bool joins(const BarcodeHitGroup& group, const BarcodeLineHit& hit, int gap)
{
    if (group.symbology != hit.symbology || group.text != hit.text) return false;
    const int shorter = std::max(1, std::min(hit.end - hit.start, group.maxEnd - group.minStart));
    const int overlap = std::min(hit.end, group.maxEnd) - std::max(hit.start, group.minStart);
    return overlap > shorter / 3 && hit.line >= group.firstLine - gap &&
           hit.line <= group.lastLine + gap;
}

bool near_duplicate(const BarcodeResult& a, const BarcodeResult& b)
{
    if (a.symbology != b.symbology || a.vertical != b.vertical || a.text != b.text) return false;
    const int across = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const int down = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return across >= -23 && down >= -23;
}

}  // namespace

std::vector<int> barcode_scan_rows(int height)
{
    std::vector<int> rows;
    if (height <= 120) {
        const int step = std::max(1, height / 40);
        for (int r = 0; r < height; r += step) rows.push_back(r);
        return rows;
    }
    // The upper part of a separator sheet, where its code usually sits, is sampled densest.
    const int split = height * 38 / 100;
    const int upperStep = std::max(2, height * 38 / 5600);
    for (int r = 4; r < split; r += upperStep) rows.push_back(r);
    const int lowerStep = std::max(4, (height - split) / 52);
    for (int r = split; r < height - 4; r += lowerStep) rows.push_back(r);
    return rows;
}

std::vector<int> barcode_scan_columns(int width)
{
    std::vector<int> columns;
    const int step = std::max(2, width / 64);
    for (int c = 4; c < width - 4; c += step) columns.push_back(c);
    return columns;
}

void scan_barcode_line(const std::uint8_t* samples, int count, int line,
                       std::vector<BarcodeLineHit>& hits)
{
    if (samples == nullptr || count <= 0) return;
    const LineStatistics s = line_statistics(samples, count);
    if (s.maximum - s.minimum <= 34) return;
    // Between the mid level and the mean: long white margins pull the mean up, dense
    // text pulls it down.
    const int threshold = std::clamp((s.mean + 2 * ((s.minimum + s.maximum) / 2)) / 3, 25, 230);
    const std::vector<BarcodeRun> runs =
        run_lengths(samples, count, static_cast<std::uint8_t>(threshold));
    if (runs.size() < 25) return;
    const std::size_t before = hits.size();
    decode_code128(runs, count, line, false, hits);
    decode_code39(runs, count, line, false, hits);
    if (hits.size() != before) return;
    const std::vector<BarcodeRun> reversed = reversed_runs(runs, count);
    decode_code128(reversed, count, line, true, hits);
    decode_code39(reversed, count, line, true, hits);
}

void merge_line_candidates(const std::vector<BarcodeLineHit>& hits, bool vertical, int minimumLines,
                           int gap, std::vector<BarcodeResult>& results)
{
    std::vector<BarcodeHitGroup> groups;
    for (const BarcodeLineHit& hit : hits) {
        const auto group =
            std::find_if(groups.begin(), groups.end(),
                         [&](const BarcodeHitGroup& g) { return joins(g, hit, gap); });
        if (group == groups.end()) {
            groups.push_back({hit.symbology, hit.text, hit.start, hit.end, hit.line, hit.line, 1});
            continue;
        }
        group->minStart = std::min(group->minStart, hit.start);
        group->maxEnd = std::max(group->maxEnd, hit.end);
        group->firstLine = std::min(group->firstLine, hit.line);
        group->lastLine = std::max(group->lastLine, hit.line);
        ++group->count;
    }
    for (BarcodeHitGroup& group : groups) {
        if (group.count < minimumLines) continue;
        BarcodeResult result;
        result.symbology = group.symbology;
        result.text = std::move(group.text);
        const int along = std::max(1, group.maxEnd - group.minStart);
        const int across = std::max(8, group.lastLine - group.firstLine + 4);
        result.x = vertical ? group.firstLine : group.minStart;
        result.y = vertical ? group.minStart : group.firstLine;
        result.width = vertical ? across : along;
        result.height = vertical ? along : across;
        result.lineCount = group.count;
        result.vertical = vertical;
        const bool duplicate =
            std::any_of(results.begin(), results.end(),
                        [&](const BarcodeResult& r) { return near_duplicate(r, result); });
        if (!duplicate) results.push_back(std::move(result));
    }
}

std::vector<BarcodeResult> detect_barcodes(const std::uint8_t* gray, int width, int height,
                                           int stride)
{
    std::vector<BarcodeResult> results;
    if (gray == nullptr || width <= 20 || height <= 3) return results;
    const std::ptrdiff_t rowStride = std::max(stride, width);

    if (width >= 40) {
        std::vector<BarcodeLineHit> hits;
        for (const int r : barcode_scan_rows(height))
            scan_barcode_line(gray + r * rowStride, width, r, hits);
        merge_line_candidates(hits, false, height < 24 ? 1 : 2, std::max(48, height / 6), results);
    }
    if (height >= 60 && width >= 24) {
        std::vector<BarcodeLineHit> hits;
        for_each_column(
            gray, height, rowStride, barcode_scan_columns(width),
            [&](const std::uint8_t* column, int c) { scan_barcode_line(column, height, c, hits); });
        merge_line_candidates(hits, true, width < 32 ? 1 : 2, std::max(48, width / 6), results);
    }
    const int packed = static_cast<int>(rowStride);
    for (BarcodeResult& r : detect_qr_codes(gray, width, height, packed))
        results.push_back(std::move(r));
    for (BarcodeResult& r : detect_pdf417_codes(gray, width, height, packed))
        results.push_back(std::move(r));
    std::sort(results.begin(), results.end(), [](const BarcodeResult& a, const BarcodeResult& b) {
        return a.y != b.y ? a.y < b.y : a.x < b.x;
    });
    return results;
}

}  // namespace TessivoCore
