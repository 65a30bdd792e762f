// Structured fields of one invoice or receipt (and of any other document): source,
// type, title, header fields, line items, key facts and highlights.
//
// Builds on analyze_document, the header-field and line-item scans and the currency
// test. Written by the JSON and CSV sidecars; made by the command line, the watch-folder
// job and the desktop program's summary action. Keeps nothing between calls; any thread.
#pragma once

#include "core/analysis/understanding/classification/document_type.h"
#include "core/analysis/understanding/facts/document_key_fact.h"
#include "core/analysis/understanding/summary/document_summary.h"
#include "core/analysis/understanding/summary/summary_options.h"

#include <cstdint>
#include <string>
#include <vector>

namespace TessivoCore {

struct DocumentLineItem {
    std::string description;
    std::string quantity;   // may be empty
    std::string unitPrice;  // may be empty
    std::string amount;     // money token as written, with its currency code when one follows
    std::int32_t page = 0;  // 0-based page index
};

// Every string is UTF-8 and empty when nothing was found; amounts stay as written.
struct DocumentFields {
    std::string sourceFile;
    DocumentType docType = DocumentType::GeneralDocument;  // of the English analysis
    std::string docTypeName;                               // in the caller's language
    std::string title;                                     // of the English analysis
    std::int32_t pageCount = 0;
    std::string vendor;
    std::string customer;
    std::string documentDate;
    std::string dueDate;
    std::string invoiceNumber;  // invoice, receipt, order or other reference number
    std::string poNumber;
    std::string taxId;
    std::string currency;  // "USD", "EUR", "GBP", "VND", "JPY" or "CNY"
    std::string subtotal;
    std::string tax;
    std::string total;
    std::vector<DocumentLineItem> lineItems;    // at most 64, in page and line order
    std::vector<DocumentKeyFact> keyFacts;      // in the caller's language
    std::vector<DocumentHighlight> highlights;  // in the caller's language
};

// The fields of `pageTexts` (UTF-8, one per page in page order). An English analysis
// (at least 8 key facts per category) gives the type, title and the facts that fill what
// the labelled header lines left empty; a second analysis in the caller's language (only
// when options name one) gives the type name, key facts and highlights. `sourceFile` is
// stored unchanged. Never fails: an empty list gives the record of an empty document.
DocumentFields extract_document_fields(const std::vector<std::string>& pageTexts,
                                       const std::string& sourceFile,
                                       const SummaryOptions& options);

}  // namespace TessivoCore
