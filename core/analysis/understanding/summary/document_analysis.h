// Analysis of one document's recognised text: type and its display name, title, page,
// word and sentence counts, key facts with action items, and highlight sentences.
//
// Builds on the classifier, the key-fact extractors, the sentence splitter and the
// highlight ranking. Used by the desktop program's summary action (then formatted by
// build_offline_summary) and by extract_document_fields. Keeps nothing between calls;
// any thread, several at once.
#pragma once

#include "core/analysis/understanding/summary/document_summary.h"
#include "core/analysis/understanding/summary/summary_options.h"

#include <string>
#include <vector>

namespace TessivoCore {

// The summary of `pageTexts` (UTF-8, one per page in page order; none is allowed). Labels
// and names follow options.language (else Vietnamese when options.vietnamese, else
// English). Line by line, amounts, dates and contact, reference and party facts are
// collected (at most max(1, maxKeyFacts) per category); every kept sentence holding an
// action phrase ("please pay", "due by", "vui lòng thanh toán", "zahlbar bis", "请于"...)
// adds an "action" fact, cut to 160 bytes. Sentences with at least 3 content tokens (or a
// CJK sentence of at least 21 bytes) are candidates; sentenceCount counts them. Never
// fails: an empty list gives the General Document type and its name as the title.
DocumentSummary analyze_document(const std::vector<std::string>& pageTexts,
                                 const SummaryOptions& options);

// The first of the first 10 usable lines of the first page (trimmed, whitespace
// collapsed; empty and noise lines are not usable) that is 6 to 90 bytes long, holds at
// least 4 letters (ASCII or any byte from 0x80) and no "@"; else the display name of
// `type` in the language of `languageCode`.
std::string pick_title(const std::vector<std::string>& pageTexts, DocumentType type,
                       const std::string& languageCode);

}  // namespace TessivoCore
