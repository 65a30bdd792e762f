// How much an OCR result looks like real words: the score the OCR orientation detector
// compares between the rotations of a page.
//
// Builds on the OCR records (ocr_page_result.h). Used by ocr_orientation.h.
#pragma once

#include "core/recognition/qt/ocr_page_result.h"

namespace Tessivo {

// Non-negative; 0 for a result that is not ok, has no words or reads as noise. Each word
// adds by its letters (L), vowels a e i o u y (V), lower-case letters after the first
// character (T), upper-case letters after a lower-case one (U), digits (D) and others (O,
// neither letter, digit nor one of - . , $ /):
//   L >= 2, D = 0:  O > 0: -3 O;  else V >= 1 and U = 0: 3 L + 2 T + 8;  else 0
//   D >= 2, L = 0:  O > 0: -3 O;  else 2 D + 4
//   L >= 1 and D >= 1: -4;  otherwise: -3 O
// and a negative sum counts as 0. Re-entrant.
int scoreOcrReadability(const OcrPageResult& result);

}  // namespace Tessivo
