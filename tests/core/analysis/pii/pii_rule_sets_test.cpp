/*
 * Runs the same kinds of text through the command-line and the desktop rule set and compares the
 * matched substrings. Tables drive most tests: find_pii returns spans for a category, span_texts
 * checks their order and cuts out the texts, and the row holds what is expected. Some rows pin
 * deliberate differences between the two sets, others demand equal results. The later tests go
 * below find_pii and check the rule table, single card readings and the tax number check directly.
 */
#include "core/analysis/pii/pii_rule_sets.h"

#include "core/analysis/pii/card_number_scanner.h"
#include "core/analysis/pii/pii_category.h"
#include "core/analysis/pii/studio_scanners.h"
#include "tests/core/analysis/pii/span_texts.h"

namespace TessivoCore {
namespace {

using TessivoTest::span_texts;

// One text through both rule sets: where the programs agree and where they part.
struct SideBySideCase {
    const char* name;
    // Handed to find_pii as it stands. It is an int and not an enum, so a row can also pass a
    // value no rule has, such as 64.
    int category;
    std::string text;
    // Expected matches in text order; an empty list means that this rule set must find nothing.
    std::vector<std::string> commandLine;
    std::vector<std::string> desktop;
};

// GoogleTest finds this overload through the argument's namespace and then prints a failing row by
// its name instead of dumping its bytes. It therefore has to stay in the same namespace as
// SideBySideCase.
void PrintTo(const SideBySideCase& c, std::ostream* out)
{
    *out << c.name;
}

class RuleSetsSideBySide : public testing::TestWithParam<SideBySideCase> {};

// Both expectations are non-fatal, so one run shows whether a change moved the command line, the
// desktop or both.
TEST_P(RuleSetsSideBySide, FindWhatTheirProgramFinds)
{
    const SideBySideCase& c = GetParam();
    EXPECT_EQ(span_texts(c.text, find_pii(PiiRuleSet::CommandLine, c.category, c.text)),
              c.commandLine);
    EXPECT_EQ(span_texts(c.text, find_pii(PiiRuleSet::Desktop, c.category, c.text)), c.desktop);
}

// A row with unequal lists records a difference that must survive changes to shared code. For
// example "666-12-3456" is found by the command line and refused by the desktop, while
// "123-45-\n6789" is found by the desktop alone. Byte escapes stand in a literal of their own
// where a digit or a letter from a to f follows, because a hex escape would swallow that character
// too.
const SideBySideCase kSideBySide[] = {
    {"SSN both", PiiSsnEin, "SSN 123-45-6789.", {"123-45-6789"}, {"123-45-6789"}},
    {"EIN both", PiiSsnEin, "EIN 12-3456789", {"12-3456789"}, {"12-3456789"}},
    // Taxpayer numbers of that shape are personal data to the command line; the studio
    // refuses areas no social security number is given from.
    {"area 666", PiiSsnEin, "666-12-3456", {"666-12-3456"}, {}},
    {"area 9xx", PiiSsnEin, "900-12-3456 987-65-4321", {"900-12-3456", "987-65-4321"}, {}},
    {"EIN of zeros", PiiSsnEin, "12-0000000", {"12-0000000"}, {}},
    {"labelled bare digits", PiiSsnEin, "SSN 078051120", {"078051120"}, {}},
    {"zero group both refuse", PiiSsnEin, "123-00-4567 000-12-3456", {}, {}},
    {"SSN over a line feed", PiiSsnEin, "123-45-\n6789", {}, {"123-45-\n6789"}},
    {"card both",
     PiiCard,
     "Card 4111 1111 1111 1111 exp",
     {"4111 1111 1111 1111"},
     {"4111 1111 1111 1111"}},
    // U+00B2 is a number to the desktop, not a word character to the command line.
    {"card after superscript two",
     PiiCard,
     "\xC2\xB2"
     "4111111111111111",
     {"4111111111111111"},
     {}},
    // U+0301 (a combining mark) is a word character to the command line only.
    {"card after a combining mark",
     PiiCard,
     "e\xCC\x81"
     "4111111111111111",
     {},
     {"4111111111111111"}},
    {"card after a letter beyond the BMP",
     PiiCard,
     "\xF0\x9D\x90\x80"
     "4111111111111111",
     {},
     {"4111111111111111"}},
    {"email both",
     PiiEmail,
     "Write to John.Doe@Example.COM today",
     {"John.Doe@Example.COM"},
     {"John.Doe@Example.COM"}},
    {"email with an accented local part",
     PiiEmail,
     "caf\xC3\xA9@example.com",
     {"caf\xC3\xA9@example.com"},
     {}},
    {"phone both", PiiPhone, "Call (555) 123-4567 now", {"(555) 123-4567"}, {"(555) 123-4567"}},
    {"phone without a gap after the area code", PiiPhone, "(555)123-4567", {"(555)123-4567"}, {}},
    {"labelled bare phone digits", PiiPhone, "Tel 5551234567", {"5551234567"}, {}},
    {"date on the desktop only", PiiDate, "Born march 5, 2001", {}, {"march 5, 2001"}},
    {"currency on the desktop only", PiiCurrency, "Total $1,234.56", {}, {"$1,234.56"}},
    {"unknown category", 64, "4111111111111111", {}, {}},
};

// RowName replaces whatever is not a letter or digit with an underscore. Row names that differ in
// punctuation alone would end up equal, and GoogleTest rejects duplicate test names within a
// suite.
INSTANTIATE_TEST_SUITE_P(Table, RuleSetsSideBySide, testing::ValuesIn(kSideBySide),
                         TessivoTest::RowName());

// What redaction must not miss, found alike by both rule sets: a label glued to a card
// number, a card OCR misread by one look-alike digit, the whole run of groups an account
// number sits in, and an e-mail address OCR split at "@" or ".".
// Texts with an at sign are scanned for addresses, the others for cards.
void expect_both_find(const TessivoTest::ScanCase& c)
{
    // The category comes from the text, so a card row must not contain "@", or it would be scanned
    // for addresses and its card never looked for.
    const int category = c.text.find('@') != std::string::npos ? PiiEmail : PiiCard;
    // The last argument permits overlapping spans for the command line. Starts and ends must still
    // both increase from one span to the next. The desktop call below leaves the argument out, so
    // its spans may not overlap.
    EXPECT_EQ(span_texts(c.text, find_pii(PiiRuleSet::CommandLine, category, c.text), true),
              c.found);
    EXPECT_EQ(span_texts(c.text, find_pii(PiiRuleSet::Desktop, category, c.text)), c.found);
}

class RuleSetsRedactAlike : public testing::TestWithParam<TessivoTest::ScanCase> {};

TEST_P(RuleSetsRedactAlike, BothFindIt)
{
    expect_both_find(GetParam());
}

// Expected texts are cut from the input, so a misread digit stays as it was read. With 0365 the
// digits of 5278 1492 0365 0717 give a Luhn sum of 60, which is valid; 0865 raises it to 65, and
// only reading the 8 as 3 brings it back. Where further groups surround a card, the span takes
// them in as well: "12" and "001" belong to the match.
const TessivoTest::ScanCase kRedactAlike[] = {
    {"label glued to a card", "CARD4539148803436467", {"4539148803436467"}},
    {"lower-case label glued in a sentence", "Paid by visa4539148803436467.", {"4539148803436467"}},
    // 5278 1492 0365 0717 is the card; the turned, slanted sheet read its 5 as 9.
    {"hyphen groups with one misread digit", "Card 9278-1492-0365-0717", {"9278-1492-0365-0717"}},
    {"space groups with one misread digit",
     "Card 5278 1492 0865 0717 exp",
     {"5278 1492 0865 0717"}},
    {"account number inside an IBAN",
     "IBAN DE63 3704 0044 0532 0131 32 at",
     {"DE63 3704 0044 0532 0131 32"}},
    {"groups on both sides of a card",
     "Ref 12 4539 1488 0343 6467 001.",
     {"12 4539 1488 0343 6467 001"}},
    {"space before the at sign",
     "Contact service @glenrock-consulting.eu today",
     {"service @glenrock-consulting.eu"}},
    {"space after the at sign",
     "Contact service@ glenrock-consulting.eu today",
     {"service@ glenrock-consulting.eu"}},
    {"space before a dot of the domain",
     "Contact service@glenrock-consulting .eu today",
     {"service@glenrock-consulting .eu"}},
    {"space after a dot of the domain",
     "Contact service@glenrock-consulting. eu today",
     {"service@glenrock-consulting. eu"}},
};

INSTANTIATE_TEST_SUITE_P(Table, RuleSetsRedactAlike, testing::ValuesIn(kRedactAlike),
                         TessivoTest::RowName());

// Where those readings stop, alike for both rule sets: figures that are no card, and
// spaces that split nothing.
TEST(RuleSetsRedactAlike, StopWhereNothingIsHidden)
{
    // These rows limit the tolerance tested above. 9278149203650717 has the same digits as the
    // hyphenated row that is found, but without groups a misread digit is not made good. A date
    // after a card is left out of the span, although a plain group of digits there would be
    // included.
    const TessivoTest::ScanCase cases[] = {
        {"a word holding a digit before the number", "a3f94539148803436467", {}},
        {"an underscore before the number", "ID_4539148803436467", {}},
        {"a bare run with one misread digit", "9278149203650717", {}},
        {"groups no look-alike digit makes valid", "4242 2424 4242 2424", {}},
        {"a date after the card stays", "4539 1488 0343 6467 12/26", {"4539 1488 0343 6467"}},
        {"an address at a sentence end keeps its end", "Write to a@b.com. Then call", {"a@b.com"}},
        {"two spaces split nothing", "service  @glenrock.eu", {}},
    };
    for (const auto& c : cases) {
        // expect_both_find prints no row name of its own, so the trace is what ties a failure
        // inside it to its row.
        SCOPED_TRACE(c.name);
        expect_both_find(c);
    }
}

TEST(PiiRules, EveryCategoryHasOneRowAndTheCommandLineRulesAreItsMask)
{
    // Both are bit masks. Each rule adds its category's bit, which works because categories do not
    // share bits.
    int seen = 0;
    int commandLine = 0;
    for (const PiiRule& rule : pii_rules()) {
        // A bit already in the mask means a second row for the same category, so this has to be
        // checked before the bit is added in the next line.
        EXPECT_EQ(seen & rule.category, 0) << rule.category;
        seen |= rule.category;
        // Every row needs a desktop scanner, whereas the command-line one may be null. A null
        // there is how a category is kept out of the command line's rules.
        EXPECT_NE(rule.desktop, nullptr) << rule.category;
        if (rule.commandLine != nullptr) commandLine |= rule.category;
    }
    // Date and currency have to be named in addition to kAllPiiCategories. The next check demands
    // that the command line covers exactly that constant, so giving either of them a command-line
    // scanner means changing the constant as well.
    EXPECT_EQ(seen, kAllPiiCategories | PiiDate | PiiCurrency);
    EXPECT_EQ(commandLine, kAllPiiCategories);
}

// The desktop studio's patterns, including how they give back characters to end at a word
// boundary.
class StudioScanners : public testing::TestWithParam<SideBySideCase> {};

TEST_P(StudioScanners, FindWhatTheStudioFinds)
{
    const SideBySideCase& c = GetParam();
    // The commandLine column is not read here, which is why the rows of kStudio leave it empty. An
    // empty list there says nothing about the command line.
    EXPECT_EQ(span_texts(c.text, find_pii(PiiRuleSet::Desktop, c.category, c.text)), c.desktop);
}

const SideBySideCase kStudio[] = {
    {"tax ids that can exist",
     PiiSsnEin,
     "SSN 123-45-6789 EIN 12-3456789 bad 666-12-3456 000-12-3456 00-1234567",
     {},
     {"123-45-6789", "12-3456789"}},
    {"spaces around the hyphens",
     PiiSsnEin,
     "123 - 45 - 6789 and 12 - 3456789",
     {},
     {"123 - 45 - 6789", "12 - 3456789"}},
    {"two hyphens between groups", PiiSsnEin, "123--45-6789", {}, {}},
    {"tax id inside a word", PiiSsnEin, "x123-45-6789 123-45-6789x", {}, {}},
    {"email in any case",
     PiiEmail,
     "Write to John.Doe@Example.COM today or jane@x",
     {},
     {"John.Doe@Example.COM"}},
    {"domain gives back to its last usable dot", PiiEmail, "a@b.cc.d9 x", {}, {"a@b.cc"}},
    {"next address starts at the previous end",
     PiiEmail,
     "a@b.cc.d@e.ff",
     {},
     {"a@b.cc", ".d@e.ff"}},
    {"local part starts at a word boundary",
     PiiEmail,
     "\xC3\xA9"
     "a@b.com",
     {},
     {"a@b.com"}},
    {"Kelvin sign as a letter", PiiEmail, "x@b.\xE2\x84\xAAom", {}, {"x@b.\xE2\x84\xAAom"}},
    {"long s ends no top-level domain", PiiEmail, "a@b.co\xC5\xBF", {}, {"a@b.co"}},
    {"phones with prefix and parentheses",
     PiiPhone,
     "Call (555) 123-4567 or +1 555.987.6543 not 12-34",
     {},
     {"(555) 123-4567", "+1 555.987.6543"}},
    {"prefix with any run", PiiPhone, "1 -. 555 123 4567", {}, {"1 -. 555 123 4567"}},
    {"prefix glued to the area code", PiiPhone, "15551234567 1555-123-4567", {}, {}},
    {"five subscriber digits", PiiPhone, "555-123-45678", {}, {}},
    {"dates in three forms",
     PiiDate,
     "Born march 5, 2001 paid 12/31/1999 on 2024-02-29",
     {},
     {"march 5, 2001", "12/31/1999", "2024-02-29"}},
    {"month name with a dot",
     PiiDate,
     "Sept. 15 2020 and DEC 1, 1999",
     {},
     {"Sept. 15 2020", "DEC 1, 1999"}},
    {"dates that run into words or digits",
     PiiDate,
     "123/4/56 1/2/99x 2024-02-290 May 123, 2001",
     {},
     {}},
    {"dollar amounts", PiiCurrency, "Total $1,234.56 fee $ 75 and 9.99", {}, {"$1,234.56", "$ 75"}},
    {"fewer comma groups to end at a boundary",
     PiiCurrency,
     "$1,234,5678 $5.123",
     {},
     {"$1,234", "$5"}},
    {"long run without commas", PiiCurrency, "$1234,567", {}, {"$1234"}},
};

INSTANTIATE_TEST_SUITE_P(Table, StudioScanners, testing::ValuesIn(kStudio), TessivoTest::RowName());

// The desktop's card rows, with its letter-or-number boundary.
TEST(DesktopCards, FindTheNumbers)
{
    // The two sides of a number are treated differently: a letter in front is tolerated, as in
    // "x4111111111111111", but a letter behind rejects the number. An underscore or hyphen in
    // front rejects it too. Spaces and hyphens also follow separate rules: groups split by spaces
    // start with four digits, while hyphen groups may have other sizes, such as
    // 41-11111111-111111.
    const TessivoTest::ScanCase cases[] = {
        {"plain 16 digits", "Card 4111111111111111.", {"4111111111111111"}},
        {"13 digits", "4222222222222", {"4222222222222"}},
        {"single spaces between groups of four", "4111 1111 1111 1111", {"4111 1111 1111 1111"}},
        {"two spaces between groups", "4111  1111 1111 1111", {}},
        {"hyphen groups of any size", "x 41-11111111-111111 y", {"41-11111111-111111"}},
        {"spaces around a hyphen", "4111 - 1111 - 1111 - 1111", {"4111 - 1111 - 1111 - 1111"}},
        {"a double hyphen ends the number", "4111--1111-1111-1111", {}},
        {"first space group of 5 digits", "41111 1111 1111 111", {}},
        {"fails the Luhn check", "4111111111111112", {}},
        {"all the same digit", "0000000000000000", {}},
        {"20 digits without separators", "41111111111111111100", {}},
        // Redaction burns the whole run of groups, the digit after the 19th included.
        {"19 valid digits, then a space and more digits",
         "4111 1111 1111 1111 110 2",
         {"4111 1111 1111 1111 110 2"}},
        {"preceded by a letter", "x4111111111111111", {"4111111111111111"}},
        {"preceded by an underscore", "_4111111111111111", {}},
        {"preceded by a hyphen", "-4111111111111111", {}},
        {"followed by a letter", "4111111111111111a", {}},
        {"followed by a hyphen", "4111111111111111-", {}},
        {"two numbers",
         "5555555555554444 and 4222222222222",
         {"5555555555554444", "4222222222222"}},
        {"a group before the number without issuer prefix",
         "1004 4111 1111 1111 1111",
         {"1004 4111 1111 1111 1111"}},
        {"Arabic-Indic digits are not digits",
         "\xD9\xA4\xD9\xA1\xD9\xA1\xD9\xA1"
         "111111111111",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(span_texts(c.text, find_pii(PiiRuleSet::Desktop, PiiCard, c.text)), c.found);
    }
}

// The reading's flags tell the card scanner why it stopped.
TEST(DesktopCards, ReadingReportsWhereAndWhyItStopped)
{
    // The groups start at offsets 0, 5, 10, 15 and 20. Sixteen digits end at 19, and the limit of
    // 19 digits is reached at 23 with one more digit following directly, hence overflowContinued.
    // Reading again from spaceRestart, offset 5, gives 4111 1111 1111 1111.
    const PiiCardCandidate grouped =
        parse_card_number_at("1004 4111 1111 1111 1111", 0, PiiWordClass::LetterOrNumber);
    EXPECT_EQ(grouped.validEnd, 19u);  // 1004411111111111 passes the Luhn check too
    EXPECT_EQ(grouped.spaceRestart, 5);
    EXPECT_TRUE(grouped.overflowContinued);
    EXPECT_EQ(grouped.scanEnd, 23u);
    EXPECT_FALSE(grouped.preferredIssuer);

    // Here the 19th digit also ends at offset 23, but a space follows before the next digit. That
    // sets overflowAtSpace instead of overflowContinued.
    const PiiCardCandidate atSpace =
        parse_card_number_at("4111 1111 1111 1111 111 1", 0, PiiWordClass::LetterOrNumber);
    EXPECT_TRUE(atSpace.overflowAtSpace);
    EXPECT_FALSE(atSpace.overflowContinued);
    EXPECT_EQ(atSpace.scanEnd, 23u);

    // A start beyond the two-byte text reads nothing: scanEnd stays at the start offset, and a
    // validEnd of 0 means that no valid number was found.
    const PiiCardCandidate pastEnd = parse_card_number_at("41", 5, PiiWordClass::LetterOrNumber);
    EXPECT_EQ(pastEnd.scanEnd, 5u);
    EXPECT_EQ(pastEnd.validEnd, 0u);
}

// Each number passes the Luhn check, so the prefix alone decides the flag. The rows starting with
// 2221 and 2720 lie at the inner edges of an accepted range, and 2220 lies just below it.
TEST(DesktopCards, IssuerPrefixes)
{
    const struct {
        std::string number;
        bool issuer;
    } cases[] = {
        {"4111111111111111", true},  {"5555555555554444", true},  {"378282246310005", true},
        {"6011111111111117", true},  {"2221000000000009", true},  {"2720999999999996", true},
        {"2220999999999991", false}, {"1004411111111111", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        const PiiCardCandidate reading =
            parse_card_number_at(c.number, 0, PiiWordClass::LetterOrNumber);
        // Asserted first, because the issuer flag is of interest only for a reading that accepted
        // the whole number. A failure ends the test and skips the remaining rows.
        ASSERT_EQ(reading.validEnd, c.number.size());
        EXPECT_EQ(reading.preferredIssuer, c.issuer);
    }
}

// Checks the digits without their surroundings. Nine bare digits pass here, although the desktop
// scanner finds nothing in "SSN 078051120", so passing this check does not by itself make a match.
TEST(DesktopTaxIds, Plausibility)
{
    // Each refused row breaks one condition: an all-zero part, area 666 or 900, or a digit count
    // other than nine. Spaces around the number and between its groups are accepted.
    const struct {
        const char* text;
        bool plausible;
    } cases[] = {
        {"12-3456789", true},   {"12 - 3456789", true},  {"00-1234567", false},
        {"12-0000000", false},  {"123-45-6789", true},   {" 123 45 6789 ", true},
        {"123456789", true},    {"000-12-3456", false},  {"666-12-3456", false},
        {"900-12-3456", false}, {"123-00-4567", false},  {"123-45-0000", false},
        {"123-45-678", false},  {"123-45-67890", false}, {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(is_plausible_tax_id(c.text), c.plausible);
    }
}

}  // namespace
}  // namespace TessivoCore
