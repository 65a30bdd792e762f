/*
 * Checks that redaction rectangles stay on their content when a page is rotated, cropped or
 * straightened, and that burning them blackens the right pixels. The remap tests compare whole
 * images: burning and then editing must equal editing and then burning the remapped rectangles.
 * Separate tests pin exact coordinates, clipping at the page border and the grey format that
 * burning leaves. The straightening test runs the page cleaning on a drawn slanted page, then
 * compares the rewritten rectangles with the dark pixels of the result.
 */
#include "app/shell/batch/redaction_rects.h"

#include "app/shell/batch/page_geometry_steps.h"
#include "core/imaging/qt/adapters/page_geometry_adapters.h"
#include "tests/support/desktop/desktop_application.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

using Tessivo::burnRectsIntoImage;

// Width and height differ on purpose: a remap that mixes them up lands its rectangles elsewhere,
// which a square page would hide.
constexpr int kWidth = 100;
constexpr int kHeight = 50;

// A white page whose black pixels are exactly the union of `rects`.
QImage pageWithBlack(int width, int height, const QList<QRect>& rects)
{
    QImage page(width, height, QImage::Format_Grayscale8);
    page.fill(255);
    // Uses the burning function under test, so the remap comparison rests on it;
    // BurningClipsToThePage checks its pixel counts independently.
    burnRectsIntoImage(page, rects);
    return page;
}

struct RemapCase {
    const char* name;
    // The page edit on the image and the matching remap of the rectangles.
    std::function<QImage(const QImage&)> edit;
    // Takes only the rectangles; the page size or crop area a remap also needs is bound inside
    // each case's lambda.
    std::function<QList<QRect>(const QList<QRect>&)> remap;
};

// Burning the remapped rectangles into the edited page must blacken the same pixels as
// editing the page the rectangles were burned into: the redaction stays on its content.
TEST(RedactionRects, RemapsFollowThePageEdit)
{
    // The corners are inclusive, so these are a 10 by 5 block in the page corner, a single pixel,
    // and a block stopping one pixel short of the last column and row. An off-by-one in a remap
    // therefore moves visible pixels.
    const QList<QRect> marked = {QRect(QPoint(0, 0), QPoint(9, 4)),
                                 QRect(QPoint(30, 7), QPoint(30, 7)),
                                 QRect(QPoint(60, 20), QPoint(98, 48))};
    // Covers x 20 to 69 and y 5 to 34: the first rectangle falls away, the single pixel moves to
    // (10, 2), and the third is cut to (40, 15) through (49, 29).
    const QRect crop(20, 5, 50, 30);
    const RemapCase cases[] = {
        {"clockwise", Tessivo::rotatePageRight,
         [](const QList<QRect>& r) { return Tessivo::rotateRectsClockwise(r, kWidth, kHeight); }},
        {"counter-clockwise", Tessivo::rotatePageLeft,
         [](const QList<QRect>& r) { return Tessivo::rotateRectsCounterClockwise(r, kWidth); }},
        {"half turn", Tessivo::rotatePage180,
         [](const QList<QRect>& r) { return Tessivo::rotateRects180(r, kWidth, kHeight); }},
        {"crop", [crop](const QImage& page) { return page.copy(crop); },
         [crop](const QList<QRect>& r) { return Tessivo::cropRects(r, crop); }},
    };
    const QImage markedPage = pageWithBlack(kWidth, kHeight, marked);
    for (const RemapCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage edited = c.edit(markedPage);
        ASSERT_FALSE(edited.isNull());
        // Starts as the blank page after the same edit, which gives the canvas its edited size.
        // Both sides are converted to grey because QImage equality also compares the format.
        const QImage expected =
            c.edit(pageWithBlack(kWidth, kHeight, {})).convertToFormat(QImage::Format_Grayscale8);
        QImage burned = expected;
        burnRectsIntoImage(burned, c.remap(marked));
        EXPECT_EQ(burned, edited.convertToFormat(QImage::Format_Grayscale8));
    }
}

