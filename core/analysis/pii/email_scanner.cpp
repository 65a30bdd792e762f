#include "core/analysis/pii/email_scanner.h"

#include "core/analysis/pii/utf8_text_classes.h"

namespace TessivoCore {
namespace {

bool is_local_part_char(char32_t c)
{
    if (c >= 0x80) return is_word_code_point(c);
    const char b = static_cast<char>(c);
    return is_ascii_letter(b) || is_ascii_digit(b) || b == '.' || b == '_' || b == '%' ||
           b == '+' || b == '-';
}

bool is_domain_char(char32_t c)
{
    if (c >= 0x80) return is_word_code_point(c);
    const char b = static_cast<char>(c);
    return is_ascii_letter(b) || is_ascii_digit(b) || b == '-' || b == '.';
}

// Start of the local part that ends at the at sign `at` (leading "." and "-" dropped);
// `at` itself when there is none.
std::size_t local_part_start(std::string_view text, std::size_t at)
{
    std::size_t start = at;
    char32_t c = 0;
    std::size_t before = 0;
    while (start > 0 && decode_utf8_before(text, start, c, before) && is_local_part_char(c))
        start = before;
    while (start < at && (text[start] == '.' || text[start] == '-')) ++start;
    return start;
}

// End of the domain after the at sign `at`, trailing "." and "-" dropped.
std::size_t domain_end(std::string_view text, std::size_t at)
{
    std::size_t end = at + 1;
    while (end < text.size()) {
        std::size_t next = 0;
        const char32_t c = decode_utf8_at(text, end, next);
        if (c == kReplacementCharacter || !is_domain_char(c)) break;
        end = next;
    }
    while (end > at + 1 && (text[end - 1] == '.' || text[end - 1] == '-')) --end;
    return end;
}

bool has_top_level_domain(std::string_view text, std::size_t at, std::size_t end)
{
    const std::size_t dot = text.rfind('.', end - 1);
    if (dot == std::string_view::npos || dot <= at + 1) return false;
    if (end - dot - 1 < 2) return false;
    for (std::size_t i = dot + 1; i < end; ++i) {
        if (!is_ascii_letter(text[i])) return false;
    }
    return true;
}

}  // namespace

std::vector<PiiSpan> find_emails(std::string_view text)
{
    std::vector<PiiSpan> spans;
    if (text.size() <= 4) return spans;
    for (std::size_t i = 1; i + 3 < text.size(); ++i) {
        if (text[i] != '@') continue;
        const std::size_t start = local_part_start(text, i);
        if (start == i) continue;
        const std::size_t end = domain_end(text, i);
        if (end <= i + 3 || !has_top_level_domain(text, i, end)) continue;
        spans.push_back({start, end});
        i = end - 1;
    }
    return spans;
}

}  // namespace TessivoCore
