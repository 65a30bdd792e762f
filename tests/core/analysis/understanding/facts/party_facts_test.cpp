/*
 * Checks the three kinds of facts extract_party_facts finds in a line: e-mail addresses, reference
 * numbers and named parties. The first two may stand anywhere in the line, a party only behind a
 * prefix at its start. One line can give all three, in that order, and the party value may repeat
 * text already taken as an address or reference. The last test calls the label functions directly.
 */
#include "core/analysis/understanding/facts/party_facts.h"

#include "tests/core/analysis/understanding/facts/fact_test_support.h"

#include <gtest/gtest.h>

namespace TessivoCore {
namespace {

using Facts = std::vector<LabelledValue>;
using L = SummaryLanguage;

// The line is a std::string because the length cases build theirs at run time.
struct PartyCase {
    const char* name;
    std::string line;
    L language;
    Facts expected;
};

// Shared by the three line tests; a failing case prints its name and the rest still run.
void expect_cases(const std::vector<PartyCase>& cases)
{
    for (const PartyCase& c : cases)
        EXPECT_EQ(facts_of_line(&extract_party_facts, c.line, c.language), c.expected) << c.name;
}

TEST(PartyFacts, EmailAddresses)
{
    expect_cases({
        {"full stop after the address",
         "Write to Anna.Lee+billing@example.co.uk.",
         L::English,
         {{"Email", "Anna.Lee+billing@example.co.uk"}}},
        {"angle brackets", "<bob_1@mail-host.org>", L::English, {{"Email", "bob_1@mail-host.org"}}},
        {"colon before the local part", "mail:joe@x.org", L::English, {{"Email", "joe@x.org"}}},
        {"nothing before the at sign", "@example.com", L::English, {}},
        {"domain without a dot", "joe@localhost", L::English, {}},
        {"only dot ends the sentence", "joe@localhost.", L::English, {}},
        {"shortest domain", "joe@a.b", L::English, {{"Email", "joe@a.b"}}},
        {"domain under 3 bytes", "joe@a.", L::English, {}},
        {"case-only duplicate",
         "A@EXAMPLE.COM or a@example.com",
         L::English,
         {{"Email", "A@EXAMPLE.COM"}}},
        {"two addresses",
         "a@b.cd, e@f.gh",
         L::French,
         {{"E-mail", "a@b.cd"}, {"E-mail", "e@f.gh"}}},
        {"German label", "info@firma.de", L::German, {{"E-Mail", "info@firma.de"}}},
        {"accented local part stops the walk", "jos\xC3\xA9@mail.es", L::Spanish, {}},
    });
}

TEST(PartyFacts, ReferenceNumbers)
{
    // A token needs 3 to 36 bytes and a digit. The long tokens end in "1" so that only their
    // length decides: 35 letters and the digit make 36 and pass, one more letter makes 37 and the
    // token is refused, not shortened. "Ref # ABC" is long enough but has no digit. Full stops,
    // spaces and colons, the fullwidth one included, are passed over between keyword and token.
    expect_cases({
        {"full stop and space skipped", "Invoice No. 123", L::English, {{"Invoice #", "123"}}},
        {"longer keyword after a failed shorter one",
         "Invoice Number: INV-2024-001",
         L::English,
         {{"Invoice #", "INV-2024-001"}}},
        {"token under 3 bytes", "Invoice # 12", L::English, {}},
        {"token of 36 bytes",
         "Invoice # " + std::string(35, 'A') + "1",
         L::English,
         {{"Invoice #", std::string(35, 'A') + "1"}}},
        {"token of 37 bytes", "Invoice # " + std::string(36, 'A') + "1", L::English, {}},
        {"two kinds on one line",
         "PO # 450 Order # A-77/2",
         L::English,
         {{"PO #", "450"}, {"Order #", "A-77/2"}}},
        {"fullwidth colon",
         "\xE8\xAB\x8B\xE6\xB1\x82\xE6\x9B\xB8\xE7\x95\xAA\xE5\x8F\xB7\xEF\xBC\x9A"
         "A123",
         L::Japanese,
         {{"\xE8\xAB\x8B\xE6\xB1\x82\xE6\x9B\xB8\xE7\x95\xAA\xE5\x8F\xB7", "A123"}}},
        {"no digit", "Ref # ABC", L::English, {}},
        {"slashes kept",
         "Reference #: 2024/11/ZX-9",
         L::English,
         {{"Reference #", "2024/11/ZX-9"}}},
        {"Vietnamese tax code",
         "M\xC3\xA3 s\xE1\xBB\x91 thu\xE1\xBA\xBF: 0312345678",
         L::Vietnamese,
         {{"M\xC3\xA3 s\xE1\xBB\x91 thu\xE1\xBA\xBF", "0312345678"}}},
        {"keyword at the end of the line", "Kontonummer", L::German, {}},
        {"German account", "Kontonummer: DE-4471-09", L::German, {{"Konto-Nr.", "DE-4471-09"}}},
        {"degree sign",
         "Facture n\xC2\xB0 F-2024-031",
         L::French,
         {{"N\xC2\xB0 de facture", "F-2024-031"}}},
    });
}

TEST(PartyFacts, NamedParties)
{
    // The line must be more than 2 bytes longer than its prefix: "To: X" has 5 bytes for a prefix
    // of 3 and fails there. "To:   X" has 7 and gets further, but only one byte is left after
    // trimming. A rest of 72 bytes is kept, one of 73 is dropped whole. "From:" and "To:" also
    // work under German and French; only the label changes.
    expect_cases({
        {"final dot removed", "Bill To: Acme Corp.", L::English, {{"Bill To", "Acme Corp"}}},
        {"longer prefix of the same kind",
         "Patient Name: Jane Roe",
         L::English,
         {{"Patient", "Jane Roe"}}},
        {"rest of one byte", "To:   X", L::English, {}},
        {"line not longer than prefix plus 2", "To: X", L::English, {}},
        {"prefix alone", "Bill to:", L::English, {}},
        {"rest of 72 bytes",
         "Vendor: " + std::string(72, 'v'),
         L::English,
         {{"Vendor", std::string(72, 'v')}}},
        {"rest of 73 bytes", "Vendor: " + std::string(73, 'v'), L::English, {}},
        {"surrounding spaces",
         "   Vendor:   Orchard Farms   ",
         L::English,
         {{"Vendor", "Orchard Farms"}}},
        {"German from", "From: Anna", L::German, {{"Von", "Anna"}}},
        {"French to", "To: Jean", L::French, {{"\xC3\x80", "Jean"}}},
        {"party B takes the last row",
         "B\xC3\xAAn B: C\xC3\xB4ng ty TNHH Minh An",
         L::Vietnamese,
         {{"B\xC3\xAAn B", "C\xC3\xB4ng ty TNHH Minh An"}}},
        {"fullwidth colon prefix",
         "\xE8\xAB\x8B\xE6\xB1\x82\xE5\x85\x88\xEF\xBC\x9A\xE6\xA0\xAA\xE5\xBC\x8F\xE4\xBC\x9A\xE7"
         "\xA4\xBE ABC",
         L::Japanese,
         {{"\xE8\xAB\x8B\xE6\xB1\x82\xE5\x85\x88",
           "\xE6\xA0\xAA\xE5\xBC\x8F\xE4\xBC\x9A\xE7\xA4\xBE ABC"}}},
        {"prefix not at the start", "Pay To: Someone", L::English, {}},
        {"e-mail, reference and party of one line in that order",
         "From: ops@acme.io Ref # Z-100",
         L::English,
         {{"Email", "ops@acme.io"}, {"Reference #", "Z-100"}, {"From", "ops@acme.io Ref # Z-100"}}},
    });
}

TEST(PartyFacts, LabelsOfUnknownKinds)
{
    EXPECT_EQ(invoice_number_labels("ref", L::German), "Referenz-Nr.");
    // An unknown kind still gets a label, here the general one for a reference number.
    EXPECT_EQ(invoice_number_labels("anything", L::Chinese),
              "\xE5\x8F\x82\xE8\x80\x83\xE7\xBC\x96\xE5\x8F\xB7");
    EXPECT_EQ(bill_to_labels("party_b", L::Spanish), "Parte B");
    EXPECT_EQ(bill_to_labels("", L::English), "Party B");
    // A language value outside the enum falls back to the English label.
    EXPECT_EQ(invoice_number_labels("policy", static_cast<L>(42)), "Policy #");
}

}  // namespace
}  // namespace TessivoCore
