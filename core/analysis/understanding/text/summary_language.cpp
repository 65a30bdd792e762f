#include "core/analysis/understanding/text/summary_language.h"

#include "core/analysis/understanding/text/text_primitives.h"

#include <string>

namespace TessivoCore {

std::string_view localized(const LocalizedText& texts, SummaryLanguage language)
{
    const auto index = static_cast<std::int32_t>(language);
    return texts[index >= 1 && index <= 6 ? static_cast<std::size_t>(index) : 0];
}

SummaryLanguage parse_summary_language(std::string_view code, bool vietnamese)
{
    if (code.empty()) return vietnamese ? SummaryLanguage::Vietnamese : SummaryLanguage::English;
    const std::string lowered = to_lower_ascii(trim_whitespace(code));
    if (lowered.size() < 2) return SummaryLanguage::English;
    struct Prefix {
        std::string_view prefix;
        SummaryLanguage language;
    };
    static constexpr Prefix kPrefixes[] = {
        {"vi", SummaryLanguage::Vietnamese}, {"fr", SummaryLanguage::French},
        {"de", SummaryLanguage::German},     {"es", SummaryLanguage::Spanish},
        {"ja", SummaryLanguage::Japanese},   {"jp", SummaryLanguage::Japanese},
        {"zh", SummaryLanguage::Chinese},    {"cn", SummaryLanguage::Chinese},
    };
    const std::string_view head = std::string_view(lowered).substr(0, 2);
    for (const Prefix& p : kPrefixes) {
        if (head == p.prefix) return p.language;
    }
    return SummaryLanguage::English;
}

}  // namespace TessivoCore
