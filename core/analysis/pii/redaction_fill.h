// Burns a redaction box into an 8-bit page plane (gray or 0/255 bitonal).
//
// Used by the command line's page pipeline after the detector (pii_detector.h) has found
// the boxes; the desktop program's redaction zones take the same road. Any thread; the
// caller owns the plane.
#pragma once

#include "core/analysis/pii/pii_box.h"

#include <cstdint>

namespace TessivoCore {

// Sets the pixels of `box` that lie on the plane to 0 (black). `stride` is the distance
// between rows in bytes; 0 means `width`. Does nothing for a null buffer, a width or height
// below 1, a non-zero stride below the width (negative included), more than 268435456
// pixels, or a box narrower or shorter than 1 px. The box is clipped to the plane, so a box
// partly outside clears only its inside part and one wholly outside clears nothing; no
// byte outside width x height rows of the plane is ever written.
void clear_gray_rect(std::uint8_t* buffer, int width, int height, int stride, const PiiBox& box);

}  // namespace TessivoCore
