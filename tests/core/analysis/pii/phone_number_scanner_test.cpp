#include "core/analysis/pii/phone_number_scanner.h"

#include "tests/core/analysis/pii/span_texts.h"

namespace TessivoCore {
namespace {

using TessivoTest::ScanCase;
using TessivoTest::span_texts;

class PhoneNumberScanner : public testing::TestWithParam<ScanCase> {};

TEST_P(PhoneNumberScanner, FindsExactlyTheNumbers)
{
    const ScanCase& c = GetParam();
    EXPECT_EQ(span_texts(c.text, find_phone_numbers(c.text)), c.found);
}

const ScanCase kCases[] = {
    {"parenthesised area", "Call (555) 123-4567 today", {"(555) 123-4567"}},
    {"parenthesised area without space", "(555)123-4567", {"(555)123-4567"}},
    {"hyphens", "555-123-4567", {"555-123-4567"}},
    {"dots", "555.123.4567", {"555.123.4567"}},
    {"spaced dots", "555 . 123 . 4567", {"555 . 123 . 4567"}},
    {"plus one", "+1 555 123 4567", {"+1 555 123 4567"}},
    {"plus one without space", "+1555-123-4567", {"+1555-123-4567"}},
    {"one and hyphens", "1-555-123-4567", {"1-555-123-4567"}},
    {"one and parenthesis", "1(555)123-4567", {"1(555)123-4567"}},
    {"area code starting with one", "155-123-4567", {"155-123-4567"}},
    {"ten bare digits", "5551234567", {}},
    {"seven digits after the area", "555 1234567", {}},
    {"doubled hyphen", "555--123-4567", {}},
    {"hyphen and dot in one run", "555-.123-4567", {}},
    {"after a letter", "x555-123-4567", {}},
    {"parenthesis after a letter", "x(555) 123-4567", {"(555) 123-4567"}},
    {"inside a longer digit run", "12555-123-4567", {}},
    {"further digit", "555-123-45678", {}},
    {"line feed inside", "555-123\n4567", {}},
    {"plus without one", "+2 555 123 4567", {"555 123 4567"}},
    {"two numbers", "555-123-4567 / 555.987.6543", {"555-123-4567", "555.987.6543"}},
    {"labelled ten digits", "Tel 5551234567", {"5551234567"}},
    {"labelled with a colon", "Phone: 5551234567.", {"5551234567"}},
    {"labelled with a leading one", "fax 15551234567", {"15551234567"}},
    {"labelled nine digits", "Tel 555123456", {}},
    {"labelled twelve digits", "Tel 555123456789", {}},
    {"label inside a longer word", "Hotel 5551234567", {}},
};

INSTANTIATE_TEST_SUITE_P(Table, PhoneNumberScanner, testing::ValuesIn(kCases),
                         TessivoTest::RowName());

}  // namespace
}  // namespace TessivoCore
