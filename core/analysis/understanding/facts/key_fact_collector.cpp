/*
 * Accepts or drops one offered fact. The value is cleaned first, so the length, duplicate and
 * limit tests all see the cleaned text, and a fact is stored only after the three have passed.
 */
#include "core/analysis/understanding/facts/key_fact_collector.h"

#include "core/analysis/understanding/text/text_primitives.h"

namespace TessivoCore {

void add_key_fact(KeyFactCollector& collector, std::string_view category, std::string_view label,
                  std::string_view value, std::int32_t page)
{
    std::string cleaned = collapse_whitespace(value);
    while (!cleaned.empty()) {
        const char last = cleaned.back();
        if (last != '.' && last != ',' && last != ';' && last != ':') break;
        cleaned.pop_back();
    }
    if (cleaned.size() < 2) return;

    std::string key(category);
    key += '|';
    key += to_lower_ascii(cleaned);
    if (collector.seenKeys.count(key) > 0) return;
    // The count starts at 0 on a category's first use. Duplicates have left by now, so they take
    // no place under the limit.
    std::int32_t& count = collector.categoryCounts[std::string(category)];
    if (count >= collector.limit) return;

    collector.seenKeys.insert(std::move(key));
    ++count;
    collector.facts.push_back(
        {std::string(category), std::string(label), std::move(cleaned), page});
}

}  // namespace TessivoCore
