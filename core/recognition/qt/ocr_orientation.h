// Which quarter turn makes a page's text upright, decided by reading the page.
//
// A projection test (orientation_features) narrows the candidates to the two turns that
// keep the text lines horizontal when it is clear; the operating-system OCR
// (windows_ocr.h) reads each candidate and scoreOcrReadability rates the result. Used by
// page intake (auto-orient on import), the auto-orient commands, the watch-folder worker
// and the command line, which turn the page by the answer with the page geometry adapters.
#pragma once

#include <QImage>

#include <vector>

namespace Tessivo {

// The clockwise turn in degrees that makes `page` (any format) upright: 0, 90
// (rotatePageRight), 180 (rotatePage180) or 270 (rotatePageLeft). Always reads with the
// operating-system OCR, whatever the user's OCR settings, with no exclusions, on a grey
// copy fitted inside 1150 x 1150 and straightened (deskewPage) for each way of reading: as
// it stands for 0 and 180, turned right for 90 and 270.
//
// Never fails: a page narrower or lower than 64 pixels, a page without readable text, a
// candidate whose reading fails (it scores 0) or a winner not clearly better than the page
// as it stands all give 0. Another turn wins only with a score of at least 16 that also
// exceeds 6 plus 1.2 times the unturned page's score; ties keep the earlier candidate.
//
// Blocks for up to four OCR runs, one after the other, each in an OCR worker process
// borrowed from the process's pool. Re-entrant, no state.
int detectOrientationByOcr(const QImage& page);

// One candidate turn (0, 90, 180 or 270) and its readability score.
struct OrientationCandidate {
    int degrees = 0;
    int score = 0;
};

// The detector's verdict on scored candidates, in the order they were read: the first
// with the highest score wins; a turn other than 0 is returned only when its score is at
// least 16 and above 6 + int(1.2 x the score of candidate 0, or 0 when 0 was not read);
// otherwise 0 (also for no candidates).
int pickOrientation(const std::vector<OrientationCandidate>& candidates);

}  // namespace Tessivo
