/*
 * Each pass turns scan lines into row records, groups records that seem to belong to one symbol,
 * and lets the records of a group vote on its size, correction level and every cell. The voted
 * grid then goes through Reed-Solomon correction and text decoding, and a group that fails any
 * step yields no result. Groups hold indices into the record vector, so it must stay unchanged
 * while they are in use. The column pass repeats this with the roles of x and y exchanged and adds
 * texts not yet found.
 */
#include "core/analysis/barcode/pdf417_detector.h"

#include "core/analysis/barcode/column_samples.h"
#include "core/analysis/barcode/gf929.h"
#include "core/analysis/barcode/pdf417_compaction.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <map>

namespace TessivoCore {
namespace {

// Members are indices into the rows given to group_rows. The extents are the union over all
// members, with maxEnd exclusive and lastLine inclusive.
struct Pdf417Group {
    std::vector<std::size_t> records;
    int minStart = 0;
    int maxEnd = 0;
    int firstLine = 0;
    int lastLine = 0;
};

// Counts per value; the winner has the most votes, the lowest value on ties (0 when
// nobody voted).
template <std::size_t N>
int vote_winner(const std::array<int, N>& votes)
{
    int best = 0;
    for (std::size_t v = 1; v < N; ++v) {
        if (votes[v] > votes[static_cast<std::size_t>(best)]) best = static_cast<int>(v);
    }
    return best;
}

// Greedy grouping: the first free record opens a group and one sweep over the later records fills
// it. Members of a group that ends with fewer than three records stay taken and are not offered to
// another group.
std::vector<Pdf417Group> group_rows(const std::vector<Pdf417RowRecord>& rows)
{
    std::vector<Pdf417Group> groups;
    std::vector<bool> taken(rows.size(), false);
    for (std::size_t a = 0; a < rows.size(); ++a) {
        const std::size_t size = rows[a].data.size();
        if (taken[a] || size < 1 || size > 30) continue;
        Pdf417Group group{{}, rows[a].start, rows[a].end, rows[a].line, rows[a].line};
        // Starting at a itself lets the seed join by the same test, as it overlaps itself fully.
        for (std::size_t b = a; b < rows.size(); ++b) {
            const Pdf417RowRecord& r = rows[b];
            if (taken[b] || r.data.size() != size) continue;
            const int length = r.end - r.start;
            // At least half the record's own length must overlap the group's extent so far. A
            // record 100..300 needs 100 pixels; against a group 150..350 it shares 150 and joins.
            // As the extent grows with each member, a slightly tilted symbol can drift sideways
            // from line to line.
            const int needed = length < 2 ? 0 : length / 2;
            if (std::min(r.end, group.maxEnd) - std::max(r.start, group.minStart) < needed)
                continue;
            taken[b] = true;
            group.records.push_back(b);
            group.minStart = std::min(group.minStart, r.start);
            group.maxEnd = std::max(group.maxEnd, r.end);
            group.firstLine = std::min(group.firstLine, r.line);
            group.lastLine = std::max(group.lastLine, r.line);
        }
        if (group.records.size() >= 3) groups.push_back(std::move(group));
    }
    return groups;
}

// The text of one group, or empty when its size, level or codewords do not hold up.
std::string decode_group(const std::vector<Pdf417RowRecord>& rows, const Pdf417Group& group)
{
    // Row indicators: cluster 0 carries (rows - 1) / 3 on the left; cluster 1 the level and
    // (rows - 1) mod 3 on the left, (rows - 1) / 3 on the right; cluster 2 the level and
    // (rows - 1) mod 3 on the right.
    std::array<int, 30> rowsHigh{};
    std::array<int, 3> rowsLow{};
    std::array<int, 9> level{};
    int voters = 0;
    const auto voteLevelAndLow = [&](int v) {
        // v is level x 3 + (rows - 1) mod 3, so 14 votes for level 4 and remainder 2. For 27 to 29
        // the level would be 9, outside the array, and the remainder alone is counted.
        if (v / 3 <= 8) ++level[static_cast<std::size_t>(v / 3)];
        ++rowsLow[static_cast<std::size_t>(v % 3)];
    };
    for (const std::size_t index : group.records) {
        const Pdf417RowRecord& r = rows[index];
        // An indicator is 30 x (row / 3) plus a size field. The remainder is the field voted on
        // here; the quotient places the row further down.
        const int left = r.leftIndicator % 30;
        const int right = r.rightIndicator % 30;
        if (r.cluster == 0) {
            ++rowsHigh[static_cast<std::size_t>(left)];
        } else if (r.cluster == 1) {
            voteLevelAndLow(left);
            ++rowsHigh[static_cast<std::size_t>(right)];
        } else {
            voteLevelAndLow(right);
        }
        ++voters;
    }
    if (voters < 2) return {};
    // Ten rows show a high part of 3 and a low part of 0: 3 x 3 + 0 + 1 = 10.
    const int rowCount = 3 * vote_winner(rowsHigh) + vote_winner(rowsLow) + 1;
    const int ecLevel = vote_winner(level);
    const int columns = static_cast<int>(rows[group.records.front()].data.size());
    const int ecCount = 2 << ecLevel;
    const int total = rowCount * columns;
    // ecCount runs from 2 at level 0 to 128 at level 6 and must leave room for at least one data
    // codeword. A Reed-Solomon block over GF(929) holds at most 928 codewords, hence the bound on
    // the total.
    if (rowCount < 3 || rowCount > 90 || ecLevel > 6 || ecCount >= total || total >= 929) return {};

    // Each cell takes the value most lines read there, the lowest on ties.
    std::vector<std::map<int, int>> votes(static_cast<std::size_t>(total));
    for (const std::size_t index : group.records) {
        const Pdf417RowRecord& r = rows[index];
        // Left indicator 64 in cluster 1 means row 2 x 3 + 1 = 7. A misread indicator can point
        // past the voted row count; such a record is skipped so that it cannot index outside the
        // votes.
        const int row = (r.leftIndicator / 30) * 3 + r.cluster;
        if (row < 0 || row >= rowCount) continue;
        for (int c = 0; c < columns; ++c) {
            const int value = r.data[static_cast<std::size_t>(c)];
            if (value >= 0 && value <= 928)
                ++votes[static_cast<std::size_t>(row * columns + c)][value];
        }
    }
    std::vector<int> codewords(static_cast<std::size_t>(total), 0);
    int erasures = 0;
    for (std::size_t cell = 0; cell < votes.size(); ++cell) {
        if (votes[cell].empty()) {
            // The cell keeps the value 0. Its position is not passed to the decoder, so it costs
            // as much as a wrong codeword, and half of ecCount is the most that can be corrected.
            ++erasures;
            continue;
        }
        int best = -1;
        for (const auto& [value, count] : votes[cell]) {
            // The map iterates in ascending order and the comparison is strict, so a tie keeps the
            // lower value.
            if (best < 0 || count > votes[cell][best]) best = value;
        }
        codewords[cell] = best;
    }
    if (erasures > ecCount / 2) return {};
    if (!reed_solomon_decode_gf929(codewords, ecCount)) return {};
    // The correction codewords sit at the tail; what remains starts with the length descriptor
    // that the text decoder expects.
    codewords.resize(static_cast<std::size_t>(total - ecCount));
    return decode_pdf417_compaction(codewords);
}

void scan_lines(const std::uint8_t* gray, int width, int height, std::ptrdiff_t stride,
                bool columns, std::vector<Pdf417RowRecord>& rows)
{
    if (!columns) {
        // Every line is read below 1200 pixels of height, every second from 1200 and every third
        // from 1800, which bounds the work on large pages.
        const int step = std::clamp(height / 600, 1, 3);
        for (int y = 0; y < height; y += step) scan_pdf417_line(gray + y * stride, width, y, rows);
        return;
    }
    const int step = std::clamp(width / 500, 1, 3);
    std::vector<int> xs;
    for (int x = 0; x < width; x += step) xs.push_back(x);
    for_each_column(gray, height, stride, xs, [&](const std::uint8_t* column, int x) {
        scan_pdf417_line(column, height, x, rows);
    });
}

}  // namespace

std::vector<BarcodeResult> assemble_pdf417_rows(const std::vector<Pdf417RowRecord>& rows,
                                                bool vertical)
{
    std::vector<BarcodeResult> results;
    if (rows.size() < 3) return results;
    for (const Pdf417Group& group : group_rows(rows)) {
        std::string text = decode_group(rows, group);
        if (text.empty()) continue;
        BarcodeResult result;
        result.symbology = kPdf417;
        result.text = std::move(text);
        const int along = std::max(group.maxEnd - group.minStart, 1);
        const int across = std::max(group.lastLine - group.firstLine + 1, 1);
        // In the column pass a record's line is an x and its start a y, so position and size swap.
        result.x = vertical ? group.firstLine : group.minStart;
        result.y = vertical ? group.minStart : group.firstLine;
        result.width = vertical ? across : along;
        result.height = vertical ? along : across;
        result.lineCount = static_cast<int>(group.records.size());
        result.vertical = vertical;
        results.push_back(std::move(result));
    }
    return results;
}

std::vector<BarcodeResult> detect_pdf417_codes(const std::uint8_t* gray, int width, int height,
                                               int stride)
{
    std::vector<BarcodeResult> results;
    if (gray == nullptr || width < 60 || height < 12) return results;
    const std::ptrdiff_t rowStride = std::max(stride, width);
    std::vector<Pdf417RowRecord> rows;
    scan_lines(gray, width, height, rowStride, false, rows);
    results = assemble_pdf417_rows(rows, false);
    if (height < 60) return results;
    // Row records must not mix with column records, whose coordinates mean something else.
    rows.clear();
    scan_lines(gray, width, height, rowStride, true, rows);
    for (BarcodeResult& found : assemble_pdf417_rows(rows, true)) {
        // Results added in this loop are compared too, so two column groups with the same text
        // give one result.
        const bool known = std::any_of(results.begin(), results.end(), [&](const BarcodeResult& r) {
            return r.symbology == kPdf417 && r.text == found.text;
        });
        if (!known) results.push_back(std::move(found));
    }
    return results;
}

}  // namespace TessivoCore
