// Gray image resizing shared by the detector, the line recogniser, page conditioning and
// the handwriting specialist.
#pragma once

#include "core/imaging/image_buffer.h"
#include "core/imaging/image_view.h"

namespace TessivoCore {

// `source` scaled to exactly width x height: block means first when shrinking by an
// integer factor of 2 or more on an axis, then bilinear interpolation to the exact size.
// Empty buffer when the source fails the plane input rule or a requested size is < 1.
GrayBuffer resize_gray(const GrayView& source, int width, int height);

// Rounded means of factorX x factorY blocks (cut at the right and bottom edges): a
// ceil(width / factorX) x ceil(height / factorY) plane. Empty buffer on a rejected source
// or a factor below 1.
GrayBuffer downscale_area_average(const GrayView& source, int factorX, int factorY);

// Bilinear scaling with pixel centres aligned (edges clamped). Empty buffer on a rejected
// source or a size below 1.
GrayBuffer resize_interpolate(const GrayView& source, int width, int height);

}  // namespace TessivoCore
