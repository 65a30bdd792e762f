/*
 * Runs short texts through detect_currency and expects a three-letter code, or an empty string
 * where no currency counts. The cases fix which spellings are recognised and which currency wins
 * when a text holds two signs.
 */
#include "core/analysis/understanding/fields/currency_detection.h"

#include <gtest/gtest.h>

namespace TessivoCore {
namespace {

TEST(CurrencyDetection, FirstTestThatFindsItsSignOrCode)
{
    struct Case {
        const char* text;
        const char* currency;
    };
    // Some literals are split after a hex escape because the next character is itself a hex digit:
    // "\xA3" followed directly by "3" would be read as one longer escape.
    const Case cases[] = {
        {"Total $5 or 5 \xE2\x82\xAC", "USD"},  // "$" is tested first
        {"pay in usd", "USD"},
        {"Total 5 \xE2\x82\xAC and 500 \xC2\xA5", "EUR"},
        {"Total: 12,00 EUR", ""},  // codes count only in lower case
        {"12,00 eur", "EUR"},
        {"\xC2\xA3"
         "3",
         "GBP"},
        {"1.000 vnd", "VND"},
        {"1.000 VND", ""},
        {"1.000\xE2\x82\xAB", "VND"},
        {"\xEF\xBF\xA5"
         "5",
         ""},  // the fullwidth yen is not tested
        {"500 \xE5\x86\x86", "JPY"},
        {"jpy 500", "JPY"},
        {"20 \xE5\x85\x83", "CNY"},
        {"rmb 20", "CNY"},
        {"no money here", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(detect_currency(c.text), c.currency) << c.text;
}

}  // namespace
}  // namespace TessivoCore
