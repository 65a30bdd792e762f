/*
 * Tests how sentences are scored and chosen as highlights, using hand-made candidates instead of
 * real pages. score_candidates writes the scores into the candidates; choose_highlights reads them
 * and returns its choice in document order. The tests of the choice set the scores themselves, so
 * they do not depend on the scoring rules.
 */
#include "core/analysis/understanding/summary/highlight_ranking.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TessivoCore {
namespace {

using Tokens = std::vector<std::string>;

TEST(HighlightRanking, TokenJaccard)
{
    struct Case {
        Tokens a, b;
        double expected;
    };
    // The value is the number of shared tokens over the number of distinct tokens in both lists:
    // a, b and b, c share one of three. Two empty lists must give 0, not 0 / 0.
    const Case cases[] = {
        {{"a", "b"}, {"b", "c"}, 1.0 / 3.0},
        {{"a", "a", "b"}, {"b", "a"}, 1.0},  // lists taken as sets
        {{"a"}, {"b"}, 0.0},
        {{}, {"a"}, 0.0},
        {{}, {}, 0.0},
        {{"x", "y", "z", "w"}, {"x"}, 0.25},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(token_jaccard(c.a, c.b), c.expected);
        EXPECT_DOUBLE_EQ(token_jaccard(c.b, c.a), c.expected) << "symmetric";
    }
}

// The page is fixed at 0. The number is the sentence's place in the document and decides the
// position bonus, whatever its place in the list.
SentenceCandidate candidate(std::int32_t number, const std::string& text, Tokens tokens,
                            double score = 0.0)
{
    return {0, number, text, std::move(tokens), score};
}

TEST(HighlightRanking, Scores)
{
    // Frequencies relative to the most frequent token (4); the square root of at least 4
    // distinct tokens damps the sum.
    const std::unordered_map<std::string, std::int32_t> frequencies = {
        {"alpha", 4}, {"beta", 2}, {"gamma", 1}};
    // The repeated alpha of the first candidate counts once. delta, items and total have no
    // frequency and add nothing to the sum, though total still earns its title bonus.
    std::vector<SentenceCandidate> candidates = {
        candidate(0, "alpha beta gamma", {"alpha", "beta", "gamma", "alpha"}),
        candidate(1, "alpha beta", {"alpha", "beta"}),
        candidate(5, "gamma delta with 7 items", {"gamma", "delta", "items"}),
        candidate(6, "the total of beta", {"total", "beta"}),
        candidate(4, std::string(261, 'x'), {"alpha"}),
    };
    score_candidates(candidates, frequencies, {"beta", "total"});
    // The position bonus is 0.55 for number 0 and 0.30 for number 1. Here that makes 0.875 + 0.25
    // + 0.55 = 1.675.
    const double first = (1.0 + 0.5 + 0.25) / 2.0 + 0.25 + 0.55;
    const double second = (1.0 + 0.5) / 2.0 + 0.25 + 0.30;
    const double third = 0.25 / 2.0 + 0.12;             // digit bonus, no position bonus
    const double fourth = 0.5 / 2.0 + 0.25 * 2 + 0.30;  // keyword "total", two title tokens
    // Last means last in the list, as its number 4 is lower than the 6 before it. The factor 0.72
    // applies to the whole sum: 0.65 * 0.72 = 0.468.
    const double last = (1.0 / 2.0 + 0.15) * 0.72;      // last of more than 3, over 260 bytes
    EXPECT_DOUBLE_EQ(candidates[0].score, first);
    EXPECT_DOUBLE_EQ(candidates[1].score, second);
    EXPECT_DOUBLE_EQ(candidates[2].score, third);
    EXPECT_DOUBLE_EQ(candidates[3].score, fourth);
    EXPECT_DOUBLE_EQ(candidates[4].score, last);
}

std::vector<std::string> texts_of(const std::vector<DocumentHighlight>& highlights)
{
    std::vector<std::string> texts;
    for (const DocumentHighlight& h : highlights) texts.push_back(h.text);
    return texts;
}

TEST(HighlightRanking, Choice)
{
    const std::vector<SentenceCandidate> candidates = {
        candidate(0, "a", {"one", "two"}, 1.0),
        candidate(1, "b", {"three", "four"}, 3.0),
        candidate(2, "c", {"three", "four"}, 2.9),  // a copy of b
        candidate(3, "d", {"five", "six"}, 2.0),
    };
    struct Case {
        const char* name;
        std::int32_t maxHighlights;
        std::vector<std::string> expected;
    };
    // b goes first with 3.0 and three are left. With 2 wanted, c is passed over and d follows.
    // With 3 wanted, c competes at 2.9 - 0.65 = 2.25, beats d at 2.0, and a is left out.
    const Case cases[] = {
        {"zero still gives one", 0, {"b"}},
        {"negative still gives one", -3, {"b"}},
        {"a copy is passed over while more remain than wanted", 2, {"b", "d"}},
        {"as many unchosen as wanted: the copy is valued, less 0.65", 3, {"b", "c", "d"}},
        {"all wanted: the copy is chosen last, in document order", 4, {"a", "b", "c", "d"}},
        {"more than there are", 10, {"a", "b", "c", "d"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(texts_of(choose_highlights(candidates, c.maxHighlights)), c.expected) << c.name;

    // Once no more remain than are wanted, the copy of y competes at 2.0 - 0.65 = 1.35.
    const struct {
        // The two scores lie on either side of 1.35: z beats x with 1.5 and loses to it with 1.3.
        double otherScore;
        std::vector<std::string> expected;
    } copies[] = {{1.5, {"y", "z"}}, {1.3, {"x", "y"}}};
    for (const auto& c : copies) {
        const std::vector<SentenceCandidate> three = {candidate(0, "x", {"t"}, 2.0),
                                                      candidate(1, "y", {"t"}, 2.5),
                                                      candidate(2, "z", {"u"}, c.otherScore)};
        EXPECT_EQ(texts_of(choose_highlights(three, 2)), c.expected) << c.otherScore;
    }
    // The minimum of one highlight does not apply when there is nothing to choose from.
    EXPECT_TRUE(choose_highlights({}, 5).empty());
}

TEST(HighlightRanking, TiesGoToTheEarlierCandidate)
{
    const std::vector<SentenceCandidate> candidates = {candidate(0, "first", {"a"}, 1.0),
                                                       candidate(1, "second", {"b"}, 1.0)};
    EXPECT_EQ(texts_of(choose_highlights(candidates, 1)), (std::vector<std::string>{"first"}));
}

TEST(HighlightRanking, HighlightTextCutAt300Bytes)
{
    // The tokens differ, so neither text is treated as a copy of the other.
    const std::vector<SentenceCandidate> candidates = {
        candidate(0, std::string(300, 'a'), {"a"}, 2.0),
        candidate(1, std::string(301, 'b'), {"b"}, 1.0)};
    const std::vector<DocumentHighlight> highlights = choose_highlights(candidates, 2);
    ASSERT_EQ(highlights.size(), 2u);
    EXPECT_EQ(highlights[0].text, std::string(300, 'a'));
    // 301 bytes are cut to 297 so that the dots bring the text back to 300.
    EXPECT_EQ(highlights[1].text, std::string(297, 'b') + "...");
    EXPECT_DOUBLE_EQ(highlights[1].score, 1.0);
}

}  // namespace
}  // namespace TessivoCore
