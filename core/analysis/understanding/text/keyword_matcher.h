// First occurrences of a fixed set of keywords in one pass over a text.
//
// The classifier, the label groups of the amount and date extractors and the reference
// table all ask, for every keyword of a table, whether and where it first occurs. Asking
// keyword by keyword rescans the text once per keyword (243 times for the classifier);
// one pass that tries, at each byte, only the keywords beginning with that byte gives the
// same answers in a fraction of the time. Matchers are built once per table and then only
// read, so any thread may use them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace TessivoCore {

class KeywordMatcher {
public:
    static constexpr std::size_t kMaxKeywords = 256;
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    // Keyword i of the answers is keywords[i]. The views must outlive the matcher (the
    // tables are string literals); empty keywords and any beyond kMaxKeywords are ignored.
    explicit KeywordMatcher(std::vector<std::string_view> keywords);

    std::size_t size() const { return keywords_.size(); }

    // hits[i] = offset of the first occurrence of keyword i in `text` (exact bytes), npos
    // when it does not occur. Entries from size() on are left alone. Allocates nothing.
    void first_occurrences(std::string_view text,
                           std::array<std::size_t, kMaxKeywords>& hits) const;

    // True when any keyword occurs in `text`; stops at the first one found.
    bool any_occurs_in(std::string_view text) const;

private:
    bool matches_at(std::string_view text, std::size_t p, std::string_view keyword) const;

    std::vector<std::string_view> keywords_;
    std::array<std::vector<std::uint16_t>, 256> byFirstByte_;  // keyword indices, in order
    std::size_t searched_ = 0;                                 // non-empty keywords
};

}  // namespace TessivoCore
