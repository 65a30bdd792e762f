// The tones the straightening fills a page's uncovered corners with: the page's own border,
// averaged along it, and white wherever that border is paper.
//
// Notes: (1) Filled white, the corners met a dark border (the shadow band of a lid left
// open, a scanner-bed margin) in a real edge, and the binarisation drew it as a line. (2)
// Paper borders still give white corners, as the straightening has always shown them: a
// border tone within kPaperBand of the page's lightest border is white, one more than
// kPaperBand + kRamp below it keeps its tone, and the tones between rise linearly to white.
//
// Built on nothing; used by the deskew kernels. Immutable once made: any thread.
#pragma once

#include "core/imaging/image_view.h"

#include <cstdint>
#include <vector>

namespace TessivoCore {

class BorderTones {
public:
    // The tones of `plane`'s four borders (the plane must pass the common input rule).
    explicit BorderTones(GrayView plane);

    // True when every border is paper, so that every fill is 255.
    bool all_white() const { return allWhite_; }

    // The fill for a sample point (sx, sy) outside the plane: the tone of the border nearest
    // to it (the left or right border when sx lies beyond them, else the top or bottom one).
    std::uint8_t at(float sx, float sy) const;

    static constexpr int kPaperBand = 18;
    static constexpr int kRamp = 24;

private:
    int width_;
    int height_;
    bool allWhite_ = true;
    std::vector<std::uint8_t> top_, bottom_, left_, right_;
};

}  // namespace TessivoCore
