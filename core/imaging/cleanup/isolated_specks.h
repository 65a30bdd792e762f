// What a text reader is spared on a binarised page (one byte per pixel, below 128 black):
// specks too small to be any glyph at the page's resolution that lie away from anything
// glyph-sized. A noisy white sheet binarises into tens of thousands of them; a reader's
// layout or text detector spends a long time on them and finds no word. Specks near a glyph
// (i-dots, full stops, noise among the letters) stay.
//
// The same rule as the system OCR's own filter (platform/ocr/speck_filter.h), for the
// neural recogniser's 1-bit pages and the OCR road of every program
// (core/pipeline/qt/page_recognition.h). Any thread.
#pragma once

#include <cstdint>
#include <vector>

namespace TessivoCore {

struct IsolatedSpecks {
    int removed = 0;        // specks whitened
    int textLikeParts = 0;  // components of a glyph's height (0.04 to 2 inches)
};

// A page keeps its specks unless it holds more than this many isolated ones.
inline constexpr int kIsolatedSpecksWorthRemoving = 400;

// Sizes at `dpi` (300 when below 1): a speck is below a glyph's height (0.04 inch) both
// ways; it is isolated when no text-like component lies within 0.08 inch. Whitens the
// isolated specks of `page` (width x height bytes, 8-connected components of bytes below 128)
// in place when there are more than kIsolatedSpecksWorthRemoving of them. A page failing the usual
// size rule, or holding fewer than width x height bytes, is left alone with an empty result.
IsolatedSpecks remove_isolated_specks(std::vector<std::uint8_t>& page, int width, int height,
                                      int dpi);

}  // namespace TessivoCore
