// A dark shadow band along the bottom of a sheet (the lid left open) through the clean step
// and the binarisation step, as every program runs them: the band of the degraded set, and
// bands of other kinds under each cleanup.
#include "core/pipeline/page_binarisation.h"
#include "core/pipeline/qt/page_cleaning.h"
#include "core/pipeline/scan_parameter_builder.h"
#include "core/recognition/qt/ocr_dispatch.h"
#include "tests/support/binarisation_quality.h"
#include "tests/support/gui_application.h"
#include "tests/support/scans/degraded_scan.h"
#include "tests/support/word_accuracy.h"

#include <gtest/gtest.h>

#include <QImage>

#include <string>
#include <tuple>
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

// The sheet as a scanner saves it (`scan`), cleaned as `parameters` ask (`page`) and
// binarised as every program does it (`bitonal`).
testing::AssertionResult scanCleanAndBinarise(const TessivoTest::DegradedSheet& sheet,
                                              const PageCleanParameters& parameters, QImage& scan,
                                              QImage& page, std::vector<std::uint8_t>& bitonal)
{
    scan = QImage::fromData(TessivoTest::degradedSheetJpeg(sheet), "JPEG")
               .convertToFormat(QImage::Format_Grayscale8);
    if (scan.isNull()) return testing::AssertionFailure() << "the sheet did not decode";
    page = Tessivo::cleanPage(scan, parameters, sheet.dpi);
    if (page.format() != QImage::Format_Grayscale8)
        return testing::AssertionFailure() << "the cleaned page is not gray";
    Scanner engine;
    ScanOutput out;
    std::string reason;
    if (!binarise_page(engine,
                       {page.constBits(), page.width(), page.height(), int(page.bytesPerLine())},
                       sheet.dpi, scan_parameters_for(DocumentStyle::CrispText, StrokeWeight::Thin),
                       out, reason))
        return testing::AssertionFailure() << reason;
    bitonal = bitonal_page(out, out.tMedium, 0);
    return testing::AssertionSuccess();
}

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
    QImage scan, page;
    std::vector<std::uint8_t> bitonal;
    ASSERT_TRUE(scanCleanAndBinarise(sheet, GetParam().parameters, scan, page, bitonal));
    // A crop takes at most the band's darkest lines.
    ASSERT_GT(page.height(), scan.height() - sheet.dpi / 2);
    // From a quarter inch above the band's highest point down to the sheet's edge.
    const int bandTop = page.height() - sheet.dpi * 155 / 100;
    EXPECT_EQ(TessivoTest::inkIn(bitonal, page.width(), 0, bandTop, page.width(), page.height()),
              0);
    EXPECT_GT(TessivoTest::inkIn(bitonal, page.width(), 0, 0, page.width(), bandTop), 1000);
}

