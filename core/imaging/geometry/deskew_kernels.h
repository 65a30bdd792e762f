// Skew measurement and straightening of 8-bit gray pages (0 black, 255 white), and the
// mapping of rectangles through a deskew.
//
// Angles are in degrees; a positive skew means text lines descend to the right (along a
// line, y grows by tan(angle) per pixel of x). Note that many imaging tools report the
// opposite sign. A skew below kMinDeskewDegrees in magnitude counts as none.
// Built on the geometry kernels; used by the page image adapters. Pure functions with no
// shared state: any thread may call them on any plane. Inputs failing the common input
// rule give the empty result (empty buffer, empty list, 0.0).
#pragma once

#include "core/imaging/image_buffer.h"
#include "core/imaging/image_view.h"
#include "core/imaging/pixel_box.h"

#include <cstdint>
#include <vector>

namespace TessivoCore {

inline constexpr double kMinDeskewDegrees = 0.15;

// One horizontal-edge sample of the analysis copy, relative to its centre.
struct SkewEdgePoint {
    float x = 0.0f;
    float y = 0.0f;
};

// Skew of the page's text lines in degrees, within -12.5 .. +12.5 in steps of 0.05.
// Measured on a copy of at most 900 pixels on the longer side by a projection-profile
// search (0.5 degree coarse steps, then 0.05 degree steps around the best). 0.0 when the
// plane fails the input rule, is narrower or lower than 64 pixels, or shows fewer than
// 200 edge points (blank page).
double estimate_skew_degrees(GrayView plane);

// Sharpness of the projection of `points` across direction `angleDegrees`: the sum of
// squared steps between neighbouring bins of `histogram` (resized to `binCount` and
// cleared; bin = round(c*y - s*x) + binOffset, points outside 0 .. binCount-1 dropped).
// 0 when binCount < 2. Point coordinates must lie within +-2^30 (the estimator's are
// within the 900-pixel analysis copy). Internal to the estimator; exposed for its tests.
double skew_score(const std::vector<SkewEdgePoint>& points, std::vector<std::int32_t>& histogram,
                  int binOffset, int binCount, double angleDegrees);

// Straightened copy of the plane (same size): the content is turned by -angle about the
// centre with bilinear sampling, uncovered pixels filled with the tone of the nearest border
// (border_tones.h): white where that border is paper. `angle` (may be null) receives
// the estimated skew even when no rotation follows (|angle| < kMinDeskewDegrees gives a
// plain copy), and 0.0 on rejected input (empty result).
GrayBuffer deskew_gray(GrayView plane, double* angle = nullptr);

// The copy deskew_gray makes for a skew already measured (estimate_skew_degrees): turned
// by -skew, or a plain copy when |skew| < kMinDeskewDegrees or the skew is not finite.
GrayBuffer straighten_gray(GrayView plane, double skew);

// Boxes drawn on the page before a deskew by `angleDegrees`, mapped to the straightened
// page of the same `pageWidth` x `pageHeight`: the bounding box of each mapped box,
// clipped to the page. With a non-finite angle or one below kMinDeskewDegrees the boxes
// are only clipped. Order kept; empty and fully clipped boxes dropped. Empty list when the
// page size is below 1.
std::vector<PixelBox> rotate_boxes_for_deskew(const std::vector<PixelBox>& boxes, int pageWidth,
                                              int pageHeight, double angleDegrees);

}  // namespace TessivoCore
