/*
 * Lets rules that read UTF-8 bytes work on a QString. The text is encoded once, and a table
 * records for each byte the UTF-16 position it came from. The rules run on the bytes, and the
 * spans they return are translated back through that table.
 */
#include "app/workspace/search/pii_text_adapter.h"

#include "core/analysis/pii/pii_rule_sets.h"

#include <algorithm>

namespace Tessivo {

Utf8Text toUtf8Text(const QString& text)
{
    Utf8Text encoded;
    encoded.bytes.reserve(static_cast<std::size_t>(text.size()));
    const auto size = static_cast<int>(text.size());
    for (int i = 0; i < size;) {
        const int position = i;
        // `i` moves by one unit, or by two for a surrogate pair, while `position` keeps the first
        // unit of the character.
        char32_t c = text[i++].unicode();
        if (QChar::isHighSurrogate(c) && i < size && text[i].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(char16_t(c), text[i++].unicode());
        } else if (QChar::isSurrogate(c)) {
            c = 0xFFFD;
        }
        const std::size_t before = encoded.bytes.size();
        // The code point decides between one and four bytes. U+20AC takes three: E2, 82, AC.
        if (c < 0x80) {
            encoded.bytes += char(c);
        } else if (c < 0x800) {
            encoded.bytes += char(0xC0 | (c >> 6));
            encoded.bytes += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            encoded.bytes += char(0xE0 | (c >> 12));
            encoded.bytes += char(0x80 | ((c >> 6) & 0x3F));
            encoded.bytes += char(0x80 | (c & 0x3F));
        } else {
            encoded.bytes += char(0xF0 | (c >> 18));
            encoded.bytes += char(0x80 | ((c >> 12) & 0x3F));
            encoded.bytes += char(0x80 | ((c >> 6) & 0x3F));
            encoded.bytes += char(0x80 | (c & 0x3F));
        }
        // Adds one entry per byte just written. For "a€" the table is 0, 1, 1, 1 and, with the
        // closing entry, 2.
        encoded.positions.insert(encoded.positions.end(), encoded.bytes.size() - before, position);
    }
    encoded.positions.push_back(size);
    return encoded;
}

QPair<int, int> toUtf16Range(const Utf8Text& text, std::size_t start, std::size_t end)
{
    // The closing table entry makes the index `last` valid, so an exclusive end at the end of the
    // text needs no special case. An end before the start gives an empty range.
    const std::size_t last = text.bytes.size();
    const int from = text.positions[std::min(start, last)];
    const int to = text.positions[std::min(std::max(start, end), last)];
    return {from, to - from};
}

QList<QPair<int, int>> findPersonalData(int category, const QString& text)
{
    const Utf8Text encoded = toUtf8Text(text);
    QList<QPair<int, int>> ranges;
    // Span offsets count bytes, so they must go through the same encoded text that was scanned.
    for (const TessivoCore::PiiSpan& span :
         TessivoCore::find_pii(TessivoCore::PiiRuleSet::Desktop, category, encoded.bytes))
        ranges.append(toUtf16Range(encoded, span.start, span.end));
    return ranges;
}

}  // namespace Tessivo
