/*
 * Recognises table rows by reading their tokens from the right: amount, then unit price, then
 * quantity, and what is left is the description. line_item judges one line without any memory of
 * its neighbours. extract_line_items feeds it the lines of a page and appends to the caller's
 * list, so the item limit spans pages when the same list is passed for each.
 */
#include "core/analysis/understanding/fields/line_items.h"

#include "core/analysis/understanding/fields/money_tokens.h"
#include "core/analysis/understanding/text/keyword_matcher.h"
#include "core/analysis/understanding/text/text_primitives.h"

#include <algorithm>
#include <array>
#include <string>

namespace TessivoCore {

namespace {

// A line holding any of these is a total, tax, payment, header or contact line, not an
// item.
// clang-format off
const KeywordMatcher& skip_phrases()
{
    // Found anywhere in the line, not just at its start. The trailing space in "item " and "qty "
    // matters: "items" alone does not rule a line out.
    static const KeywordMatcher matcher({
        "subtotal", "sub-total", "sub total", "grand total", "total due", "amount due", "balance due", "total:", "total ", "sales tax", "tax:", "vat:", "vat ", "gst:", "hst:", "shipping", "freight", "discount", "handling", "tip:", "change due", "cash:", "visa", "mastercard", "amex", "payment", "paid:",
        "invoice #", "invoice no", "invoice date", "due date", "bill to", "ship to", "po #", "purchase order", "account #", "account number", "phone", "tel:", "fax:", "email", "www.", "http", "description", "qty ", "quantity", "unit price", "line total", "item ", "amount",
        "tổng cộng", "thành tiền", "thuế", "cộng tiền", "khách hàng", "mã số thuế", "sous-total", "tva:", "tva ", "net à payer", "zwischensumme", "mwst", "gesamt", "impuesto", "iva:", " iva ", "小計", "消費税", "合計", "小计", "税额", "合计",
    });
    return matcher;
}
// clang-format on

constexpr std::array<std::string_view, 6> kCurrencyCodes = {"usd", "eur", "gbp",
                                                            "vnd", "jpy", "cny"};

std::string without_times_sign(std::string_view token)
{
    if (!token.empty() && (token.back() == 'x' || token.back() == 'X')) token.remove_suffix(1);
    return std::string(token);
}

// The item of one collapsed line, or false.
bool line_item(std::string_view line, std::int32_t pageIndex, DocumentLineItem& item)
{
    if (line.size() < 6 || line.size() > 220) return false;
    if (skip_phrases().any_occurs_in(to_lower_ascii(line))) return false;
    const std::vector<std::string_view> tokens = split_at(line, ' ');
    if (tokens.size() < 2) return false;

    // `a` is the leftmost token taken from the right so far; the description ends before it. For
    // "2x Blue Widget 5.00 12.50 EUR" it starts at 5, falls to 4 with the amount "12.50 EUR" and
    // to 3 with the unit price "5.00"; the quantity is "2" and the description "Blue Widget".
    std::size_t a = tokens.size() - 1;
    std::string amount(tokens[a]);
    const std::string code = to_lower_ascii(tokens[a]);
    // At least two tokens exist here, so `a - 1` is valid. A code with no money before it falls
    // through to the next test and is rejected.
    if (std::find(kCurrencyCodes.begin(), kCurrencyCodes.end(), code) != kCurrencyCodes.end() &&
        is_money_token(tokens[a - 1])) {
        amount = std::string(tokens[a - 1]) + " " + std::string(tokens[a]);
        --a;
    } else if (!is_money_token(tokens[a])) {
        return false;
    }

    std::string unitPrice;
    // `a >= 2` leaves at least one token to the left for the description.
    if (a >= 2 && is_money_token(tokens[a - 1])) {
        unitPrice = std::string(tokens[a - 1]);
        --a;
    }
    std::string quantity;
    std::size_t start = 0;
    if (a >= 2) {
        // A leading quantity wins: "3 Bolts 10 4.50" gives quantity "3" and keeps "10" in the
        // description.
        if (is_quantity_token(tokens[0])) {
            quantity = without_times_sign(tokens[0]);
            start = 1;
        } else if (is_quantity_token(tokens[a - 1])) {
            quantity = without_times_sign(tokens[a - 1]);
            --a;
        }
    }

    std::string description;
    for (std::size_t t = start; t < a; ++t) {
        if (!description.empty()) description += ' ';
        description.append(tokens[t]);
    }
    // Rejects rows of mere numbers, which would otherwise pass as items without a name.
    const std::size_t letters = count_letter_bytes(description);
    if (letters < 3) return false;
    item = {std::move(description), std::move(quantity), std::move(unitPrice), std::move(amount),
            pageIndex};
    return true;
}

}  // namespace

void extract_line_items(std::string_view pageText, std::int32_t pageIndex,
                        std::vector<DocumentLineItem>& items)
{
    for (const std::string_view line : split_at(pageText, '\n')) {
        // Tested before each line, so a list that arrives full is left unchanged.
        if (items.size() >= kMaxLineItems) return;
        DocumentLineItem item;
        // The collapsed line is a temporary that lives until this statement ends, which is enough
        // because the item holds its own strings.
        if (line_item(collapse_whitespace(line), pageIndex, item)) items.push_back(std::move(item));
    }
}

}  // namespace TessivoCore
