/*
 * Grabs the viewport into an image and compares single pixels or small areas with colours blended
 * from the theme or from fixed values. The pages are uniform, grey for the original and black for
 * the processed image, so the expected blends can be computed. Probe positions come from the
 * view's transform or from rectangles that painting itself places, such as the cards and the done
 * chip, so a grab has to come before those are read. Where a test picks its own zoom, it sets it
 * after the view mode, because entering or leaving side by side refits the page.
 */
#include "app/shell/theme/theme_palette.h"
#include "app/shell/viewer/document_viewer.h"
#include "tests/app/shell/each_theme.h"
#include "tests/app/shell/viewer/viewer_fixture.h"

#include <QScrollBar>

#include <climits>
#include <cmath>

namespace {

using namespace TessivoTest;
using Tessivo::AppThemeId;

constexpr int kW = 400;
constexpr int kH = 300;
const QColor kOriginalGrey(160, 160, 160);
const QColor kBadgeFill(15, 23, 42);

// Interpolates each channel linearly and rounds to the nearest integer: t = 0 gives the centre
// colour, t = 1 the edge colour. There is no clamp, so t has to stay within 0 to 1, which holds
// for the probes used here.
QColor mixGradient(const QColor& centre, const QColor& edge, double t)
{
    const auto mix = [t](int a, int b) { return int(std::lround(a + (b - a) * t)); };
    return QColor(mix(centre.red(), edge.red()), mix(centre.green(), edge.green()),
                  mix(centre.blue(), edge.blue()));
}

class ViewerPaintingInEachTheme : public ViewerTest,
                                  public testing::WithParamInterface<AppThemeId> {};

TEST_P(ViewerPaintingInEachTheme, BackdropPanelAndCardsTakeTheThemeColours)
{
    Tessivo::setCurrentThemeId(GetParam());
    const Tessivo::ThemePalette palette = Tessivo::themePalette(GetParam());
    const QImage shown = grabViewport();
    ASSERT_EQ(shown.size(), QSize(800, 600));

    // The radial backdrop: centre colour in the middle, edge colour at 0.72 x 800 pixels.
    const double radius = 0.72 * 800;
    // The half pixel added below measures from the pixel's middle. The corner lies about 499
    // pixels from the centre, so t is about 0.87; the left edge gives about 0.69 and the top about
    // 0.52.
    for (const QPoint p : {QPoint(0, 0), QPoint(0, 300), QPoint(400, 2)}) {
        const double t = std::hypot(p.x() + 0.5 - 400, p.y() + 0.5 - 300) / radius;
        EXPECT_TRUE(near(shown.pixelColor(p),
                         mixGradient(palette.backdropCenter, palette.backdropEdge, t), 2))
            << p.x() << "," << p.y();
    }

    // The 620 x 350 panel centred in the 800 x 600 viewport, the first card inside it.
    const QColor backdrop = shown.pixelColor(86, 300);
    const QColor panel = blend(QColor(palette.panelBackground), 240, backdrop);
    EXPECT_TRUE(near(shown.pixelColor(95, 300), panel, 3));
    const QRectF card = DocumentViewerTestAccess::cardRect(*viewer, 0);
    EXPECT_TRUE(near(shown.pixelColor(int(card.left()) + 4, int(card.center().y())),
                     blend(QColor(palette.controlBackground), 235, panel), 3));
}

INSTANTIATE_TEST_SUITE_P(EachTheme, ViewerPaintingInEachTheme, eachTheme(), themeName);

// Pins one theme for the tests below, so their colours do not depend on the theme an earlier test
// left selected.
class ViewerPainting : public ViewerTest {
protected:
    void SetUp() override
    {
        ViewerTest::SetUp();
        Tessivo::setCurrentThemeId(AppThemeId::Middle);
    }
};

TEST_F(ViewerPainting, EmptyStatePanelKeepsItsSizeLimitsAndMovesUpWithoutTheIcon)
{
    struct Row {
        const char* name;
        QSize view;
        bool icon;
        QRectF firstCard;
    };
    // Panel width min(max(W - 64, 380), 620), height min(max(H - 48, 280), 350); cards
    // below icon (54), title (30), subtitle (28, or its two lines (28) and 8) and chip (38).
    const Row rows[] = {
        {"usual", {800, 600}, true, {118, 303, 180, 88}},
        {"narrow view keeps 380, subtitle on two lines", {300, 400}, true, {-12, 211, 100, 88}},
        {"wide view stops at 620", {1600, 900}, true, {518, 453, 180, 88}},
        {"no icon: 54 higher", {800, 600}, false, {118, 249, 180, 88}},
        {"low view: shorter cards", {800, 300}, true, {118, 188, 180, 78}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new viewer for each row, because the row without the icon clears it and nothing here
        // puts it back. The icon has to go before the grab, since painting lays out the cards.
        viewer = std::make_unique<DocumentViewer>();
        if (!row.icon) DocumentViewerTestAccess::emptyStateIcon(*viewer) = QPixmap();
        viewer->resize(row.view);
        viewer->show();
        ASSERT_EQ(viewport()->size(), row.view);
        viewer->grab();
        EXPECT_EQ(DocumentViewerTestAccess::cardRect(*viewer, 0), row.firstCard);
        const QRectF third = DocumentViewerTestAccess::cardRect(*viewer, 2);
        EXPECT_DOUBLE_EQ(third.left(), row.firstCard.left() + 2 * (row.firstCard.width() + 12));
    }
}

TEST_F(ViewerPainting, HoveredCardAndDropHighlightAreAccented)
{
    const Tessivo::ThemePalette palette = Tessivo::themePalette(AppThemeId::Middle);
    const QColor accent(palette.accent);
    viewer->grab();
    // The first grab placed the cards, so the pointer can now be moved onto the middle one; the
    // next grab paints it hovered.
    const QRectF card1 = DocumentViewerTestAccess::cardRect(*viewer, 1);
    QTest::mouseMove(viewport(), card1.center().toPoint());
    // The panel's dashed inner frame runs down x = 100 (panel at x 90).
    const QRect frameSide(98, 180, 5, 200);

    QImage shown = grabViewport();
    const QColor panel = shown.pixelColor(95, 300);
    // Reads the fill 4 pixels inside the card's left edge at half height, from whatever image
    // shown holds at the time of the call.
    const auto fillOf = [&](int card) {
        const QRectF r = DocumentViewerTestAccess::cardRect(*viewer, card);
        return shown.pixelColor(int(r.left()) + 4, int(r.center().y()));
    };
    EXPECT_TRUE(near(fillOf(1), blend(QColor(palette.hoverBackground), 245, panel), 3));
    EXPECT_TRUE(near(fillOf(0), blend(QColor(palette.controlBackground), 235, panel), 3));
    EXPECT_FALSE(areaShows(shown, frameSide, accent, 30));

    viewer->setDropHighlight(true);
    shown = grabViewport();
    EXPECT_TRUE(areaShows(shown, frameSide, accent, 30));
}

TEST_F(ViewerPainting, PagesSitOnACardWithAShadowBelowAndRight)
{
    showPage(uniformPage(kW, kH, 160), uniformPage(kW, kH, 0));
    viewer->setZoom(1);
    // With the page centred in the view, points mirrored about the page's middle are equally far
    // from the centre of the radial backdrop and share its colour. An unshadowed point can
    // therefore serve as the reference for a shadowed one.
    viewer->centerOn(kW / 2.0, kH / 2.0);
    const QImage shown = grabViewport();
    // d = 10 at zoom 1: the shadow is shifted by (6, 10) and darkens by 115 / 255.
    const auto shade = [&](QPointF below, QPointF plain) {
        const QColor b = shown.pixelColor(toViewport(below));
        const QColor p = shown.pixelColor(toViewport(plain));
        EXPECT_TRUE(near(b, blend(Qt::black, 115, p), 3))
            << b.name().toStdString() << " vs " << p.name().toStdString();
    };
    // Below the page 5.5 is inside the 10 unit overhang and to the right 3.5 is inside the 6 unit
    // one; the mirrored points above and to the left have no shadow. At 12.5 both sides are plain
    // backdrop again.
    shade({kW / 2.0, kH + 5.5}, {kW / 2.0, -5.5});
    shade({kW + 3.5, kH / 2.0}, {-3.5, kH / 2.0});
    EXPECT_TRUE(near(shown.pixelColor(toViewport({kW / 2.0, kH + 12.5})),
                     shown.pixelColor(toViewport({kW / 2.0, -12.5})), 3))
        << "the shadow ends 10 units down";
}

TEST_F(ViewerPainting, DividerCarriesItsHandleAndBadgesWhileThereIsRoom)
{
    struct Row {
        const char* name;
        double fraction;
        bool originalBadge, cleanBadge;
    };
    // The fitted page is 640 pixels wide: 10 % is 64 pixels, under the 86 the "ORIGINAL"
    // badge needs; 90 % leaves 64 pixels, under the 106 of "1-BIT CLEAN".
    const Row rows[] = {
        {"middle", 0.5, true, true},
        {"near the left edge", 0.1, false, true},
        {"near the right edge", 0.9, true, false},
    };
    showPage(uniformPage(kW, kH, 160), uniformPage(kW, kH, 0));
    viewer->setViewMode(ViewMode::SplitCurtain);
    // The badge limits in the rows are in viewport pixels, so they hold only if the fit gave about
    // 1.6, that is 596 / 372 from the view's height.
    ASSERT_NEAR(DocumentViewerTestAccess::zoom(*viewer), 1.6, 0.01);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The divider sits on a whole page pixel, so the grip is rounded the same way. Each row
        // starts dragging where the previous one left the divider.
        const double grip = std::lround(kW * DocumentViewerTestAccess::splitFraction(*viewer));
        drag(toViewport({grip, kH / 4.0}), toViewport({kW * row.fraction, kH / 4.0}));
        ASSERT_NEAR(DocumentViewerTestAccess::splitFraction(*viewer), row.fraction, 0.005);

        const QImage shown = grabViewport();
        const QPointF topLeft = viewer->viewportTransform().map(QPointF(0, 0));
        const QPointF topRight = viewer->viewportTransform().map(QPointF(kW, 0));
        const QPointF top =
            viewer->viewportTransform().map(QPointF(std::lround(kW * row.fraction), 0));
        const QPointF bottom =
            viewer->viewportTransform().map(QPointF(std::lround(kW * row.fraction), kH));
        // The transform can put the divider between two pixels, so the line is looked for in a
        // window 5 pixels wide around this column.
        const int vx = int(std::floor(top.x()));
        EXPECT_TRUE(
            areaShows(shown, QRect(vx - 2, int(top.y() + 20), 5, 1), QColor(0x06, 0xb6, 0xd4), 12))
            << "the divider line";
        const int cy = int((top.y() + bottom.y()) / 2);
        EXPECT_TRUE(areaShows(shown, QRect(vx - 8, cy - 5, 6, 11), QColor(0xf8, 0xfa, 0xfc), 40))
            << "the handle's left chevron";
        // The handle is translucent and this point lies left of the divider, so it blends over the
        // original's grey. Even at 10 % there are 64 pixels of original left of the line, enough
        // for this probe.
        EXPECT_TRUE(
            near(shown.pixelColor(vx - 10, cy + 10), blend(kBadgeFill, 240, kOriginalGrey), 6))
            << "the handle's fill";

        // Badge fills, probed inside their boxes clear of text.
        const double badgeY = std::max(top.y() + 10, 12.0) + 11;
        // The badge starts 10 pixels inside the page but at least 12 inside the view. The matching
        // probe for the other badge works from the right edge in the same way.
        const QColor original =
            shown.pixelColor(int(std::max(topLeft.x() + 10, 12.0)) + 4, int(badgeY));
        const QColor clean =
            shown.pixelColor(int(std::min(topRight.x() - 104, 800.0 - 108)) + 4, int(badgeY));
        // Comparing the match with the flag tests both directions: a badge that should be hidden
        // must leave the page's own colour at the probe.
        EXPECT_EQ(near(original, blend(kBadgeFill, 215, kOriginalGrey), 3), row.originalBadge);
        EXPECT_EQ(near(clean, blend(kBadgeFill, 215, Qt::black), 3), row.cleanBadge);
    }
}

TEST_F(ViewerPainting, SideBySideBadgesMarkEachImage)
{
    showPage(uniformPage(kW, kH, 160), uniformPage(kW, kH, 0));
    viewer->setViewMode(ViewMode::SideBySide);
    viewer->setZoom(1);
    // The two pages and the gap take 848 pixels at zoom 1, more than the 800 of the view, so the
    // first page begins left of the view. Its badge is then held at x = 12, while the second
    // page's badge keeps its 10 pixel inset.
    viewer->centerOn(kW + 24, kH / 2.0);
    const QImage shown = grabViewport();
    const QPointF origin = viewer->viewportTransform().map(QPointF(0, 0));
    const double x1 = viewer->viewportTransform().map(QPointF(kW + 48, 0)).x();
    const int y = int(std::max(origin.y() + 10, 12.0)) + 11;
    EXPECT_TRUE(near(shown.pixelColor(int(std::max(origin.x() + 10, 12.0)) + 4, y),
                     blend(kBadgeFill, 215, kOriginalGrey), 3));
    EXPECT_TRUE(near(shown.pixelColor(int(std::max(x1 + 10, 104.0)) + 4, y),
                     blend(kBadgeFill, 215, Qt::black), 3));
}

TEST_F(ViewerPainting, PeekAndToolBannersShowOneAtATime)
{
    struct Row {
        const char* name;
        ViewerTool tool;
        bool peek;
        QColor chip;  // invalid: no tool banner
    };
    const Row rows[] = {
        {"pan", ViewerTool::Pan, false, {}},
        {"crop", ViewerTool::Crop, false, QColor(0x06, 0xb6, 0xd4)},
        {"erase", ViewerTool::Erase, false, QColor(0x10, 0xb9, 0x81)},
        {"redact", ViewerTool::Redact, false, QColor(0xef, 0x44, 0x44)},
        {"peeking hides the tool banner", ViewerTool::Crop, true, {}},
        {"peeking with pan", ViewerTool::Pan, true, {}},
    };
    showPage(uniformPage(kW, kH, 160), uniformPage(kW, kH, 0));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        viewer->setActiveTool(row.tool);
        viewer->setPeekOriginal(row.peek);
        const QImage shown = grabViewport();
        // Painting sets this rectangle, so it is read after the grab; it is empty when no tool
        // banner was drawn.
        const QRectF chip = DocumentViewerTestAccess::doneChipRect(*viewer);
        // The peek banner's fill, just under its top border in the middle of the view.
        EXPECT_EQ(near(shown.pixelColor(400, 15), QColor(120, 53, 15), 12), row.peek);
        if (!row.chip.isValid()) {
            EXPECT_TRUE(chip.isEmpty());
            continue;
        }
        EXPECT_EQ(chip.top(), 16);
        EXPECT_EQ(chip.size(), QSizeF(58, 22));
        EXPECT_TRUE(
            near(shown.pixelColor(int(chip.left()) + 11, int(chip.top()) + 3), row.chip, 3));
        // The banner is centred and ends 6 pixels right of the chip.
        const double bannerLeft = 800 - (chip.right() + 6);
        EXPECT_TRUE(near(shown.pixelColor(int(bannerLeft) + 15, 15), kBadgeFill, 8))
            << "the banner's fill";
    }
}

