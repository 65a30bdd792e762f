// A page's OCR words as one searchable text, with the padded pixel box of every word, so
// that the byte ranges the scanners find can be mapped back to the page.
//
// Builds on the writers' text-layer word (PdfTextWord) and the white-space class of
// utf8_text_classes.h. Used by the detector (pii_detector.h). Pure; any thread.
#pragma once

#include "core/writers/pdf_text_word.h"

#include <cstdint>
#include <string>
#include <vector>

namespace TessivoCore {

// One usable word while the text is assembled.
struct PiiWordBox {
    std::int64_t wordIndex = 0;                 // index in the input list
    std::uint64_t start = 0;                    // first kept byte of the word's own text
    std::uint64_t end = 0;                      // after the last kept byte
    float x = 0, y = 0, width = 0, height = 0;  // normalised box, page pixels
};

// One placed word of the page text: its byte range in the text (end exclusive), its
// padded box in whole page pixels and the index of its text line (0 = first).
struct PiiWordSpan {
    std::int64_t start = 0;
    std::int64_t end = 0;
    int x = 0, y = 0, width = 0, height = 0;
    int line = 0;
};

struct PiiPageText {
    std::string text;                    // words joined by " ", lines by "\n"
    std::vector<PiiWordSpan> wordSpans;  // in text order
};

// Builds the page text from `words`.
// A word is skipped when its box is not finite, has zero width or height, or is below
// 0.5 px on a side once normalised (negative sizes flip the box), or when its text is only
// white space (malformed UTF-8 counts as content). x and y are clamped to +-10000000,
// width and height to 1..10000000.
// Lines: when `lines` holds one entry per word (the recogniser's own line of each word),
// words sharing an entry form one line, lines in the order their first word comes in
// `words`. Otherwise words are ordered by centre y then x (stable) and grouped greedily: a
// word joins the line while its centre lies within max(0.6 x the line's smallest height,
// 2 px) of the mean centre of the line's words. Each line is ordered by x (stable).
// Each box is padded by `padding` (clamped to 0..512) pixels on every side, after flooring
// its left and top and ceiling its right and bottom; width and height are at least 1.
//
// Notes: (1) centres regroup a slanted line wrongly: on a page skewed by 5 degrees a line
// of four words drifts by more than half a word's height, so the greedy grouping cut it
// inside the value and no scanner saw it whole. The recogniser follows the slant.
PiiPageText build_pii_page_text(const std::vector<Export::PdfTextWord>& words, int padding,
                                const std::vector<int>& lines = {});

// The same text with its lines run together, for values wrapped over two lines: a line
// feed after "-" is dropped ("(555) 123-" and "4567"), any other becomes a space. Word
// spans keep their boxes and lines and follow the shifted bytes.
PiiPageText join_wrapped_lines(const PiiPageText& page);

}  // namespace TessivoCore
