// The plain-text summary report of one analysed document in one of the seven languages.
//
// Builds on the summary of analyze_document and the type names. Used by the desktop
// program's offline summary action, which shows, copies and saves the text. Pure; any
// thread.
#pragma once

#include "core/analysis/understanding/summary/document_summary.h"

#include <string>

namespace TessivoCore {

// The report in the language that parse_summary_language gives for `languageCode` (the
// Vietnamese flag off; unknown or empty codes give English): an underlined heading, the
// title, the type (its display name for `languageCode`, not summary.docTypeName), page and
// word counts, the key facts and the highlights (or a line saying there was not enough
// text). Page numbers are shown only for documents of more than one page. Lines end in
// "\n" alone. Never fails.
std::string build_offline_summary(const DocumentSummary& summary, const std::string& languageCode);

}  // namespace TessivoCore
