// The JSON sidecar of one document's fields, byte for byte: other programs read it.
//
// Builds on the document fields. Used by the command line (several documents in one
// array), the watch-folder job and the desktop program's summary action, which write the
// returned bytes unchanged. Pure; any thread.
#pragma once

#include "core/analysis/understanding/fields/document_fields.h"

#include <string>
#include <string_view>

namespace TessivoCore {

// `text` as the contents of a JSON string: '"' and '\' escaped with a backslash, bytes 8,
// 9, 10, 12 and 13 as \b \t \n \f \r, other bytes below 32 as \u00xx (lower-case hex);
// every other byte, 127 and UTF-8 sequences included, unchanged; "/" is not escaped.
std::string json_escape(std::string_view text);

// Appends the object of `fields` to `out`, every line starting with `indent` (spaces;
// empty for a lone document), without a line end after the closing "}". Members, in this
// order: source_file, doc_type (the type's display name), title, page_count (a number),
// vendor, customer, document_date, due_date, invoice_number, po_number, tax_id, currency,
// subtotal, tax, total (strings, empty when unknown), then line_items (description,
// quantity, unit_price, amount, page) and key_facts (category, label, value, page), one
// item per line, pages 1-based. Lines end in "\n" alone. Highlights are not written.
void write_document_fields_json(std::string& out, const DocumentFields& fields,
                                std::string_view indent);

// The object with no indent, followed by one "\n".
std::string document_fields_to_json(const DocumentFields& fields);

}  // namespace TessivoCore
