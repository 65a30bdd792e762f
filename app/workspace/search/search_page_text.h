// The searchable text of one page, built from its OCR words, and the way back from a
// character range of that text to page rectangles: the bridge between searching words and
// redacting pixels. Used by the search and redaction studio. Pure functions on values: any
// thread may call them.
#pragma once

#include "core/recognition/qt/ocr_page_result.h"

#include <QList>
#include <QRect>
#include <QString>

namespace Tessivo {

// One word of the page text.
struct WordSpan {
    int start = 0;  // character range in SearchPageText::text, end exclusive
    int end = 0;
    QRect box;  // the word's box in page pixels, grown by 2 px on every side
};

struct SearchPageText {
    QString text;           // words of a line joined by " ", lines joined by "\n"
    QList<WordSpan> spans;  // in text order, never overlapping
};

// The page's words in reading order: lines from top to bottom, words from left to right.
// Words with a non-finite coordinate, a negative width or height, or only blanks are left
// out (a width or height of 0 is kept); each kept word's text is trimmed. No usable word:
// empty text and no spans.
SearchPageText buildPageText(const QList<OcrWordBox>& words);

// The rectangles covering the spans that overlap the character range [start, end): one
// per line, words of a line merged while their boxes overlap vertically by at least a
// third of the lower one's height (or 1 px). Spans must be in text order (as
// buildPageText gives them). Empty when no span overlaps.
QList<QRect> spanToRects(const QList<WordSpan>& spans, int start, int end);

// The hit [start, start + length) of `text` with up to 22 characters on each side, line
// breaks shown as spaces, and "…" where the snippet cuts the text short.
QString contextSnippet(const QString& text, int start, int length);

}  // namespace Tessivo
