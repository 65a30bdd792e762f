// Payment card and account numbers (13 to 19 digits passing the Luhn check) in a page
// text: category 2 of the personal-data detector and of the desktop program's studio.
//
// Builds on the word classes of utf8_text_classes.h. Pure; any thread.
#pragma once

#include "core/analysis/pii/pii_span.h"
#include "core/analysis/pii/utf8_text_classes.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace TessivoCore {

// How far a reading reaches beyond the exact rules.
enum class PiiCardReading {
    Exact,
    // What redaction must not miss as well; see find_card_numbers. Both programs redact
    // with it (pii_rule_sets.h).
    Redaction,
};

// What one reading of a card number candidate found. Offsets are into the page text.
struct PiiCardCandidate {
    // Offset after the last digit of the longest reading that is a valid number and may
    // end there (end of text, or neither a word character of the reading's class nor a
    // hyphen follows); 0: none.
    std::uint64_t validEnd = 0;
    std::uint64_t scanEnd = 0;  // offset where reading stopped
    // Offset after the first single-space separator, where a second number could begin;
    // -1 when there was none.
    std::int64_t spaceRestart = -1;
    // A 20th digit followed directly or after a separator run holding a hyphen.
    bool overflowContinued = false;
    bool overflowAtSpace = false;  // a 20th digit followed after a single space
    // The number at validEnd starts like a major issuer's card: first digit 3, 4, 5 or 6,
    // or first four digits 2221..2720.
    bool preferredIssuer = false;
    // Redaction reading only: offset after the last digit of the longest reading that holds
    // a separator, may end there and passes the Luhn check as a major issuer's number once
    // one of its digits is read as a digit OCR takes it for (find_card_numbers, note 2);
    // 0: none.
    std::uint64_t misreadEnd = 0;
};

// Reads up to 19 digits from `offset`. Separators: runs of spaces and hyphens holding
// exactly one hyphen (up to two spaces) or exactly one space, followed by a digit. The
// first single space must close a group of exactly 4 or 8 digits, later ones groups of
// 3..8 digits; hyphens have no group rule. A number whose digits are all the same is never
// valid. Bounds-checked; never fails.
PiiCardCandidate parse_card_number_at(std::string_view text, std::size_t offset,
                                      PiiWordClass wordClass = PiiWordClass::Scanner,
                                      PiiCardReading reading = PiiCardReading::Exact);

// One left-to-right pass; spans ascending, never overlapping. A number starts at a digit
// that follows neither a word character of `wordClass` nor a hyphen. When a candidate reads on past
// its valid end and a second reading from its first single space is valid and longer, the readings
// are weighed by issuer: a preferred second reading after a non-preferred first one starts a new
// match at the space; equal preference takes the longer reading.
// With the redaction reading, three more findings (notes):
// (1) A number may start right after a word of ASCII letters only ("CARD4539148803436467"):
//     a label glued to the number must not hide it. A word holding a digit or "_" still
//     blocks the start, so codes such as "a3f94539..." stay whole.
// (2) A run with at least one separator that has no valid end counts up to its longest
//     misread end: one digit read as its OCR look-alike (0-8, 1-7, 3-8, 5-6, 5-9, 6-8, 6-9,
//     8-9) kept a card of a major issuer from passing, as "9278-..." read from a turned,
//     slanted "5278-...". Bare runs never do, so a plain 16-digit figure is still a number.
// (3) A span grows over the whole run of groups it belongs to: neighbouring runs of ASCII
//     letters and digits holding a digit ("DE63", "32"), joined by the separators a number
//     may hold, as long as the group does not go on as a date, decimal or time ("12/26").
//     A match inside an IBAN otherwise left its check digits and last group readable.
std::vector<PiiSpan> find_card_numbers(std::string_view text,
                                       PiiWordClass wordClass = PiiWordClass::Scanner,
                                       PiiCardReading reading = PiiCardReading::Exact);

}  // namespace TessivoCore
