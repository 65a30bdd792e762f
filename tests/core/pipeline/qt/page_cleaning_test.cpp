#include "core/pipeline/qt/page_cleaning.h"

#include "core/recognition/qt/ocr_orientation.h"
#include "tests/support/gui_application.h"
#include "tests/support/scans/degraded_scan.h"
#include "tests/support/scans/scan_sheet.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace Tessivo {
namespace {

struct Sheet {
    const char* name;
    int index;  // in degradedOfficeSet()
};

void PrintTo(const Sheet& sheet, std::ostream* out)
{
    *out << sheet.name;
}

class CleanTimeOrientation : public testing::TestWithParam<Sheet> {};

// The command line's full cleanup without the deskew, which would hide the turn taken. The
// upright sheets are the most skewed of their kinds: at the reading's size the engine read
// nothing of them unstraightened, and noise read sideways turned them.
TEST_P(CleanTimeOrientation, TurnsEverySheetUprightAndNoFurther)
{
    TessivoTest::ensure_gui_application();
    TessivoTest::DegradedSheet sheet = TessivoTest::degradedOfficeSet().at(GetParam().index);
    sheet.dpi = 100;  // the reading is at 813 x 1150 whatever the scan's resolution
    const QImage scan = QImage::fromData(TessivoTest::degradedSheetJpeg(sheet), "JPEG")
                            .convertToFormat(QImage::Format_Grayscale8);
    ASSERT_FALSE(scan.isNull());
    TessivoCore::Pipeline::PageCleanParameters parameters;
    parameters.borders = TessivoCore::Pipeline::BorderCleanup::Whiten;
    parameters.punchHoles = true;
    parameters.bleedThrough = true;
    parameters.orient = true;

    int turns = -1;
    const QImage cleaned = cleanPage(scan, parameters, sheet.dpi, nullptr, &turns);

    EXPECT_EQ(turns, (4 - sheet.quarterTurns % 4) % 4) << sheet.skewDegrees << " degrees";
    // The read-time turn asks the same detector about the 1-bit page.
    const QImage bitonal = cleaned.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    EXPECT_EQ(detectOrientationByOcr(bitonal.convertToFormat(QImage::Format_Grayscale8)), 0);
}

INSTANTIATE_TEST_SUITE_P(DegradedScans, CleanTimeOrientation,
                         testing::Values(Sheet{"Skew8Degrees", 0}, Sheet{"FadedSkewed", 3},
                                         Sheet{"NoiseSkewed", 11}, Sheet{"ShadingSkewed", 25},
                                         Sheet{"BordersPunchedSkewed", 28},
                                         Sheet{"MixedSkewed", 33}, Sheet{"FedTurnedRight", 35},
                                         Sheet{"FedUpsideDown", 36}, Sheet{"FedTurnedLeft", 37}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ColourCase {
    const char* name;
    bool crop;
    bool deskew;
    int scale;  // the colour plane's size is the page's divided by this
};

void PrintTo(const ColourCase& c, std::ostream* out)
{
    *out << c.name;
}

class ColourPlaneGeometry : public testing::TestWithParam<ColourCase> {};

// A colour plane of the page, tinted blue, comes out of the clean step cut and straightened
// as the gray page was: its red channel shows the cleaned gray page, its blue stays full.
TEST_P(ColourPlaneGeometry, FollowsTheGrayPageThroughCropAndDeskew)
{
    TessivoTest::ensure_gui_application();
    const ColourCase& c = GetParam();
    TessivoTest::ScanSheet sheet;
    sheet.dpi = 100;
    sheet.heightInches = 5;
    sheet.lines = TessivoTest::sampleTextLines(3, 10);
    sheet.skewDegrees = 3.0;
    sheet.borderInches = 0.5;
    const QImage scan = TessivoTest::drawScanSheet(sheet);
    QImage colour(scan.size(), QImage::Format_RGB32);
    for (int y = 0; y < scan.height(); ++y)
        for (int x = 0; x < scan.width(); ++x) {
            const int gray = scan.constScanLine(y)[x];
            colour.setPixel(x, y, qRgb(gray, gray, 255));
        }
    colour = colour.scaled(scan.size() / c.scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    TessivoCore::Pipeline::PageCleanParameters parameters;
    parameters.borders = c.crop ? TessivoCore::Pipeline::BorderCleanup::Crop
                                : TessivoCore::Pipeline::BorderCleanup::Keep;
    parameters.deskew = c.deskew;

    int turns = 0;
    const QImage cleaned = cleanPage(scan, parameters, sheet.dpi, &colour, &turns);

    EXPECT_EQ(turns, -1);
    ASSERT_FALSE(colour.isNull());
    EXPECT_LE(std::abs(colour.width() * c.scale - cleaned.width()), c.scale);
    EXPECT_LE(std::abs(colour.height() * c.scale - cleaned.height()), c.scale);
    const QImage seen =
        colour.scaled(cleaned.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    qint64 differences = 0;
    qint64 blue = 0;
    for (int y = 0; y < cleaned.height(); ++y)
        for (int x = 0; x < cleaned.width(); ++x) {
            const QRgb pixel = seen.pixel(x, y);
            differences += std::abs(qRed(pixel) - cleaned.constScanLine(y)[x]);
            blue += qBlue(pixel);
        }
    const double pixels = double(cleaned.width()) * cleaned.height();
    // Sampled at another resolution, strokes land a pixel aside; the mean still tells a
    // plane that moved with the page from one that did not.
    EXPECT_LT(differences / pixels, c.scale == 1 ? 2.0 : 12.0) << "the planes disagree";
    EXPECT_GT(blue / pixels, 250.0) << "the colour was lost";
}

INSTANTIATE_TEST_SUITE_P(Steps, ColourPlaneGeometry,
                         testing::Values(ColourCase{"Cropped", true, false, 1},
                                         ColourCase{"Deskewed", false, true, 1},
                                         ColourCase{"CroppedAndDeskewed", true, true, 1},
                                         ColourCase{"AtHalfTheResolution", true, true, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Tessivo
