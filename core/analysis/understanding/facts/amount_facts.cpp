#include "core/analysis/understanding/facts/amount_facts.h"

#include "core/analysis/understanding/facts/label_groups.h"
#include "core/analysis/understanding/text/text_primitives.h"

#include <algorithm>
#include <array>

namespace TessivoCore {

namespace {

std::vector<KeywordGroup> amount_groups()
{
    // clang-format off
    return {
        {"Total due", {"grand total", "total due", "amount due", "balance due", "tổng thanh toán", "số tiền phải trả", "net à payer", "montant dû", "gesamtbetrag", "zu zahlender", "importe a pagar", "total a pagar", "ご請求金額", "お支払金額", "应付金额", "价税合计"}},
        {"Subtotal", {"subtotal", "sub-total", "tạm tính", "sous-total", "zwischensumme", "小計", "小计"}},
        {"Tax", {"tax", "vat", "thuế", "tva", "mwst", "steuer", "iva", "impuesto", "消費税", "税額", "税额"}},
        {"Total", {"total", "tổng cộng", "tổng tiền", "thành tiền", "gesamt", "summe", "合計", "合计", "总计"}},
        {"Balance", {"balance", "số dư", "solde", "saldo", "残高", "余额"}},
        {"Amount", {}},
    };
    // clang-format on
}

std::vector<LocalizedText> amount_labels()
{
    // English, Vietnamese, French, German, Spanish, Japanese, Chinese
    // clang-format off
    return {
        {"Total Due", "Tổng phải trả", "Montant dû", "Fälliger Betrag", "Total a pagar", "ご請求金額", "应付总额"},
        {"Subtotal", "Tạm tính", "Sous-total", "Zwischensumme", "Subtotal", "小計", "小计"},
        {"Tax", "Thuế", "TVA / Taxe", "MwSt. / Steuer", "Impuesto / IVA", "消費税", "税额"},
        {"Total", "Tổng cộng", "Total", "Gesamt", "Total", "合計", "总计"},
        {"Balance", "Số dư", "Solde", "Saldo", "Saldo", "残高", "余额"},
        {"Amount", "Số tiền", "Montant", "Betrag", "Importe", "金額", "金额"},
    };
    // clang-format on
}

const LabelGroups& label_groups()
{
    static const LabelGroups groups(amount_groups(), amount_labels());
    return groups;
}

constexpr std::array<std::string_view, 9> kCodesBefore = {"usd", "eur", "gbp", "cad", "aud",
                                                          "jpy", "cny", "rmb", "chf"};
constexpr std::array<std::string_view, 8> kCodesAfter = {"vnd", "usd", "eur", "gbp",
                                                         "jpy", "cny", "rmb", "chf"};
constexpr std::array<std::string_view, 4> kSignsAfter = {"\u20AB", "\u20AC", "\u5186", "\u5143"};

bool is_code(std::string_view text, const auto& codes)
{
    return std::find(codes.begin(), codes.end(), text) != codes.end();
}

bool has_bytes_at(std::string_view text, std::size_t at, std::string_view bytes)
{
    // The first byte settles almost every test without a call to compare.
    return at + bytes.size() <= text.size() && text[at] == bytes[0] &&
           text.compare(at, bytes.size(), bytes) == 0;
}

bool is_number_byte(char c)
{
    return is_digit_byte(static_cast<unsigned char>(c)) || c == ',' || c == '.';
}

// Length of the currency marker that starts at i, 0 when none does.
std::size_t marker_before_number(std::string_view line, std::string_view lowered, std::size_t i)
{
    const std::size_t n = line.size();
    if (line[i] == '$') return 1;
    if (i + 2 < n && has_bytes_at(line, i, "\u20AC")) return 3;
    if (i + 1 < n && (has_bytes_at(line, i, "\u00A3") || has_bytes_at(line, i, "\u00A5"))) return 2;
    if (i + 2 < n && has_bytes_at(line, i, "\uFFE5")) return 3;
    if (i + 3 < n && is_ascii_letter(static_cast<unsigned char>(line[i])) &&
        (i == 0 || !is_ascii_letter(static_cast<unsigned char>(line[i - 1]))) &&
        is_code(lowered.substr(i, 3), kCodesBefore) && (line[i + 3] == ' ' || line[i + 3] == '$')) {
        return 3;
    }
    return 0;
}

// End of the currency that starts at p after a number, 0 when none does.
std::size_t currency_after_number(std::string_view line, std::string_view lowered, std::size_t p)
{
    const std::size_t n = line.size();
    const auto letterAt = [&](std::size_t at) {
        return at < n && is_ascii_letter(static_cast<unsigned char>(line[at]));
    };
    if (p + 3 <= n && is_code(lowered.substr(p, 3), kCodesAfter) && !letterAt(p + 3)) return p + 3;
    if (has_bytes_at(lowered, p, "vn\u0111")) return p + 4;
    if (has_bytes_at(line, p, "\u0111") && !letterAt(p + 2)) return p + 2;
    for (const std::string_view sign : kSignsAfter) {
        if (has_bytes_at(line, p, sign)) return p + 3;
    }
    return 0;
}

// End of the number whose first byte is at `start`: digits, "," and "." with the trailing
// separators given back. `rawEnd` receives the end before the give-back.
std::size_t number_end(std::string_view line, std::size_t start, std::size_t& rawEnd)
{
    std::size_t end = start;
    while (end < line.size() && is_number_byte(line[end])) ++end;
    rawEnd = end;
    while (end > start && (line[end - 1] == '.' || line[end - 1] == ',')) --end;
    return end;
}

}  // namespace

std::string_view total_labels(std::string_view lowered, SummaryLanguage language)
{
    return label_groups().label_for(lowered, language);
}

void extract_amount_facts(std::string_view line, std::string_view lowered, std::int32_t page,
                          SummaryLanguage language, KeyFactCollector& collector)
{
    // Every amount has a digit; most lines have none.
    if (!contains_digit(line)) return;
    LineFactOffers amounts(label_groups(), "amount", line, lowered, page, language, collector);
    const std::size_t n = line.size();

    // Currency before the number. Note: a run of spaces and "$" skipped after one marker
    // is not walked again from the next "$" inside it (every marker there reaches the same
    // byte), which keeps a line of a million "$" linear.
    std::size_t skippedTo = 0;
    for (std::size_t i = 0; i < n;) {
        const std::size_t marker = marker_before_number(line, lowered, i);
        if (marker == 0) {
            ++i;
            continue;
        }
        std::size_t p = std::max(i + marker, skippedTo);
        while (p < n && (line[p] == ' ' || line[p] == '$')) ++p;
        skippedTo = p;
        if (p >= n || !is_digit_byte(static_cast<unsigned char>(line[p]))) {
            ++i;
            continue;
        }
        std::size_t rawEnd = 0;
        const std::size_t end = number_end(line, p, rawEnd);
        amounts.offer(i, end);
        i = end + 1;
    }

    // Currency after the number; only the first digit of a run starts one.
    for (std::size_t j = 0; j < n;) {
        const bool starts = is_digit_byte(static_cast<unsigned char>(line[j])) &&
                            (j == 0 || !(is_ascii_letter(static_cast<unsigned char>(line[j - 1])) ||
                                         is_digit_byte(static_cast<unsigned char>(line[j - 1]))));
        if (!starts) {
            ++j;
            continue;
        }
        std::size_t rawEnd = 0;
        std::size_t p = number_end(line, j, rawEnd);
        while (p < n && line[p] == ' ') ++p;
        const std::size_t end = currency_after_number(line, lowered, p);
        if (end == 0) {
            // Every later start inside this number reaches the same end and fails alike.
            j = rawEnd;
            continue;
        }
        amounts.offer(j, end);
        j = end + 1;
    }
}

}  // namespace TessivoCore
