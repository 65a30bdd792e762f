#include "core/analysis/pii/email_scanner.h"

#include "tests/core/analysis/pii/span_texts.h"

namespace TessivoCore {
namespace {

using TessivoTest::ScanCase;
using TessivoTest::span_texts;

class EmailScanner : public testing::TestWithParam<ScanCase> {};

TEST_P(EmailScanner, FindsExactlyTheAddresses)
{
    const ScanCase& c = GetParam();
    EXPECT_EQ(span_texts(c.text, find_emails(c.text), true), c.found);
}

const ScanCase kCases[] = {
    {"dots and plus in the local part",
     "mail john.doe+tag@example.com now",
     {"john.doe+tag@example.com"}},
    {"leading dots dropped", "..john@example.com", {"john@example.com"}},
    {"leading hyphen dropped", "-john@example.com", {"john@example.com"}},
    {"sentence period not taken", "Write to john@example.com.", {"john@example.com"}},
    {"trailing hyphen not taken", "john@example.com-", {"john@example.com"}},
    {"line end", "john@example.com\nnext line", {"john@example.com"}},
    {"line start", "first\njohn@example.com", {"john@example.com"}},
    {"subdomains", "a.b@mail.example.co.uk", {"a.b@mail.example.co.uk"}},
    {"shortest", "a@b.co", {"a@b.co"}},
    {"non-ASCII word characters",
     "j\xC3\xB6hn@ex\xC3\xA4mple.de",
     {"j\xC3\xB6hn@ex\xC3\xA4mple.de"}},
    {"malformed byte ends the local part", "jo\xFFhn@example.com", {"hn@example.com"}},
    {"malformed byte ends the domain", "john@example.com\xFF", {"john@example.com"}},
    {"one-letter top-level domain", "john@example.c", {}},
    {"digit in the top-level domain", "john@example.c0m", {}},
    {"no dot in the domain", "john@localhost", {}},
    {"dot right after the at sign", "john@.com", {}},
    {"no local part", "see @example.com", {}},
    {"only dots before the at sign", "..@example.com", {}},
    {"too short", "a@bc", {}},
    {"two addresses", "a@example.com;b@example.org", {"a@example.com", "b@example.org"}},
    // Read backwards from each at sign, both readings are addresses; both are redacted.
    {"addresses sharing bytes", "c@john.doe@example.org", {"c@john.doe", "john.doe@example.org"}},
};

INSTANTIATE_TEST_SUITE_P(Table, EmailScanner, testing::ValuesIn(kCases), TessivoTest::RowName());

}  // namespace
}  // namespace TessivoCore
