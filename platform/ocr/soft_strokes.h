// What the OCR engine is given of a black-and-white page: a grey copy whose strokes have
// soft edges, as on a grey scan. The engine's line reader was taught on grey print; on the
// staircase edges of a black-and-white page it loses thin serifs and reads "letter" as
// "Jetter" or "general" as "genera!". Its page layout thresholds the grey copy back into
// nearly the same black-and-white page, so words keep their places and boxes.
//
// Built on Leptonica. Used by SystemOcrEngine::recognize (system_ocr_engine.h).
#pragma once

struct Pix;

namespace TessivoCore {

// The softening is a Gaussian of this standard deviation in pixels at 300 dpi, scaled with
// the page's resolution (300 dpi when the bitmap states none, or one outside 50 to 2400),
// and no wider than 4 pixels. On degraded office sheets of 10- to 12-point text at 300 dpi,
// black-and-white pages softened by 1.6 to 1.9 pixels were read with about 40 % fewer wrong
// words than unsoftened ones, and below 1.2 or above 2.2 there was no gain; 8-point text
// still gained.
inline constexpr double kSoftStrokeSigmaAt300Dpi = 1.7;

// Only pages whose typical upright stroke is at least this many pixels wide are softened.
// Thinner strokes fade under the blur: text of 7 points at 300 dpi (3-pixel stems) read a
// little worse softened, and a page of 2-pixel stems at 150 dpi was read as nothing at all.
inline constexpr int kSoftStrokeThinnestStem = 4;

// For a 1 bpp `page` (ink = 1; not changed) whose strokes are wide enough: a new 8-bit grey
// page of its size and resolution (ink 0, paper 255) with softened strokes. Any other page,
// any other depth, or a null page, gives null.
Pix* copy_with_soft_strokes(Pix* page);

}  // namespace TessivoCore
