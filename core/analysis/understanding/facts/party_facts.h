// E-mail addresses, labelled reference numbers and named parties of one line as key
// facts.
//
// Builds on the collector (key_fact_collector.h). Called by the page line extraction for
// every analysed line, after the amount and date extractors. Pure apart from the
// collector; any thread.
#pragma once

#include "core/analysis/understanding/facts/key_fact_collector.h"
#include "core/analysis/understanding/text/summary_language.h"

#include <cstdint>
#include <string_view>

namespace TessivoCore {

// The label of a reference kind ("invoice", "po", "order", "account", "policy", "claim",
// "case", "receipt", "track", "tax"; any other kind is a plain reference).
std::string_view invoice_number_labels(std::string_view kind, SummaryLanguage language);

// The label of a party kind ("bill_to", "sold_to", "ship_to", "prep_for", "patient",
// "vendor", "from", "to", "customer", "party_a"; any other kind is the second party).
std::string_view bill_to_labels(std::string_view kind, SummaryLanguage language);

// Offers, in this order:
//  - every e-mail address (category "contact"): letters, digits and + - . _ before the at
//    sign; a domain of letters, digits, - and . with a dot, at least 3 bytes without its
//    trailing dots;
//  - for each reference label of the table ("invoice no", "po #", "mã số thuế", "請求書番号"
//    ...), its first occurrence followed by a token of 3..36 letters, digits, - / _ with
//    at least one digit (category "reference");
//  - the rest of a line that starts with a party prefix ("bill to:", "patient:",
//    "甲方：" ...), 2..72 bytes (category "party"); only the first matching prefix is tried.
// `lowered` is to_lower_ascii(line); `page` is 0-based.
void extract_party_facts(std::string_view line, std::string_view lowered, std::int32_t page,
                         SummaryLanguage language, KeyFactCollector& collector);

}  // namespace TessivoCore
