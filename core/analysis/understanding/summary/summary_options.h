// Options of the document analysis: how many highlights and key facts, and the language
// of its labels.
//
// Filled by the callers of analyze_document and extract_document_fields; the sidecars of
// document fields use kSidecarSummaryOptions (sidecar_summary_options.h).
#pragma once

#include <cstdint>
#include <string>

namespace TessivoCore {

struct SummaryOptions {
    std::int32_t maxHighlights = 5;  // highlights wanted; below 1 still gives one
    std::int32_t maxKeyFacts = 6;    // facts per category; below 1 counts as 1
    bool vietnamese = false;         // used only when `language` is empty
    std::string language;  // "en", "vi", "fr", "de", "es", "ja", "zh" (parse_summary_language)
};

}  // namespace TessivoCore
