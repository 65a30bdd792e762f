// Unicode letters and numbers as the desktop program's search studio classifies them: the
// word class its card numbers may not touch (pii_rule_sets.h).
//
// Plain data, no Qt and no locale. Pure; any thread.
#pragma once

namespace TessivoCore {

// True for a code point below 0x10000 whose Unicode 14.0 general category is a letter (L*)
// or a number (N*: Nd, Nl, No). False for everything above 0xFFFF: the desktop program
// classifies UTF-16 units one at a time, so a surrogate half (and with it every character
// beyond the Basic Multilingual Plane) is neither.
bool is_letter_or_number(char32_t codePoint);

}  // namespace TessivoCore
