// Which quarter turn makes a page's text upright, from its text lines and by reading it.
//
// A projection test (orientation_features) narrows the candidates to the two turns that
// keep the text lines horizontal when it is clear; where the ink of the page's text lines
// (text_line_votes) shows the page upright, or which way its lines run, fewer candidates
// are left; the operating-system OCR (windows_ocr.h) reads each candidate left and
// scoreOcrReadability rates the result. Used by page intake (auto-orient on import), the
// auto-orient commands, the watch-folder worker and the command line, which turn the page
// by the answer with the page geometry adapters.
#pragma once

#include "core/imaging/geometry/text_line_votes.h"

#include <QImage>

#include <vector>

namespace Tessivo {

// The clockwise turn in degrees that makes `page` (any format) upright: 0, 90
// (rotatePageRight), 180 (rotatePage180) or 270 (rotatePageLeft). Works on a grey copy
// fitted inside 1150 x 1150 and straightened (deskewPage) for each way of reading: as it
// stands for 0 and 180, turned right for 90 and 270. Reads the candidates turnsToRead
// leaves with the operating-system OCR, whatever the user's OCR settings, with no
// exclusions; none when the page's lines show it upright or it has no text lines at all.
//
// Never fails: a page narrower or lower than 64 pixels, a page without readable text, a
// candidate whose reading fails (it scores 0) or a winner not clearly better than the page
// as it stands all give 0. Another turn wins only with a score of at least 16 that also
// exceeds 6 plus 1.2 times the unturned page's score; ties keep the earlier candidate.
//
// Blocks for up to four OCR runs, one after the other, each in an OCR worker process
// borrowed from the process's pool. Re-entrant, no state.
int detectOrientationByOcr(const QImage& page);

// The candidates (in order) worth reading, of `candidates` the projection test left (0 and
// 180, 90 and 270, or all four), given the votes of the text lines read level (`level`)
// and turned right (`sideways`; an empty record when not measured). A way is decisive when
// at least 8 of its lines vote one way, 3 times as many as vote the other. Decisive level
// lines leave 0 and 180 when the sideways vote is at most half as strong, whatever the
// profile said; decisive sideways lines narrow all four to 90 and 270 likewise. No
// candidate is left when neither way has a line, or when 0 and 180 remain and the level
// lines decisively stand upright.
std::vector<int> turnsToRead(std::vector<int> candidates, const TessivoCore::TextLineVotes& level,
                             const TessivoCore::TextLineVotes& sideways);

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
