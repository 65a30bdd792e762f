/*
 * Feeds single lines to extract_amount_facts through facts_of_line and compares the label and
 * value pairs it finds, then checks total_labels on its own. The line table fixes which currency
 * marks count before or after a number, where the number ends and which label goes with it. The
 * label comes from the whole line, so all amounts of a line share one, while each value keeps the
 * line's own spelling and separators.
 */
#include "core/analysis/understanding/facts/amount_facts.h"

#include "tests/core/analysis/understanding/facts/fact_test_support.h"

#include <gtest/gtest.h>

namespace TessivoCore {
namespace {

using Facts = std::vector<LabelledValue>;
using L = SummaryLanguage;

// An empty expected list means the line must give no amount at all. Lists are compared item by
// item, so the order of the facts counts too.
struct AmountCase {
    const char* name;
    const char* line;
    L language;
    Facts expected;
};

TEST(AmountFacts, CurrencyBeforeAndAfterTheNumber)
{
    // A hex escape takes in every hex digit after it, so "\xC2\xA3" and "12.50" stay separate
    // literals. With the currency behind the number, a space ends the number: "5 000 000 VND"
    // gives "000 VND". Only ASCII is lowered, so the bytes of a capital Đ do not match those of đ.
    // In "CAD 20 then 20 CAD, VND 5 then 5 VND" each code counts on one side only, which leaves
    // "CAD 20" and "5 VND".
    const AmountCase cases[] = {
        {"first label group of the line decides",
         "Subtotal: $100 Tax: $8 Total: $108",
         L::English,
         {{"Subtotal", "$100"}, {"Subtotal", "$8"}, {"Subtotal", "$108"}}},
        {"euro after a grouped number",
         "Amount due: 1.500,00 \xE2\x82\xAC",
         L::English,
         {{"Total Due", "1.500,00 \xE2\x82\xAC"}}},
        {"code before", "USD 1,200.00", L::English, {{"Amount", "USD 1,200.00"}}},
        {"dollar inside US$", "US$ 5", L::English, {{"Amount", "$ 5"}}},
        {"code glued to the number in front", "USD100", L::English, {}},
        {"code glued to the number behind", "100USD", L::English, {{"Amount", "100USD"}}},
        {"code followed by a letter", "100 usdt", L::English, {}},
        {"code after a letter", "xusd 5", L::English, {}},
        {"space-grouped thousands", "5 000 000 VND", L::English, {{"Amount", "000 VND"}}},
        {"capital \xC4\x90 is no currency", "100 VN\xC4\x90", L::English, {}},
        {"vn\xC4\x91", "100 vn\xC4\x91", L::English, {{"Amount", "100 vn\xC4\x91"}}},
        {"\xC4\x91 alone", "100\xC4\x91", L::English, {{"Amount", "100\xC4\x91"}}},
        {"\xC4\x91 before a letter", "100\xC4\x91x", L::English, {}},
        {"dollar at the end", "Pay in $", L::English, {}},
        {"dollar before a word", "$ abc", L::English, {}},
        {"pound and yen",
         "Total: \xC2\xA3"
         "12.50 and \xC2\xA5"
         "300",
         L::English,
         {{"Total",
           "\xC2\xA3"
           "12.50"},
          {"Total",
           "\xC2\xA5"
           "300"}}},
        {"fullwidth yen",
         "\xEF\xBF\xA5"
         "1,000",
         L::English,
         {{"Amount",
           "\xEF\xBF\xA5"
           "1,000"}}},
        {"trailing separators given back", "EUR 10.5.", L::English, {{"Amount", "EUR 10.5"}}},
        {"cad only before, vnd only after",
         "CAD 20 then 20 CAD, VND 5 then 5 VND",
         L::English,
         {{"Amount", "CAD 20"}, {"Amount", "5 VND"}}},
        {"yen and yuan signs after",
         "total 300 \xE5\x86\x86 / 20 \xE5\x85\x83",
         L::English,
         {{"Total", "300 \xE5\x86\x86"}, {"Total", "20 \xE5\x85\x83"}}},
        {"dong sign after",
         "1.000.000\xE2\x82\xAB",
         L::English,
         {{"Amount", "1.000.000\xE2\x82\xAB"}}},
        {"O read for 0 ends the number", "Total: $1,O50.00", L::English, {{"Total", "$1"}}},
        {"dollars and spaces before the digits", "$ $ 12", L::English, {{"Amount", "$ $ 12"}}},
        {"Vietnamese total",
         "T\xE1\xBB\x95ng c\xE1\xBB\x99ng: 1.500.000 \xC4\x91",
         L::Vietnamese,
         {{"T\xE1\xBB\x95ng c\xE1\xBB\x99ng", "1.500.000 \xC4\x91"}}},
        {"German total due",
         "Gesamtbetrag: 1.234,56 EUR",
         L::German,
         {{"F\xC3\xA4lliger Betrag", "1.234,56 EUR"}}},
        {"French tax",
         "TVA 20 % : 24,00 \xE2\x82\xAC",
         L::French,
         {{"TVA / Taxe", "24,00 \xE2\x82\xAC"}}},
        {"Japanese total",
         "\xE5\x90\x88\xE8\xA8\x88 \xC2\xA5"
         "1,080",
         L::Japanese,
         {{"\xE5\x90\x88\xE8\xA8\x88",
           "\xC2\xA5"
           "1,080"}}},
        {"Spanish balance", "Saldo: 50,00 EUR", L::Spanish, {{"Saldo", "50,00 EUR"}}},
        {"label out of range is English", "Balance: $5", static_cast<L>(9), {{"Balance", "$5"}}},
    };
    for (const AmountCase& c : cases)
        EXPECT_EQ(facts_of_line(&extract_amount_facts, c.line, c.language), c.expected) << c.name;
}

// The first matching group wins, so "grand total incl. tax" is Total Due although it also names a
// tax, and "sub-total" is not taken for a plain total. "unit price" matches no group and falls
// back to Amount.
TEST(AmountFacts, LabelGroupsInOrder)
{
    struct Case {
        const char* lowered;
        const char* label;
    };
    // The German "summe" and the Chinese 税额 are found with English set: the language chooses the
    // wording of the label and does not shut out keywords of other languages.
    const Case cases[] = {
        {"grand total incl. tax", "Total Due"},
        {"sub-total", "Subtotal"},
        {"vat 20%", "Tax"},
        {"summe", "Total"},
        {"opening balance", "Balance"},
        {"unit price", "Amount"},
        {"\xE7\xA8\x8E\xE9\xA2\x9D", "Tax"},  // 税额
    };
    for (const Case& c : cases)
        EXPECT_EQ(total_labels(c.lowered, L::English), c.label) << c.lowered;
    // Same group as Total Due above, now worded in Chinese: 应付总额.
    EXPECT_EQ(total_labels("grand total", L::Chinese),
              "\xE5\xBA\x94\xE4\xBB\x98\xE6\x80\xBB\xE9\xA2\x9D");
}

}  // namespace
}  // namespace TessivoCore
