/*
 * Picks one label per line from ordered keyword groups and passes found byte ranges to the
 * collector under it. The matcher looks for the keywords of all groups in one call, and label_for
 * walks the results in the same flat order, so the earliest group wins, not the earliest position
 * in the line.
 */
#include "core/analysis/understanding/facts/label_groups.h"

namespace TessivoCore {

namespace {

std::vector<std::string_view> all_keywords(const std::vector<KeywordGroup>& groups)
{
    std::vector<std::string_view> all;
    for (const KeywordGroup& group : groups)
        all.insert(all.end(), group.keywords.begin(), group.keywords.end());
    return all;
}

}  // namespace

// matcher_ reads the member groups_, not the moved-from parameter. This works because groups_ is
// declared, and so built, before matcher_.
LabelGroups::LabelGroups(std::vector<KeywordGroup> groups, std::vector<LocalizedText> labels)
    : groups_(std::move(groups)), labels_(std::move(labels)), matcher_(all_keywords(groups_))
{
}

std::string_view LabelGroups::label_for(std::string_view lowered, SummaryLanguage language) const
{
    std::array<std::size_t, KeywordMatcher::kMaxKeywords> hits;
    matcher_.first_occurrences(lowered, hits);
    // k numbers the keywords across groups: with groups of 3 and 2 keywords, hits[3] belongs to
    // the first keyword of the second group.
    std::size_t k = 0;
    for (std::size_t g = 0; g < groups_.size(); ++g) {
        for (std::size_t i = 0; i < groups_[g].keywords.size(); ++i) {
            if (hits[k++] != KeywordMatcher::npos) return localized(labels_[g], language);
        }
    }
    return localized(labels_.back(), language);
}

LineFactOffers::LineFactOffers(const LabelGroups& groups, std::string_view category,
                               std::string_view line, std::string_view lowered, std::int32_t page,
                               SummaryLanguage language, KeyFactCollector& collector)
    : groups_(groups),
      category_(category),
      line_(line),
      lowered_(lowered),
      page_(page),
      language_(language),
      collector_(collector)
{
}

void LineFactOffers::offer(std::size_t begin, std::size_t end)
{
    if (!labelled_) label_ = groups_.label_for(lowered_, language_);
    labelled_ = true;
    add_key_fact(collector_, category_, label_, line_.substr(begin, end - begin), page_);
}

}  // namespace TessivoCore
