/*
 * Judges a single token by its characters alone, without turning it into a number. The money test
 * strips currency signs and closing punctuation from a view of the token, then counts the digits
 * and separators that remain. The quantity test is a shorter scan that knows no signs or commas.
 */
#include "core/analysis/understanding/fields/money_tokens.h"

#include "core/analysis/understanding/text/text_primitives.h"

#include <array>

namespace TessivoCore {

namespace {

bool remove_prefix(std::string_view& text, std::string_view prefix)
{
    if (!starts_with_text(text, prefix)) return false;
    text.remove_prefix(prefix.size());
    return true;
}

bool remove_suffix(std::string_view& text, std::string_view suffix)
{
    if (text.size() < suffix.size() || text.substr(text.size() - suffix.size()) != suffix)
        return false;
    text.remove_suffix(suffix.size());
    return true;
}

}  // namespace

bool is_money_token(std::string_view token)
{
    if (token.empty()) return false;
    std::string_view rest = token;
    bool symbol = remove_prefix(rest, "$");
    if (!symbol) {
        for (const std::string_view sign : {"\u20AC", "\u00A3", "\u00A5"}) {
            if (remove_prefix(rest, sign)) {
                symbol = true;
                break;
            }
        }
    }
    // Done before the trailing currency signs are tried, so that "12$," still shows its sign.
    while (!rest.empty() && (rest.back() == ',' || rest.back() == ';' || rest.back() == ')'))
        rest.remove_suffix(1);
    // The removal stands left of `||` so that it runs even when a sign was already seen; swapped,
    // it would be skipped and the leftover sign would fail the scan below.
    symbol = remove_suffix(rest, "$") || symbol;
    symbol = remove_suffix(rest, "\u20AB") || symbol;
    if (rest.empty()) return false;

    int digits = 0, separators = 0, digitsAfter = 0;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const char c = rest[i];
        if (is_digit_byte(static_cast<unsigned char>(c))) {
            ++digits;
            if (separators > 0) ++digitsAfter;
        } else if (c == ',' || c == '.') {
            // Not counted when no digit precedes it or it ends the token.
            if (digits > 0 && i + 1 < rest.size()) {
                ++separators;
                // Restarts at each separator, so only the last group counts: "1,234.56" ends with
                // 6 digits, 2 separators and 2 digits after the last.
                digitsAfter = 0;
            }
        } else if (c != '-' || i != 0) {
            return false;
        }
    }
    if (digits < 1 || digits > 14 || separators > 4) return false;
    // A bare "2024" is no money while "$12" is, and "1.5" fails for having one digit after its
    // separator.
    return separators > 0 ? digitsAfter == 2 || digitsAfter == 3 : symbol;
}

bool is_quantity_token(std::string_view token)
{
    // The length is checked with the "x" still on, so "12345x" is the longest form with one. A
    // lone "x" fails for want of a digit.
    if (token.empty() || token.size() > 6) return false;
    if (token.back() == 'x' || token.back() == 'X') token.remove_suffix(1);
    bool digit = false;
    for (const char c : token) {
        if (is_digit_byte(static_cast<unsigned char>(c))) {
            digit = true;
        } else if (c != '.') {
            return false;
        }
    }
    return digit;
}

}  // namespace TessivoCore
