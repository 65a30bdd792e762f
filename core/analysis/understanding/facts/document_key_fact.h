// One key fact of a document: a labelled value found in one line of its text.
//
// Made by the key-fact extractors and the analysis's action items, carried by the
// summary and the document fields, written by the summary text and the JSON sidecar.
#pragma once

#include <cstdint>
#include <string>

namespace TessivoCore {

struct DocumentKeyFact {
    std::string category;   // "amount", "date", "contact", "reference", "party" or "action"
    std::string label;      // localized label chosen by the extractor
    std::string value;      // as written in the line, cleaned by add_key_fact
    std::int32_t page = 0;  // 0-based page index (the sidecars write it 1-based)
};

}  // namespace TessivoCore
