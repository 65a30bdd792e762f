#include "core/analysis/understanding/fields/currency_detection.h"

#include "core/analysis/understanding/text/text_primitives.h"

#include <vector>

namespace TessivoCore {

std::string detect_currency(std::string_view text)
{
    struct CurrencyTest {
        std::vector<std::string_view> signs;  // tested in this order
        std::string_view code;
    };
    // "$" first: a text with "$" and "€" is in dollars.
    // clang-format off
    static const std::vector<CurrencyTest> kTests = {
        {{"$", "usd"}, "USD"},
        {{"\u20AC", "eur"}, "EUR"},
        {{"\u00A3", "gbp"}, "GBP"},
        {{"vnd", "\u20AB"}, "VND"},
        {{"jpy", "\u00A5", "\u5186"}, "JPY"},
        {{"cny", "rmb", "\u5143"}, "CNY"},
    };
    // clang-format on
    for (const CurrencyTest& test : kTests) {
        for (const std::string_view sign : test.signs) {
            if (contains_text(text, sign)) return std::string(test.code);
        }
    }
    return {};
}

}  // namespace TessivoCore
