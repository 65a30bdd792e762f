// The desktop program's road to the personal-data rules (core/analysis/pii/pii_rule_sets.h):
// its page text is a QString, the rules read UTF-8 bytes, so the text is encoded once and
// the byte ranges the rules find are mapped back to UTF-16 positions.
//
// Used by the search and redaction studio (search_redact_dialog.h). Pure functions on
// values: any thread.
#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <cstddef>
#include <string>
#include <vector>

namespace Tessivo {

// A QString as UTF-8, with the way back.
struct Utf8Text {
    std::string bytes;
    // UTF-16 position of the character that holds each byte, and the text's size after the
    // last: bytes.size() + 1 entries.
    std::vector<int> positions;
};

// Encodes `text`. A surrogate without its partner becomes U+FFFD (3 bytes for 1 unit), so
// the bytes are always valid UTF-8.
Utf8Text toUtf8Text(const QString& text);

// The UTF-16 range (start, length) of the byte range [start, end) of `text`; offsets inside
// a character map to that character's position, offsets past the end to the end.
QPair<int, int> toUtf16Range(const Utf8Text& text, std::size_t start, std::size_t end);

// What the desktop rule set's scanner of `category` (one PiiCategory bit) finds in `text`,
// as UTF-16 (start, length) ranges in text order; empty for a category without a rule.
QList<QPair<int, int>> findPersonalData(int category, const QString& text);

}  // namespace Tessivo
