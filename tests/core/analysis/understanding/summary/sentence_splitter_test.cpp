#include "core/analysis/understanding/summary/sentence_splitter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TessivoCore {
namespace {

using Sentences = std::vector<std::string>;

TEST(SentenceSplitter, Sentences)
{
    struct Case {
        const char* name;
        std::string text;
        Sentences expected;
    };
    const Case cases[] = {
        {"two sentences of one paragraph",
         "The first sentence is here. The second one follows it.",
         {"The first sentence is here.", "The second one follows it."}},
        {"wrapped lines join with a space",
         "The delivery was received\nin good order today.",
         {"The delivery was received in good order today."}},
        {"hyphenated word rejoined",
         "The documents were scan-\nned yesterday afternoon.",
         {"The documents were scanned yesterday afternoon."}},
        {"hyphen after a digit keeps a space",
         "Items 1-\n5 were shipped on Monday morning.",
         {"Items 1- 5 were shipped on Monday morning."}},
        {"short line ending a sentence ends the paragraph",
         "Payment is due right now.\nthe next line starts anew here",
         {"Payment is due right now.", "the next line starts anew here"}},
        // An abbreviation at the end of a line shows where the paragraph ended.
        {"a line of 45 bytes or more does not end the paragraph",
         "Please send all of the signed copies back to Dr.\nLaura Gomez at the clinic today.",
         {"Please send all of the signed copies back to Dr. Laura Gomez at the clinic today."}},
        {"a shorter one does",
         "Please send all the signed copies to Dr.\nLaura Gomez at the clinic today.",
         {"Please send all the signed copies to Dr.", "Laura Gomez at the clinic today."}},
        {"bullets start paragraphs",
         "Three items are listed here\n- first item of the list\n* second item of the list",
         {"Three items are listed here", "- first item of the list", "* second item of the list"}},
        {"blank and noise lines end paragraphs",
         "The first paragraph ends here\n\nThe second paragraph is here\nPage 2\nThe third "
         "paragraph is here",
         {"The first paragraph ends here", "The second paragraph is here",
          "The third paragraph is here"}},
        {"abbreviation does not end a sentence",
         "Please ask Dr. Laura Gomez about it. Invoice No. 123 is paid now.",
         {"Please ask Dr. Laura Gomez about it.", "Invoice No. 123 is paid now."}},
        {"abbreviation after a non-letter",
         "See the report (fig. 3) for the details of the test.",
         {"See the report (fig. 3) for the details of the test."}},
        {"letters before the abbreviation",
         "The amount was paid by Smithco. It arrived on time today.",
         {"The amount was paid by Smithco.", "It arrived on time today."}},
        {"decimal point",
         "The total of 12.50 dollars was paid in cash today.",
         {"The total of 12.50 dollars was paid in cash today."}},
        {"dot before a letter",
         "Visit the site example.com for all further details.",
         {"Visit the site example.com for all further details."}},
        {"question and exclamation marks",
         "Is the payment already made? It is late! We wait for the reply now.",
         {"Is the payment already made?", "We wait for the reply now."}},
        {"sentences of 19 bytes or less are dropped",
         "Nineteen bytes her. Twenty bytes in all. A longer one is kept here.",
         {"Twenty bytes in all.", "A longer one is kept here."}},
        {"CJK sentence marks",
         "\xE7\xAC\xAC\xE4\xB8\x80\xE6\x9D\xA1\xE7\x94\xB2\xE6\x96\xB9\xE4\xBB\x98\xE6\xAC\xBE\xE3"
         "\x80\x82\xE7\xAC\xAC\xE4\xBA\x8C\xE6\x9D\xA1\xE4\xB9\x99\xE6\x96\xB9\xE4\xBA\xA4\xE8\xB4"
         "\xA7\xEF\xBC\x81\xE7\x9F\xAD\xEF\xBC\x9F",
         {"\xE7\xAC\xAC\xE4\xB8\x80\xE6\x9D\xA1\xE7\x94\xB2\xE6\x96\xB9\xE4\xBB\x98\xE6\xAC\xBE\xE3"
          "\x80\x82",
          "\xE7\xAC\xAC\xE4\xBA\x8C\xE6\x9D\xA1\xE4\xB9\x99\xE6\x96\xB9\xE4\xBA\xA4\xE8\xB4\xA7\xEF"
          "\xBC\x81"}},
        {"empty page", "", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(split_sentences(c.text), c.expected) << c.name;
}

TEST(SentenceSplitter, Abbreviations)
{
    struct Case {
        const char* text;
        bool abbreviation;
    };
    const Case cases[] = {
        {"mr.", true},       {"Ask Mr.", true}, {"ASK DR.", true}, {"(e.g.", true},
        {"see fig.", true},  {"v.v.", true},    {"Tp.", true},     {"3.Inc.", true},
        {"Smithco.", false}, {"Drdr.", false},  {"end.", false},   {"", false},
        {".", false},        {"sept.", true},   {"Sept.", true},   {"e.g", false},
    };
    for (const Case& c : cases) EXPECT_EQ(ends_with_abbreviation(c.text), c.abbreviation) << c.text;
}

}  // namespace
}  // namespace TessivoCore
