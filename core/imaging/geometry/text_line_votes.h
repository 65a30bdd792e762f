// Which way up the text lines of a level page stand, from where their ink sits: Latin text
// rises above its x-height (b d f h k l t, capitals, digits, i dots) far more often than
// it drops below its baseline (g j p q y), so an upright line carries more ink just above
// its body than just below it, and an upside-down line the reverse. The OCR orientation
// detector weighs these votes before it reads the page.
//
// Pure function, no shared state: any thread may call it on any plane.
#pragma once

#include "core/imaging/image_view.h"

namespace TessivoCore {

struct TextLineVotes {
    int lines = 0;       // text line bodies found, voting or not
    int upright = 0;     // lines with clearly more ink above their body than below it
    int upsideDown = 0;  // lines with clearly more ink below their body than above it
};

// Votes of the horizontal text lines of `plane` (8-bit gray, 0 black; lines level within
// about a degree, as after a deskew). Ink is a pixel clearly darker than the mean of its
// neighbourhood (about a fortieth of the shorter side around it), so shading and dark
// borders count only at their edges; the rows within 1/14 of the page's width from its
// left and right edges are left out.
// A line body is a run of rows holding at least half the ink of the run's fullest row,
// at most a tenth of the page high; runs much emptier than the page's typical line do not
// count. The zones a line weighs reach at most its body's height up and down, and stop
// half-way to the neighbouring bodies.
// All zero when the plane fails the input rule or a side is below 32 pixels.
TextLineVotes text_line_votes(GrayView plane);

}  // namespace TessivoCore
