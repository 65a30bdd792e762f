#include "core/analysis/understanding/text/keyword_matcher.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace TessivoCore {
namespace {

using Hits = std::array<std::size_t, KeywordMatcher::kMaxKeywords>;
constexpr std::size_t npos = KeywordMatcher::npos;

TEST(KeywordMatcher, FirstOccurrenceOfEachKeyword)
{
    const KeywordMatcher matcher({"invoice", "invoice #", "voice", "e", "", "\xE7\x94\xB2", "#"});
    Hits hits;
    hits.fill(7);
    matcher.first_occurrences("an invoice # and an invoice; \xE7\x94\xB2\xE6\x96\xB9", hits);
    const std::vector<std::size_t> expected = {3, 3, 5, 9, npos, 29, 11};
    EXPECT_EQ(std::vector<std::size_t>(hits.begin(), hits.begin() + 7), expected);
    EXPECT_EQ(hits[7], 7u) << "entries past the keywords are left alone";

    matcher.first_occurrences("invoic", hits);
    EXPECT_EQ(hits[0], npos) << "a keyword longer than the rest of the text";
    EXPECT_EQ(hits[3], npos);
    matcher.first_occurrences("", hits);
    EXPECT_EQ(hits[6], npos);
    EXPECT_TRUE(matcher.any_occurs_in("xx#"));
    EXPECT_FALSE(matcher.any_occurs_in("invoic"));
    EXPECT_FALSE(matcher.any_occurs_in(""));
}

TEST(KeywordMatcher, AgreesWithFindOnRandomText)
{
    // Keywords and text from a small alphabet, so that keywords overlap, repeat and share
    // first bytes.
    std::mt19937 random(11);
    const std::string alphabet = "ab \xC3\xA9";
    auto random_text = [&](std::size_t length) {
        std::string text;
        for (std::size_t i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
        return text;
    };
    std::vector<std::string> keywords;
    for (int i = 0; i < 40; ++i) keywords.push_back(random_text(1 + random() % 6));
    const KeywordMatcher matcher(std::vector<std::string_view>(keywords.begin(), keywords.end()));
    for (int round = 0; round < 200; ++round) {
        const std::string text = random_text(random() % 60);
        Hits hits;
        matcher.first_occurrences(text, hits);
        bool any = false;
        for (std::size_t k = 0; k < keywords.size(); ++k) {
            const std::size_t found = text.find(keywords[k]);
            ASSERT_EQ(hits[k], found == std::string::npos ? npos : found)
                << "'" << keywords[k] << "' in '" << text << "'";
            any = any || found != std::string::npos;
        }
        ASSERT_EQ(matcher.any_occurs_in(text), any) << "'" << text << "'";
    }
}

}  // namespace
}  // namespace TessivoCore
