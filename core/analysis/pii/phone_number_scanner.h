// North American telephone numbers in a page text: category 8 of the personal-data
// detector.
//
// Builds on the word classes of utf8_text_classes.h. Pure; any thread.
#pragma once

#include "core/analysis/pii/pii_span.h"

#include <string_view>
#include <vector>

namespace TessivoCore {

// One left-to-right pass; spans ascending, never overlapping. Separator runs hold spaces,
// hyphens and dots, at most one hyphen or dot and at most three characters.
// Shape: an optional "+1" or "1" prefix (with an optional run after it), an area code as
// "(555)" with an optional run or as three digits with a required run, three exchange
// digits and a required run, four subscriber digits not followed by a word character. A
// match starts after a non-word character, or at "(" anywhere. Ten bare digits (or eleven
// beginning with "1") match only when a label names them: "Tel", "Phone", "Ph", "Fax",
// "Cell", "Mobile" or "Mob" (any case) starting a word, then at most three of " :.#"
// ("Tel 5551234567").
std::vector<PiiSpan> find_phone_numbers(std::string_view text);

}  // namespace TessivoCore
