/*
 * Walks a page's lines, skips noise and hands each kept line to three extractors together with a
 * lowered copy. The party extractor finds keywords in the copy but cuts values from the original
 * at the same byte offsets, so lowering must keep the length.
 */
#include "core/analysis/understanding/facts/page_line_facts.h"

#include "core/analysis/understanding/facts/amount_facts.h"
#include "core/analysis/understanding/facts/date_facts.h"
#include "core/analysis/understanding/facts/party_facts.h"
#include "core/analysis/understanding/text/text_primitives.h"

#include <string>

namespace TessivoCore {

void extract_page_line_facts(std::string_view pageText, std::int32_t page, SummaryLanguage language,
                             KeyFactCollector& collector)
{
    std::string lowered;
    for_each_line(pageText, [&](std::string_view line) {
        if (is_noise_line(line)) return;
        // One buffer for every line's lowered copy.
        lowered.assign(line);
        lower_ascii_in_place(lowered);
        extract_amount_facts(line, lowered, page, language, collector);
        extract_date_facts(line, lowered, page, language, collector);
        extract_party_facts(line, lowered, page, language, collector);
    });
}

}  // namespace TessivoCore