TEST(RedactionRects, RemapRulesOnAHundredByFiftyPage)
{
    const QList<QRect> rects = {QRect(QPoint(0, 0), QPoint(9, 4)),
                                QRect(QPoint(90, 40), QPoint(99, 49))};
    // Clockwise sends (x, y) to (49 - y, x), so rows 0 to 4 become columns 45 to 49.
    // Counter-clockwise gives (y, 99 - x), which needs only the width, and a half turn gives (99 -
    // x, 49 - y).
    EXPECT_EQ(
        Tessivo::rotateRectsClockwise(rects, kWidth, kHeight),
        (QList<QRect>{QRect(QPoint(45, 0), QPoint(49, 9)), QRect(QPoint(0, 90), QPoint(9, 99))}));
    EXPECT_EQ(
        Tessivo::rotateRectsCounterClockwise(rects, kWidth),
        (QList<QRect>{QRect(QPoint(0, 90), QPoint(4, 99)), QRect(QPoint(40, 0), QPoint(49, 9))}));
    EXPECT_EQ(
        Tessivo::rotateRects180(rects, kWidth, kHeight),
        (QList<QRect>{QRect(QPoint(90, 45), QPoint(99, 49)), QRect(QPoint(0, 0), QPoint(9, 9))}));
}

// A box drawn square on a page scanned at a slant turns with the page when it is
// straightened. Its bounding box used to be burnt in: a wedge reaching over the words beside
// and above it. The bands must cover the turned box and reach no further than a band.
TEST(RedactionRects, StraighteningCarriesABoxAsBandsThatHugIt)
{
    TessivoTest::ensure_desktop_application();  // fonts
    const QRect box(300, 600, 300, 30);
    // Slants in both directions, so that a turn applied with the wrong sign cannot pass.
    for (const double slant : {6.0, -4.0}) {
        SCOPED_TRACE(slant);
        QImage page(1000, 800, QImage::Format_Grayscale8);
        page.fill(255);
        {
            // The inner scope ends the painter before the box is burned into the same image.
            QPainter painter(&page);
            painter.translate(500, 400);
            painter.rotate(slant);
            painter.translate(-500, -400);
            QFont font(QStringLiteral("DejaVu Sans"));
            font.setPixelSize(24);
            painter.setFont(font);
            painter.setPen(Qt::black);
            for (int line = 0; line < 12; ++line)
                painter.drawText(
                    QPoint(60, 60 + 38 * line),
                    QStringLiteral("Straight lines of text show the slant of the page"));
        }
        // Burned after the slanted text and without the painter's rotation, so the box is square
        // to the image and turns only when the page is straightened.
        burnRectsIntoImage(page, {box});
        QList<QRect> redactions = {box};
        TessivoCore::Pipeline::PageCleanParameters deskew;
        deskew.deskew = true;
        // Changes both arguments in place: the page is straightened and the single box is replaced
        // by the bands that cover its turned shape.
        const double angle = Tessivo::cleanPageAndRedactions(page, redactions, deskew, 300).skew;
        // Without a real turn the original box would still fit and the checks below would prove
        // nothing.
        ASSERT_GT(std::abs(angle), 3.0);

        // The turned box: the dark pixels below the text.
        const QRect below(0, 560, 1000, 240);
        const auto covered = [&](int x, int y) {
            return std::any_of(redactions.begin(), redactions.end(),
                               [&](const QRect& r) { return r.contains(x, y); });
        };
        // Looks for a dark pixel up to 4 pixels away in each direction, clamped to the page; this
        // is the slack a band's stepped edge is allowed.
        const auto nearDark = [&](int x, int y) {
            for (int v = std::max(y - 4, 0); v <= std::min(y + 4, page.height() - 1); ++v)
                for (int u = std::max(x - 4, 0); u <= std::min(x + 4, page.width() - 1); ++u)
                    if (page.constScanLine(v)[u] < 100) return true;
            return false;
        };
        int dark = 0, uncovered = 0, reaching = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                if (below.contains(x, y) && page.constScanLine(y)[x] < 100) {
                    ++dark;
                    uncovered += !covered(x, y);
                }
                reaching += covered(x, y) && !nearDark(x, y);
            }
        // The box has 300 * 30 = 9000 pixels, so more than 8100 must be found dark. Otherwise zero
        // uncovered pixels could simply mean that no box was there.
        EXPECT_GT(dark, box.width() * box.height() * 9 / 10);
        EXPECT_EQ(uncovered, 0);
        EXPECT_EQ(reaching, 0);
    }
}

