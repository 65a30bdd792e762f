// The line items of invoice and receipt pages: table-like lines ending in an amount.
//
// Used by extract_document_fields for every page. Pure apart from the item list; any
// thread.
#pragma once

#include "core/analysis/understanding/fields/document_fields.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace TessivoCore {

// At most this many items per document.
constexpr std::size_t kMaxLineItems = 64;

// Appends an item for each line of `pageText` (split at "\n", trimmed, whitespace
// collapsed, 6 to 220 bytes) that holds no total, tax, header or payment phrase
// ("subtotal", "tax:", "visa", "description", "thành tiền", "mwst", "合計" ...) and ends
// in a money token (is_money_token), optionally followed by a currency code ("12.50 EUR"):
// that is the amount; a money token before it the unit price; a quantity token first, or
// else just before the amount or unit price, the quantity (without a trailing "x"); the
// tokens left before them the description, which needs at least 3 letters. Stops once
// `items` holds kMaxLineItems. `pageIndex` is 0-based.
void extract_line_items(std::string_view pageText, std::int32_t pageIndex,
                        std::vector<DocumentLineItem>& items);

}  // namespace TessivoCore
