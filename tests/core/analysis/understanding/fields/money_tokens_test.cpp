#include "core/analysis/understanding/fields/money_tokens.h"

#include <gtest/gtest.h>

namespace TessivoCore {
namespace {

TEST(MoneyTokens, Amounts)
{
    struct Case {
        const char* token;
        bool money;
    };
    const Case cases[] = {
        {"1,234.56", true},
        {"1.500,00", true},
        {"1.000.000", true},  // three digits after the last separator
        {"0.00", true},
        {"-12,50", true},  // a leading minus
        {"12", false},     // a plain integer needs a sign
        {"$12", true},
        {"12$", true},
        {"\xE2\x82\xAC"
         "5",
         true},  // €5
        {"\xC2\xA3"
         "5",
         true},  // £5
        {"\xC2\xA5"
         "500",
         true},                     // ¥500
        {"500\xE2\x82\xAB", true},  // 500₫
        {"$-5", true},
        {"-$5", false},      // the minus must come first after the sign
        {"12.5", false},     // one digit after the separator
        {"12.5000", false},  // four
        {"(12.50)", false},  // "(" is no part of an amount
        {"12.50),;", true},  // trailing ")", "," and ";" are ignored
        {"12.50-", false},
        {"1.234.567.890.123", true},  // 13 digits, 4 separators
        {"1.2.3.4.5.67", false},      // 5 separators
        {"123456789012.345", false},  // 15 digits
        {"$12345678901234", true},    // 14 digits
        {"$123456789012345", false},
        {"12.", false},  // a last "." is no separator
        {"$12.", true},
        {".50", false},     // nor is a first one
        {"5OO.00", false},  // letter O read for zero
        {"US$5", false},
        {"12,50\xE2\x82\xAC", false},  // € only counts in front
        {"", false},
        {"$", false},
        {"-", false},
    };
    for (const Case& c : cases) EXPECT_EQ(is_money_token(c.token), c.money) << c.token;
}

TEST(MoneyTokens, Quantities)
{
    struct Case {
        const char* token;
        bool quantity;
    };
    const Case cases[] = {
        {"3", true},        {"2x", true},   {"10X", true},  {"1.5", true},   {"123456", true},
        {"1234567", false}, {"x", false},   {"", false},    {"12xx", false}, {"a1", false},
        {"...", false},     {"2x3", false}, {"1,5", false},
    };
    for (const Case& c : cases) EXPECT_EQ(is_quantity_token(c.token), c.quantity) << c.token;
}

}  // namespace
}  // namespace TessivoCore
