// The CSV sidecar of documents' fields, byte for byte: other programs read it.
//
// Builds on the document fields. Used by the command line and the watch-folder job,
// which write the returned bytes unchanged. Pure; any thread.
#pragma once

#include "core/analysis/understanding/fields/document_fields.h"

#include <string>
#include <string_view>
#include <vector>

namespace TessivoCore {

// `field` in double quotes, with its quotes doubled, when it holds a comma, a line feed, a
// carriage return or a double quote; otherwise unchanged.
std::string csv_quote(std::string_view field);

// Appends the 13 document columns of a row to `out`, each followed by ",": source file,
// type name, vendor, customer, document date, due date, invoice number, PO number, tax
// ID, currency, subtotal, tax, total.
void write_csv_document_columns(std::string& out, const DocumentFields& fields);

// The UTF-8 byte-order mark, the header line of 19 columns, then per document one row per
// line item (LineIndex 1-based, the item's description, quantity, unit price and amount)
// or, without items, one row with the five item columns empty; the last column is the
// document's page count. Rows end in "\r\n". An empty list gives the mark and the header.
std::string document_fields_to_csv(const std::vector<DocumentFields>& documents);

}  // namespace TessivoCore
