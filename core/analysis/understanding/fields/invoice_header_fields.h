// Header fields of invoices and receipts from their labelled lines: vendor, customer,
// purchase-order number, subtotal, tax and total, and the vendor from the first lines of
// the first page when no line names it.
//
// Used by extract_document_fields before the key facts fill the rest. Pure; any thread.
#pragma once

#include "core/analysis/understanding/fields/document_fields.h"

#include <string>
#include <vector>

namespace TessivoCore {

// Fills vendor, customer, poNumber, subtotal, tax and total of `fields` from the lines of
// `pageTexts` (split at "\n", trimmed, whitespace collapsed, at least 4 bytes), tested in
// their ASCII-lowered form:
//  - vendor ("vendor:", "from:", "seller:", ... at the start, or "đơn vị bán", "発行元",
//    "销售方") and customer ("bill to:", "customer:", ... or "khách hàng:"): the text after
//    the first ":" of the first such line;
//  - poNumber ("po #", "p.o.", "purchase order"): the first word after the first ":";
//  - subtotal ("subtotal", "sous-total", "小計" ...) and tax ("sales tax", "vat ", a line
//    starting with "tax", "mwst", "消費税" ..., never a "tax id" or "mã số thuế" line): the
//    last money token (is_money_token) of the first such line that has one;
//  - total ("grand total", "amount due", a line starting with "total:" or "total ",
//    "tổng cộng", "gesamtbetrag", "合計" ..., never a subtotal line): the last money token
//    of the last such line that has one.
// Fields already set are kept, except the total. When vendor stays empty, the first of
// the first 8 lines of 3 to 80 bytes on the first page that is not a title such as
// "invoice" or "receipt" and holds at least 3 letters becomes the vendor.
void extract_invoice_header_fields(const std::vector<std::string>& pageTexts,
                                   DocumentFields& fields);

}  // namespace TessivoCore
