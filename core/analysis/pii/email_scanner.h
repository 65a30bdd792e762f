// E-mail addresses in a page text: category 4 of the personal-data detector.
//
// Builds on the UTF-8 decoding and word classes of utf8_text_classes.h. Pure; any thread.
#pragma once

#include "core/analysis/pii/pii_span.h"

#include <string_view>
#include <vector>

namespace TessivoCore {

// One left-to-right pass over the at signs; spans ascend by start and by end. Texts of
// 4 bytes or less give nothing. Notes: (1) the local part is read backwards from each at
// sign, so addresses that share bytes ("c@john.doe@example.org") give overlapping spans
// ("c@john.doe", "john.doe@example.org"); both are kept so that redaction covers all of
// it.
// Local part: ASCII letters, digits, ".", "_", "%", "+", "-" and non-ASCII word
// characters before the at sign, leading "." and "-" dropped. Domain: ASCII letters,
// digits, "-", "." and non-ASCII word characters after it, trailing "." and "-" dropped,
// at least 3 bytes; its last "." must follow at least one domain byte and be followed by
// a top-level domain of 2 or more ASCII letters. A malformed sequence ends either part.
std::vector<PiiSpan> find_emails(std::string_view text);

}  // namespace TessivoCore
