// The projective map from a symbol's module space to the page, fitted to four point
// pairs. Used by the QR Code detector to sample module centres.
#pragma once

namespace TessivoCore {

// Fits h0..h8 (h8 = 1) so that each source point (u, v) maps to its destination (x, y):
// x = (h0 u + h1 v + h2) / w, y = (h3 u + h4 v + h5) / w, w = h6 u + h7 v + 1.
// `source` and `destination` hold four points as x0, y0, x1, y1, ... Solves the eight
// equations by Gauss-Jordan elimination with partial pivoting; false (h untouched) when a
// pivot falls below 1e-10, i.e. the points are degenerate.
bool qr_perspective_transform(const double source[8], const double destination[8], double h[9]);

}  // namespace TessivoCore
