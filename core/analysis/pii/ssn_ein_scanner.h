// US social security numbers (123-45-6789, 123 45 6789) and employer identification
// numbers (12-3456789) in a page text: category 1 of the personal-data detector.
//
// Builds on the word classes of utf8_text_classes.h. Pure; any thread.
#pragma once

#include "core/analysis/pii/pii_span.h"

#include <string_view>
#include <vector>

namespace TessivoCore {

// One left-to-right pass; spans ascending, never overlapping. A number must not touch a
// word character on either side.
// SSN: three, two and four digits joined by runs of spaces and hyphens that hold at most
// one hyphen and, without a hyphen, exactly one space ("-", " ", " - ", "  -"; not "--" or
// "  "); an area of 000, a group of 00 or a serial of 0000 is refused. Areas 666 and
// 900..999 match: taxpayer numbers of that shape are personal data too.
// EIN, tried where no SSN matched: two digits, a run holding exactly one hyphen, seven
// digits; a first pair of 00 is refused. Nine bare digits are neither, unless a label
// names them: "SSN", "SS", "EIN", "TIN" or "ITIN" (any case) starting a word, then at most
// three of " :.#" ("SSN 078051120", "SSN#219099999").
std::vector<PiiSpan> find_ssn_ein(std::string_view text);

}  // namespace TessivoCore
