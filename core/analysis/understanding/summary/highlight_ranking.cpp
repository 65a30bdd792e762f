#include "core/analysis/understanding/summary/highlight_ranking.h"

#include "core/analysis/understanding/text/keyword_matcher.h"
#include "core/analysis/understanding/text/text_primitives.h"

#include <algorithm>
#include <cmath>

namespace TessivoCore {

namespace {

// "important" and "重要" stand twice; a match counts once anyway.
// clang-format off
const KeywordMatcher& highlight_keywords()
{
    static const KeywordMatcher matcher({
        "summary", "in conclusion", "therefore", "total", "amount due", "agreement", "effective", "hereby", "important", "deadline", "diagnosis", "recommended", "result", "balance", "approved",
        "kết luận", "tóm tắt", "tổng cộng", "quan trọng", "đề nghị", "chẩn đoán", "hiệu lực", "thanh toán",
        "résumé", "montant dû", "échéance", "important", "contrat",
        "zusammenfassung", "gesamtbetrag", "fällig", "wichtig", "vertrag",
        "resumen", "importe", "vencimiento", "importante", "contrato",
        "要約", "合計", "支払期限", "重要", "契約",
        "摘要", "总计", "应付", "重要", "合同",
    });
    return matcher;
}
// clang-format on

std::vector<std::string> distinct_in_order(const std::vector<std::string>& tokens)
{
    std::vector<std::string> distinct;
    std::unordered_set<std::string> seen;
    for (const std::string& token : tokens) {
        if (seen.insert(token).second) distinct.push_back(token);
    }
    return distinct;
}

std::vector<std::string> sorted_set(const std::vector<std::string>& tokens)
{
    std::vector<std::string> set(tokens);
    std::sort(set.begin(), set.end());
    set.erase(std::unique(set.begin(), set.end()), set.end());
    return set;
}

double jaccard_of_sorted_sets(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    if (a.empty() || b.empty()) return 0.0;
    std::size_t both = 0;
    for (std::size_t i = 0, j = 0; i < a.size() && j < b.size();) {
        const int order = a[i].compare(b[j]);
        if (order == 0) ++both;
        i += order <= 0 ? 1 : 0;
        j += order >= 0 ? 1 : 0;
    }
    return static_cast<double>(both) / static_cast<double>(a.size() + b.size() - both);
}

}  // namespace

double token_jaccard(const std::vector<std::string>& tokensA,
                     const std::vector<std::string>& tokensB)
{
    return jaccard_of_sorted_sets(sorted_set(tokensA), sorted_set(tokensB));
}

void score_candidates(std::vector<SentenceCandidate>& candidates,
                      const std::unordered_map<std::string, std::int32_t>& frequencies,
                      const std::unordered_set<std::string>& titleTokens)
{
    std::int32_t maxFrequency = 1;
    for (const auto& entry : frequencies) maxFrequency = std::max(maxFrequency, entry.second);
    const std::size_t count = candidates.size();
    for (SentenceCandidate& candidate : candidates) {
        const std::vector<std::string> distinct = distinct_in_order(candidate.tokens);
        double sum = 0.0;
        int titleHits = 0;
        for (const std::string& token : distinct) {
            const auto found = frequencies.find(token);
            if (found != frequencies.end())
                sum += static_cast<double>(found->second) / maxFrequency;
            titleHits += titleTokens.count(token) > 0 ? 1 : 0;
        }
        double score =
            sum / std::sqrt(static_cast<double>(std::max<std::size_t>(4, distinct.size()))) +
            0.25 * std::min(titleHits, 4);
        const std::int32_t number = candidate.sentenceNumber;
        if (number == 0) {
            score += 0.55;
        } else if (number == 1 || number == 2) {
            score += 0.30;
        } else if (count > 3 && static_cast<std::size_t>(number) == count - 1) {
            score += 0.15;
        }
        if (highlight_keywords().any_occurs_in(to_lower_ascii(candidate.text))) score += 0.30;
        if (contains_digit(candidate.text)) score += 0.12;
        if (candidate.text.size() > 260) score *= 0.72;
        candidate.score = score;
    }
}

std::vector<DocumentHighlight> choose_highlights(const std::vector<SentenceCandidate>& candidates,
                                                 std::int32_t maxHighlights)
{
    const std::size_t count = candidates.size();
    if (count == 0) return {};
    const std::size_t want = static_cast<std::size_t>(
        std::max<std::int64_t>(1, std::min<std::int64_t>(count, maxHighlights)));

    // Note: each candidate keeps its largest similarity to the chosen ones, updated with
    // every new choice, instead of comparing it with all chosen ones in every pass; the
    // values are the same and the choice costs want x count similarities, not want² x count.
    std::vector<std::vector<std::string>> tokenSets;
    for (const SentenceCandidate& candidate : candidates)
        tokenSets.push_back(sorted_set(candidate.tokens));
    std::vector<double> similarity(count, 0.0);
    std::vector<bool> chosen(count, false);
    std::size_t chosenCount = 0;
    while (chosenCount < want) {
        const std::size_t unchosen = count - chosenCount;
        double bestValue = -1000000000.0;
        std::size_t best = count;
        for (std::size_t c = 0; c < count; ++c) {
            if (chosen[c]) continue;
            if (similarity[c] > 0.7 && unchosen > want) continue;
            const double value = candidates[c].score - 0.65 * similarity[c];
            if (value > bestValue) {
                bestValue = value;
                best = c;
            }
        }
        if (best == count) break;
        chosen[best] = true;
        ++chosenCount;
        for (std::size_t c = 0; c < count; ++c) {
            if (!chosen[c])
                similarity[c] =
                    std::max(similarity[c], jaccard_of_sorted_sets(tokenSets[c], tokenSets[best]));
        }
    }

    std::vector<DocumentHighlight> highlights;
    for (std::size_t c = 0; c < count; ++c) {
        if (chosen[c])
            highlights.push_back({candidates[c].page,
                                  shorten_with_ellipsis(candidates[c].text, 300),
                                  candidates[c].score});
    }
    return highlights;
}

}  // namespace TessivoCore
