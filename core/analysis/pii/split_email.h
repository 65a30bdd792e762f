// E-mail addresses that OCR read as two words: a space beside the "@" ("service
// @glenrock-consulting.eu", "service@ glenrock-consulting.eu") or beside a "." of the
// domain ("service@glenrock-consulting .eu"). Both rule sets run their own e-mail scanner
// through it (pii_rule_sets.h).
//
// Builds on the character classes of utf8_text_classes.h. Pure; any thread.
#pragma once

#include "core/analysis/pii/pii_span.h"

#include <string_view>
#include <vector>

namespace TessivoCore {

// The spans of `scan` over `text`, and those it finds once the text has lost, per at sign,
// a single space before it (after a local-part character), a single space after it (before
// a domain character) and one single space beside a "." further along the domain. A span
// of the closed-up text counts only when it needed one of those spaces and overlaps no
// span of the text as read, so an address that reads whole keeps its own end ("a@b.com.
// Then" gives "a@b.com"). Notes: (1) a space is closed up only where an address may go on,
// so text without "@" costs one search. (2) Spans ascend by start; they overlap only
// where `scan`'s own spans do.
std::vector<PiiSpan> find_split_emails(std::string_view text,
                                       std::vector<PiiSpan> (*scan)(std::string_view));

}  // namespace TessivoCore
