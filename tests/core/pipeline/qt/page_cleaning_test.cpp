#include "core/pipeline/qt/page_cleaning.h"

#include "core/recognition/qt/ocr_orientation.h"
#include "tests/support/gui_application.h"
#include "tests/support/scans/degraded_scan.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace Tessivo
