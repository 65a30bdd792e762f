// libFuzzer target for the personal-data scanners of both rule sets, the detector and the
// redaction fill: the whole input is scanned as one page text, then split into OCR words
// whose boxes the input controls, and every box found is burnt into a small guarded plane.
// Built and run by scripts/fuzz (clang, -fsanitize=fuzzer,address,undefined).
#include "core/analysis/pii/pii_detector.h"
#include "core/analysis/pii/pii_rule_sets.h"
#include "core/analysis/pii/redaction_fill.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

namespace {

using namespace TessivoCore;

// Spans lie inside the text and ascend; only e-mail spans may overlap (addresses that
// share bytes).
void check_spans(std::string_view text, const std::vector<PiiSpan>& spans, bool mayOverlap = false)
{
    const PiiSpan* previous = nullptr;
    for (const PiiSpan& span : spans) {
        if (span.start >= span.end || span.end > text.size()) __builtin_trap();
        if (previous != nullptr && (span.start <= previous->start || span.end <= previous->end ||
                                    (!mayOverlap && span.start < previous->end)))
            __builtin_trap();
        previous = &span;
    }
}

// A coordinate from one input byte: mostly small page positions, sometimes the values
// that break arithmetic.
float coordinate(std::uint8_t byte)
{
    switch (byte) {
        case 0xFF:
            return std::numeric_limits<float>::quiet_NaN();
        case 0xFE:
            return std::numeric_limits<float>::infinity();
        case 0xFD:
            return -3.0e38f;
        case 0xFC:
            return 0.3f;
        default:
            return (static_cast<int>(byte) - 64) * 1.5f;
    }
}

// Words are the pieces between tab characters; the first four bytes of a piece (when it
// has them) give x, y, width and height, the rest is the word's text.
std::vector<Export::PdfTextWord> words_of(std::string_view input)
{
    std::vector<Export::PdfTextWord> words;
    std::size_t begin = 0;
    while (begin <= input.size()) {
        std::size_t end = input.find('\t', begin);
        if (end == std::string_view::npos) end = input.size();
        std::string_view piece = input.substr(begin, end - begin);
        begin = end + 1;
        Export::PdfTextWord word{std::string(), 0, 0, 10, 10};
        if (piece.size() >= 4) {
            const auto byte = [&](int i) { return static_cast<std::uint8_t>(piece[i]); };
            word.x = coordinate(byte(0));
            word.y = coordinate(byte(1));
            word.width = coordinate(byte(2));
            word.height = coordinate(byte(3));
            piece.remove_prefix(4);
        }
        word.text = std::string(piece);
        words.push_back(std::move(word));
    }
    return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const PiiRule& rule : pii_rules()) {
        if (rule.commandLine != nullptr)
            check_spans(text, rule.commandLine(text), rule.category == PiiEmail);
        check_spans(text, rule.desktop(text));
    }

    const int mask = size > 0 ? data[0] & kAllPiiCategories : kAllPiiCategories;
    const int padding = size > 1 ? static_cast<int>(data[1]) * 3 - 100 : 2;
    const std::vector<Export::PdfTextWord> words = words_of(text);
    const PiiPageText page = build_pii_page_text(words, padding);
    for (const PiiWordSpan& span : page.wordSpans) {
        if (span.start < 0 || span.end > static_cast<std::int64_t>(page.text.size()) ||
            span.start >= span.end || span.width < 1 || span.height < 1)
            __builtin_trap();
    }
    for (const PiiMatch& match : scan_pii(words, mask, padding)) {
        if (match.boxes.empty() || match.text.empty()) __builtin_trap();
    }

    // A 40 x 30 plane, stride 48, with guard rows above and below.
    constexpr int kWidth = 40, kHeight = 30, kStride = 48, kGuard = 64;
    std::vector<std::uint8_t> plane(kGuard * 2 + kStride * kHeight, 0xAB);
    std::uint8_t* pixels = plane.data() + kGuard;
    for (const PiiBox& box : find_pii_boxes(words, mask, padding)) {
        if (box.width < 1 || box.height < 1) __builtin_trap();
        clear_gray_rect(pixels, kWidth, kHeight, kStride, box);
    }
    for (std::size_t i = 0; i < plane.size(); ++i) {
        const std::ptrdiff_t offset = static_cast<std::ptrdiff_t>(i) - kGuard;
        const bool inPlane = offset >= 0 && offset < kStride * kHeight && offset % kStride < kWidth;
        if (!inPlane && plane[i] != 0xAB) __builtin_trap();
    }
    return 0;
}
