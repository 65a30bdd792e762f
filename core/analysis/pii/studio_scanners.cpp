/*
 * Matches each kind of personal data with small hand-written readers instead of a regular
 * expression engine. A reader takes an offset and returns the end of its match, with 0 for none,
 * so readers chain by passing the end of one part on as the start of the next. Most public
 * scanners hand such a reader to `scan_each_offset`; the e-mail scanner instead looks for each "@"
 * and reads outwards from it. Tax identifiers pass a second test on their digits after the shape
 * has matched. Where a pattern would backtrack, the code notes the possible ends and tries them
 * from the longest down.
 */
#include "core/analysis/pii/studio_scanners.h"

#include "core/analysis/pii/internal/offset_scan.h"
#include "core/analysis/pii/internal/separator_run.h"
#include "core/analysis/pii/utf8_text_classes.h"

#include <algorithm>
#include <array>
#include <string>

namespace TessivoCore {
namespace {

constexpr std::string_view kLongS = "\xC5\xBF";       // U+017F, folds to "s"
constexpr std::string_view kKelvin = "\xE2\x84\xAA";  // U+212A, folds to "k"

// U+017F and U+212A are letters to the case-blind readers but not word characters here, so a word
// boundary can lie between one of them and an ASCII letter.
bool is_word_byte(char c)
{
    return is_ascii_letter(c) || is_ascii_digit(c) || c == '_';
}

bool is_space_byte(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool byte_at(std::string_view text, std::size_t i, char c)
{
    return i < text.size() && text[i] == c;
}

// A word boundary: a word character on exactly one side of `i`.
bool boundary_at(std::string_view text, std::size_t i)
{
    // An offset past the end has no word character on either side and so is no boundary.
    const bool before = i > 0 && i <= text.size() && is_word_byte(text[i - 1]);
    const bool after = i < text.size() && is_word_byte(text[i]);
    return before != after;
}

std::size_t digits_end(std::string_view text, std::size_t i)
{
    while (i < text.size() && is_ascii_digit(text[i])) ++i;
    return i;
}

std::size_t spaces_end(std::string_view text, std::size_t i)
{
    while (i < text.size() && is_space_byte(text[i])) ++i;
    return i;
}

// Bytes of the case-blind letter at `i` (0: none); `folded` gets its lower-case ASCII form.
std::size_t blind_letter_at(std::string_view text, std::size_t i, char& folded)
{
    // `folded` is written only when a letter is found; on 0 it keeps its old value.
    if (i >= text.size()) return 0;
    if (is_ascii_letter(text[i])) {
        folded = static_cast<char>(text[i] | 0x20);
        return 1;
    }
    // `substr` shortens at the end of the text, so a cut-off sequence compares unequal and is not
    // read past.
    if (text.substr(i, kLongS.size()) == kLongS) {
        folded = 's';
        return kLongS.size();
    }
    if (text.substr(i, kKelvin.size()) == kKelvin) {
        folded = 'k';
        return kKelvin.size();
    }
    return 0;
}

// Bytes of the case-blind letter that ends at `i`; 0: none.
std::size_t blind_letter_before(std::string_view text, std::size_t i)
{
    if (i == 0 || i > text.size()) return 0;
    if (is_ascii_letter(text[i - 1])) return 1;
    for (std::string_view letter : {kLongS, kKelvin}) {
        if (i >= letter.size() && text.substr(i - letter.size(), letter.size()) == letter)
            return letter.size();
    }
    return 0;
}

// A gap between digit groups: white space and `marks` from `i` on.
struct Gap {
    std::size_t end = 0;
    int marks = 0;
};

// Counts the marks without limiting them; each caller sets its own limit: `after_gap` at most one,
// the employer number exactly one, the phone prefix any number.
Gap read_gap(std::string_view text, std::size_t i, std::string_view marks)
{
    Gap gap{i, 0};
    for (; gap.end < text.size(); ++gap.end) {
        const char c = text[gap.end];
        if (marks.find(c) != std::string_view::npos) {
            ++gap.marks;
        } else if (!is_space_byte(c)) {
            break;
        }
    }
    return gap;
}

// End of a non-empty gap holding at most one of `marks`; 0 for none.
std::size_t after_gap(std::string_view text, std::size_t i, std::string_view marks)
{
    const Gap gap = read_gap(text, i, marks);
    // A non-empty gap ends beyond `i`, so 0 cannot be mistaken for a real end.
    return gap.end > i && gap.marks <= 1 ? gap.end : 0;
}

// The caller has to test the boundary at `p`. In "123-45-6789" the gaps end at 4 and 7 and the
// match at 11; the closing boundary refuses a serial with a fifth digit.
std::size_t social_security_end(std::string_view text, std::size_t p)
{
    if (!digits_at(text, p, 3)) return 0;
    std::size_t q = after_gap(text, p + 3, "-");
    if (q == 0 || !digits_at(text, q, 2)) return 0;
    q = after_gap(text, q + 2, "-");
    if (q == 0 || !digits_at(text, q, 4) || !boundary_at(text, q + 4)) return 0;
    return q + 4;
}

// Whether an employer number's shape (2 digits, white space around one hyphen, 7 digits)
// starts at `p`; `end` receives where it ends.
bool employer_shape_at(std::string_view text, std::size_t p, std::size_t& end)
{
    // Leaves the closing boundary to `employer_end`, because `is_plausible_tax_id` shares this
    // shape and compares the end with its trimmed text instead. `end` is written only on success.
    if (!digits_at(text, p, 2)) return false;
    const Gap gap = read_gap(text, p + 2, "-");
    if (gap.marks != 1 || !digits_at(text, gap.end, 7)) return false;
    end = gap.end + 7;
    return true;
}

std::size_t employer_end(std::string_view text, std::size_t p)
{
    std::size_t end = 0;
    return employer_shape_at(text, p, end) && boundary_at(text, end) ? end : 0;
}

// End of the domain and top-level domain after the "@" at `at`; 0 for none.
std::size_t email_domain_end(std::string_view text, std::size_t at)
{
    // Offsets of the dots passed, kept so that the search below can step back through them.
    std::vector<std::size_t> dots;
    std::size_t end = at + 1;
    while (end < text.size()) {
        const char c = text[end];
        char folded = 0;
        if (is_ascii_digit(c) || c == '-' || c == '.') {
            if (c == '.') dots.push_back(end);
            ++end;
        } else if (const std::size_t length = blind_letter_at(text, end, folded); length != 0) {
            end += length;
        } else {
            break;
        }
    }
    // The domain reads as far as it can, then gives back up to the last "." that works.
    for (auto dot = dots.rbegin(); dot != dots.rend(); ++dot) {
        // A dot directly after the "@" would leave the domain empty.
        if (*dot == at + 1) continue;
        std::vector<std::size_t> letterEnds;
        char folded = 0;
        for (std::size_t i = *dot + 1, length = 0;
             (length = blind_letter_at(text, i, folded)) != 0;)
            letterEnds.push_back(i += length);
        // In "@b.cd.ef_g" the letters "ef" run into "_" without a boundary, so the dot before is
        // tried and the domain ends after "cd". Within a run of letters a boundary occurs only
        // beside U+017F or U+212A, which is why shorter counts are tried too.
        for (std::size_t count = letterEnds.size(); count >= 2; --count) {
            if (boundary_at(text, letterEnds[count - 1])) return letterEnds[count - 1];
        }
    }
    return 0;
}

// Bytes of the local-part character that ends at `i`; 0: none.
std::size_t local_char_before(std::string_view text, std::size_t i)
{
    if (i == 0) return 0;
    const char c = text[i - 1];
    if (is_ascii_digit(c) || std::string_view("._%+-").find(c) != std::string_view::npos) return 1;
    return blind_letter_before(text, i);
}

// In "+1 (555) 123-4567" the prefix and its gap end at 3, the area code at 8, the exchange at 12
// and the match at 17.
std::size_t phone_end(std::string_view text, std::size_t p, bool withPrefix)
{
    std::size_t q = p;
    if (withPrefix) {
        if (byte_at(text, q, '+')) ++q;
        if (!byte_at(text, q, '1')) return 0;
        // Unlike the gaps between the groups, this one may be empty, as in "1(555)".
        q = read_gap(text, q + 1, "-.").end;
    }
    if (byte_at(text, q, '(')) {
        if (!digits_at(text, q + 1, 3) || !byte_at(text, q + 4, ')')) return 0;
        // Three plain digits need a boundary in front, so a prefix "1" written directly against
        // them fails; a bracketed area code needs none.
        q += 5;
    } else if (digits_at(text, q, 3) && boundary_at(text, q)) {
        q += 3;
    } else {
        return 0;
    }
    q = after_gap(text, q, "-.");
    if (q == 0 || !digits_at(text, q, 3)) return 0;
    q = after_gap(text, q + 3, "-.");
    if (q == 0 || !digits_at(text, q, 4) || !boundary_at(text, q + 4)) return 0;
    return q + 4;
}

// "12/31/1999": the digit runs are read whole, as the pattern can end a run only where a
// separator or a boundary follows.
std::size_t numeric_date_end(std::string_view text, std::size_t p)
{
    std::size_t q = p;
    for (int part = 0; part < 2; ++part) {
        const std::size_t run = digits_end(text, q);
        // The two separators are not compared with each other, so "12/31-1999" is read as well.
        if (run == q || run - q > 2 || !(byte_at(text, run, '/') || byte_at(text, run, '-')))
            return 0;
        q = run + 1;
    }
    const std::size_t run = digits_end(text, q);
    if (run - q < 2 || run - q > 4 || !boundary_at(text, run)) return 0;
    return run;
}

std::size_t iso_date_end(std::string_view text, std::size_t p)
{
    if (!digits_at(text, p, 4) || !byte_at(text, p + 4, '-') || !digits_at(text, p + 5, 2) ||
        !byte_at(text, p + 7, '-') || !digits_at(text, p + 8, 2) || !boundary_at(text, p + 10))
        return 0;
    return p + 10;
}

// In "March 5, 2001" the name ends at 5, the day at 7, the comma at 8 and the year at 13. Only the
// first three letters are compared, so any word that begins like a month passes this step.
std::size_t month_date_end(std::string_view text, std::size_t p)
{
    static constexpr std::array<std::string_view, 12> kMonths = {
        "jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
    std::string name;
    std::size_t q = p;
    char folded = 0;
    // `q` counts bytes and `name` letters; they drift apart when U+017F, two bytes long, stands
    // for an "s".
    for (std::size_t length = 0; (length = blind_letter_at(text, q, folded)) != 0; q += length)
        name += folded;
    if (name.size() < 3 ||
        std::find(kMonths.begin(), kMonths.end(), name.substr(0, 3)) == kMonths.end())
        return 0;
    if (byte_at(text, q, '.')) ++q;
    std::size_t run = spaces_end(text, q);
    if (run == q) return 0;
    q = run;
    run = digits_end(text, q);
    if (run == q || run - q > 2) return 0;
    q = run;
    if (byte_at(text, q, ',')) ++q;
    run = spaces_end(text, q);
    // The comma does not replace the white space: "5,2001" is refused.
    if (run == q || !digits_at(text, run, 4) || !boundary_at(text, run + 4)) return 0;
    return run + 4;
}

// Reads `text[p]` unchecked, so `p` must lie inside the text.
std::size_t currency_end(std::string_view text, std::size_t p)
{
    if (text[p] != '$') return 0;
    std::size_t q = p + 1;
    if (q < text.size() && is_space_byte(text[q])) ++q;
    const std::size_t run = digits_end(text, q);
    if (run == q) return 0;
    // Falls back to the whole amount when the decimals do not end at a boundary: "$5.123" gives
    // "$5".
    const auto amount_end = [text](std::size_t e) -> std::size_t {
        if (byte_at(text, e, '.') && digits_at(text, e + 1, 2) && boundary_at(text, e + 3))
            return e + 3;
        return boundary_at(text, e) ? e : 0;
    };
    // In "$1,234,5678" the groups end at 6 and 10. A digit follows at 10, so that end is refused,
    // and the one at 6 gives "$1,234".
    if (run - q <= 3) {
        std::vector<std::size_t> groupEnds;
        for (std::size_t e = run; byte_at(text, e, ',') && digits_at(text, e + 1, 3);)
            groupEnds.push_back(e += 4);
        for (auto e = groupEnds.rbegin(); e != groupEnds.rend(); ++e) {
            if (const std::size_t end = amount_end(*e); end != 0) return end;
        }
    }
    // Reached for a longer first run, for one without comma groups, and when no group end was
    // accepted.
    return amount_end(run);
}

}  // namespace

bool is_plausible_tax_id(std::string_view matchedText)
{
    const std::string_view trimmed = trim_pii_white_space(matchedText);
    std::string digits;
    for (char c : trimmed) {
        if (is_ascii_digit(c)) digits += c;
    }
    if (digits.size() != 9) return false;
    std::size_t employerEnd = 0;
    // The shape must fill the whole trimmed text; anything else with nine digits is judged by the
    // social security rules.
    if (employer_shape_at(trimmed, 0, employerEnd) && employerEnd == trimmed.size())
        return digits.substr(0, 2) != "00" && digits.substr(2) != "0000000";
    const std::string_view area = std::string_view(digits).substr(0, 3);
    return area != "000" && area != "666" && digits[0] != '9' && digits.substr(3, 2) != "00" &&
           digits.substr(5) != "0000";
}

std::vector<PiiSpan> find_plausible_tax_ids(std::string_view text)
{
    std::vector<PiiSpan> spans;
    // Plausibility is tested after the scan, not inside it: returning 0 for a refused shape would
    // make the scan try again within that same number.
    for (const PiiSpan& shape : scan_each_offset(text, [text](std::size_t p) -> std::size_t {
             if (!boundary_at(text, p)) return 0;
             const std::size_t end = social_security_end(text, p);
             return end != 0 ? end : employer_end(text, p);
         })) {
        if (is_plausible_tax_id(text.substr(shape.start, shape.end - shape.start)))
            spans.push_back(shape);
    }
    return spans;
}

std::vector<PiiSpan> find_studio_emails(std::string_view text)
{
    std::vector<PiiSpan> spans;
    std::size_t from = 0;
    // The `at + 1` moves the search on when this "@" gave no match.
    for (std::size_t at = text.find('@'); at != std::string_view::npos;
         at = text.find('@', std::max(from, at + 1))) {
        // The local part starts at its leftmost word boundary after the previous match.
        std::size_t start = std::string_view::npos;
        for (std::size_t s = at, length = 0;
             s > from && (length = local_char_before(text, s)) != 0;) {
            s -= length;
            if (boundary_at(text, s)) start = s;
        }
        if (start == std::string_view::npos) continue;
        const std::size_t end = email_domain_end(text, at);
        if (end == 0) continue;
        spans.push_back({start, end});
        from = end;
    }
    return spans;
}

std::vector<PiiSpan> find_studio_phone_numbers(std::string_view text)
{
    return scan_each_offset(text, [text](std::size_t p) {
        // The prefixed form goes first so that a leading "1" joins the match. The plain form then
        // catches area codes that begin with 1, such as "155 123 4567".
        const std::size_t end = phone_end(text, p, true);
        return end != 0 ? end : phone_end(text, p, false);
    });
}

std::vector<PiiSpan> find_dates(std::string_view text)
{
    // The order of the three does not change the result: they need a first run of one or two
    // digits, of exactly four digits, or letters.
    return scan_each_offset(text, [text](std::size_t p) -> std::size_t {
        if (!boundary_at(text, p)) return 0;
        if (const std::size_t end = numeric_date_end(text, p); end != 0) return end;
        if (const std::size_t end = iso_date_end(text, p); end != 0) return end;
        return month_date_end(text, p);
    });
}

std::vector<PiiSpan> find_currency_amounts(std::string_view text)
{
    return scan_each_offset(text, [text](std::size_t p) { return currency_end(text, p); });
}

}  // namespace TessivoCore
