/*
 * Tests the analysis of page texts as a whole: type name, title, counts, key facts and highlights.
 * The title cases call pick_title directly; the other tests run analyze_document on small invented
 * pages and compare the summary. facts_of picks one category out of the key facts, and is_utf8
 * checks texts that were cut. Pages are numbered from 0, and the limits on text length are in
 * bytes, not characters.
 */
#include "core/analysis/understanding/summary/document_analysis.h"

#include "tests/core/analysis/understanding/facts/fact_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace TessivoCore {
namespace {

using Pages = std::vector<std::string>;

// Well-formed UTF-8 (no check of overlong forms: the texts here are made by us).
bool is_utf8(const std::string& text)
{
    // Each round steps by the length the lead byte announces, so i stands where a character should
    // begin. Empty text passes.
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // 0x80 to 0xBF are continuation bytes and cannot lead, so they get length 0 and are
        // refused below; stepping by 0 would never end.
        const std::size_t length = lead < 0x80    ? 1
                                   : lead >= 0xF0 ? 4
                                   : lead >= 0xE0 ? 3
                                   : lead >= 0xC0 ? 2
                                                  : 0;
        // A character cut off at the end fails here, before the inner loop could read past the
        // text: 0xE4 as the last byte needs 3 bytes and has 1.
        if (length == 0 || i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            // Continuation bytes have the form 10xxxxxx, so the top two bits are compared.
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        }
        i += length;
    }
    return true;
}

// Copies the facts of one category in the order they have in the summary, so that tests can count
// them and look at the first.
std::vector<DocumentKeyFact> facts_of(const DocumentSummary& summary, const std::string& category)
{
    std::vector<DocumentKeyFact> facts;
    for (const DocumentKeyFact& fact : summary.keyFacts) {
        if (fact.category == category) facts.push_back(fact);
    }
    return facts;
}

TEST(DocumentAnalysis, NoPages)
{
    // With no page to take a title from, the title falls back to the type name, here in French.
    SummaryOptions options;
    options.language = "fr";
    const DocumentSummary summary = analyze_document({}, options);
    EXPECT_EQ(summary.docType, DocumentType::GeneralDocument);
    EXPECT_EQ(summary.docTypeName, "Document g\xC3\xA9n\xC3\xA9ral");
    EXPECT_EQ(summary.title, "Document g\xC3\xA9n\xC3\xA9ral");
    EXPECT_EQ(summary.pageCount, 0);
    EXPECT_EQ(summary.wordCount, 0);
    EXPECT_EQ(summary.sentenceCount, 0);
    EXPECT_TRUE(summary.keyFacts.empty());
    EXPECT_TRUE(summary.highlights.empty());
}

TEST(DocumentAnalysis, PagesWithoutSentencesKeepTheirFacts)
{
    // Paragraphs of 17 bytes or less give no sentence.
    const DocumentSummary summary =
        analyze_document({"Total: $5\n\nInvoice # A-12345", "", "Due: 2024-04-01"}, {});
    // The blank second page still counts, which puts the due date below on page 2.
    EXPECT_EQ(summary.pageCount, 3);
    EXPECT_EQ(summary.wordCount, 6);  // total 5 invoice a-12345 due 2024-04-01
    EXPECT_EQ(summary.sentenceCount, 0);
    EXPECT_TRUE(summary.highlights.empty());
    // Labels are normalised, not copied from the page: "Due:" comes back as "Due Date".
    const std::vector<DocumentKeyFact> expected = {{"amount", "Total", "$5", 0},
                                                   {"reference", "Invoice #", "A-12345", 0},
                                                   {"date", "Due Date", "2024-04-01", 2}};
    EXPECT_EQ(summary.keyFacts, expected);
}

