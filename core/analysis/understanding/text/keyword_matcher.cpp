#include "core/analysis/understanding/text/keyword_matcher.h"

#include <algorithm>
#include <cstring>

namespace TessivoCore {

KeywordMatcher::KeywordMatcher(std::vector<std::string_view> keywords)
    : keywords_(std::move(keywords))
{
    if (keywords_.size() > kMaxKeywords) keywords_.resize(kMaxKeywords);
    for (std::size_t i = 0; i < keywords_.size(); ++i) {
        if (keywords_[i].empty()) continue;
        byFirstByte_[static_cast<unsigned char>(keywords_[i][0])].push_back(
            static_cast<std::uint16_t>(i));
        ++searched_;
    }
}

void KeywordMatcher::first_occurrences(std::string_view text,
                                       std::array<std::size_t, kMaxKeywords>& hits) const
{
    std::fill(hits.begin(), hits.begin() + static_cast<std::ptrdiff_t>(keywords_.size()), npos);
    std::size_t missing = searched_;
    const std::size_t n = text.size();
    for (std::size_t p = 0; p < n && missing > 0; ++p) {
        for (const std::uint16_t k : byFirstByte_[static_cast<unsigned char>(text[p])]) {
            if (hits[k] != npos || !matches_at(text, p, keywords_[k])) continue;
            hits[k] = p;
            --missing;
        }
    }
}

bool KeywordMatcher::any_occurs_in(std::string_view text) const
{
    for (std::size_t p = 0; p < text.size(); ++p) {
        for (const std::uint16_t k : byFirstByte_[static_cast<unsigned char>(text[p])]) {
            if (matches_at(text, p, keywords_[k])) return true;
        }
    }
    return false;
}

bool KeywordMatcher::matches_at(std::string_view text, std::size_t p,
                                std::string_view keyword) const
{
    // The second byte settles most mismatches without a call to memcmp.
    if (keyword.size() > text.size() - p) return false;
    if (keyword.size() > 1 && text[p + 1] != keyword[1]) return false;
    return std::memcmp(text.data() + p, keyword.data(), keyword.size()) == 0;
}

}  // namespace TessivoCore
