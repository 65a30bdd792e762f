// The key facts of one page's lines, in the order that decides which offer wins: line by
// line, amounts, then dates, then e-mail addresses, references and parties.
//
// Used by the document analysis for every page, and by the benchmarks.
#pragma once

#include "core/analysis/understanding/facts/key_fact_collector.h"
#include "core/analysis/understanding/text/summary_language.h"

#include <cstdint>
#include <string_view>

namespace TessivoCore {

// Runs the amount, date and party extractors on every line of `pageText` (split_lines)
// that is_noise_line keeps. `page` is the 0-based page index.
void extract_page_line_facts(std::string_view pageText, std::int32_t page, SummaryLanguage language,
                             KeyFactCollector& collector);

}  // namespace TessivoCore
