// The currency of a page text from the signs and codes it holds.
#pragma once

#include <string>
#include <string_view>

namespace TessivoCore {

// "USD", "EUR", "GBP", "VND", "JPY" or "CNY" for the first of these tests that finds its
// sign or code in `text` as recognised (not lowered, so codes count only in lower case):
// "$" or "usd"; "€" or "eur"; "£" or "gbp"; "vnd" or "₫"; "jpy", "¥" or "円"; "cny", "rmb"
// or "元". Empty when none does.
std::string detect_currency(std::string_view text);

}  // namespace TessivoCore
