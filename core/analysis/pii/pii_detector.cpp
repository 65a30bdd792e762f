/*
 * Runs the selected scanners over a page's text and turns the byte ranges they return into pixel
 * boxes. A page is built once, scanned as it stands, and scanned again with its lines joined when
 * it has more than one; each span is resolved against the word spans of the text it was found in.
 * Boxes are merged twice by different tests: first word by word within one match, then across
 * matches when just the boxes are wanted.
 */
#include "core/analysis/pii/pii_detector.h"

#include "core/analysis/pii/pii_rule_sets.h"

#include <algorithm>

namespace TessivoCore {
namespace {

// Edges in 64 bits: padded boxes near the coordinate limits must not overflow.
struct Edges {
    std::int64_t left, top, right, bottom;
};

Edges edges_of(const PiiBox& box)
{
    return {box.x, box.y, std::int64_t(box.x) + box.width, std::int64_t(box.y) + box.height};
}

// The smallest box covering both; each side comes out at least 1 even when neither box has any
// area.
PiiBox united(const PiiBox& a, const PiiBox& b)
{
    const Edges ea = edges_of(a), eb = edges_of(b);
    const std::int64_t left = std::min(ea.left, eb.left);
    const std::int64_t top = std::min(ea.top, eb.top);
    const std::int64_t right = std::max(ea.right, eb.right);
    const std::int64_t bottom = std::max(ea.bottom, eb.bottom);
    return {static_cast<int>(left), static_cast<int>(top),
            static_cast<int>(std::max<std::int64_t>(1, right - left)),
            static_cast<int>(std::max<std::int64_t>(1, bottom - top))};
}

// Negative when a gap separates the boxes, 0 when their edges touch.
std::int64_t vertical_overlap(const PiiBox& a, const PiiBox& b)
{
    const Edges ea = edges_of(a), eb = edges_of(b);
    return std::min(ea.bottom, eb.bottom) - std::max(ea.top, eb.top);
}

std::int64_t horizontal_overlap(const PiiBox& a, const PiiBox& b)
{
    const Edges ea = edges_of(a), eb = edges_of(b);
    return std::min(ea.right, eb.right) - std::max(ea.left, eb.left);
}

// True when the words under [start, end) lie on more than one line.
bool spans_lines(const std::vector<PiiWordSpan>& wordSpans, std::size_t start, std::size_t end)
{
    int first = -1;
    for (const PiiWordSpan& span : wordSpans) {
        if (span.end <= static_cast<std::int64_t>(start)) continue;
        // The early exit relies on the word spans being in text order; match_span_to_boxes relies
        // on the same.
        if (span.start >= static_cast<std::int64_t>(end)) break;
        if (first < 0) first = span.line;
        if (span.line != first) return true;
    }
    return false;
}

}  // namespace

std::vector<PiiBox> match_span_to_boxes(const std::vector<PiiWordSpan>& wordSpans,
                                        std::int64_t start, std::int64_t end)
{
    std::vector<PiiBox> boxes;
    for (const PiiWordSpan& span : wordSpans) {
        if (span.end <= start) continue;
        if (span.start >= end) break;
        const PiiBox box{span.x, span.y, span.width, span.height};
        if (!boxes.empty()) {
            // The division rounds down: heights 20 and 24 need an overlap of 6 px. A smaller
            // height of 1 or 2 gives 0, so boxes whose edges just touch still merge.
            const std::int64_t needed = std::max(1, std::min(boxes.back().height, box.height)) / 3;
            if (vertical_overlap(boxes.back(), box) >= needed) {
                boxes.back() = united(boxes.back(), box);
                continue;
            }
        }
        boxes.push_back(box);
    }
    return boxes;
}

void append_pii_matches(int category, const std::vector<PiiSpan>& spans, const PiiPageText& page,
                        std::vector<PiiMatch>& matches)
{
    for (const PiiSpan& span : spans) {
        std::vector<PiiBox> boxes =
            match_span_to_boxes(page.wordSpans, static_cast<std::int64_t>(span.start),
                                static_cast<std::int64_t>(span.end));
        // A span covering nothing but separators between words has no box, so there is nothing to
        // report on the page.
        if (boxes.empty()) continue;
        matches.push_back(
            {category, page.text.substr(span.start, span.end - span.start), std::move(boxes)});
    }
}

std::vector<PiiMatch> scan_pii(const std::vector<Export::PdfTextWord>& words, int mask, int padding,
                               const std::vector<int>& lines)
{
    std::vector<PiiMatch> matches;
    if (words.empty() || mask == 0) return matches;
    const PiiPageText page = build_pii_page_text(words, padding, lines);
    if (page.text.empty()) return matches;
    // Gathered once because both passes run the same scanners, in table order; rules without a
    // command-line scanner drop out here and are never called through a null pointer.
    std::vector<std::pair<int, PiiScanner>> scanners;
    for (const PiiRule& rule : pii_rules()) {
        if ((mask & rule.category) != 0 && rule.commandLine != nullptr)
            scanners.emplace_back(rule.category, rule.commandLine);
    }
    for (const auto& [category, scan] : scanners)
        append_pii_matches(category, scan(page.text), page, matches);
    // Without a line feed the joined text would equal the page text, and no match could span two
    // lines.
    if (page.text.find('\n') == std::string::npos) return matches;
    const PiiPageText joined = join_wrapped_lines(page);
    for (const auto& [category, scan] : scanners) {
        std::vector<PiiSpan> wrapped = scan(joined.text);
        // A value inside one line also turns up in the joined text; dropping it here keeps it from
        // being listed twice.
        std::erase_if(wrapped, [&joined](const PiiSpan& span) {
            return !spans_lines(joined.wordSpans, span.start, span.end);
        });
        // These offsets count bytes of the joined text, so `joined` must be passed and not `page`;
        // its words keep their original boxes.
        append_pii_matches(category, wrapped, joined, matches);
    }
    return matches;
}

std::vector<PiiBox> find_pii_boxes(const std::vector<Export::PdfTextWord>& words, int mask,
                                   int padding, const std::vector<int>& lines)
{
    std::vector<PiiBox> merged;
    for (const PiiMatch& match : scan_pii(words, mask, padding, lines)) {
        for (const PiiBox& box : match.boxes) {
            if (box.width <= 0 || box.height <= 0) continue;
            const auto target = std::find_if(merged.begin(), merged.end(), [&](const PiiBox& m) {
                // Multiplying instead of dividing avoids rounding down: a smaller height of 20
                // needs an overlap of 7 px here (21 >= 20), one more than in match_span_to_boxes.
                const std::int64_t needed = std::max(1, std::min(m.height, box.height));
                return horizontal_overlap(m, box) >= 0 && vertical_overlap(m, box) * 3 >= needed;
            });
            if (target == merged.end()) {
                merged.push_back(box);
            } else {
                *target = united(*target, box);
            }
        }
    }
    return merged;
}

}  // namespace TessivoCore
