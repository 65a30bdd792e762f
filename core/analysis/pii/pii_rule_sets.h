// The personal-data rules of both programs in one table: for each kind of personal data,
// the scanner the command line runs and the scanner the desktop program's search studio
// runs. Where the two programs agree they share a scanner; where they differ both stay,
// side by side, under the rule set's name:
//
// | kind         | command line (CommandLine)         | desktop studio (Desktop)              |
// | SSN / EIN    | find_ssn_ein: areas 666 and 9xx    | find_plausible_tax_ids: areas 666 and |
// |              | match, labelled bare digits too    | 9xx refused, no bare digits           |
// | card         | find_card_numbers, scanner words   | find_card_numbers, letters and numbers|
// | e-mail       | find_emails                        | find_studio_emails                    |
// | phone        | find_phone_numbers                 | find_studio_phone_numbers             |
// | date         | none                               | find_dates                            |
// | currency     | none                               | find_currency_amounts                 |
//
// Both sets redact, so both read cards with the redaction reading (glued labels, one
// misread digit in a grouped run, the whole run of groups burnt) and both find e-mail
// addresses OCR split at "@" or "." (find_split_emails).
//
// Builds on the scanners (ssn_ein_scanner.h, card_number_scanner.h, email_scanner.h,
// phone_number_scanner.h, studio_scanners.h, split_email.h). Used by the detector (pii_detector.h,
// the command line's page pipeline) and the desktop program's search studio through its text
// adapter (app/workspace/search/pii_text_adapter.h). Pure; any thread.
#pragma once

#include "core/analysis/pii/pii_span.h"

#include <string_view>
#include <vector>

namespace TessivoCore {

enum class PiiRuleSet {
    CommandLine,  // tessivo-cli's --redact-pii
    Desktop,      // the desktop program's search and redaction studio
};

// UTF-8 page text -> spans in ascending order; only the command line's e-mail spans may
// overlap (email_scanner.h).
using PiiScanner = std::vector<PiiSpan> (*)(std::string_view text);

struct PiiRule {
    int category = 0;                  // one PiiCategory bit
    PiiScanner commandLine = nullptr;  // null: the command line has no such rule
    PiiScanner desktop = nullptr;
};

// One row per PiiCategory bit, in bit order, which is the order the command line's detector
// runs them in.
const std::vector<PiiRule>& pii_rules();

// The scanner of `category` (one PiiCategory bit) in `ruleSet`; null for a category the set
// has no rule for or an unknown one.
PiiScanner pii_scanner(PiiRuleSet ruleSet, int category);

// The spans `category`'s scanner of `ruleSet` finds in `text`; empty without a scanner.
std::vector<PiiSpan> find_pii(PiiRuleSet ruleSet, int category, std::string_view text);

}  // namespace TessivoCore
