/*
 * A line of pixels is thresholded into alternating dark and light runs, which are searched for
 * rows once forward and once reversed. For each candidate run, read_row checks a start pattern,
 * takes eight runs at a time as a codeword and stops at a stop pattern. The start pattern sets the
 * module width against which the codewords and the stop pattern are judged. Unreadable codewords
 * inside a row are kept as gaps, while a row without a stop pattern or readable indicators is
 * rejected whole.
 */
#include "core/analysis/barcode/pdf417_row_reader.h"

#include "core/analysis/barcode/line_samples.h"
#include "core/analysis/barcode/pdf417_codeword_table.h"
#include "core/analysis/barcode/run_lengths.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace TessivoCore {
namespace {

// Run widths in modules, bar first: eight runs making 17 modules for the start, nine making 18 for
// the stop.
constexpr std::array<int, 8> kStartPattern = {8, 1, 1, 1, 1, 1, 1, 3};
constexpr std::array<int, 9> kStopPattern = {7, 1, 1, 3, 1, 1, 1, 2, 1};
// Left and right indicator plus 30 data codewords, and a little slack.
constexpr std::size_t kMaxRowCodewords = 34;

int total_width(const std::vector<BarcodeRun>& runs, std::size_t from, std::size_t count)
{
    int total = 0;
    for (std::size_t i = from; i < from + count; ++i) total += runs[i].length;
    return total;
}

// Whether runs from..from+N-1 fit `pattern` at `module` pixels per module: each element
// within max(0.35 x its width, `floor`) modules, the deviations adding up to at most
// `maxSum`.
template <std::size_t N>
bool fits(const std::vector<BarcodeRun>& runs, std::size_t from, const std::array<int, N>& pattern,
          double module, double floor, double maxSum)
{
    double sum = 0;
    for (std::size_t i = 0; i < N; ++i) {
        const double d = std::abs(runs[from + i].length / module - pattern[i]);
        // The floor keeps narrow elements from being judged too strictly: with a floor of 0.75 a
        // one-module run may be off by 0.75 instead of 0.35, while an eight-module bar may be off
        // by 2.8.
        if (d > std::max(0.35 * pattern[i], floor)) return false;
        sum += d;
    }
    return sum <= maxSum;
}

// Even elements are bars. With widths adding up to 17, the first module lands in bit 16, as the
// lookup expects: 8 1 1 1 1 1 1 3 gives 11111111010101000.
std::uint32_t pattern_of(const int modules[8])
{
    std::uint32_t pattern = 0;
    for (int i = 0; i < 8; ++i) {
        const std::uint32_t bit = i % 2 == 0 ? 1u : 0u;
        for (int k = 0; k < modules[i]; ++k) pattern = (pattern << 1) | bit;
    }
    return pattern;
}

// Reads the row whose start pattern begins at dark run a. Returns the index of the stop
// pattern's first run and fills `record` (but for line, start, end), or 0 when no row
// with a stop pattern follows.
std::size_t read_row(const std::vector<BarcodeRun>& runs, std::size_t a, Pdf417RowRecord& record)
{
    // The caller guarantees 26 runs from a on, enough for the start pattern. A return of 0 cannot
    // be mistaken for a stop index, which lies at least 32 runs after a.
    const std::size_t count = runs.size();
    if (!runs[a].dark) return 0;
    const int startTotal = total_width(runs, a, 8);
    if (startTotal < 17) return 0;
    const double module = startTotal / 17.0;
    if (module < 0.8 || !fits(runs, a, kStartPattern, module, 0.75, 2.6)) return 0;

    std::vector<int> values;
    std::vector<int> clusters;
    std::size_t p = a + 8;
    bool stopped = false;
    while (p + 8 <= count) {
        if (values.size() == kMaxRowCodewords) return 0;
        // The stop pattern is tried before a codeword is read, but not until both indicators and
        // one data codeword are in. It is measured at its own module width, which must be 0.65 to
        // 1.45 times that of the start: for 2 pixels per module, 1.3 to 2.9.
        if (count - p >= 9 && values.size() >= 3) {
            const int stopTotal = total_width(runs, p, 9);
            const double stopModule = stopTotal / 18.0;
            if (stopTotal >= 18 && stopModule >= 0.65 * module && stopModule <= 1.45 * module &&
                fits(runs, p, kStopPattern, stopModule, 0.8, 3.0)) {
                stopped = true;
                break;
            }
        }
        int widths[8];
        for (std::size_t i = 0; i < 8; ++i) widths[i] = runs[p + i].length;
        int cluster = -1;
        int value = -1;
        if (!classify_pdf417_codeword(widths, module, cluster, value)) {
            cluster = -1;
            value = -1;
        }
        // An unread codeword still takes its place as -1, so later values keep their column and
        // the vote across lines can fill the gap.
        values.push_back(value);
        clusters.push_back(cluster);
        p += 8;
    }
    if (!stopped) return 0;

    const auto first = std::find_if(clusters.begin(), clusters.end(), [](int c) { return c >= 0; });
    if (first == clusters.end()) return 0;
    const int rowCluster = *first;
    // One codeword alone could be a chance match, so a second one must agree on the cluster.
    if (std::count(clusters.begin(), clusters.end(), rowCluster) < 2) return 0;
    // Without the indicators neither the row number nor the symbol size can be voted. As the first
    // one must be read, the row's cluster is the left indicator's.
    if (values.front() < 0 || values.back() < 0) return 0;
    record.cluster = rowCluster;
    record.leftIndicator = values.front();
    record.rightIndicator = values.back();
    record.data.assign(values.begin() + 1, values.end() - 1);
    return p;
}

}  // namespace

