// The grey copy the OCR engine reads of a black-and-white page: paper and ink keep their
// values, edges soften symmetrically (so words keep their boxes), by a width that follows
// the page's resolution.
#include "platform/ocr/soft_strokes.h"

#include <gtest/gtest.h>
#include <leptonica/allheaders.h>

#include <algorithm>
#include <cstdlib>

namespace TessivoCore {
namespace {

// 200 x 200 pixels at `dpi` (none when 0), ink from x = 40 to 119 on rows 40 to 159, and a
// row of stems `stem` pixels wide (as letters of text have) on rows 180 to 195.
struct BlockPage {
    explicit BlockPage(int dpi, int stem = 5) : pix(pixCreate(200, 200, 1))
    {
        pixSetResolution(pix, dpi, dpi);
        pixRasterop(pix, 40, 40, 80, 120, PIX_SET, nullptr, 0, 0);
        for (int x = 10; x < 190; x += 12)
            pixRasterop(pix, x, 180, stem, 16, PIX_SET, nullptr, 0, 0);
    }
    ~BlockPage() { pixDestroy(&pix); }
    Pix* pix;
};

int greyAt(Pix* pix, int x, int y)
{
    l_uint32 value = 0;
    pixGetPixel(pix, x, y, &value);
    return int(value);
}

TEST(SoftStrokes, PaperAndInkStayAndEdgesSoftenEvenly)
{
    BlockPage page(300);
    Pix* soft = copy_with_soft_strokes(page.pix);
    ASSERT_NE(soft, nullptr);
    EXPECT_EQ(pixGetDepth(soft), 8);
    EXPECT_EQ(pixGetWidth(soft), 200);
    EXPECT_EQ(pixGetHeight(soft), 200);
    EXPECT_EQ(pixGetXRes(soft), 300);
    EXPECT_EQ(pixGetYRes(soft), 300);
    EXPECT_EQ(greyAt(soft, 5, 5), 255);    // open paper
    EXPECT_EQ(greyAt(soft, 199, 0), 255);  // the page's corner
    EXPECT_EQ(greyAt(soft, 80, 100), 0);   // the block's middle
    // Across the left edge (between x = 39 and 40) the tones mirror each other: the edge
    // stays where it was, neither thickened nor thinned.
    for (int d = 0; d < 4; ++d) {
        SCOPED_TRACE(d);
        const int outside = greyAt(soft, 39 - d, 100), inside = greyAt(soft, 40 + d, 100);
        EXPECT_NEAR(outside + inside, 255, 1);
        if (d < 3) {
            EXPECT_LT(outside, 250);  // softened...
        }
        EXPECT_GT(outside, 128);  // ...but still paper to a threshold
    }
    // Rows soften as columns do.
    EXPECT_NEAR(greyAt(soft, 80, 39), greyAt(soft, 39, 100), 1);
    l_uint32 ink = 0;
    pixGetPixel(page.pix, 40, 40, &ink);
    EXPECT_EQ(ink, 1u);  // the page itself is untouched
    pixDestroy(&soft);
}

// Rows and columns soften alike, up to the page's edges and across blank rows: turning or
// flipping the page turns or flips its softened copy.
TEST(SoftStrokes, TurningThePageTurnsItsSoftening)
{
    Pix* page = pixCreate(120, 90, 1);
    pixSetResolution(page, 300, 300);
    pixRasterop(page, 0, 0, 30, 4, PIX_SET, nullptr, 0, 0);    // touching the top left
    pixRasterop(page, 50, 40, 4, 4, PIX_SET, nullptr, 0, 0);   // a dot
    pixRasterop(page, 90, 86, 30, 4, PIX_SET, nullptr, 0, 0);  // touching the bottom right
    for (int x = 10; x < 110; x += 9) pixRasterop(page, x, 60, 4, 4, PIX_SET, nullptr, 0, 0);
    Pix* soft = copy_with_soft_strokes(page);
    ASSERT_NE(soft, nullptr);
    struct Case {
        const char* name;
        Pix* (*move)(Pix*);
    };
    const Case cases[] = {
        {"turned", [](Pix* pix) { return pixRotateOrth(pix, 1); }},
        {"flipped", [](Pix* pix) { return pixFlipTB(nullptr, pix); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pix* moved = c.move(page);
        Pix* softOfMoved = copy_with_soft_strokes(moved);
        Pix* movedSoft = c.move(soft);
        ASSERT_NE(softOfMoved, nullptr);
        ASSERT_EQ(pixGetWidth(softOfMoved), pixGetWidth(movedSoft));
        int worst = 0;
        for (int y = 0; y < pixGetHeight(movedSoft); ++y)
            for (int x = 0; x < pixGetWidth(movedSoft); ++x)
                worst =
                    std::max(worst, std::abs(greyAt(softOfMoved, x, y) - greyAt(movedSoft, x, y)));
        EXPECT_LE(worst, 2);  // the two passes round at different points
        pixDestroy(&moved);
        pixDestroy(&softOfMoved);
        pixDestroy(&movedSoft);
    }
    EXPECT_LT(greyAt(soft, 51, 41), 128);  // the dot stays ink to a threshold
    EXPECT_EQ(greyAt(soft, 60, 20), 255);  // paper between the marks
    pixDestroy(&soft);
    pixDestroy(&page);
}

TEST(SoftStrokes, SofteningFollowsTheResolution)
{
    struct Case {
        int dpi;
        int threePixelsOut;  // the tone 3 pixels left of the edge, within 2
    };
    // 300 dpi, and 300 assumed when none or an impossible one is stated: 3.5 pixels is 2.06
    // standard deviations, 2 % ink. At 150 dpi it is 4.1 and nothing is left; at 600 dpi,
    // 1.03 and 15 %; at 2400 dpi the softening stops at 4 pixels: 0.88 and 19 %.
    const Case cases[] = {{300, 250}, {0, 250}, {150, 255}, {600, 216}, {2400, 206}, {100000, 250}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        BlockPage page(c.dpi);
        Pix* soft = copy_with_soft_strokes(page.pix);
        ASSERT_NE(soft, nullptr);
        EXPECT_NEAR(greyAt(soft, 36, 100), c.threePixelsOut, 2);
        pixDestroy(&soft);
    }
}

TEST(SoftStrokes, LeavesThinStrokesGreyColourAndNoPageAlone)
{
    for (int stem : {2, 3}) {
        BlockPage page(300, stem);
        EXPECT_EQ(copy_with_soft_strokes(page.pix), nullptr) << stem;
    }
    BlockPage blank(300, 0);
    pixClearAll(blank.pix);
    EXPECT_EQ(copy_with_soft_strokes(blank.pix), nullptr);
    for (int depth : {8, 32}) {
        Pix* page = pixCreate(50, 50, depth);
        EXPECT_EQ(copy_with_soft_strokes(page), nullptr) << depth;
        pixDestroy(&page);
    }
    EXPECT_EQ(copy_with_soft_strokes(nullptr), nullptr);
}

}  // namespace
}  // namespace TessivoCore
