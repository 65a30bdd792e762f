// A synthetic A4 page for the binarisation benchmark: a crisp ink mask of skewed text
// lines (the truth) and a degraded gray page drawn from it.
#pragma once

#include <cstdint>
#include <vector>

namespace TessivoBench {

enum class PageLook {
    Plain,   // dark ink on even paper
    Faded,   // light ink, low contrast
    Shaded,  // strong lighting gradient and a dark gutter shadow
};

struct SyntheticPage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> ink;   // 1 where the text is, 0 paper
    std::vector<std::uint8_t> gray;  // 0 black .. 255 white
};

// Text lines at 300 DPI (x-height about 22 px, strokes 3..5 px) rotated by `skewDegrees`,
// then softened at the edges, shaded and noised according to `look`. Deterministic for a
// given seed.
SyntheticPage make_synthetic_page(int width, int height, double skewDegrees, PageLook look,
                                  unsigned seed);

}  // namespace TessivoBench
