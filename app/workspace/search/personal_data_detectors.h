// The two personal-data detectors a regular expression alone does badly: card and account
// numbers (digit groups with separators, the Luhn check, issuer prefixes) and the
// plausibility of US social security and employer identification numbers. Used by the
// search and redaction studio on a page's searchable text. Pure functions: any thread.
//
// A digit here is one of 0 to 9 (U+0030..U+0039) only; a letter or number is any character
// for which QChar::isLetterOrNumber holds.
#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace Tessivo {

// What one scan for a card number from a start position found.
struct CardRunScan {
    int end = 0;                  // end (exclusive) of the longest valid number; 0 for none
    int stop = 0;                 // where the scan stopped
    int secondGroupStart = -1;    // digit group after the first single-space separator
    bool tooLong = false;         // a 20th digit, or a hyphen run after 19 digits
    bool tooLongAtSpace = false;  // a single space after 19 digits
    bool issuerPrefix = false;    // the number at `end` starts with 3-6 or with 2221..2720
};

// Reads digits from `start` with separators between groups: one hyphen (spaces around it
// allowed, at most three characters in all) or one single space closing a group of 4 or 8
// digits first, of 3 to 8 later. A number is 13 to 19 digits, not all the same, passing
// the Luhn check and not followed by a letter, number, underscore or hyphen. `start` at or
// past the end: nothing found, stop = start.
CardRunScan scanCardNumberAt(const QString& text, int start);

// Every card or account number in `text` as (start, length) pairs, in text order and never
// overlapping. A number starts only at a digit not preceded by a letter, number,
// underscore or hyphen. Where a leading group could belong to the next number, the reading
// with an issuer prefix wins.
QList<QPair<int, int>> findCardNumbers(const QString& text);

// Whether a text shaped like a tax identifier (9 digits) can be a real one: employer form
// "NN-NNNNNNN" not starting with 00 nor ending in 0000000; otherwise the social security
// form, refusing areas 000, 666 and 900-999, group 00 and serial 0000. False for any other
// number of digits.
bool isPlausibleTaxId(const QString& matchedText);

}  // namespace Tessivo
