#include "core/analysis/understanding/text/text_primitives.h"

namespace TessivoCore {

std::size_t count_letter_bytes(std::string_view text)
{
    std::size_t letters = 0;
    for (const char c : text)
        letters += is_letter_or_high_byte(static_cast<unsigned char>(c)) ? 1 : 0;
    return letters;
}

std::string_view trim_whitespace(std::string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && is_whitespace_byte(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && is_whitespace_byte(static_cast<unsigned char>(text[end - 1]))) --end;
    return text.substr(begin, end - begin);
}

std::string collapse_whitespace(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    bool lastWasSpace = true;
    for (const char c : text) {
        if (is_whitespace_byte(static_cast<unsigned char>(c))) {
            if (!lastWasSpace) out.push_back(' ');
            lastWasSpace = true;
        } else {
            out.push_back(c);
            lastWasSpace = false;
        }
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

std::string to_lower_ascii(std::string_view text)
{
    std::string out(text);
    lower_ascii_in_place(out);
    return out;
}

void lower_ascii_in_place(std::string& text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
}

bool contains_text(std::string_view text, std::string_view needle)
{
    return text.find(needle) != std::string_view::npos;
}

bool contains_digit(std::string_view text)
{
    return text.find_first_of("0123456789") != std::string_view::npos;
}

bool starts_with_text(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

std::vector<std::string> split_lines(std::string_view text)
{
    std::vector<std::string> lines;
    for_each_line(text, [&lines](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

std::vector<std::string_view> split_at(std::string_view text, char separator)
{
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        pieces.push_back(text.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return pieces;
        start = end + 1;
    }
}

bool is_noise_line(std::string_view line)
{
    const std::string_view trimmed = trim_whitespace(line);
    const std::size_t n = trimmed.size();
    if (n < 2) return true;
    std::size_t wordBytes = 0;
    for (const char c : trimmed) wordBytes += is_word_byte(static_cast<unsigned char>(c)) ? 1 : 0;
    if (wordBytes == 0 || (n >= 6 && 4 * wordBytes < n)) return true;
    // Longer lines are text even when they begin like a page marker.
    if (n > 18) return false;
    const std::string lowered = to_lower_ascii(trimmed);
    if (starts_with_text(lowered, "page ") || starts_with_text(lowered, "trang ")) {
        for (const char c : lowered) {
            if (is_digit_byte(static_cast<unsigned char>(c))) return true;
        }
    }
    return false;
}

std::vector<std::string> tokenize_words(std::string_view text)
{
    std::vector<std::string> tokens;
    std::string token;
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (is_word_byte(c)) {
            token.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32)
                                                 : static_cast<char>(c));
        } else if (c == '\'' || c == '-') {
            if (token.empty()) continue;
            const bool joins = i + 1 < n && is_word_byte(static_cast<unsigned char>(text[i + 1]));
            if (joins) {
                token.push_back(static_cast<char>(c));
            } else {
                tokens.push_back(std::move(token));
                token.clear();
            }
        } else if (!token.empty()) {
            tokens.push_back(std::move(token));
            token.clear();
        }
    }
    if (!token.empty()) tokens.push_back(std::move(token));
    return tokens;
}

std::string shorten_with_ellipsis(std::string_view text, std::size_t limit)
{
    if (text.size() <= limit) return std::string(text);
    std::size_t cut = limit - 3;
    // Back up over at most three continuation bytes: a UTF-8 sequence is at most 4 bytes.
    for (int step = 0;
         step < 3 && cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80; ++step) {
        --cut;
    }
    std::string out(text.substr(0, cut));
    out += "...";
    return out;
}

}  // namespace TessivoCore
