/*
 * Scans short texts with find_ssn_ein and compares the matched substrings with each row's list.
 * The rows cover separators, number parts that are all zeros, the characters next to a number, and
 * bare digits that count after a label. span_texts is called without permission to overlap, so the
 * spans must also be in order and disjoint.
 */
#include "core/analysis/pii/ssn_ein_scanner.h"

#include "tests/core/analysis/pii/span_texts.h"

namespace TessivoCore {
namespace {

using TessivoTest::ScanCase;
using TessivoTest::span_texts;

class SsnEinScanner : public testing::TestWithParam<ScanCase> {};

TEST_P(SsnEinScanner, FindsExactlyTheNumbers)
{
    const ScanCase& c = GetParam();
    // Compares the complete list, so an extra match fails a row just as a missed one does.
    EXPECT_EQ(span_texts(c.text, find_ssn_ein(c.text)), c.found);
}

// A separator may hold a hyphen with spaces around it, up to three characters in all: "123  -45"
// passes and "123 -  45", with four, does not. Without a hyphen a single space is the limit, and
// an EIN needs its hyphen. The neighbouring character is judged as a whole code point: an accented
// letter blocks a match, while an em dash or a malformed byte does not.
const ScanCase kCases[] = {
    {"hyphens", "SSN 123-45-6789.", {"123-45-6789"}},
    {"single spaces", "123 45 6789", {"123 45 6789"}},
    {"spaced hyphens", "123 - 45 - 6789", {"123 - 45 - 6789"}},
    {"two spaces before a hyphen", "123  -45-6789", {"123  -45-6789"}},
    {"doubled hyphen", "123--45-6789", {}},
    {"two spaces without hyphen", "123  45 6789", {}},
    {"fourth separator fails the group digit", "123 -  45-6789", {}},
    {"nine bare digits", "123456789", {}},
    {"area 000", "000-12-3456", {}},
    {"group 00", "123-00-4567", {}},
    {"serial 0000", "123-45-0000", {}},
    // Taxpayer numbers share the shape; redaction errs towards hiding them.
    {"area 666", "666-12-3456", {"666-12-3456"}},
    {"area 9xx", "912-70-1234", {"912-70-1234"}},
    {"after a letter", "x123-45-6789", {}},
    {"after a non-ASCII letter",
     "\xC3\xA9"
     "123-45-6789",
     {}},
    {"after an em dash",
     "\xE2\x80\x94"
     "123-45-6789",
     {"123-45-6789"}},
    {"after a full-width underscore",
     "\xEF\xBC\xBF"
     "123-45-6789",
     {"123-45-6789"}},
    {"after an underscore", "_123-45-6789", {}},
    {"after malformed UTF-8",
     "\xFF"
     "123-45-6789",
     {"123-45-6789"}},
    {"further digit", "123-45-67890", {}},
    {"further letter", "123-45-6789a", {}},
    {"at the very end", "id:123-45-6789", {"123-45-6789"}},
    {"two numbers", "123-45-6789 and 987-65-4321", {"123-45-6789", "987-65-4321"}},
    {"EIN", "EIN 12-3456789", {"12-3456789"}},
    {"EIN spaced hyphen", "12 - 3456789", {"12 - 3456789"}},
    {"EIN with a space instead of the hyphen", "12 3456789", {}},
    {"EIN first pair 00", "00-3456789", {}},
    {"EIN further digit", "12-34567890", {}},
    {"too short", "12-345678", {}},
    // Bare digits count only where a label names them.
    {"labelled SSN", "SSN 078051120", {"078051120"}},
    {"labelled SSN with a number sign", "SSN#219099999", {"219099999"}},
    {"labelled EIN with a colon", "ein: 123456789", {"123456789"}},
    {"labelled TIN", "TIN 123456789", {"123456789"}},
    {"label inside a longer word", "LESSN 078051120", {}},
    {"label too far away", "SSN no 078051120", {}},
    {"labelled ten digits", "SSN 0780511201", {}},
    {"empty", "", {}},
};

INSTANTIATE_TEST_SUITE_P(Table, SsnEinScanner, testing::ValuesIn(kCases), TessivoTest::RowName());

}  // namespace
}  // namespace TessivoCore
