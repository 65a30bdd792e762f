// Display names of the document types in the seven summary languages.
//
// Used by the document analysis (the summary's type name and fallback title) and the
// summary text.
#pragma once

#include "core/analysis/understanding/classification/document_type.h"

#include <string>
#include <string_view>

namespace TessivoCore {

// The name of `type` in the language that parse_summary_language gives for
// `languageCode` (the Vietnamese flag off): "Invoice", "Facture", "請求書"... A type
// outside 1..7 gets the General Document name.
std::string document_type_display_name(DocumentType type, std::string_view languageCode);

}  // namespace TessivoCore
