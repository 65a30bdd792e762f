/*
 * Runs an extractor on one line with a fresh collector for each call, so no stored fact can turn a
 * later line's fact into a duplicate.
 */
#include "tests/core/analysis/understanding/facts/fact_test_support.h"

#include "core/analysis/understanding/text/text_primitives.h"

namespace TessivoCore {

std::vector<LabelledValue> facts_of_line(LineExtractor extract, const std::string& line,
                                         SummaryLanguage language)
{
    KeyFactCollector collector;
    collector.limit = 100;
    const std::string lowered = to_lower_ascii(line);
    extract(line, lowered, 0, language, collector);
    std::vector<LabelledValue> facts;
    // Drops category and page but keeps the order in which the facts were accepted.
    for (const DocumentKeyFact& fact : collector.facts) facts.push_back({fact.label, fact.value});
    return facts;
}

}  // namespace TessivoCore
