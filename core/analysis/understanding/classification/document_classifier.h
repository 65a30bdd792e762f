// Document type classification by weighted keywords in seven languages.
//
// Builds on the substring test of text_primitives.h. Used by the document analysis.
#pragma once

#include "core/analysis/understanding/classification/document_type.h"

#include <string_view>

namespace TessivoCore {

// The type whose keywords, each counted once when it occurs anywhere in `lowered`, weigh
// the most; at least 5 points are needed, else GeneralDocument. On equal scores the rule
// tried first wins, in this order: Invoice, Receipt, ContractAgreement, MedicalRecord,
// FinancialStatement, LetterMemo, FormApplication.
// `lowered` is the whole document: each page lowered with to_lower_ascii and followed by
// one line feed, so a keyword never matches across a line break. Keywords with non-ASCII
// letters match only where the document writes them in lower case. Allocates nothing once
// the keyword table exists; any thread.
DocumentType classify_document_type(std::string_view lowered);

}  // namespace TessivoCore
