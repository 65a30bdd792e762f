// What the binarisation step makes of blank and near-blank sheets and of faint text: the
// degraded scans as a scanner saves them (JPEG), binarised at the medium threshold as every
// program does, against Sauvola's local threshold (31-pixel window, k 0.2) as the
// reference.
#include "core/pipeline/page_binarisation.h"
#include "core/pipeline/qt/page_cleaning.h"
#include "core/pipeline/scan_parameter_builder.h"
#include "tests/support/binarisation_quality.h"
#include "tests/support/gui_application.h"
#include "tests/support/scans/degraded_scan.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace TessivoCore::Pipeline;
using TessivoTest::DegradedSheet;

struct GrayPage {
    std::vector<std::uint8_t> pixels;
    int width = 0;
    int height = 0;
    int dpi = 0;
};

DegradedSheet sheetOfKind(const QString& kind)
{
    for (const DegradedSheet& sheet : TessivoTest::degradedOfficeSet())
        if (sheet.kind == kind) return sheet;
    ADD_FAILURE() << kind.toStdString();
    return {};
}

GrayPage scanned(const DegradedSheet& sheet)
{
    const QImage image = QImage::fromData(TessivoTest::degradedSheetJpeg(sheet), "JPEG")
                             .convertToFormat(QImage::Format_Grayscale8);
    GrayPage page{{}, image.width(), image.height(), sheet.dpi};
    page.pixels.resize(std::size_t(page.width) * std::size_t(page.height));
    for (int y = 0; y < page.height; ++y)
        std::memcpy(page.pixels.data() + std::size_t(y) * page.width, image.constScanLine(y),
                    std::size_t(page.width));
    return page;
}

// The sheet's text alone, drawn black on white where the degraded sheet has it.
std::vector<std::uint8_t> drawnText(DegradedSheet sheet)
{
    const DegradedSheet clean;
    sheet.paper = clean.paper;
    sheet.ink = qRgb(0, 0, 0);
    sheet.noise = sheet.blurPixels = sheet.dust = sheet.borderInches = 0;
    sheet.shading = sheet.shadow = sheet.bottomShadow = 0;
    sheet.bleedThrough = sheet.punchHoles = false;
    const QImage image =
        TessivoTest::drawDegradedSheet(sheet).convertToFormat(QImage::Format_Grayscale8);
    std::vector<std::uint8_t> truth(std::size_t(image.width()) * std::size_t(image.height()));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            truth[std::size_t(y) * image.width() + x] = image.constScanLine(y)[x] < 128 ? 0 : 255;
    return truth;
}

std::vector<std::uint8_t> binarised(Scanner& engine, const GrayPage& page, DocumentStyle style)
{
    ScanOutput out;
    std::string reason;
    EXPECT_TRUE(binarise_page(engine, {page.pixels.data(), page.width, page.height, page.width},
                              page.dpi, scan_parameters_for(style, StrokeWeight::Thin), out,
                              reason))
        << reason;
    return bitonal_page(out, out.tMedium, 0);
}

struct Style {
    const char* name;
    DocumentStyle style;
};
const Style kStyles[] = {{"crisp", DocumentStyle::CrispText},
                         {"clean", DocumentStyle::CleanPage},
                         {"faded", DocumentStyle::Faded}};

// Paper grain, scanner noise and show-through used to come out as up to 6 % speckle: more
// than the blank test allows, and garbage for the reader.
TEST(BlankPaper, BlankSheetsStayWhiteAndCountAsBlank)
{
    TessivoTest::ensure_gui_application();
    const char* kinds[] = {"blank-noise", "blank-dust", "blank-bleed", "blank-punched",
                           "blank-yellowed"};
    Scanner engine;
    for (const char* kind : kinds) {
        DegradedSheet sheet = sheetOfKind(QString::fromLatin1(kind));
        sheet.dpi = 150;  // the whole sheet: the blank test leaves out its margins
        const GrayPage page = scanned(sheet);
        const double reference =
            TessivoTest::inkFraction(TessivoTest::sauvolaBinarise(page.pixels.data(), page.width,
                                                                  page.height, page.width, 31),
                                     page.width, page.height, 5);
        for (const Style& s : kStyles) {
            SCOPED_TRACE(std::string(kind) + ", " + s.name);
            const std::vector<std::uint8_t> bitonal = binarised(engine, page, s.style);
            EXPECT_LE(TessivoTest::inkFraction(bitonal, page.width, page.height, 5), reference);
            EXPECT_TRUE(is_blank_bitonal_page(bitonal, page.width, page.height));
        }
    }
}