TEST_F(ViewerPainting, HighlightsAreDrawnOncePerImageWithTheFocusedOneOnTop)
{
    const QColor plainFill(251, 191, 36);
    const QColor focusedFill(56, 189, 248);
    const QRect plain(40, 100, 60, 40);
    const QRect focused(200, 100, 60, 40);
    struct Row {
        const char* name;
        ViewMode mode;
        QList<QRect> rects;
        QRect focus;
    };
    // The last row's second rectangle is 4294967294 pixels wide, which overflows int. Its focus is
    // missing from the list and must be drawn all the same.
    const Row rows[] = {
        {"cleaned", ViewMode::Cleaned, {plain, focused}, focused},
        {"side by side", ViewMode::SideBySide, {plain, focused}, focused},
        {"null and overflowing rectangles are skipped",
         ViewMode::SideBySide,
         {QRect(), QRect(QPoint(INT_MIN + 1, 0), QPoint(INT_MAX - 1, 10)), plain},
         focused},
    };
    showPage(uniformPage(kW, kH, 160), uniformPage(kW, kH, 0));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        viewer->setViewMode(row.mode);
        viewer->setZoom(1);
        viewer->setSearchHighlights(row.rects, row.focus);
        // A focused highlight moves the view onto itself, so the page is centred again after the
        // highlights are set.
        viewer->centerOn(row.mode == ViewMode::SideBySide ? kW + 24 : kW / 2.0, kH / 2.0);
        const QImage shown = grabViewport();
        // An offset of 0 probes the first or only image; kW + 48 probes the same spot on the
        // processed image beyond the gap.
        const auto at = [&](const QRect& r, int offset) {
            return shown.pixelColor(toViewport(QRectF(r).center() + QPointF(offset, 0)));
        };
        const bool twice = row.mode == ViewMode::SideBySide;
        // Cleaned shows only the processed page at offset 0.
        const QColor left = twice ? kOriginalGrey : QColor(Qt::black);
        EXPECT_TRUE(near(at(plain, 0), blend(plainFill, 68, left), 3));
        // The focused rectangle is also in the list in the first two rows. Drawing it there too
        // would put the yellow fill under the blue one and miss this colour.
        EXPECT_TRUE(near(at(focused, 0), blend(focusedFill, 82, left), 3))
            << "the focused one is drawn once, only as focused";
        if (twice) {
            EXPECT_TRUE(near(at(plain, kW + 48), blend(plainFill, 68, Qt::black), 3));
            EXPECT_TRUE(near(at(focused, kW + 48), blend(focusedFill, 82, Qt::black), 3));
        }
    }

    viewer->clearHighlights();
    const QImage cleared = grabViewport();
    // The last row left side by side on, so the first image here is the original and its bare grey
    // must be back.
    EXPECT_TRUE(near(cleared.pixelColor(toViewport(QRectF(plain).center())), kOriginalGrey, 2));
}

}  // namespace
