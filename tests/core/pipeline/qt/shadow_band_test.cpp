// A dark shadow band along the bottom of a sheet (the lid left open) through the clean step
// and the binarisation step, as every program runs them.
#include "core/pipeline/page_binarisation.h"
#include "core/pipeline/qt/page_cleaning.h"
#include "core/pipeline/scan_parameter_builder.h"
#include "tests/support/binarisation_quality.h"
#include "tests/support/gui_application.h"
#include "tests/support/scans/degraded_scan.h"

#include <gtest/gtest.h>

#include <QImage>

#include <string>
#include <vector>

namespace {

using namespace TessivoCore::Pipeline;

struct Cleanup {
    const char* name;
    PageCleanParameters parameters;  // borders, punch holes, bleed, orient, deskew
};

void PrintTo(const Cleanup& cleanup, std::ostream* out)
{
    *out << cleanup.name;
}

class ShadowBand : public testing::TestWithParam<Cleanup> {};

// Bleed suppression stretched the band's noise into specks that a reader took for words;
// border cleanup cut the band at its darkest lines and left the rest of the shadow meeting
// white paper in an edge that binarised as a slanted line.
TEST_P(ShadowBand, LeavesNoInkInTheBand)
{
    TessivoTest::ensure_gui_application();
    TessivoTest::DegradedSheet sheet;
    for (const TessivoTest::DegradedSheet& candidate : TessivoTest::degradedOfficeSet())
        if (candidate.kind == QStringLiteral("shadow-band")) sheet = candidate;
    ASSERT_GT(sheet.bottomShadow, 0);
    sheet.widthInches = 4;  // the band's depth and the border scan's reach as on A4
    sheet.lines = sheet.lines.mid(0, 4);
    const QImage scan = QImage::fromData(TessivoTest::degradedSheetJpeg(sheet), "JPEG")
                            .convertToFormat(QImage::Format_Grayscale8);
    ASSERT_FALSE(scan.isNull());

    const QImage page = Tessivo::cleanPage(scan, GetParam().parameters, sheet.dpi);
    ASSERT_EQ(page.format(), QImage::Format_Grayscale8);
    // A crop takes at most the band's darkest lines.
    ASSERT_GT(page.height(), scan.height() - sheet.dpi / 2);
    Scanner engine;
    ScanOutput out;
    std::string reason;
    ASSERT_TRUE(binarise_page(
        engine, {page.constBits(), page.width(), page.height(), int(page.bytesPerLine())},
        sheet.dpi, scan_parameters_for(DocumentStyle::CrispText, StrokeWeight::Thin), out, reason))
        << reason;
    const std::vector<std::uint8_t> bitonal = bitonal_page(out, out.tMedium, 0);
    // From a quarter inch above the band's highest point down to the sheet's edge.
    const int bandTop = page.height() - sheet.dpi * 155 / 100;
    EXPECT_EQ(TessivoTest::inkIn(bitonal, page.width(), 0, bandTop, page.width(), page.height()),
              0);
    EXPECT_GT(TessivoTest::inkIn(bitonal, page.width(), 0, 0, page.width(), bandTop), 1000);
}

INSTANTIATE_TEST_SUITE_P(
    Cleanups, ShadowBand,
    testing::Values(Cleanup{"BleedThrough",
                            PageCleanParameters{BorderCleanup::Keep, false, true, false, false}},
                    Cleanup{"WhitenBorders",
                            PageCleanParameters{BorderCleanup::Whiten, false, false, false, false}},
                    Cleanup{"CropBorders",
                            PageCleanParameters{BorderCleanup::Crop, false, false, false, false}},
                    Cleanup{"WhitenBordersAndBleedThrough",
                            PageCleanParameters{BorderCleanup::Whiten, false, true, false, false}},
                    Cleanup{"Everything",
                            PageCleanParameters{BorderCleanup::Whiten, true, true, true, true}},
                    Cleanup{"EverythingCropped",
                            PageCleanParameters{BorderCleanup::Crop, true, true, false, true}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
