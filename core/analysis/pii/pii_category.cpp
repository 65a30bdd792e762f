/*
 * Turns an option value into a category bit mask: it is trimmed and lower-cased, compared with the
 * words for nothing and everything, and otherwise cut at commas, each piece adding the bit a fixed
 * word table gives it. The table lookup answers 0 for an unknown word, which ends the parse with
 * an empty mask.
 */
#include "core/analysis/pii/pii_category.h"

#include "core/analysis/pii/utf8_text_classes.h"

#include <string_view>

namespace TessivoCore {
namespace {

std::string ascii_lower(std::string_view text)
{
    std::string lowered(text);
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lowered;
}

int category_of_word(std::string_view word)
{
    struct Word {
        std::string_view text;
        int category;
    };
    static constexpr Word kWords[] = {
        {"ssn", PiiSsnEin}, {"tax", PiiSsnEin},  {"card", PiiCard},
        {"cc", PiiCard},    {"acct", PiiCard},   {"email", PiiEmail},
        {"mail", PiiEmail}, {"phone", PiiPhone}, {"tel", PiiPhone},
    };
    for (const Word& w : kWords) {
        if (w.text == word) return w.category;
    }
    return 0;
}

}  // namespace

int parsePiiCategories(const std::string& text, bool* ok)
{
    if (ok != nullptr) *ok = true;
    const std::string value = ascii_lower(trim_pii_white_space(text));
    if (value.empty() || value == "none" || value == "off") return 0;
    if (value == "all" || value == "default" || value == "1") return kAllPiiCategories;

    int mask = 0;
    bool anyPiece = false;
    std::size_t begin = 0;
    // The last piece has its comma set to size(), so begin ends at size() + 1. "ssn,email" (9
    // bytes) yields 0..3 and 4..9, then begin is 10; the mask is 1 | 4 = 5.
    while (begin <= value.size()) {
        std::size_t comma = value.find(',', begin);
        if (comma == std::string::npos) comma = value.size();
        const std::string_view piece = std::string_view(value).substr(begin, comma - begin);
        begin = comma + 1;
        // Tested before trimming: "ssn,,tel" passes, while the blank piece in "ssn, ,tel" reaches
        // the lookup and fails.
        if (piece.empty()) continue;
        anyPiece = true;
        const int category = category_of_word(trim_pii_white_space(piece));
        if (category == 0) {
            if (ok != nullptr) *ok = false;
            return 0;
        }
        mask |= category;
    }
    if (!anyPiece && ok != nullptr) *ok = false;
    return mask;
}

}  // namespace TessivoCore