// The top of text sheets of the kinds nearest to blank paper: faint ink, noise, paper and
// show-through. F-measures against the drawn text as the engine gave them before the
// paper floor (to three places, rounded down), which may not drop.
TEST(BlankPaper, TextSheetsKeepTheirInk)
{
    TessivoTest::ensure_gui_application();
    struct Case {
        const char* kind;
        double fMeasure;
    };
    const Case cases[] = {
        {"faded", 0.925},   {"noise", 0.878}, {"yellowed", 0.935},   {"bleed", 0.887},
        {"shading", 0.900}, {"mixed", 0.867}, {"bleed-jpeg", 0.884},
    };
    Scanner engine;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        DegradedSheet sheet = sheetOfKind(QString::fromLatin1(c.kind));
        sheet.heightInches = 4.5;  // a dozen lines
        const GrayPage page = scanned(sheet);
        const std::vector<std::uint8_t> bitonal = binarised(engine, page, DocumentStyle::CrispText);
        EXPECT_FALSE(is_blank_bitonal_page(bitonal, page.width, page.height));
        EXPECT_GE(TessivoTest::fMeasure(bitonal, drawnText(sheet)), c.fMeasure);
    }
}

// Show-through on shaded paper (light falling off towards an edge, JPEG blocks): the
// suppression measured the show-through against the paper of the whole page and turned it
// to ink where the paper was darker. Suppressed, a sheet keeps its text and gains no ink.
// The suppression also darkened the soft rim of every stroke nearly to black: on a JPEG'd
// sheet without show-through the strokes grew by 4 % of their ink, the ringing of the JPEG
// beside them became bumps and the reader took an "l" for a "!"; faded text lost 0.036 of
// F-measure. Text sheets: the F-measure against the drawn text may drop by at most
// `fLoss` from the unsuppressed sheet's and the ink grow by at most `inkGrowth` of it.
TEST(BlankPaper, BleedSuppressionReadsShadedSheetsNoWorse)
{
    TessivoTest::ensure_gui_application();
    struct Case {
        const char* kind;
        double fLoss;
        double inkGrowth;
    };
    const Case cases[] = {
        {"bleed", 0.025, 0.03},   {"bleed-jpeg", 0.025, 0.045},
        {"blank-yellowed", 0, 0}, {"jpeg", 0.012, 0.03},
        {"faded", 0, 0},
    };
    Scanner engine;
    PageCleanParameters suppress;
    suppress.bleedThrough = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        DegradedSheet sheet = sheetOfKind(QString::fromLatin1(c.kind));
        sheet.heightInches = 4.5;
        const GrayPage page = scanned(sheet);
        QImage image(page.pixels.data(), page.width, page.height, page.width,
                     QImage::Format_Grayscale8);
        const QImage cleaned = Tessivo::cleanPage(image.copy(), suppress, page.dpi);
        ASSERT_EQ(cleaned.size(), image.size());
        GrayPage lightened{{}, page.width, page.height, page.dpi};
        lightened.pixels.resize(page.pixels.size());
        for (int y = 0; y < page.height; ++y)
            std::memcpy(lightened.pixels.data() + std::size_t(y) * page.width,
                        cleaned.constScanLine(y), std::size_t(page.width));
        const std::vector<std::uint8_t> plain = binarised(engine, page, DocumentStyle::CrispText);
        const std::vector<std::uint8_t> suppressed =
            binarised(engine, lightened, DocumentStyle::CrispText);
        const double plainInk = TessivoTest::inkFraction(plain, page.width, page.height, 5);
        const double suppressedInk =
            TessivoTest::inkFraction(suppressed, page.width, page.height, 5);
        if (sheet.lines.isEmpty()) {
            EXPECT_LE(suppressedInk, plainInk);
            continue;
        }
        EXPECT_LE(suppressedInk, plainInk * (1.0 + c.inkGrowth));
        const std::vector<std::uint8_t> truth = drawnText(sheet);
        EXPECT_GE(TessivoTest::fMeasure(suppressed, truth),
                  TessivoTest::fMeasure(plain, truth) - c.fLoss);
    }
}

}  // namespace
