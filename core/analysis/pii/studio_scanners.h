// The personal-data scanners of the desktop program's search studio: tax identifiers with
// their plausibility test, e-mail addresses, phone numbers, dates and currency amounts. Its
// card numbers are the card scanner with the letter-or-number word class (pii_rule_sets.h).
//
// Each scanner reads the UTF-8 text once from left to right and finds what the studio's
// pattern finds: the leftmost match, the first alternative that matches there, repeats as
// long as the rest still matches; the next search starts where a match ends. The patterns'
// classes are ASCII: a digit is "0".."9"; a word character an ASCII letter, digit or "_"
// (nothing beyond ASCII); white space tab, line feed, vertical tab, form feed, carriage
// return and space, so a match may run over a line feed; a word boundary lies between a word
// character and anything else or an end of the text. A letter in a case-blind pattern is an
// ASCII letter, U+017F (long s) or U+212A (Kelvin sign). Spans ascending, never
// overlapping. Pure; any thread.
#pragma once

#include "core/analysis/pii/pii_span.h"

#include <string_view>
#include <vector>

namespace TessivoCore {

// Whether a tax identifier of 9 digits can exist. After trimming white space
// (is_pii_white_space): not 9 digits, false. Employer form (2 digits, white space, one
// hyphen, white space, 7 digits, nothing else): false when it starts with 00 or ends in
// 0000000. Otherwise (social security form): false for an area of 000, 666 or 900..999, a
// group of 00 or a serial of 0000.
bool is_plausible_tax_id(std::string_view matchedText);

// Social security numbers (3, 2 and 4 digits) and employer numbers (2 and 7 digits) between
// word boundaries. Between the social security groups: white space with at most one hyphen
// in it, not empty; between the employer groups: white space around exactly one hyphen. A
// shape that is_plausible_tax_id refuses is dropped and the search goes on after it.
std::vector<PiiSpan> find_plausible_tax_ids(std::string_view text);

// A local part of ASCII letters, digits and "._%+-", starting at a word boundary; "@"; a
// domain of letters, digits, "." and "-"; then the last "." after which 2 or more letters
// end at a word boundary. Case-blind.
std::vector<PiiSpan> find_studio_emails(std::string_view text);

// An optional prefix ("1", or "+1", then any run of "-", "." and white space); an area code
// "(555)" or three digits at a word boundary; three exchange and four subscriber digits
// ending at a word boundary. Between the groups: white space with at most one "-" or "."
// in it, not empty.
std::vector<PiiSpan> find_studio_phone_numbers(std::string_view text);

// From a word boundary to a word boundary, case-blind: "12/31/1999" (1 or 2 digits, "/" or
// "-", 1 or 2 digits, "/" or "-", 2 to 4 digits), "2024-02-29", or a month name
// abbreviated to its first three letters and then any letters, an optional ".", white
// space, 1 or 2 digits, an optional ",", white space and 4 digits ("March 5, 2001").
std::vector<PiiSpan> find_dates(std::string_view text);

// "$", an optional white-space character, then digits in groups of three after 1 to 3
// ("1,234,567") or any digits, and an optional "." with 2 digits, ending at a word
// boundary. Fewer comma groups are read when the boundary is missing after all of them.
std::vector<PiiSpan> find_currency_amounts(std::string_view text);

}  // namespace TessivoCore