TEST(DocumentAnalysis, LanguageOfLabelsAndNames)
{
    // The second sentence is the one action item. Its text must come back untranslated and without
    // the full stop, whatever the language of its label.
    const Pages pages = {
        "Invoice for the spring delivery of office chairs.\nPlease pay the full amount within "
        "thirty days."};
    struct Case {
        const char* name;
        const char* language;
        bool vietnamese;
        const char* typeName;
        const char* actionLabel;
    };
    // A language code decides by itself: a region is accepted, so de-AT gives German, and the
    // unknown pt gives English. The Vietnamese switch takes effect when the code is empty.
    const Case cases[] = {
        {"default English", "", false, "Invoice", "Action Item"},
        {"Vietnamese switch without a code", "", true,
         "H\xC3\xB3"
         "a \xC4\x91\xC6\xA1n (Invoice)",
         "C\xE1\xBA\xA7n l\xC6\xB0u \xC3\xBD"},
        {"a code wins over the switch", "fr", true, "Facture", "Action requise"},
        {"German", "de-AT", false, "Rechnung", "Erforderliche Aktion"},
        {"unknown code", "pt", false, "Invoice", "Action Item"},
    };
    for (const Case& c : cases) {
        SummaryOptions options;
        options.language = c.language;
        options.vietnamese = c.vietnamese;
        const DocumentSummary summary = analyze_document(pages, options);
        EXPECT_EQ(summary.docTypeName, c.typeName) << c.name;
        const std::vector<DocumentKeyFact> actions = facts_of(summary, "action");
        // ASSERT leaves the test here, before actions[0] would read from an empty vector.
        ASSERT_EQ(actions.size(), 1u) << c.name;
        EXPECT_EQ(actions[0].label, c.actionLabel) << c.name;
        EXPECT_EQ(actions[0].value, "Please pay the full amount within thirty days") << c.name;
    }
}

TEST(DocumentAnalysis, ActionItemsCutAt160Bytes)
{
    // "Please pay " + filler + " now", of the given length, without a final full stop.
    const auto sentence = [](std::size_t length) {
        // The fixed parts take 11 + 4 = 15 bytes, so length must be at least 15; below that the
        // subtraction would wrap around.
        std::string text = "Please pay " + std::string(length - 15, 'x') + " now";
        return text;
    };
    struct Case {
        std::size_t length;
        std::string expected;
    };
    // The cut adds "..."; the collector's cleaning then strips trailing dots again.
    const Case cases[] = {
        {160, sentence(160)},
        {161, sentence(161).substr(0, 157)},
    };
    for (const Case& c : cases) {
        const DocumentSummary summary = analyze_document({sentence(c.length)}, {});
        const std::vector<DocumentKeyFact> actions = facts_of(summary, "action");
        ASSERT_EQ(actions.size(), 1u) << c.length;
        EXPECT_EQ(actions[0].value, c.expected) << c.length;
    }
}

TEST(DocumentAnalysis, CutsNeverSplitACharacter)
{
    // 请于 starts an action item; 60 CJK characters are 180 bytes, and byte 157 falls inside
    // the 53rd character. A cut there would leave invalid UTF-8 in the sidecars.
    std::string text = "\xE8\xAF\xB7\xE4\xBA\x8E";
    for (int i = 0; i < 58; ++i) text += "\xE4\xBB\x98";
    // The ideographic full stop ends the first sentence, so that what follows is analysed as a
    // second one.
    text += "\xE3\x80\x82";
    // This single byte shifts the characters after it. A highlight keeps 300 - 3 = 297 bytes
    // before its dots, which without the x would be exactly 99 characters, and no step back would
    // be needed. With it, 1 + 98 * 3 = 295 bytes fit and a 99th character would reach 298.
    text += "x";
    for (int i = 0; i < 110; ++i) text += "\xE6\xAC\xBE";  // a 331-byte second sentence
    const DocumentSummary summary = analyze_document({text}, {});
    const std::vector<DocumentKeyFact> actions = facts_of(summary, "action");
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].value.size(), 156u) << "52 whole characters (the dots are cleaned off)";
    EXPECT_TRUE(is_utf8(actions[0].value));
    ASSERT_EQ(summary.highlights.size(), 2u);
    EXPECT_EQ(summary.highlights[1].text.size(), 295u + 3u)
        << "x, 98 whole characters and the dots";
    EXPECT_TRUE(is_utf8(summary.highlights[1].text));
}

TEST(DocumentAnalysis, KeyFactLimitPerCategory)
{
    const Pages pages = {"$1.00 $2.00 $3.00\n2024-01-01 2024-01-02"};
    struct Case {
        std::int32_t maxKeyFacts;
        std::size_t amounts;
        std::size_t dates;
    };
    // Limits below 1 act as 1. The limit holds for each category, not for the sum: 2 gives two
    // amounts and two dates, while 6 gives all the 3 amounts and 2 dates there are.
    const Case cases[] = {{0, 1, 1}, {-5, 1, 1}, {2, 2, 2}, {6, 3, 2}};
    for (const Case& c : cases) {
        SummaryOptions options;
        options.maxKeyFacts = c.maxKeyFacts;
        const DocumentSummary summary = analyze_document(pages, options);
        EXPECT_EQ(facts_of(summary, "amount").size(), c.amounts) << c.maxKeyFacts;
        EXPECT_EQ(facts_of(summary, "date").size(), c.dates) << c.maxKeyFacts;
    }
}

