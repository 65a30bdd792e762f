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

// The cleanups that leave the band's size and place as they are. Bleed suppression
// stretched the band's noise into a band of specks that a reader took for words.
TEST(ShadowBand, LeavesNoSpecksUnderTheCleanups)
{
    TessivoTest::ensure_gui_application();
    TessivoTest::DegradedSheet sheet;
    for (const TessivoTest::DegradedSheet& candidate : TessivoTest::degradedOfficeSet())
        if (candidate.kind == QStringLiteral("shadow-band")) sheet = candidate;
    ASSERT_GT(sheet.bottomShadow, 0);
    sheet.widthInches = 4;
    sheet.heightInches = 4;
    sheet.lines = sheet.lines.mid(0, 4);  // the text ends two inches above the band
    const QImage scan = QImage::fromData(TessivoTest::degradedSheetJpeg(sheet), "JPEG")
                            .convertToFormat(QImage::Format_Grayscale8);
    ASSERT_FALSE(scan.isNull());

    struct Case {
        const char* name;
        bool punchHoles, bleedThrough;
    };
    const Case cases[] = {
        {"no cleanup", false, false},
        {"punch holes", true, false},
        {"bleed-through", false, true},
        {"punch holes and bleed-through", true, true},
    };
    Scanner engine;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageCleanParameters parameters;
        parameters.punchHoles = c.punchHoles;
        parameters.bleedThrough = c.bleedThrough;
        const QImage page = Tessivo::cleanPage(scan, parameters, sheet.dpi);
        ASSERT_EQ(page.size(), scan.size());
        ASSERT_EQ(page.format(), QImage::Format_Grayscale8);
        ScanOutput out;
        std::string reason;
        ASSERT_TRUE(binarise_page(
            engine, {page.constBits(), page.width(), page.height(), int(page.bytesPerLine())},
            sheet.dpi, scan_parameters_for(DocumentStyle::CrispText, StrokeWeight::Thin), out,
            reason))
            << reason;
        const std::vector<std::uint8_t> bitonal = bitonal_page(out, out.tMedium, 0);
        // From a quarter inch above the band's highest point down to the sheet's edge.
        const int bandTop = page.height() - sheet.dpi * 155 / 100;
        EXPECT_EQ(
            TessivoTest::inkIn(bitonal, page.width(), 0, bandTop, page.width(), page.height()), 0);
        EXPECT_GT(TessivoTest::inkIn(bitonal, page.width(), 0, 0, page.width(), bandTop), 1000);
    }
}

}  // namespace
