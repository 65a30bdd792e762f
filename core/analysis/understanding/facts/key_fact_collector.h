// The collector of one analysis's key facts: cleans offered values, keeps the first fact
// of each category and value, and caps the facts of each category.
//
// Filled by the line extractors (amount_facts.h, date_facts.h, party_facts.h) and the
// analysis's action items; belongs to one analysis call and is not shared.
#pragma once

#include "core/analysis/understanding/facts/document_key_fact.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace TessivoCore {

struct KeyFactCollector {
    std::int32_t limit = 6;  // most facts accepted per category
    std::unordered_map<std::string, std::int32_t> categoryCounts;
    std::unordered_set<std::string> seenKeys;  // category "|" ASCII-lowered value
    std::vector<DocumentKeyFact> facts;        // in acceptance order
};

// Offers one fact. The value is trimmed, whitespace-collapsed and stripped of trailing
// ".", ",", ";" and ":" (a space uncovered by that stays); it is dropped when under 2
// bytes remain, when the same category already holds the same value in any ASCII case
// (the first offer wins, whatever its label or page), or when the category is full.
void add_key_fact(KeyFactCollector& collector, std::string_view category, std::string_view label,
                  std::string_view value, std::int32_t page);

}  // namespace TessivoCore
