/*
 * Analyses a document in steps that feed each other. All pages, joined and lowered, give the type;
 * the type supplies a title when no line will do; and the title's words later help to score
 * sentences. A single loop over the pages then gathers key facts, word frequencies and candidate
 * sentences. Scoring has to wait for the end of that loop, because it uses the frequencies of the
 * whole document.
 */
#include "core/analysis/understanding/summary/document_analysis.h"

#include "core/analysis/understanding/classification/document_classifier.h"
#include "core/analysis/understanding/classification/document_type_names.h"
#include "core/analysis/understanding/facts/key_fact_collector.h"
#include "core/analysis/understanding/facts/page_line_facts.h"
#include "core/analysis/understanding/summary/highlight_ranking.h"
#include "core/analysis/understanding/summary/sentence_splitter.h"
#include "core/analysis/understanding/text/keyword_matcher.h"
#include "core/analysis/understanding/text/stop_words.h"
#include "core/analysis/understanding/text/text_primitives.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <unordered_set>

namespace TessivoCore {

namespace {

// Tried in this order; the first that occurs in the lowered sentence makes it an action item.
// clang-format off
constexpr std::array<std::string_view, 42> kActionPhrases = {
    "please pay", "payment is due", "due by", "due on", "must be received", "action required", "please sign", "sign and return", "please submit", "must submit", "deadline", "expires on", "please contact", "respond by",
    "vui lòng thanh toán", "hạn chót", "vui lòng ký", "cần nộp", "đề nghị", "vui lòng liên hệ", "phải hoàn thành",
    "veuillez régler", "à payer avant", "merci de signer", "date limite",
    "bitte überweisen", "zahlbar bis", "bitte unterschreiben", "frist",
    "por favor pague", "fecha límite", "favor de firmar", "vence el",
    "お支払いください", "期限までに", "ご署名ください", "ご確認ください",
    "请于", "请在", "请支付", "请签字", "截止日期",
};
// clang-format on

constexpr LocalizedText kActionLabel = {
    "Action Item",      "Cần lưu ý", "Action requise", "Erforderliche Aktion",
    "Acción requerida", "対応事項",  "待办事项"};

// The words of a text without its stop words, in their order and with repeats kept.
std::vector<std::string> content_tokens(std::string_view text)
{
    std::vector<std::string> tokens = tokenize_words(text);
    tokens.erase(std::remove_if(tokens.begin(), tokens.end(),
                                [](const std::string& t) { return is_stop_word(t); }),
                 tokens.end());
    return tokens;
}

// Decides whether a sentence says enough to be a highlight or an action item; headings and
// fragments with fewer than three content words usually drop out here.
bool is_candidate(const std::string& sentence, const std::vector<std::string>& tokens)
{
    if (tokens.size() >= 3) return true;
    // CJK text has no spaces, so a long sentence of it is one token.
    const bool cjk = std::any_of(sentence.begin(), sentence.end(),
                                 [](char c) { return static_cast<unsigned char>(c) >= 0xE3; });
    // Such characters mostly take three bytes, so 21 bytes are about seven of them.
    return cjk && sentence.size() >= 21;
}

void add_action_item(const std::string& sentence, std::int32_t page, SummaryLanguage language,
                     KeyFactCollector& collector)
{
    static const KeywordMatcher phrases(
        std::vector<std::string_view>(kActionPhrases.begin(), kActionPhrases.end()));
    if (!phrases.any_occurs_in(to_lower_ascii(sentence))) return;
    // One fact per sentence, however many phrases it holds. The text is stored from the sentence
    // as written; the lowered copy served the search alone.
    add_key_fact(collector, "action", localized(kActionLabel, language),
                 shorten_with_ellipsis(sentence, 160), page);
}

}  // namespace

std::string pick_title(const std::vector<std::string>& pageTexts, DocumentType type,
                       const std::string& languageCode)
{
    // Must come first, since front() on an empty list is undefined.
    if (pageTexts.empty()) return document_type_display_name(type, languageCode);
    int considered = 0;
    std::string title;
    for_each_line(pageTexts.front(), [&](std::string_view rawLine) {
        // The callback returns nothing and so cannot end the walk; once a title is found or ten
        // lines were considered, it just ignores the remaining lines.
        if (considered >= 10 || !title.empty()) return;
        std::string line = collapse_whitespace(rawLine);
        if (line.empty() || is_noise_line(line)) return;
        // Empty and noise lines do not reach this count, but lines rejected below do, so the title
        // comes from the first ten real lines or not at all.
        ++considered;
        const std::size_t letters = count_letter_bytes(line);
        // Lines with "@" are passed over because they are likely an e-mail address rather than a
        // title.
        if (line.size() >= 6 && line.size() <= 90 && letters >= 4 &&
            line.find('@') == std::string::npos)
            title = std::move(line);
    });
    return title.empty() ? document_type_display_name(type, languageCode) : title;
}

DocumentSummary analyze_document(const std::vector<std::string>& pageTexts,
                                 const SummaryOptions& options)
{
    DocumentSummary summary;
    summary.pageCount = static_cast<std::int32_t>(pageTexts.size());
    const SummaryLanguage language = parse_summary_language(options.language, options.vietnamese);
    // A named language beats the `vietnamese` flag, and English is the default when neither is
    // set.
    const std::string nameCode = !options.language.empty() ? options.language
                                 : options.vietnamese      ? "vi"
                                                           : "en";

    std::size_t totalBytes = 0;
    // The extra byte per page is for the line feed added below, which keeps the last word of one
    // page from running into the first of the next.
    for (const std::string& page : pageTexts) totalBytes += page.size() + 1;
    std::string lowered;
    lowered.reserve(totalBytes);
    for (const std::string& page : pageTexts) {
        lowered += page;
        lowered += '\n';
    }
    lower_ascii_in_place(lowered);
    summary.docType = classify_document_type(lowered);
    summary.docTypeName = document_type_display_name(summary.docType, nameCode);
    summary.title = pick_title(pageTexts, summary.docType, nameCode);

    KeyFactCollector collector;
    // A limit of 0 or less is raised to 1.
    collector.limit = std::max<std::int32_t>(1, options.maxKeyFacts);
    std::unordered_map<std::string, std::int32_t> frequencies;
    std::vector<SentenceCandidate> candidates;
    std::int32_t sentenceNumber = 0;
    for (std::size_t i = 0; i < pageTexts.size(); ++i) {
        const auto page = static_cast<std::int32_t>(i);
        const std::vector<std::string> tokens = tokenize_words(pageTexts[i]);
        // Counts stop words too, while the frequencies below leave them out so that common words
        // cannot dominate the scores.
        summary.wordCount += static_cast<std::int32_t>(tokens.size());
        for (const std::string& token : tokens) {
            if (!is_stop_word(token)) ++frequencies[token];
        }
        extract_page_line_facts(pageTexts[i], page, language, collector);
        for (std::string& sentence : split_sentences(pageTexts[i])) {
            // Taken before the candidate test, so rejected sentences use up numbers and each
            // candidate keeps its true position in the document.
            const std::int32_t number = sentenceNumber++;
            std::vector<std::string> sentenceTokens = content_tokens(sentence);
            if (!is_candidate(sentence, sentenceTokens)) continue;
            // Has to precede the push_back below, which moves the sentence away.
            add_action_item(sentence, page, language, collector);
            candidates.push_back(
                {page, number, std::move(sentence), std::move(sentenceTokens), 0.0});
        }
    }
    // Counts the candidates alone, not every sentence that the splitter returned.
    summary.sentenceCount = static_cast<std::int32_t>(candidates.size());
    // Stored before the early return, so a document without candidate sentences still keeps its
    // key facts, type and title and lacks only highlights.
    summary.keyFacts = std::move(collector.facts);
    if (candidates.empty()) return summary;

    const std::vector<std::string> titleTokens = content_tokens(summary.title);
    // The title's words go in as a set, so a word repeated in the title counts once.
    score_candidates(candidates, frequencies,
                     std::unordered_set<std::string>(titleTokens.begin(), titleTokens.end()));
    summary.highlights = choose_highlights(candidates, options.maxHighlights);
    return summary;
}

}  // namespace TessivoCore