INSTANTIATE_TEST_SUITE_P(
    Cleanups, ShadowBand,
    testing::Values(
        Cleanup{"None", PageCleanParameters{BorderCleanup::Keep, false, false, false, false}},
        Cleanup{"PunchHoles", PageCleanParameters{BorderCleanup::Keep, true, false, false, false}},
        Cleanup{"BleedThrough",
                PageCleanParameters{BorderCleanup::Keep, false, true, false, false}},
        Cleanup{"WhitenBorders",
                PageCleanParameters{BorderCleanup::Whiten, false, false, false, false}},
        Cleanup{"CropBorders",
                PageCleanParameters{BorderCleanup::Crop, false, false, false, false}},
        Cleanup{"WhitenBordersAndBleedThrough",
                PageCleanParameters{BorderCleanup::Whiten, false, true, false, false}},
        Cleanup{"Everything", PageCleanParameters{BorderCleanup::Whiten, true, true, true, true}},
        Cleanup{"EverythingCropped",
                PageCleanParameters{BorderCleanup::Crop, true, true, false, true}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ShadowKind {
    const char* name;
    int darkness;       // DegradedSheet::bottomShadow
    double softInches;  // how far its edge fades in
    double riseInches;  // how much higher its edge lies at the right
    double deepInches;  // how far below its edge it takes all its darkness
};

void PrintTo(const ShadowKind& kind, std::ostream* out)
{
    *out << kind.name;
}

class ShadowKinds : public testing::TestWithParam<std::tuple<ShadowKind, Cleanup>> {};

// A slanted sheet (the deskew turns it) with four lines of text above a band: after the
// cleanup and the binarisation the band holds next to no ink, and the text still reads.
// Straightening filled its corners white, where they met the band in an edge that binarised
// as a line; bleed suppression broke a near-black band into specks.
TEST_P(ShadowKinds, BandStaysCleanAndTextReads)
{
    const auto& [kind, cleanup] = GetParam();
    TessivoTest::ensure_gui_application();
    TessivoTest::DegradedSheet sheet;
    sheet.kind = QStringLiteral("shadow");
    sheet.lines = QStringList{QStringLiteral("Reference 4471-08 of 12.03.2024, total 918.40 EUR"),
                              QStringLiteral("The delivery arrived on time and complete"),
                              QStringLiteral("Please keep this letter with your records"),
                              QStringLiteral("Questions go to the office named above")};
    sheet.widthInches = 4;
    sheet.skewDegrees = 0.8;
    sheet.noise = 5;
    sheet.bottomShadow = kind.darkness;
    sheet.bottomShadowSoftInches = kind.softInches;
    sheet.bottomShadowRiseInches = kind.riseInches;
    sheet.bottomShadowDeepInches = kind.deepInches;
    QImage scan, page;
    std::vector<std::uint8_t> bitonal;
    ASSERT_TRUE(scanCleanAndBinarise(sheet, cleanup.parameters, scan, page, bitonal));
    ASSERT_EQ(page.size(), scan.size());
    // From a quarter inch above the band's highest point (half way into a soft edge) down.
    const int bandTop =
        page.height() - int(sheet.dpi * (1.15 + kind.riseInches + kind.softInches / 2));
    const long long bandInk =
        TessivoTest::inkIn(bitonal, page.width(), 0, bandTop, page.width(), page.height());
    EXPECT_LE(bandInk, 40) << "ink in the band";

    // The text, from the top of the sheet to two inches down, as the reader gets it.
    const int textRows = 2 * sheet.dpi;
    QImage text(page.width(), textRows, QImage::Format_Grayscale8);
    for (int y = 0; y < textRows; ++y)
        std::copy_n(bitonal.data() + std::size_t(y) * page.width(), page.width(), text.scanLine(y));
    Tessivo::OcrSettings settings;
    settings.dpiX = sheet.dpi;
    const Tessivo::OcrPageResult read = Tessivo::recognizePage(text, settings, {});
    ASSERT_TRUE(read.ok) << read.warning.toStdString();
    QStringList words;
    for (const Tessivo::OcrWordBox& word : read.words) words.append(word.text);
    EXPECT_GE(TessivoTest::word_accuracy(sheet.lines.join(' ').split(' '), words), 0.9)
        << words.join(' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    BandsAndCleanups, ShadowKinds,
    testing::Combine(
        testing::Values(ShadowKind{"NearBlackBand", 235, 0.05, 0.0, 0.3},
                        ShadowKind{"SoftEdge", 190, 0.3, 0.1, 1.3},
                        ShadowKind{"SlantedEdge", 190, 0.05, 0.8, 1.3}),
        testing::Values(
            Cleanup{"None", PageCleanParameters{BorderCleanup::Keep, false, false, false, false}},
            Cleanup{"CleanBorders",
                    PageCleanParameters{BorderCleanup::Whiten, false, false, false, false}},
            Cleanup{"Deskew", PageCleanParameters{BorderCleanup::Keep, false, false, false, true}},
            Cleanup{"SuppressBleed",
                    PageCleanParameters{BorderCleanup::Keep, false, true, false, false}},
            Cleanup{"All", PageCleanParameters{BorderCleanup::Whiten, true, true, true, true}})),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

}  // namespace
