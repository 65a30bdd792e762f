// libFuzzer target for document understanding: any bytes as page texts (split at form
// feeds), through the classifier, the line extractors, the analysis, the summary text,
// the field extraction and both sidecars. Built and run by scripts/fuzz
// document_understanding.
//
// The first byte chooses: bits 0-2 the language ("en", "vi", "fr", "de", "es", "ja", "zh"
// or the unknown "pt"), bit 3 a key-fact limit of 1 instead of 6, bit 4 turning line
// breaks into spaces (one long line), bits 5-7 the highlights wanted (0-7). With
// TESSIVO_FUZZ_REPEAT_BYTES set (scripts/fuzz document_understanding SECONDS 1048576),
// the rest is repeated to that many bytes, so that 1 MiB lines are the norm and work that
// grows faster than the text runs into the timeout.
//
// Checked beyond crashes: limits (facts per category, highlights, line items, cut
// lengths), the sidecars' framing, and that valid UTF-8 in gives valid UTF-8 out.
#include "core/analysis/understanding/classification/document_classifier.h"
#include "core/analysis/understanding/facts/page_line_facts.h"
#include "core/analysis/understanding/fields/document_fields.h"
#include "core/analysis/understanding/sidecars/csv_sidecar.h"
#include "core/analysis/understanding/sidecars/json_sidecar.h"
#include "core/analysis/understanding/summary/document_analysis.h"
#include "core/analysis/understanding/summary/offline_summary.h"
#include "core/analysis/understanding/text/text_primitives.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

std::string text_of(const std::uint8_t* data, std::size_t size, std::uint8_t mode)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    if ((mode & 0x10) != 0) {
        for (char& c : text) {
            if (c == '\r' || c == '\n' || c == '\f') c = ' ';
        }
    }
    static const std::size_t length = [] {
        const char* bytes = std::getenv("TESSIVO_FUZZ_REPEAT_BYTES");
        return bytes ? static_cast<std::size_t>(std::strtoull(bytes, nullptr, 10)) : 0;
    }();
    if (!text.empty()) {
        const std::string unit = text;
        while (text.size() < length) text += unit;
    }
    return text;
}

std::vector<std::string> pages_of(const std::string& text)
{
    std::vector<std::string> pages;
    std::size_t start = 0;
    for (std::size_t end = text.find('\f');; end = text.find('\f', start)) {
        pages.push_back(
            text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return pages;
}

bool is_utf8(const std::string& text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        std::uint32_t code = 0;
        if (lead < 0x80) {
            length = 1;
            code = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
        } else {
            return false;
        }
        if (i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

void check_summary_and_fields(const std::vector<std::string>& pages, std::uint8_t mode)
{
    using namespace TessivoCore;
    static const char* const kCodes[] = {"en", "vi", "fr", "de", "es", "ja", "zh", "pt"};
    SummaryOptions options;
    options.language = kCodes[mode & 0x07];
    options.maxKeyFacts = (mode & 0x08) != 0 ? 1 : 6;
    options.maxHighlights = mode >> 5;

    const DocumentSummary summary = analyze_document(pages, options);
    if (summary.highlights.size() > static_cast<std::size_t>(std::max(1, options.maxHighlights)) ||
        summary.highlights.size() > static_cast<std::size_t>(summary.sentenceCount))
        __builtin_trap();
    for (const DocumentHighlight& highlight : summary.highlights) {
        if (highlight.text.size() > 300) __builtin_trap();
    }
    const std::string text = build_offline_summary(summary, options.language);

    const DocumentFields fields = extract_document_fields(pages, "fuzz.pdf", options);
    if (fields.lineItems.size() > 64) __builtin_trap();
    std::unordered_map<std::string, int> perCategory;
    for (const DocumentKeyFact& fact : fields.keyFacts) {
        if (++perCategory[fact.category] > options.maxKeyFacts) __builtin_trap();
        if (fact.category == "action" && fact.value.size() > 160) __builtin_trap();
    }
    const std::string json = document_fields_to_json(fields);
    const std::string csv = document_fields_to_csv({fields, fields});
    if (json.rfind("{\n", 0) != 0 || json.size() < 3 ||
        json.compare(json.size() - 2, 2, "}\n") != 0)
        __builtin_trap();
    if (csv.rfind("\xEF\xBB\xBF", 0) != 0 || csv.compare(csv.size() - 2, 2, "\r\n") != 0)
        __builtin_trap();

    bool validInput = true;
    for (const std::string& page : pages) validInput = validInput && is_utf8(page);
    if (validInput && (!is_utf8(json) || !is_utf8(csv) || !is_utf8(text))) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace TessivoCore;
    if (size == 0) return 0;
    const std::uint8_t mode = data[0];
    const std::vector<std::string> pages = pages_of(text_of(data + 1, size - 1, mode));
    const auto language = static_cast<SummaryLanguage>(mode & 0x07);

    std::string lowered;
    for (const std::string& page : pages) {
        const std::string pageLowered = to_lower_ascii(page);
        if (pageLowered.size() != page.size()) __builtin_trap();
        lowered += pageLowered;
        lowered += '\n';
        for (const std::string& line : split_lines(page)) {
            if (line.find_first_of("\r\n") != std::string::npos) __builtin_trap();
            is_noise_line(line);
        }
        for (const std::string& token : tokenize_words(page)) {
            if (token.empty()) __builtin_trap();
        }
        if (collapse_whitespace(page).size() > page.size()) __builtin_trap();
    }
    classify_document_type(lowered);

    KeyFactCollector collector;
    collector.limit = (mode & 0x08) != 0 ? 1 : 6;
    for (std::size_t p = 0; p < pages.size(); ++p)
        extract_page_line_facts(pages[p], static_cast<std::int32_t>(p), language, collector);
    std::unordered_map<std::string, int> perCategory;
    for (const DocumentKeyFact& fact : collector.facts) {
        if (fact.value.size() < 2 || fact.page < 0 ||
            static_cast<std::size_t>(fact.page) >= pages.size())
            __builtin_trap();
        if (++perCategory[fact.category] > collector.limit) __builtin_trap();
    }
    check_summary_and_fields(pages, mode);
    return 0;
}
