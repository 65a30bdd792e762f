// The result of analysing one document: type, title, counts, key facts and highlight
// sentences.
//
// Made by analyze_document; formatted by build_offline_summary; its facts and highlights
// go into the document fields. A plain value: copies share nothing.
#pragma once

#include "core/analysis/understanding/classification/document_type.h"
#include "core/analysis/understanding/facts/document_key_fact.h"

#include <cstdint>
#include <string>
#include <vector>

namespace TessivoCore {

struct DocumentHighlight {
    std::int32_t page = 0;  // 0-based page index
    std::string text;       // whitespace collapsed, at most 300 bytes
    double score = 0.0;     // the sentence's score, before any similarity penalty
};

struct DocumentSummary {
    DocumentType docType = DocumentType::GeneralDocument;
    std::string docTypeName;  // display name in the options' language
    std::string title;
    std::int32_t pageCount = 0;                 // page texts given
    std::int32_t wordCount = 0;                 // word tokens of all pages, stop words included
    std::int32_t sentenceCount = 0;             // sentences kept as highlight candidates
    std::vector<DocumentKeyFact> keyFacts;      // in the order they were accepted
    std::vector<DocumentHighlight> highlights;  // in document order
};

}  // namespace TessivoCore
