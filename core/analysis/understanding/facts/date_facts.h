// Dates of one line as key facts: numeric dates, English month names, Vietnamese
// "ngày ... tháng ... năm" dates and year-month-day dates with CJK markers.
//
// Builds on the collector (key_fact_collector.h). Called by the page line extraction for
// every analysed line, after the amount extractor. Pure apart from the collector; any
// thread.
#pragma once

#include "core/analysis/understanding/facts/key_fact_collector.h"
#include "core/analysis/understanding/text/summary_language.h"

#include <cstdint>
#include <string_view>

namespace TessivoCore {

// The date label of a line: "Due Date", "Expiration Date", "Effective Date", "Date of
// Birth", "Invoice Date" or "Date" (in `language`), from the first of those groups with a
// keyword in `lowered`.
std::string_view due_date_labels(std::string_view lowered, SummaryLanguage language);

// Offers every date of `line` to `collector` (category "date", the line's
// due_date_labels), as written from its start to its end, in four scans:
//  1. numeric: year-first (2024-03-15, 2024/3/5) or day/month-first with a two- or
//     four-digit year (15.03.2024, 03/15/2024, 31/12/99); one separator throughout, not
//     inside a word;
//  2. English month first: "March 5th, 2024", "Sept. 30 2023";
//  3. Vietnamese: from the first "ngày " through "tháng " and "năm " to a 4-digit year
//     (at most one per line);
//  4. CJK: "2024年3月15日", spaces allowed before the month and day.
// Years are 1900..2099 where four digits are required. `lowered` is to_lower_ascii(line);
// `page` is 0-based.
void extract_date_facts(std::string_view line, std::string_view lowered, std::int32_t page,
                        SummaryLanguage language, KeyFactCollector& collector);

}  // namespace TessivoCore
