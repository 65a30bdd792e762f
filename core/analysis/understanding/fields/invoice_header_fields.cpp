/*
 * Goes through the pages line by line and copies the values of labelled lines into the record.
 * Labels are tested on a lowered copy of the line, while values are cut from the collapsed line
 * itself, so they keep their upper and lower case. One label table serves both to build the
 * matcher's keyword list and to read its hits back by position, so both sides must walk it in the
 * same order. The first usable line wins for each field but the total, where the last one does.
 * The vendor guess runs after every page has been searched.
 */
#include "core/analysis/understanding/fields/invoice_header_fields.h"

#include "core/analysis/understanding/fields/money_tokens.h"
#include "core/analysis/understanding/text/keyword_matcher.h"
#include "core/analysis/understanding/text/text_primitives.h"

#include <algorithm>
#include <array>
#include <vector>

namespace TessivoCore {

namespace {

// A line qualifies for a field when it contains none of `unless`, and starts with one of
// `startsWith` or contains one of `contains` (all tested on the ASCII-lowered line).
struct HeaderLabel {
    // Kept out of the matcher, because a hit there does not mean that the text opens the line;
    // each prefix is compared on its own.
    std::vector<std::string_view> startsWith;
    std::vector<std::string_view> contains;
    // A veto that beats both other lists, so "Tax ID: 9" is no tax line although it starts with
    // "tax".
    std::vector<std::string_view> unless;
};

// The enumerators index both the label table and the result of qualify, so their order must be
// that of the table's rows.
enum HeaderField { Vendor, Customer, PoNumber, Subtotal, Tax, Total, kHeaderFields };

// clang-format off
const std::array<HeaderLabel, kHeaderFields>& header_labels()
{
    // ASCII letters here must be lower-case, since the tested line is lowered. Spaces are part of
    // a text: " tax:" needs a space before the word. The `contains` and `unless` texts of all rows
    // together must fit in KeywordMatcher::kMaxKeywords, the size of the hit array that qualify
    // indexes.
    static const std::array<HeaderLabel, kHeaderFields> labels = {{
        /* vendor   */ {{"vendor:", "from:", "seller:", "supplier:", "merchant:", "remit to:", "vendeur:", "lieferant:", "proveedor:"}, {"đơn vị bán", "発行元", "销售方"}, {}},
        /* customer */ {{"bill to:", "billed to:", "customer:", "client:", "kunde:", "cliente:"}, {"khách hàng:"}, {}},
        /* poNumber */ {{}, {"po #", "p.o.", "purchase order"}, {}},
        /* subtotal */ {{}, {"subtotal", "sub-total", "sub total", "sous-total", "zwischensumme", "cộng tiền hàng", "小計", "小计"}, {}},
        /* tax      */ {{"tax"}, {"sales tax", "vat ", "vat:", " tax:", "tiền thuế", "tva:", "tva ", "mwst", "iva:", " iva ", "消費税", "税额"}, {"tax id", "mã số thuế"}},
        /* total    */ {{"total:", "total "}, {"grand total", "total due", "amount due", "balance due", "tổng cộng", "tổng thanh toán", "net à payer", "gesamtbetrag", "total a pagar", "合計", "价税合计"}, {"subtotal", "sub-total", "sub total"}},
    }};
    return labels;
}
// clang-format on

// The header fields a lowered line qualifies for. The "contains" and "unless" texts of all
// fields are searched in one pass over the line.
class HeaderLabelTests {
public:
    HeaderLabelTests() : matcher_(all_texts()) {}

    std::array<bool, kHeaderFields> qualify(std::string_view lower) const
    {
        // Slot n belongs to the n-th text of all_texts and holds npos when that text does not
        // occur.
        std::array<std::size_t, KeywordMatcher::kMaxKeywords> hits;
        matcher_.first_occurrences(lower, hits);
        const auto found = [&hits](std::size_t begin, std::size_t end) {
            return std::any_of(hits.begin() + static_cast<std::ptrdiff_t>(begin),
                               hits.begin() + static_cast<std::ptrdiff_t>(end),
                               [](std::size_t hit) { return hit != KeywordMatcher::npos; });
        };
        std::array<bool, kHeaderFields> result{};
        // `k` is the first slot of the current field, whose `contains` slots come first and its
        // `unless` slots next. Vendor has three and none, so it takes slots 0 to 2; customer takes
        // 3 and poNumber 4 to 6.
        std::size_t k = 0;
        for (std::size_t f = 0; f < kHeaderFields; ++f) {
            const HeaderLabel& label = header_labels()[f];
            const std::size_t containsEnd = k + label.contains.size();
            const std::size_t unlessEnd = containsEnd + label.unless.size();
            const bool starts = std::any_of(
                label.startsWith.begin(), label.startsWith.end(),
                [lower](std::string_view prefix) { return starts_with_text(lower, prefix); });
            result[f] = !found(containsEnd, unlessEnd) && (starts || found(k, containsEnd));
            // Must advance past both lists even when the field did not qualify, or the later
            // fields would read their neighbours' hits.
            k = unlessEnd;
        }
        return result;
    }

private:
    // Lists the texts in the slot order that qualify counts on: row by row, `contains` before
    // `unless`. The views stay valid because they point at string literals.
    static std::vector<std::string_view> all_texts()
    {
        std::vector<std::string_view> texts;
        for (const HeaderLabel& label : header_labels()) {
            texts.insert(texts.end(), label.contains.begin(), label.contains.end());
            texts.insert(texts.end(), label.unless.begin(), label.unless.end());
        }
        return texts;
    }

