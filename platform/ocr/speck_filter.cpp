/*
 * Clears small marks from a copy of a 1 bpp page when they lie away from anything of letter
 * height. Connected components are boxed and sorted by size: text-like ones mark a coarse grid
 * around themselves, small ones wait in a list. Once the grid is complete, each listed box is
 * looked up in it, and the page is copied only if enough boxes find no mark.
 */
#include "platform/ocr/speck_filter.h"

#include <leptonica/allheaders.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace TessivoCore {
namespace {

struct Scale {
    int textMin;  // text-like height range; a speck is below it both ways
    int textMax;
    int reach;  // how far a glyph keeps a speck
};

Scale scale_for(Pix* page)
{
    const int dpi = pixGetXRes(page) > 0 ? pixGetXRes(page) : 300;
    const auto at = [dpi](double inches) {
        return std::max(1, static_cast<int>(std::lround(inches * dpi)));
    };
    // At 200 dpi these are 8, 400 and 16 pixels.
    return {at(0.04), at(2.0), at(0.08)};
}

// Cells of `cell` pixels that lie within reach of a text-like component.
class NearText {
public:
    NearText(int width, int height, int cell)
        : cell_(cell),
          columns_((width + cell - 1) / cell),
          rows_((height + cell - 1) / cell),
          marks_(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), 0)
    {
    }
    void mark(int left, int top, int right, int bottom)
    {
        for_cells(left, top, right, bottom, [this](std::size_t i) { marks_[i] = 1; });
    }
    bool any(int left, int top, int right, int bottom) const
    {
        bool found = false;
        for_cells(left, top, right, bottom, [&](std::size_t i) { found = found || marks_[i]; });
        return found;
    }

private:
    template <typename Visit>
    void for_cells(int left, int top, int right, int bottom, Visit visit) const
    {
        // Boxes grown by the reach may run past the page, even below zero; clamping folds them
        // onto the edge cells and keeps the index inside marks_.
        const int c0 = std::clamp(left / cell_, 0, columns_ - 1);
        const int c1 = std::clamp(right / cell_, 0, columns_ - 1);
        const int r0 = std::clamp(top / cell_, 0, rows_ - 1);
        const int r1 = std::clamp(bottom / cell_, 0, rows_ - 1);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                visit(static_cast<std::size_t>(r) * static_cast<std::size_t>(columns_) +
                      static_cast<std::size_t>(c));
    }

    int cell_;
    int columns_;
    int rows_;
    std::vector<std::uint8_t> marks_;
};

}  // namespace

Pix* copy_without_isolated_specks(Pix* page, SpeckSurvey& survey)
{
    survey = SpeckSurvey();
    if (page == nullptr || pixGetDepth(page) != 1) return nullptr;
    const int width = pixGetWidth(page);
    const int height = pixGetHeight(page);
    Boxa* boxes = pixConnCompBB(page, 8);
    if (boxes == nullptr) return nullptr;
    const Scale scale = scale_for(page);
    const int count = boxaGetCount(boxes);

    // Whole cells are marked, so rounding only ever keeps more. At 300 dpi cell and reach are both
    // 24: a glyph ending at pixel 100 marks up to 124, hence all of cell 5, and a speck starting
    // at 143 still stays.
    NearText near(width, height, std::max(4, scale.reach));
    std::vector<int> specks;
    for (int i = 0; i < count; ++i) {
        l_int32 x = 0, y = 0, w = 0, h = 0;
        boxaGetBoxGeometry(boxes, i, &x, &y, &w, &h);
        if (h >= scale.textMin && h <= scale.textMax) {
            ++survey.textLikeParts;
            near.mark(x - scale.reach, y - scale.reach, x + w - 1 + scale.reach,
                      y + h - 1 + scale.reach);
        } else if (w < scale.textMin && h < scale.textMin) {
            // Judged only after the loop, since a glyph beside it may come later in the list. Low
            // but wide parts, such as dashes, match neither branch and stay.
            specks.push_back(i);
        }
    }
    std::vector<int> isolated;
    for (const int i : specks) {
        l_int32 x = 0, y = 0, w = 0, h = 0;
        boxaGetBoxGeometry(boxes, i, &x, &y, &w, &h);
        if (!near.any(x, y, x + w - 1, y + h - 1)) isolated.push_back(i);
    }
    Pix* copy = nullptr;
    if (static_cast<int>(isolated.size()) > kSpeckedPageMinimum) {
        copy = pixCopy(nullptr, page);
        for (std::size_t k = 0; copy != nullptr && k < isolated.size(); ++k) {
            Box* box = boxaGetBox(boxes, isolated[k], L_CLONE);
            pixClearInRect(copy, box);
            boxDestroy(&box);
        }
        if (copy != nullptr) survey.specksRemoved = static_cast<int>(isolated.size());
    }
    boxaDestroy(&boxes);
    return copy;
}

}  // namespace TessivoCore
