/*
 * Lays a page's words out as one string and records where each word landed. Words pass through a
 * filter that normalises their boxes and notes the trimmed byte range, are then split into lines,
 * either by the recogniser's numbering or by their vertical centres, and are finally ordered by x
 * and appended while their spans are written. Both ways of finding lines reorder the same box list
 * and return index ranges into it, so those ranges hold only until the list is reordered across
 * lines. Joining wrapped lines works on the finished text and shifts the spans to match.
 */
#include "core/analysis/pii/pii_page_text.h"

#include "core/analysis/pii/utf8_text_classes.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>

namespace TessivoCore {
namespace {

// Together these limits keep the edges in padded_span within int: the largest is 10000000 +
// 10000000 + 512.
constexpr float kMaxCoordinate = 10000000.0f;
constexpr int kMaxPadding = 512;

// The word's box and trimmed bytes, or false when the word adds nothing.
bool usable_word(const Export::PdfTextWord& word, std::int64_t index, PiiWordBox& box)
{
    float x = word.x, y = word.y, width = word.width, height = word.height;
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(width) || !std::isfinite(height) ||
        width == 0.0f || height == 0.0f)
        return false;
    const std::string_view text = word.text;
    const std::string_view kept = trim_pii_white_space(text);
    if (kept.empty()) return false;
    if (width < 0) {
        x += width;
        width = -width;
    }
    if (height < 0) {
        y += height;
        height = -height;
    }
    // Measured after flipping, so a width of -8 counts as 8. A side of 0.4 drops the word; one of
    // 0.7 stays and is widened to 1 below.
    if (width < 0.5f || height < 0.5f) return false;
    box.wordIndex = index;
    // The trimmed view points into the word's own bytes, so the pointer difference is the count of
    // bytes trimmed off the front.
    box.start = static_cast<std::uint64_t>(kept.data() - text.data());
    box.end = box.start + kept.size();
    box.x = std::clamp(x, -kMaxCoordinate, kMaxCoordinate);
    box.y = std::clamp(y, -kMaxCoordinate, kMaxCoordinate);
    box.width = std::clamp(width, 1.0f, kMaxCoordinate);
    box.height = std::clamp(height, 1.0f, kMaxCoordinate);
    return true;
}

double centre_y(const PiiWordBox& box)
{
    return double(box.y) + double(box.height) / 2.0;
}

// [begin, end) of each line of `boxes`, which are sorted by centre y then x.
std::vector<std::pair<std::size_t, std::size_t>> group_lines(const std::vector<PiiWordBox>& boxes)
{
    std::vector<std::pair<std::size_t, std::size_t>> lines;
    std::size_t begin = 0;
    while (begin < boxes.size()) {
        double sum = centre_y(boxes[begin]);
        double smallestHeight = boxes[begin].height;
        // The mean moves as words join. Centres 100 and 108 with heights of 20 give a mean of 104
        // and a tolerance of 12, so a third such word joins at 115 but starts a new line at 117.
        std::size_t end = begin + 1;
        for (; end < boxes.size(); ++end) {
            const double smallest = std::min(smallestHeight, double(boxes[end].height));
            const double mean = sum / double(end - begin);
            // The smallest height keeps a tall word from pulling the next line in.
            if (std::fabs(centre_y(boxes[end]) - mean) > std::max(0.6 * smallest, 2.0)) break;
            smallestHeight = smallest;
            sum += centre_y(boxes[end]);
        }
        lines.emplace_back(begin, end);
        begin = end;
    }
    return lines;
}

// [begin, end) of each line of `boxes` by the recogniser's line of each word; `boxes` are
// reordered line by line, lines in the order of their first word.
std::vector<std::pair<std::size_t, std::size_t>> recognised_lines(std::vector<PiiWordBox>& boxes,
                                                                  const std::vector<int>& lines)
{
    std::unordered_map<int, std::size_t> rank;
    for (const PiiWordBox& box : boxes)
        rank.emplace(lines[static_cast<std::size_t>(box.wordIndex)], rank.size());
    const auto rankOf = [&](const PiiWordBox& box) {
        return rank[lines[static_cast<std::size_t>(box.wordIndex)]];
    };
    std::stable_sort(boxes.begin(), boxes.end(), [&](const PiiWordBox& a, const PiiWordBox& b) {
        return rankOf(a) < rankOf(b);
    });
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    for (std::size_t begin = 0; begin < boxes.size();) {
        std::size_t end = begin + 1;
        while (end < boxes.size() && rankOf(boxes[end]) == rankOf(boxes[begin])) ++end;
        ranges.emplace_back(begin, end);
        begin = end;
    }
    return ranges;
}

std::vector<std::pair<std::size_t, std::size_t>> geometric_lines(std::vector<PiiWordBox>& boxes)
{
    std::stable_sort(boxes.begin(), boxes.end(), [](const PiiWordBox& a, const PiiWordBox& b) {
        const double ca = centre_y(a), cb = centre_y(b);
        return ca < cb || (ca == cb && a.x < b.x);
    });
    return group_lines(boxes);
}

// Rounds outwards before padding, so the box never cuts into the word: x 10.4 and width 20.3 with
// a pad of 2 give left 8, right 33 and width 25. The sums are in double because a float near
// 10000000 holds no fractions.
PiiWordSpan padded_span(const PiiWordBox& box, int pad, std::int64_t start, std::int64_t end,
                        int line)
{
    const int left = static_cast<int>(std::floor(box.x)) - pad;
    const int top = static_cast<int>(std::floor(box.y)) - pad;
    const int right = static_cast<int>(std::ceil(double(box.x) + double(box.width))) + pad;
    const int bottom = static_cast<int>(std::ceil(double(box.y) + double(box.height))) + pad;
    return {start, end, left, top, std::max(1, right - left), std::max(1, bottom - top), line};
}

}  // namespace