    KeywordMatcher matcher_;
};

// Whole lowered lines that name the document rather than its issuer.
const std::vector<std::string_view> kVendorExclusions = {
    "invoice",
    "tax invoice",
    "receipt",
    "statement",
    "bill",
    "hóa đơn",
    "hóa đơn giá trị gia tăng",
    "name",
    "summary",
    "service address",
    "billing date",
    "account number",
};
// Compared as prefixes, since a number or date follows them. The texts above must equal the whole
// line, so a company line such as "Invoice Masters Ltd" can still be the vendor.
const std::vector<std::string_view> kVendorExcludedPrefixes = {"invoice #", "date:", "page "};
// clang-format on

bool any_of_texts(const std::vector<std::string_view>& texts, auto test)
{
    return std::any_of(texts.begin(), texts.end(), test);
}

// The last whitespace-separated token of a collapsed line that is money, as written.
std::string last_money_token(std::string_view line)
{
    // Overwritten by each match, so "Tax 8.25 % 4.13" gives "4.13" and not the rate. Without a
    // match the result is empty, which the caller takes as "still not found".
    std::string_view last;
    for (const std::string_view token : split_at(line, ' ')) {
        if (is_money_token(token)) last = token;
    }
    return std::string(last);
}

std::string first_word(std::string_view text)
{
    // Without a space, find gives npos and substr then returns the whole text.
    return std::string(text.substr(0, text.find(' ')));
}

std::string fallback_vendor(std::string_view firstPage)
{
    int counted = 0;
    for (const std::string_view rawLine : split_at(firstPage, '\n')) {
        std::string line = collapse_whitespace(rawLine);
        // Lines outside these byte lengths are passed over without using up one of the eight
        // tries.
        if (line.size() < 3 || line.size() > 80) continue;
        ++counted;
        const std::string lower = to_lower_ascii(line);
        const bool excluded =
            any_of_texts(kVendorExclusions,
                         [&lower](std::string_view text) { return lower == text; }) ||
            any_of_texts(kVendorExcludedPrefixes, [&lower](std::string_view prefix) {
                return starts_with_text(lower, prefix);
            });
        // Keeps lines made of digits and punctuation, such as a date or a phone number, from
        // becoming the vendor.
        const std::size_t letters = count_letter_bytes(line);
        if (!excluded && letters >= 3) return line;
        // Comes after the test, so the eighth counted line can still be chosen. Excluded lines
        // count as tries too.
        if (counted == 8) break;
    }
    return {};
}

}  // namespace

void extract_invoice_header_fields(const std::vector<std::string>& pageTexts,
                                   DocumentFields& fields)
{
    // Built once, on the first call; the language makes this initialisation thread-safe, and
    // qualify is const, so calls can share it.
    static const HeaderLabelTests tests;
    for (const std::string& page : pageTexts) {
        for (const std::string_view rawLine : split_at(page, '\n')) {
            const std::string line = collapse_whitespace(rawLine);
            if (line.size() < 4) continue;
            const std::array<bool, kHeaderFields> qualifies = tests.qualify(to_lower_ascii(line));
            // Only the first colon splits the line: "Bill to: Acme: West" gives "Acme: West".
            // Without a colon the value is empty, so the line sets no vendor, customer or
            // purchase-order number and a later line may.
            const std::size_t colon = line.find(':');
            const std::string value =
                colon == std::string::npos
                    ? std::string()
                    : std::string(trim_whitespace(std::string_view(line).substr(colon + 1)));
            if (fields.vendor.empty() && !value.empty() && qualifies[Vendor]) fields.vendor = value;
            if (fields.customer.empty() && !value.empty() && qualifies[Customer])
                fields.customer = value;
            if (fields.poNumber.empty() && !value.empty() && qualifies[PoNumber])
                fields.poNumber = first_word(value);
            // A qualifying line without money leaves the field empty, so the search goes on with
            // the next such line.
            if (fields.subtotal.empty() && qualifies[Subtotal])
                fields.subtotal = last_money_token(line);
            if (fields.tax.empty() && qualifies[Tax]) fields.tax = last_money_token(line);
            // No test for an empty field here: "Total 10.00" followed by "Total due 12.00" ends as
            // "12.00". A later total line without money does not erase what was found.
            if (qualifies[Total]) {
                std::string total = last_money_token(line);
                if (!total.empty()) fields.total = std::move(total);
            }
        }
    }
    // Has to wait for the end of the loop, so that a labelled vendor on the last page still beats
    // a guess from the first.
    if (fields.vendor.empty() && !pageTexts.empty())
        fields.vendor = fallback_vendor(pageTexts.front());
}

}  // namespace TessivoCore
