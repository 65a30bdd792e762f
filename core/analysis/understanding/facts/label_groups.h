// Labels of the amount and date extractors: the first group of keywords that occurs in a
// line gives the label of every fact of that line.
#pragma once

#include "core/analysis/understanding/facts/key_fact_collector.h"
#include "core/analysis/understanding/text/keyword_matcher.h"
#include "core/analysis/understanding/text/summary_language.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace TessivoCore {

struct KeywordGroup {
    std::string_view name;  // for reading the tables only
    std::vector<std::string_view> keywords;
};

// Groups tried in order, the last one (without keywords) the fallback, with one row of
// labels per group. Built once per table; read-only afterwards.
class LabelGroups {
public:
    LabelGroups(std::vector<KeywordGroup> groups, std::vector<LocalizedText> labels);

    // The label of the first group with a keyword in `lowered`, else of the last group.
    std::string_view label_for(std::string_view lowered, SummaryLanguage language) const;

private:
    std::vector<KeywordGroup> groups_;
    std::vector<LocalizedText> labels_;
    KeywordMatcher matcher_;  // every keyword, group after group
};

// The facts of one category found in one line, all under the line's label. The label is
// looked up on the first offer only: most lines give no fact.
class LineFactOffers {
public:
    LineFactOffers(const LabelGroups& groups, std::string_view category, std::string_view line,
                   std::string_view lowered, std::int32_t page, SummaryLanguage language,
                   KeyFactCollector& collector);

    // Offers the bytes [begin, end) of the line to the collector.
    void offer(std::size_t begin, std::size_t end);

private:
    const LabelGroups& groups_;
    std::string_view category_, line_, lowered_;
    std::int32_t page_;
    SummaryLanguage language_;
    KeyFactCollector& collector_;
    std::string_view label_;
    bool labelled_ = false;
};

}  // namespace TessivoCore
