// The tokens that hold money amounts and quantities in invoice and receipt lines.
//
// Used by the header-field and line-item scans. Pure; any thread.
#pragma once

#include <string_view>

namespace TessivoCore {

// True for a whitespace-free amount: an optional leading "$", "€", "£" or "¥", an optional
// "-" first, 1 to 14 digits with at most 4 "," or "." separators, and either 2 or 3 digits
// after the last separator ("1,234.56", "-12,50", "1.000.000") or no separator and a
// currency sign ("$12", "12$", "500₫"). Trailing ",", ";" and ")" are ignored; a "," or "."
// that is first or last is no separator.
bool is_money_token(std::string_view token);

// True for 1 to 6 bytes of digits and "." with at least one digit, optionally followed by
// one "x" or "X" ("3", "2x", "1.5").
bool is_quantity_token(std::string_view token);

}  // namespace TessivoCore