TEST(DocumentAnalysis, CountsAndHighlights)
{
    // Sentence 1 holds only stop words: no candidate, but it keeps its number, so the
    // warehouse sentence is number 2 and still gets the bonus of the first sentences. The
    // title's tokens lift sentence 0 over the Salem sentence, which also shares three
    // tokens with the warehouse sentence.
    const Pages pages = {
        "Quarterly supply report\n\nThis is it, and so on.\n\nThe warehouse shipped 120 chairs to "
        "the Salem office.\n",
        "The Salem office received the chairs in good order.\nNothing else happened this quarter "
        "at all."};
    SummaryOptions options;
    options.maxHighlights = 2;
    const DocumentSummary summary = analyze_document(pages, options);
    EXPECT_EQ(summary.title, "Quarterly supply report");
    // Stop words and repeated words are included: 3 + 6 + 9 + 9 + 7.
    EXPECT_EQ(summary.wordCount, 34);
    // The pages hold five sentences; the one made of stop words is left out of the count.
    EXPECT_EQ(summary.sentenceCount, 4);
    ASSERT_EQ(summary.highlights.size(), 2u);
    // Highlights come in document order, not by score: the title sentence scores 2.05 and the
    // warehouse sentence about 2.26, yet the title sentence stands first.
    EXPECT_EQ(summary.highlights[0].page, 0);
    EXPECT_EQ(summary.highlights[0].text, "Quarterly supply report");
    EXPECT_EQ(summary.highlights[1].page, 0);
    EXPECT_EQ(summary.highlights[1].text, "The warehouse shipped 120 chairs to the Salem office.");
    // Frequencies over the most frequent (2), damped by the root of the distinct tokens;
    // 0.25 per title token; 0.55 and 0.30 for sentences 0 and 2; 0.12 for the digits.
    EXPECT_NEAR(summary.highlights[0].score, 1.5 / 2 + 0.75 + 0.55, 1e-12);
    // Of the six distinct tokens, chairs, salem and office occur twice and give 1 each; warehouse,
    // shipped and 120 occur once and give 0.5 each, 4.5 together.
    EXPECT_NEAR(summary.highlights[1].score, 4.5 / std::sqrt(6.0) + 0.30 + 0.12, 1e-12);
}

TEST(DocumentAnalysis, Title)
{
    struct Case {
        const char* name;
        Pages pages;
        std::string expected;
    };
    // Ten lines that are each too short for a title but use up the search, so the eleventh line is
    // not reached.
    const std::string tenNoise = "x1\nab\n12345\nabc12\n12345\n1234\nab1\n12\nok1\nnope\n";
    // Where no line qualifies, the expected title is the English name of the type passed to
    // pick_title. The first case also shows that the ends are trimmed and runs of spaces shrink to
    // one.
    const Case cases[] = {
        {"first usable line", {"  ACME   Corp Invoice  \nsecond line"}, "ACME Corp Invoice"},
        {"line with @ is never the title",
         {"billing@acme.com\nAcme Billing Dept"},
         "Acme Billing Dept"},
        {"5 bytes too short", {"Acmes\nAcme Corp"}, "Acme Corp"},
        {"91 bytes too long", {std::string(91, 'a') + "\nAcme Corp"}, "Acme Corp"},
        {"90 bytes are fine", {std::string(90, 'a')}, std::string(90, 'a')},
        {"three letters are too few", {"Ab1 2345\nAcme Corp"}, "Acme Corp"},
        {"noise and page lines are not counted", {"----\nPage 1\n\nAcme Corp"}, "Acme Corp"},
        {"only the first 10 usable lines", {tenNoise + "Acme Corp"}, "General Document"},
        {"later pages never give the title", {"12", "Acme Corp"}, "General Document"},
        {"CJK letters count",
         {"\xE8\xAB\x8B\xE6\xB1\x82\xE6\x9B\xB8"},
         "\xE8\xAB\x8B\xE6\xB1\x82\xE6\x9B\xB8"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pick_title(c.pages, DocumentType::GeneralDocument, "en"), c.expected) << c.name;
}

}  // namespace
}  // namespace TessivoCore
