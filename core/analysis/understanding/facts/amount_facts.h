// Amounts of one line as key facts: a currency sign or code before or after a number.
//
// Builds on the collector (key_fact_collector.h). Called by the page line extraction for
// every analysed line, before the date and party extractors. Pure apart from the
// collector; any thread.
#pragma once

#include "core/analysis/understanding/facts/key_fact_collector.h"
#include "core/analysis/understanding/text/summary_language.h"

#include <cstdint>
#include <string_view>

namespace TessivoCore {

// The amount label of a line: "Total Due", "Subtotal", "Tax", "Total", "Balance" or
// "Amount" (in `language`), from the first of those groups with a keyword in `lowered`.
std::string_view total_labels(std::string_view lowered, SummaryLanguage language);

// Offers every amount of `line` to `collector` (category "amount", the line's
// total_labels), the value as written from the currency to the number's last digit or the
// other way round: "$ 1,200.00", "USD 1,200.00", "1.500,00 €", "100USD", "100đ".
// Recognised before the number: "$", "€", "£", "¥", "￥" and, after a non-letter and
// before a space or "$", usd eur gbp cad aud jpy cny rmb chf. After the number: vnd usd
// eur gbp jpy cny rmb chf (not before a letter), "vnđ", "đ", "₫", "€", "円", "元". Codes
// match in any ASCII case; "VNĐ" with the capital Đ does not. `lowered` is
// to_lower_ascii(line); `page` is 0-based.
void extract_amount_facts(std::string_view line, std::string_view lowered, std::int32_t page,
                          SummaryLanguage language, KeyFactCollector& collector);

}  // namespace TessivoCore
