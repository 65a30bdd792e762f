// The paper floor of the binarisation engine (phase 1, after the strip's edge energy): a
// window of the smoothed strip whose contrast is below what any printed or written stroke
// shows is plain paper, however the paper's grain, the scanner's noise or show-through from
// the back vary inside it. Its centre gets no tone (Gabor response 0, the value of flat
// paper) and no edge, so that neither the page-wide stretch of the response nor the edge
// threshold can make ink of it.
//
// Notes: (1) Both the tone and the edge threshold are relative to the page's own range.
// On a page without ink that range is the noise's, and the engine drew the noise as ink: a
// noisy white sheet became about 5 % speckle, a yellowed sheet with show-through about 5 %.
// (2) Text keeps its ink: every stroke pixel lies within a stroke's width of paper, so its
// window holds the stroke's contrast. Measured on degraded scans at 150 and 300 DPI:
// smoothed show-through and noise on blank sheets reach about 38 levels, the faintest text
// strokes (grey ink on yellowed or shaded paper) about 55. (3) The floor is absolute, not
// relative to the paper's brightness as Sauvola's threshold is: relative to it, yellowed and
// shaded blank sheets with show-through kept specks. Text under a deep shadow (paper below
// about 70) can fall under it.
//
// A window with more contrast is paper too when it is a gentle ramp: on the smoothed strip a
// tilted plane (least squares on x and y) leaves less than 1/kRampShareOfVariance of the
// window's variance and under kRampResidualLevels (RMS) unexplained and rises less than
// kRampLevelsPerInch, and on the strip as scanned the window grown by the smoothing's reach
// leaves under kRampScannedLevels.
// Notes: (4) The soft edge of a shadow band (a lid left open) has the contrast of faint text
// and the engine drew it as a line; a stroke is a ridge or a step, not a ramp. (5) Smoothed,
// a stroke lying just outside the window leaves only its blurred tail inside, which a plane
// fits nearly as well as a shadow; as scanned, the grown window holds the stroke's step and
// leaves far more than noise unexplained, while a shadow leaves little more than the scanner's
// noise and its own bend. (6) The slope limit keeps light text on a
// dark bar: at 150 DPI the window is small beside the engine's sigma, and the bar's
// smoothed edges are nearly planar in it, but they rise many times faster than a shadow
// (under 2,400 levels per inch at its steepest). (7) The smoothed window's sums come from
// column sums kept over the window's rows, slid along each row, so each window costs the
// same whatever its size; only windows above the contrast floor are fitted, and only the
// few that pass are summed again as scanned.
//
// Free function over the strip processor's planes; any thread, one strip at a time.
#pragma once

#include "core/imaging/binarisation/edge_planes.h"
#include "core/imaging/image_buffer.h"
#include "core/imaging/image_view.h"

#include <cstdint>
#include <vector>

namespace TessivoCore {

// Smallest contrast (largest minus smallest smoothed value in the window) that a window
// needs to hold tone or edges.
inline constexpr int kPaperContrastFloor = 46;

// The gentle ramp's limits (above): share of the smoothed window's variance, RMS levels left
// unexplained (smoothed, and as scanned over the grown window), and the rise per inch at the
// engine's DPI.
inline constexpr int kRampShareOfVariance = 11;
inline constexpr int kRampResidualLevels = 10;
inline constexpr int kRampScannedLevels = 20;
inline constexpr int kRampLevelsPerInch = 4000;

// Scratch of clear_flat_windows.
struct PaperFloorScratch {
    std::vector<std::uint8_t> rows;
    std::vector<std::int32_t> columns;
};

// For every pixel of `smoothed` whose (2 x radius + 1)^2 window (clipped to the strip) has
// a contrast below kPaperContrastFloor, or is a gentle ramp (above) in `smoothed` and, over
// the window of `inputRadius` (the radius grown by the smoothing's reach), in `input` (the
// strip as scanned, of the same size), at `dpi` (as the engine clamps it):
// response 0 and, in the planes of edges.mode, every edge value 0 (mode 1:
// strength and code; mode 0: the four differences). `response` and the edge planes must be
// the strip's size; nothing happens otherwise, for an empty strip or a radius below 1.
// `scratch` is kept for its capacity.
void clear_flat_windows(GrayView smoothed, GrayView input, int radius, int inputRadius, int dpi,
                        ImageView<std::int32_t> response, EdgePlanes& edges,
                        PaperFloorScratch& scratch);

}  // namespace TessivoCore