PiiPageText build_pii_page_text(const std::vector<Export::PdfTextWord>& words, int padding,
                                const std::vector<int>& lines)
{
    std::vector<PiiWordBox> boxes;
    boxes.reserve(words.size());
    for (std::size_t i = 0; i < words.size(); ++i) {
        PiiWordBox box;
        if (usable_word(words[i], static_cast<std::int64_t>(i), box)) boxes.push_back(box);
    }
    // An entry is looked up by word index, so `lines` is used only when its size matches the
    // unfiltered word list; any other size, the empty default included, falls back to geometry.
    const std::vector<std::pair<std::size_t, std::size_t>> lineRanges =
        lines.size() == words.size() ? recognised_lines(boxes, lines) : geometric_lines(boxes);

    const int pad = std::clamp(padding, 0, kMaxPadding);
    PiiPageText page;
    page.wordSpans.reserve(boxes.size());
    int line = 0;
    for (const auto& [begin, end] : lineRanges) {
        std::stable_sort(boxes.begin() + static_cast<std::ptrdiff_t>(begin),
                         boxes.begin() + static_cast<std::ptrdiff_t>(end),
                         [](const PiiWordBox& a, const PiiWordBox& b) { return a.x < b.x; });
        for (std::size_t i = begin; i < end; ++i) {
            // The separator goes in before the word's start is taken, so it belongs to no span.
            if (!page.text.empty()) page.text += i == begin ? '\n' : ' ';
            const PiiWordBox& box = boxes[i];
            const std::string& source = words[static_cast<std::size_t>(box.wordIndex)].text;
            const auto start = static_cast<std::int64_t>(page.text.size());
            page.text.append(source, box.start, box.end - box.start);
            page.wordSpans.push_back(
                padded_span(box, pad, start, static_cast<std::int64_t>(page.text.size()), line));
        }
        ++line;
    }
    return page;
}

PiiPageText join_wrapped_lines(const PiiPageText& page)
{
    // moved[i]: where byte i of the page text lands (size() maps to the joined size).
    std::vector<std::int64_t> moved(page.text.size() + 1);
    PiiPageText joined;
    joined.text.reserve(page.text.size());
    // For "123-" and "4567" on two lines, the line feed at 4 is dropped and bytes 4 and 5 both map
    // to 4, so the second word's span 5..9 becomes 4..8.
    for (std::size_t i = 0; i < page.text.size(); ++i) {
        moved[i] = static_cast<std::int64_t>(joined.text.size());
        const char c = page.text[i];
        if (c != '\n')
            joined.text += c;
        else if (i == 0 || page.text[i - 1] != '-')
            joined.text += ' ';
    }
    // The extra slot serves the last word, whose exclusive end equals the text size.
    moved.back() = static_cast<std::int64_t>(joined.text.size());
    joined.wordSpans = page.wordSpans;
    for (PiiWordSpan& span : joined.wordSpans) {
        span.start = moved[static_cast<std::size_t>(span.start)];
        span.end = moved[static_cast<std::size_t>(span.end)];
    }
    return joined;
}

}  // namespace TessivoCore
