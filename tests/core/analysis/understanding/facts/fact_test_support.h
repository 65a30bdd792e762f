// Running one line through a key-fact extractor, and readable fact lists for the tests.
#pragma once

#include "core/analysis/understanding/facts/key_fact_collector.h"
#include "core/analysis/understanding/text/summary_language.h"

#include <ostream>
#include <string>
#include <vector>

namespace TessivoCore {

// The parts of a fact a line test checks.
struct LabelledValue {
    std::string label;
    std::string value;
    bool operator==(const LabelledValue&) const = default;
};

inline void PrintTo(const LabelledValue& fact, std::ostream* out)
{
    *out << "{" << fact.label << ": " << fact.value << "}";
}

inline std::ostream& operator<<(std::ostream& out, const DocumentKeyFact& fact)
{
    return out << "{" << fact.category << ", " << fact.label << ", " << fact.value << ", p"
               << fact.page << "}";
}

inline bool operator==(const DocumentKeyFact& a, const DocumentKeyFact& b)
{
    return a.category == b.category && a.label == b.label && a.value == b.value && a.page == b.page;
}

using LineExtractor = void (*)(std::string_view, std::string_view, std::int32_t, SummaryLanguage,
                               KeyFactCollector&);

// The facts `extract` offers for `line` (one page, the limit high enough for all of them).
std::vector<LabelledValue> facts_of_line(LineExtractor extract, const std::string& line,
                                         SummaryLanguage language = SummaryLanguage::English);

}  // namespace TessivoCore
