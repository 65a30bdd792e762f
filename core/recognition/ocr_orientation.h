// Which quarter turn makes a page's text upright, decided by reading the page.
//
// A projection test (orientation_features) narrows the candidates to the two turns that
// keep the text lines horizontal when it is clear; the operating-system OCR
// (windows_ocr.h) reads each candidate and scoreOcrReadability rates the result. Used by
// page intake (auto-orient on import), the auto-orient commands, the watch-folder worker
// and the command line, which turn the page by the answer with the page geometry adapters.
#pragma once

#include <QImage>

namespace Tessivo {

// The clockwise turn in degrees that makes `page` (any format) upright: 0, 90
// (rotatePageRight), 180 (rotatePage180) or 270 (rotatePageLeft). Always reads with the
// operating-system OCR, whatever the user's OCR settings, with no exclusions, on a grey
// copy fitted inside 1150 x 1150.
//
// Never fails: a page narrower or lower than 64 pixels, a page without readable text, a
// candidate whose reading fails (it scores 0) or a winner not clearly better than the page
// as it stands all give 0. Another turn wins only with a score of at least 16 that also
// exceeds 6 plus 1.2 times the unturned page's score; ties keep the earlier candidate.
//
// Blocks for up to four OCR runs, one after the other, on the caller's thread (each with
// its own short-lived worker thread). Re-entrant, no state.
int detectOrientationByOcr(const QImage& page);

}  // namespace Tessivo
