// The seven languages of document understanding's labels and texts, and the mapping from
// a language code to one of them.
//
// Every localized table of document understanding is a LocalizedText row indexed by
// SummaryLanguage. Used by the key-fact extractors, the analysis, the summary text and
// the field extraction. Pure; any thread.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace TessivoCore {

enum class SummaryLanguage : std::int32_t {
    English = 0,
    Vietnamese = 1,
    French = 2,
    German = 3,
    Spanish = 4,
    Japanese = 5,
    Chinese = 6,
};

constexpr std::size_t kSummaryLanguageCount = 7;

// One text per language, in SummaryLanguage order.
using LocalizedText = std::array<std::string_view, kSummaryLanguageCount>;

// The entry of `language`; a value outside 1..6 selects the English entry.
std::string_view localized(const LocalizedText& texts, SummaryLanguage language);

// An empty code gives Vietnamese when `vietnamese` is set, else English. Otherwise only the
// first two bytes of the trimmed, ASCII-lowered code count ("vi-VN", "zh_TW", "french" and
// "español" select their language; "en", "german" and "chinese" give English); the flag is
// then ignored.
SummaryLanguage parse_summary_language(std::string_view code, bool vietnamese);

}  // namespace TessivoCore