bool classify_pdf417_codeword(const int widths[8], double moduleWidth, int& cluster, int& value)
{
    int total = 0;
    for (int i = 0; i < 8; ++i) total += widths[i];
    if (total < 8) return false;
    // The scale comes from the codeword's own width, so gradual stretching along the line does not
    // add up.
    const double module = total / 17.0;
    if (moduleWidth > 0 && (module < 0.65 * moduleWidth || module > 1.45 * moduleWidth))
        return false;

    int n[8];
    double residual[8];
    int sum = 0;
    for (int i = 0; i < 8; ++i) {
        const double scaled = widths[i] / module;
        n[i] = std::clamp(static_cast<int>(std::lround(scaled)), 1, 6);
        residual[i] = scaled - n[i];
        sum += n[i];
    }
    // Rounding rarely lands on 17 modules: take from the elements rounded up most, give
    // to those rounded down most.
    while (sum > 17) {
        int pick = -1;
        for (int i = 0; i < 8; ++i) {
            if (n[i] > 1 && (pick < 0 || residual[i] < residual[pick])) pick = i;
        }
        if (pick < 0) return false;
        --n[pick];
        // Updating the residual makes an element just changed a less likely pick in the next
        // round.
        residual[pick] += 1;
        --sum;
    }
    while (sum < 17) {
        int pick = -1;
        for (int i = 0; i < 8; ++i) {
            if (n[i] < 6 && (pick < 0 || residual[i] > residual[pick])) pick = i;
        }
        if (pick < 0) return false;
        ++n[pick];
        residual[pick] -= 1;
        ++sum;
    }
    int found = pdf417_lookup_pattern(pattern_of(n));
    if (found < 0) {
        // One module moved between neighbouring elements: the commonest misreading.
        double bestError = 0;
        // Seven neighbouring pairs in two directions give up to 14 trials. Each keeps the sum at
        // 17, and the one closest to the measured widths wins, the earlier on a tie.
        for (int k = 0; k < 7; ++k) {
            for (const int delta : {-1, 1}) {
                int trial[8];
                std::copy(n, n + 8, trial);
                trial[k] += delta;
                trial[k + 1] -= delta;
                if (trial[k] < 1 || trial[k] > 6 || trial[k + 1] < 1 || trial[k + 1] > 6) continue;
                const int candidate = pdf417_lookup_pattern(pattern_of(trial));
                if (candidate < 0) continue;
                double error = 0;
                for (int i = 0; i < 8; ++i) error += std::abs(widths[i] / module - trial[i]);
                if (found < 0 || error < bestError) {
                    found = candidate;
                    bestError = error;
                }
            }
        }
        if (found < 0 || bestError >= 3.2) return false;
    }
    // Undoes the table's packing: 1029 is cluster index 1, value 5. The outputs are written on
    // success alone.
    cluster = found / 1024;
    value = found % 1024;
    return true;
}

void find_pdf417_start_stop(int line, int length, std::vector<Pdf417RowRecord>& rows,
                            const std::vector<BarcodeRun>& runs, bool reversed)
{
    const std::size_t count = runs.size();
    if (count < 26) return;
    std::size_t a = 0;
    while (a + 26 <= count) {
        Pdf417RowRecord record;
        const std::size_t stop = read_row(runs, a, record);
        if (stop == 0) {
            // After a failure the search moves by one run, so a start pattern at any later run is
            // still tried. After a success it resumes behind the whole stop pattern.
            ++a;
            continue;
        }
        // The ninth run of the stop pattern, which exists because read_row required nine runs
        // there.
        const BarcodeRun& last = runs[stop + 8];
        const BarcodeExtent extent =
            forward_extent(runs[a].start, last.start + last.length, length, reversed);
        record.line = line;
        record.start = extent.start;
        record.end = extent.end;
        rows.push_back(std::move(record));
        a = stop + 9;
    }
}

void scan_pdf417_line(const std::uint8_t* pixels, int length, int line,
                      std::vector<Pdf417RowRecord>& rows)
{
    if (pixels == nullptr || length <= 0) return;
    const LineStatistics s = line_statistics(pixels, length);
    if (s.maximum - s.minimum < 35) return;
    // Two parts midpoint and one part mean: with minimum 20, maximum 220 and mean 180 this is (2 x
    // 120 + 180) / 3 = 140.
    const int threshold = std::clamp((2 * ((s.minimum + s.maximum) / 2) + s.mean) / 3, 25, 230);
    const std::vector<BarcodeRun> runs =
        run_lengths(pixels, length, static_cast<std::uint8_t>(threshold));
    if (runs.size() <= 25) return;
    find_pdf417_start_stop(line, length, rows, runs, false);
    find_pdf417_start_stop(line, length, rows, reversed_runs(runs, length), true);
}

}  // namespace TessivoCore
