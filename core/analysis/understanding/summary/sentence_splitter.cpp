#include "core/analysis/understanding/summary/sentence_splitter.h"

#include "core/analysis/understanding/text/text_primitives.h"

#include <array>

namespace TessivoCore {

namespace {

// clang-format off
constexpr std::array<std::string_view, 35> kAbbreviations = {
    "mr.", "mrs.", "ms.", "dr.", "prof.", "sr.", "jr.", "inc.", "ltd.", "corp.", "co.", "llc.", "no.", "st.", "dept.", "fig.", "est.", "vs.", "etc.", "e.g.", "i.e.", "jan.", "feb.", "mar.", "apr.", "jun.", "jul.", "aug.", "sep.", "sept.", "oct.", "nov.", "dec.", "v.v.", "tp.",
};
// clang-format on

constexpr std::string_view kBullet = "\u2022";
constexpr std::array<std::string_view, 3> kCjkSentenceEnds = {"\u3002", "\uFF01", "\uFF1F"};

// Paragraphs of one page.
std::vector<std::string> split_paragraphs(std::string_view pageText)
{
    std::vector<std::string> paragraphs;
    std::string buffer;
    const auto flush = [&] {
        std::string paragraph = collapse_whitespace(buffer);
        if (paragraph.size() > 17) paragraphs.push_back(std::move(paragraph));
        buffer.clear();
    };
    for_each_line(pageText, [&](std::string_view rawLine) {
        const std::string_view line = trim_whitespace(rawLine);
        if (line.empty() || is_noise_line(line)) {
            flush();
            return;
        }
        const bool bullet = line[0] == '-' || line[0] == '*' || starts_with_text(line, kBullet);
        if (bullet && !buffer.empty()) flush();
        if (!buffer.empty()) {
            const std::size_t n = buffer.size();
            if (n >= 2 && buffer[n - 1] == '-' &&
                is_ascii_letter(static_cast<unsigned char>(buffer[n - 2]))) {
                buffer.pop_back();
            } else {
                buffer.push_back(' ');
            }
        }
        buffer.append(line);
        const char last = line.back();
        if ((last == '.' || last == '!' || last == '?') && line.size() < 45) flush();
    });
    flush();
    return paragraphs;
}

}  // namespace

std::vector<std::string> split_sentences(std::string_view pageText)
{
    std::vector<std::string> sentences;
    std::string buffer;
    const auto emit = [&](std::size_t longerThan) {
        std::string sentence = collapse_whitespace(buffer);
        if (sentence.size() > longerThan) sentences.push_back(std::move(sentence));
        buffer.clear();
    };
    for (const std::string& paragraph : split_paragraphs(pageText)) {
        const std::size_t n = paragraph.size();
        for (std::size_t i = 0; i < n; ++i) {
            const auto lead = static_cast<unsigned char>(paragraph[i]);
            bool cjkEnd = false;
            for (const std::string_view mark : kCjkSentenceEnds) {
                cjkEnd = cjkEnd || (lead == static_cast<unsigned char>(mark[0]) &&
                                    paragraph.compare(i, mark.size(), mark) == 0);
            }
            if (cjkEnd) {
                buffer.append(paragraph, i, 3);
                emit(17);
                i += 2;
                continue;
            }
            const char c = paragraph[i];
            buffer.push_back(c);
            bool ends = c == '!' || c == '?';
            if (c == '.') {
                const bool decimalPoint =
                    i > 0 && i + 1 < n &&
                    is_digit_byte(static_cast<unsigned char>(paragraph[i - 1])) &&
                    is_digit_byte(static_cast<unsigned char>(paragraph[i + 1]));
                const bool beforeSpace = i + 1 == n || paragraph[i + 1] == ' ';
                ends = !decimalPoint && beforeSpace && !ends_with_abbreviation(buffer);
            }
            if (ends) emit(19);
        }
        emit(19);
    }
    return sentences;
}

bool ends_with_abbreviation(std::string_view text)
{
    // Only the tail is lowered: no abbreviation is longer than 5 bytes.
    const std::string tail =
        to_lower_ascii(text.substr(text.size() - std::min<std::size_t>(text.size(), 6)));
    const std::size_t offset = text.size() - tail.size();
    for (const std::string_view abbreviation : kAbbreviations) {
        if (tail.size() < abbreviation.size() ||
            tail.compare(tail.size() - abbreviation.size(), abbreviation.size(), abbreviation) != 0)
            continue;
        const std::size_t at = offset + tail.size() - abbreviation.size();
        if (at == 0 || !is_ascii_letter(static_cast<unsigned char>(text[at - 1]))) return true;
    }
    return false;
}

}  // namespace TessivoCore