TEST(RedactionRects, CropDropsWhatFallsOutsideAndKeepsOrder)
{
    // The crop spans 10 to 54 both ways. The first rectangle keeps 50 to 54, giving 5 by 5 at (40,
    // 40); the second lies outside; the third only shifts by 10. The input is not sorted by
    // position, so a reordered result would show.
    const QList<QRect> rects = {QRect(50, 50, 10, 10), QRect(0, 0, 5, 5), QRect(15, 15, 10, 10)};
    EXPECT_EQ(Tessivo::cropRects(rects, QRect(10, 10, 45, 45)),
              (QList<QRect>{QRect(40, 40, 5, 5), QRect(5, 5, 10, 10)}));
}

TEST(RedactionRects, BurningClipsToThePage)
{
    struct Case {
        const char* name;
        QList<QRect> rects;
        int blackPixels;
    };
    // Expected counts are the visible areas: 95 to 99 by 45 to 49 gives 25, -3 to 1 leaves 2 by 2,
    // and the overlapping pair counts its shared 2 by 2 once, 16 + 16 - 4 = 28.
    const Case cases[] = {
        {"past the right and bottom edges", {QRect(95, 45, 20, 20)}, 25},
        {"past the top-left corner", {QRect(-3, -3, 5, 5)}, 4},
        {"wholly right of the page", {QRect(kWidth + 2, 10, 5, 5)}, 0},
        {"wholly below the page", {QRect(10, kHeight, 5, 5)}, 0},
        {"empty rectangle", {QRect(10, 10, 0, 5)}, 0},
        {"overlapping pair", {QRect(0, 0, 4, 4), QRect(2, 2, 4, 4)}, 28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage page = pageWithBlack(kWidth, kHeight, c.rects);
        int black = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) black += page.constScanLine(y)[x] == 0;
        EXPECT_EQ(black, c.blackPixels);

        // The raw-plane variant must clip the same way. Its rows are packed with no padding, so a
        // missed clip on the right would spill into the next row.
        std::vector<std::uint8_t> plane(kWidth * kHeight, 255);
        Tessivo::burnRectsIntoPlane(plane.data(), kWidth, kHeight, c.rects);
        EXPECT_EQ(std::count(plane.begin(), plane.end(), 0), c.blackPixels);
    }
}

TEST(RedactionRects, BurningMakesAnyPageGreyAndLeavesNullAlone)
{
    QImage colour(20, 10, QImage::Format_RGB32);
    colour.fill(QColor(200, 30, 30));
    // A 32-bit image is replaced by a grey one, so callers must not rely on the old format after
    // burning.
    burnRectsIntoImage(colour, {QRect(0, 0, 2, 2)});
    ASSERT_EQ(colour.format(), QImage::Format_Grayscale8);
    EXPECT_EQ(colour.pixelColor(1, 1), QColor(0, 0, 0));
    EXPECT_NE(colour.pixelColor(5, 5), QColor(0, 0, 0));

    QImage untouched(20, 10, QImage::Format_RGB32);
    untouched.fill(Qt::white);
    // With no rectangles the image keeps its colour format; the conversion happens only when there
    // is something to burn.
    burnRectsIntoImage(untouched, {});
    EXPECT_EQ(untouched.format(), QImage::Format_RGB32);

    QImage null;
    burnRectsIntoImage(null, {QRect(0, 0, 2, 2)});
    EXPECT_TRUE(null.isNull());
}

}  // namespace
