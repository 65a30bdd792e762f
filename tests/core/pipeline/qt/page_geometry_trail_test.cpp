/*
 * Cleans a skewed sheet with borders once, letting the clean step move one colour plane and record
 * what it did in a trail, then replays that trail on the untouched plane. Both planes must come
 * out equal, and the recorded crop, turn and skew must fit the sheet as drawn.
 */
#include "core/pipeline/qt/page_geometry_trail.h"

#include "core/pipeline/qt/page_cleaning.h"
#include "tests/support/gui_application.h"
#include "tests/support/scans/scan_sheet.h"

#include <gtest/gtest.h>

namespace Tessivo {
namespace {

// A program that keeps a page's colour apart and gives it the page's geometry later gets the
// plane the clean step would have made of it.
TEST(PageGeometryTrail, AppliedLaterGivesWhatTheCleanStepMadeOfTheColourPlane)
{
    TessivoTest::ensure_gui_application();
    TessivoTest::ScanSheet sheet;
    sheet.dpi = 100;
    sheet.heightInches = 5;
    sheet.lines = TessivoTest::sampleTextLines(4, 10);
    sheet.skewDegrees = -2.5;
    sheet.borderInches = 0.5;
    const QImage scan = TessivoTest::drawScanSheet(sheet);
    const QImage colour = scan.convertToFormat(QImage::Format_RGB32);
    TessivoCore::Pipeline::PageCleanParameters parameters;
    parameters.borders = TessivoCore::Pipeline::BorderCleanup::Crop;
    parameters.deskew = true;

    // The clean step changes this copy in place; colour itself stays as it was for the replay
    // below.
    QImage followed = colour;
    PageGeometryTrail trail;
    const QImage cleaned = cleanPage(scan, parameters, sheet.dpi, &followed, nullptr, &trail);

    EXPECT_EQ(trail.source, scan.size());
    EXPECT_FALSE(trail.crop.isNull());
    EXPECT_LT(trail.crop.width(), scan.width());
    EXPECT_EQ(trail.turn, 0);
    // The parameters carry no angle, so the step has to find it: -2.8 to -2.2 degrees passes.
    EXPECT_NEAR(trail.skew, -2.5, 0.3);
    EXPECT_FALSE(trail.onlyTurned());
    EXPECT_EQ(followed.size(), cleaned.size());
    EXPECT_EQ(followPageGeometry(colour, trail), followed);
    EXPECT_EQ(followPageGeometry(colour, PageGeometryTrail()), colour) << "no source: unchanged";
    EXPECT_TRUE(followPageGeometry(QImage(), trail).isNull());
}

}  // namespace
}  // namespace Tessivo
