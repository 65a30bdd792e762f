// Box-filtered shrinking of a gray plane into a smaller one, a source row at a time, so
// that no copy of the source is made. Each target pixel is the mean of the source area it
// covers, source pixels on its edges weighted by the fraction they cover: near a scale of
// 1 no line is dropped or doubled, as whole-pixel boxes would do.
//
// Used to fit pages to a reading size (the OCR orientation check).
#pragma once

#include "core/imaging/image_view.h"

#include <utility>

namespace TessivoCore {

// `width` x `height` fitted inside `maxSide` x `maxSide` with the aspect kept: the longer
// side becomes maxSide and the other its share, rounded down, at least 1. The size itself
// when both sides fit (or maxSide is below 1).
std::pair<int, int> fitted_size(int width, int height, int maxSide);

// Fills `target` with `source` shrunk to the target's size. False, leaving the target as it
// was, when either plane fails the input rule or the target is larger than the source on
// either side.
bool shrink_gray(GrayView source, MutableGrayView target);

}  // namespace TessivoCore
