/*
 * Finds dates in one line of text and offers each to the collector as a key fact, labelled through
 * keyword groups. Separate passes look for numeric dates, English month names, a Vietnamese phrase
 * and dates with CJK signs. Three of them share a scan loop whose recognisers return the end
 * offset of a date, or 0 for none, which is unambiguous because a date is never empty. Offsets
 * found in the lowered text are applied to the original line, so both must have the same length,
 * byte for byte.
 */
#include "core/analysis/understanding/facts/date_facts.h"

#include "core/analysis/understanding/facts/label_groups.h"
#include "core/analysis/understanding/text/text_primitives.h"

#include <array>

namespace TessivoCore {

namespace {

// The order decides when a line has keywords of several groups: "invoice due 01/02/2024" is a due
// date, because that group comes before the invoice group. The last group has no keywords and
// serves as the fallback. "expir" is a stem that covers "expires", "expiry" and "expiration".
std::vector<KeywordGroup> date_groups()
{
    // clang-format off
    return {
        {"Due date", {"due", "hạn thanh toán", "hạn chót", "échéance", "fällig", "vencimiento", "支払期限", "到期日"}},
        {"Expiration date", {"expir", "hết hạn", "ablauf", "有効期限", "有效期"}},
        {"Effective date", {"effective", "hiệu lực", "en vigueur", "gültig ab", "vigencia", "発効日", "生效日期"}},
        {"Date of birth", {"birth", "dob", "ngày sinh", "naissance", "geburt", "nacimiento", "生年月日", "出生日期"}},
        {"Invoice date", {"invoice", "hóa đơn", "facture", "rechnung", "factura", "請求日", "开票日期"}},
        {"Date", {}},
    };
    // clang-format on
}

// Row k is the label of group k in date_groups, so a change of order or number in one table has to
// be made in both.
std::vector<LocalizedText> date_labels()
{
    // English, Vietnamese, French, German, Spanish, Japanese, Chinese
    // clang-format off
    return {
        {"Due Date", "Hạn thanh toán", "Date d'échéance", "Fälligkeitsdatum", "Fecha de vencimiento", "支払期限", "到期日"},
        {"Expiration Date", "Ngày hết hạn", "Date d'expiration", "Ablaufdatum", "Fecha de caducidad", "有効期限", "有效期至"},
        {"Effective Date", "Ngày hiệu lực", "Date d'effet", "Gültig ab", "Fecha de vigencia", "発効日", "生效日期"},
        {"Date of Birth", "Ngày sinh", "Date de naissance", "Geburtsdatum", "Fecha de nacimiento", "生年月日", "出生日期"},
        {"Invoice Date", "Ngày hóa đơn", "Date de facture", "Rechnungsdatum", "Fecha de factura", "請求日", "开票日期"},
        {"Date", "Ngày", "Date", "Datum", "Fecha", "日付", "日期"},
    };
    // clang-format on
}

const LabelGroups& label_groups()
{
    static const LabelGroups groups(date_groups(), date_labels());
    return groups;
}

// Full names first, then abbreviations with and without their dot; the first that stands
// alone at a position is taken.
constexpr std::array<std::string_view, 36> kMonthNames = {
    "january", "february", "march",    "april", "may",  "june", "july", "august", "september",
    "october", "november", "december", "jan.",  "feb.", "mar.", "apr.", "jun.",   "jul.",
    "aug.",    "sep.",     "sept.",    "oct.",  "nov.", "dec.", "jan",  "feb",    "mar",
    "apr",     "jun",      "jul",      "aug",   "sep",  "sept", "oct",  "nov",    "dec",
};

// False past the end, so callers may probe ahead without a bounds check. Looking back is
// different: at - 1 would wrap around at 0, so callers test the position first.
bool digit_at(std::string_view text, std::size_t at)
{
    return at < text.size() && is_digit_byte(static_cast<unsigned char>(text[at]));
}
bool letter_at(std::string_view text, std::size_t at)
{
    return at < text.size() && is_ascii_letter(static_cast<unsigned char>(text[at]));
}

// Returns `from` itself when no digit is there; callers see a run of length 0 and reject it.
std::size_t digits_end(std::string_view text, std::size_t from)
{
    while (digit_at(text, from)) ++from;
    return from;
}

// Value of a digit run of at most 4 bytes (callers check the length first).
int run_value(std::string_view text, std::size_t begin, std::size_t end)
{
    int value = 0;
    for (std::size_t i = begin; i < end; ++i) value = value * 10 + (text[i] - '0');
    return value;
}

bool in_range(int value, int low, int high)
{
    return value >= low && value <= high;
}

// End of the numeric date that starts at i, 0 when there is none. Only the first digit of
// a run outside a word starts one.
std::size_t numeric_date_end(std::string_view line, std::size_t i)
{
    // Without the look back, "112/03/2024" would yield 12/03/2024 from its second digit.
    if (!digit_at(line, i) || (i > 0 && (digit_at(line, i - 1) || letter_at(line, i - 1))))
        return 0;
    const std::size_t end1 = digits_end(line, i);
    if (end1 >= line.size()) return 0;
    const char separator = line[end1];
    if (separator != '/' && separator != '-' && separator != '.') return 0;
    const std::size_t end2 = digits_end(line, end1 + 1);
    // Both separators have to be the same: "12/03-2024" is no date.
    if (end2 >= line.size() || line[end2] != separator) return 0;
    const std::size_t end3 = digits_end(line, end2 + 1);
    if (letter_at(line, end3)) return 0;

    // The lengths are checked before run_value is called, which keeps its input within four
    // digits.
    const std::size_t l1 = end1 - i, l2 = end2 - end1 - 1, l3 = end3 - end2 - 1;
    const auto short_run = [](std::size_t length) { return length == 1 || length == 2; };
    if (l1 == 4) {
        if (!short_run(l2) || !short_run(l3)) return 0;
        const bool valid = in_range(run_value(line, i, end1), 1900, 2099) &&
                           in_range(run_value(line, end1 + 1, end2), 1, 12) &&
                           in_range(run_value(line, end2 + 1, end3), 1, 31);
        return valid ? end3 : 0;
    }
    if (!short_run(l1) || !short_run(l2) || (l3 != 2 && l3 != 4)) return 0;
    const int a = run_value(line, i, end1);
    const int b = run_value(line, end1 + 1, end2);
    if (l3 == 4 && !in_range(run_value(line, end2 + 1, end3), 1900, 2099)) return 0;
    // Either reading will do, as only the extent of the date is needed: 25/12/2024 passes as day
    // first, 12/25/2024 as month first, and 25/13/2024 fails both.
    const bool monthFirst = in_range(a, 1, 12) && in_range(b, 1, 31);
    const bool dayFirst = in_range(b, 1, 12) && in_range(a, 1, 31);
    return monthFirst || dayFirst ? end3 : 0;
}

// End of the "Month day[st|nd|rd|th][,] year" date at d of the lowered line, 0 when none.
std::size_t month_date_end(std::string_view lowered, std::size_t d)
{
    // Every name starts with one of these letters; most bytes are rejected here.
    if (std::string_view("jfmasond").find(lowered[d]) == std::string_view::npos) return 0;
    if (d > 0 && letter_at(lowered, d - 1)) return 0;
    std::size_t p = 0;
    for (const std::string_view name : kMonthNames) {
        // The letter test makes the name stand alone, so "mar" does not match at the start of
        // "market". The comparison of the first byte spares most calls to compare.
        if (name[0] == lowered[d] && lowered.compare(d, name.size(), name) == 0 &&
            !letter_at(lowered, d + name.size())) {
            p = d + name.size();
            break;
        }
    }
    if (p == 0) return 0;
    while (p < lowered.size() && (lowered[p] == ' ' || lowered[p] == '.')) ++p;
    const std::size_t dayEnd = digits_end(lowered, p);
    // A month followed directly by a year, as in "march 2024", ends here because its digit run has
    // four bytes.
    if (dayEnd - p < 1 || dayEnd - p > 2 || !in_range(run_value(lowered, p, dayEnd), 1, 31))
        return 0;
    p = dayEnd;
    if (p + 2 <= lowered.size()) {
        const std::string_view suffix = lowered.substr(p, 2);
        if (suffix == "st" || suffix == "nd" || suffix == "rd" || suffix == "th") p += 2;
    }
    while (p < lowered.size() && (lowered[p] == ',' || lowered[p] == ' ')) ++p;
    for (std::size_t k = 0; k < 4; ++k) {
        if (!digit_at(lowered, p + k)) return 0;
    }
    return in_range(run_value(lowered, p, p + 4), 1900, 2099) ? p + 4 : 0;
}

// End of the "YYYY年M月D日" date at j, 0 when none.
std::size_t cjk_date_end(std::string_view line, std::size_t j)
{
    // Also keeps j + 4 inside the line for the compare below, which throws when its position lies
    // past the end.
    if (j + 4 >= line.size()) return 0;
    static constexpr std::string_view kYear = "\u5E74", kMonth = "\u6708", kDay = "\u65E5";
    for (std::size_t k = 0; k < 4; ++k) {
        if (!digit_at(line, j + k)) return 0;
    }
    if (j > 0 && digit_at(line, j - 1)) return 0;
    if (line.compare(j + 4, kYear.size(), kYear) != 0 || j + 7 > line.size()) return 0;
    // Four digits plus the three UTF-8 bytes of the year sign. In "2024年3月15日" the month starts at
    // byte 7, the day at 11, and the returned end is 16.
    std::size_t p = j + 7;
    for (const std::string_view marker : {kMonth, kDay}) {
        while (p < line.size() && line[p] == ' ') ++p;
        const std::size_t end = digits_end(line, p);
        if (end - p < 1 || end - p > 2 || line.compare(end, marker.size(), marker) != 0) return 0;
        p = end + marker.size();
    }
    return p;
}

}  // namespace

// Despite the name, the result can be the label of any date group, not only the due date.
std::string_view due_date_labels(std::string_view lowered, SummaryLanguage language)
{
    return label_groups().label_for(lowered, language);
}

void extract_date_facts(std::string_view line, std::string_view lowered, std::int32_t page,
                        SummaryLanguage language, KeyFactCollector& collector)
{
    // Every date has a digit; most lines have none.
    if (!contains_digit(line)) return;
    LineFactOffers dates(label_groups(), "date", line, lowered, page, language, collector);
    const std::size_t n = line.size();
    // A scan offers each date it finds and resumes after the byte that follows the date.
    const auto scan = [&](auto date_end_at) {
        for (std::size_t i = 0; i < n;) {
            const std::size_t end = date_end_at(i);
            if (end == 0) {
                // Stepping by bytes may land inside a UTF-8 character, which is harmless: every
                // recogniser starts on an ASCII digit or letter, and no byte of a multi-byte
                // character is one.
                ++i;
                continue;
            }
            dates.offer(i, end);
            i = end + 1;
        }
    };

    scan([&](std::size_t i) { return numeric_date_end(line, i); });
    scan([&](std::size_t d) { return month_date_end(lowered, d); });

    // Each word is searched from the one before it, so they have to appear in this order, and a
    // missing word carries npos through to the end. Only the first "ngày " is tried, so this pass
    // offers at most one date. For "ngày 15 tháng 3 năm 2024" the value is the whole phrase.
    const std::size_t day = lowered.find("ng\u00E0y ");
    const std::size_t month =
        day == std::string_view::npos ? day : lowered.find("th\u00E1ng ", day);
    const std::size_t year =
        month == std::string_view::npos ? month : lowered.find("n\u0103m ", month);
    if (year != std::string_view::npos) {
        std::size_t p = year + std::string_view("n\u0103m ").size();
        while (p < n && line[p] == ' ') ++p;
        // The year needs exactly four digits; a shorter or longer run offers nothing.
        if (digits_end(line, p) == p + 4) dates.offer(day, p + 4);
    }

    scan([&](std::size_t j) { return cjk_date_end(line, j); });
}

}  // namespace TessivoCore
