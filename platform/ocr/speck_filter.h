// What the OCR engine is spared on a black-and-white page: specks too small to be any glyph
// at the page's resolution, lying away from anything glyph-sized. The engine's page layout
// spends minutes on a page of tens of thousands of such specks (a noisy white sheet after
// binarisation) and finds no word in them; pages with text keep every speck near a glyph,
// so i-dots, full stops and the specks among the letters stay as they were.
//
// Built on Leptonica. Used by read_system_ocr_page (system_ocr_page.h) in the OCR worker.
#pragma once

struct Pix;

namespace TessivoCore {

struct SpeckSurvey {
    int specksRemoved = 0;  // specks cleared from the copy
    int textLikeParts = 0;  // components of a glyph's height, the page's possible text
};

// Notes: (1) sizes scale with the page's resolution (300 dpi when the bitmap states none):
// a component is text-like when it is 0.04 to 2 inches high; a speck is lower and narrower
// than that, below 0.04 inch both ways (11 pixels at 300 dpi; a full stop of 8-point print
// is about 0.02 inch, but it sits beside its word), and it is isolated when no text-like
// component lies within 0.08 inch. A noisy white sheet binarises into specks of every size
// up to a glyph's: the larger ones alone, a thousand on an A4 sheet, kept the engine's page
// layout busy for many seconds.
// (2) A page with only a few isolated specks is left alone (the engine reads it quickly and
// they may be a row of leader dots); the copy is made only past kSpeckedPageMinimum.
inline constexpr int kSpeckedPageMinimum = 400;

// For a 1 bpp `page` (ink = 1; not changed): a copy without its isolated specks when the page
// has more than kSpeckedPageMinimum of them, else null. `survey` tells what was found. Any
// other depth, or a null page, gives null and an empty survey.
Pix* copy_without_isolated_specks(Pix* page, SpeckSurvey& survey);

}  // namespace TessivoCore
