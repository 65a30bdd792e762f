// Scoring and choice of the highlight sentences of one analysis.
//
// Used by analyze_document; the token similarity is also its own operation. Pure; any
// thread.
#pragma once

#include "core/analysis/understanding/summary/document_summary.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace TessivoCore {

// One sentence kept as a highlight candidate.
struct SentenceCandidate {
    std::int32_t page = 0;            // 0-based page index
    std::int32_t sentenceNumber = 0;  // among all sentences of the document, kept or not
    std::string text;
    std::vector<std::string> tokens;  // content tokens in order, duplicates kept
    double score = 0.0;
};

// The Jaccard index of the two token lists taken as sets: distinct tokens in both over
// distinct tokens in either; 0 when either list is empty.
double token_jaccard(const std::vector<std::string>& tokensA,
                     const std::vector<std::string>& tokensB);

// Scores every candidate: the frequencies of its distinct tokens relative to the most
// frequent token, damped by the square root of their number (at least 4), 0.25 per title
// token (at most 4), bonuses for the first sentences (0.55 for number 0, 0.30 for 1 and
// 2, 0.15 for the last of more than 3 candidates), a highlight keyword (0.30) and a digit
// (0.12); sentences over 260 bytes keep 72 %.
void score_candidates(std::vector<SentenceCandidate>& candidates,
                      const std::unordered_map<std::string, std::int32_t>& frequencies,
                      const std::unordered_set<std::string>& titleTokens);

// Chooses max(1, min(candidates, maxHighlights)) highlights, one at a time, by score less
// 0.65 times the largest similarity to those chosen; a candidate more than 0.7 similar is
// passed over while more candidates remain than are wanted; ties go to the earlier one.
// The result is in document order, each text cut to 300 bytes.
std::vector<DocumentHighlight> choose_highlights(const std::vector<SentenceCandidate>& candidates,
                                                 std::int32_t maxHighlights);

}  // namespace TessivoCore
