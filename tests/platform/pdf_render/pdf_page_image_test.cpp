/*
 * Checks when a PDF page holding a single scanned image is given out as that image's own samples,
 * and when it has to be drawn instead. Each test writes a small PDF from TestScanPage records,
 * loads it into a PdfRenderDocument and calls renderPage. Only then does it ask heldPageIsImage
 * and copy the pixels out, as both concern the page rendered last. One test demands exact samples,
 * one demands drawing for pages that depart from the plain case, and one compares the two routes
 * on pages that look alike.
 */
#include "platform/pdf_render/pdf_render_document.h"

#include "tests/support/documents/test_pdf.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace Tessivo {
namespace {

using TessivoTest::TestScanPage;

// Forty columns make a one-bit row exactly 5 bytes with no padding bits, which the one-bit pages
// below count on.
constexpr QSize kPage(40, 30);  // the test pages' size in pixels at 72 dpi

// Grey samples with a different value on every pixel of a row and every row.
std::string greySamples(QSize size)
{
    std::string samples;
    // Steps of 7 repeat only after 256 columns, so rows of 40 or 80 samples hold no duplicates. At
    // x = 5, y = 25 the sum is 35 + 325 = 360, which wraps to 104.
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) samples += char((x * 7 + y * 13) % 256);
    return samples;
}

// Three interleaved bytes per pixel. At 40 x 30 the largest values are 39 * 6 = 234, 29 * 8 = 232
// and 68 * 3 = 204, so nothing wraps and the test can recompute them without a modulo.
std::string rgbSamples(QSize size)
{
    std::string samples;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            samples += {char(x * 6), char(y * 8), char((x + y) * 3)};
    return samples;
}

TestScanPage greyPage()
{
    TestScanPage page;
    page.samples = greySamples(kPage);
    return page;
}

QString writeScans(const std::string& name, const std::vector<TestScanPage>& pages)
{
    const auto path = TessivoTest::make_temp_dir("scanpdf") / name;
    // EXPECT, because ASSERT can only be used in a function that returns void; callers put load
    // inside ASSERT_TRUE instead.
    EXPECT_TRUE(TessivoTest::write_file_bytes(path, TessivoTest::make_scan_pdf(pages)));
    return QString::fromStdString(path.string());
}

QImage copied(PdfRenderDocument& document, QSize size, PdfRenderColour colour)
{
    // The format has to follow the colour given to renderPage. A new QImage has uninitialised
    // pixels, so a failed copy returns a null image rather than those.
    QImage image(
        size, colour == PdfRenderColour::Grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    return document.copyRenderedPage(image) ? image : QImage();
}

TEST(PdfPageImage, AScanPageIsItsImageSamples)
{
    TestScanPage rgb;
    rgb.image_entries = "/ColorSpace /DeviceRGB /BitsPerComponent 8";
    rgb.samples = rgbSamples(kPage);
    // One bit per sample, 1 painting black through the inverted decode.
    TestScanPage bits;
    bits.image_entries = "/ColorSpace /DeviceGray /BitsPerComponent 1 /Decode [1 0]";
    // Even rows start with four 1 bits (0xF0), odd rows with four 0 bits (0x0F), so a row that is
    // shifted, swapped or not inverted shows up.
    for (int y = 0; y < kPage.height(); ++y)
        bits.samples += std::string(5, char(y % 2 == 0 ? 0xF0 : 0x0F));
    TestScanPage textLayer = greyPage();
    // Text rendering mode 3 neither fills nor strokes, so the words change no pixel and the page
    // still counts as its image.
    textLayer.content += "BT 3 Tr /F1 12 Tf 2 10 Td (hidden words) Tj ET\n";
    TestScanPage clipped = greyPage();
    // The clip is the whole 40 x 30 point page and cuts nothing off.
    clipped.content = "0 0 40 30 re W n " + clipped.content;
    TestScanPage fine = greyPage();  // 144 dpi: 80 x 60 samples on the same page
    fine.image_width = 80;
    fine.image_height = 60;
    fine.samples = greySamples({80, 60});

    PdfRenderDocument document;
    // The order here fixes the page numbers in the table, and the loop picks its expected colours
    // by pages 1 and 2.
    ASSERT_TRUE(
        document.load(writeScans("scans.pdf", {greyPage(), rgb, bits, textLayer, clipped, fine})));
    const struct {
        const char* name;
        int page;
        QSize size;
        PdfRenderColour colour;
    } cases[] = {
        {"grey samples", 0, kPage, PdfRenderColour::Grey},
        {"grey samples, colour raster", 0, kPage, PdfRenderColour::Colour},
        {"RGB samples, colour raster", 1, kPage, PdfRenderColour::Colour},
        {"RGB samples, grey raster", 1, kPage, PdfRenderColour::Grey},
        {"one bit per sample, inverted", 2, kPage, PdfRenderColour::Grey},
        {"under an invisible text layer", 3, kPage, PdfRenderColour::Grey},
        {"clipped to the page", 4, kPage, PdfRenderColour::Grey},
        {"at the image's own resolution", 5, {80, 60}, PdfRenderColour::Grey},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(document.renderPage(c.page, c.size, c.colour)) << c.name;
        EXPECT_TRUE(document.heldPageIsImage()) << c.name;
        const QImage image = copied(document, c.size, c.colour);
        ASSERT_FALSE(image.isNull()) << c.name;
        // Keeps the largest channel difference, so a bad page gives one failure and not one per
        // pixel.
        int worst = 0;
        for (int y = 0; y < c.size.height(); ++y) {
            for (int x = 0; x < c.size.width(); ++x) {
                const int g = (x * 7 + y * 13) % 256;
                const int r = x * 6, gg = y * 8, b = (x + y) * 3;
                QRgb expected = qRgb(g, g, g);
                // The weights add up to 1000 and the 500 rounds to nearest: at x = 10, y = 10 the
                // channels 60, 80, 60 give 71740 + 500, so 72.
                const int luma = (r * 299 + gg * 587 + b * 114 + 500) / 1000;
                if (c.page == 1)
                    expected = c.colour == PdfRenderColour::Colour ? qRgb(r, gg, b)
                                                                   : qRgb(luma, luma, luma);
                // Blocks of four pixels, black where block and row are both even or both odd: x =
                // 5, y = 1 falls in block 1 of an odd row, a 1 bit of 0x0F, so black.
                if (c.page == 2) expected = ((x / 4) % 2 == y % 2) ? qRgb(0, 0, 0) : 0xffffffff;
                const QRgb pixel = image.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(pixel) - qRed(expected)),
                                  std::abs(qGreen(pixel) - qGreen(expected)),
                                  std::abs(qBlue(pixel) - qBlue(expected))});
            }
        }
        // Grey from colour rounds within one step of the usual luma weights.
        EXPECT_LE(worst, c.page == 1 && c.colour == PdfRenderColour::Grey ? 1 : 0) << c.name;
    }
}

TEST(PdfPageImage, EveryOtherPageIsRendered)
{
    // Replaces the whole content stream, so the string passed in has to draw the image itself.
    const auto withContent = [](const std::string& content) {
        TestScanPage page = greyPage();
        page.content = content;
        return page;
    };
    const std::string image = "q 40 0 0 30 0 0 cm /Im0 Do Q\n";
    TestScanPage turned = greyPage();
    // A quarter turn swaps the sides, which is why this case asks for 30 x 40.
    turned.rotate = 90;
    TestScanPage keyed = greyPage();
    keyed.image_entries += " /Mask [0 20]";
    TestScanPage stencil = greyPage();
    stencil.image_entries = "/ImageMask true";
    // One bit per sample again: 5 bytes for each of the 30 rows.
    stencil.samples = std::string(5 * 30, char(0xAA));
    // PDF heights count up from the bottom, so the 10 x 10 box covers raster rows 20 to 29 and the
    // probe at (5, 25) lies inside it. Upside down, (0, 29) shows the image's first sample, 0,
    // where the upright image has 377 % 256 = 121.
    const struct {
        const char* name;
        TestScanPage page;
        QSize size;
        QPoint probe;  // a pixel the image does not give
        int grey;      // what the page shows there
    } cases[] = {
        {"a box drawn over the image",
         withContent(image + "0 g 0 0 10 10 re f\n"),
         kPage,
         {5, 25},
         0},
        {"a box drawn under the image",
         withContent("0 g 0 0 10 10 re f\n" + image),
         kPage,
         {5, 25},
         (5 * 7 + 25 * 13) % 256},
        {"the image over half the page",
         withContent("q 20 0 0 30 0 0 cm /Im0 Do Q\n"),
         kPage,
         {30, 15},
         255},
        {"clipped to half the page",
         withContent("0 0 20 30 re W n " + image),
         kPage,
         {30, 15},
         255},
        {"the image upside down",
         withContent("q 40 0 0 -30 0 30 cm /Im0 Do Q\n"),
         kPage,
         {0, 29},
         0},
        {"half transparent", withContent("/GS0 gs " + image), kPage, {-1, -1}, 0},
        {"drawn twice", withContent(image + image), kPage, {-1, -1}, 0},
        {"a size other than the image's", greyPage(), {20, 15}, {-1, -1}, 0},
        {"a turned page", turned, {30, 40}, {-1, -1}, 0},
        {"a colour-keyed image", keyed, kPage, {-1, -1}, 0},
        {"an image mask", stencil, kPage, {-1, -1}, 0},
    };
    for (const auto& c : cases) {
        // A fresh document for each case, so the answer about the held page cannot come from an
        // earlier one.
        PdfRenderDocument document;
        ASSERT_TRUE(document.load(writeScans("other.pdf", {c.page}))) << c.name;
        ASSERT_TRUE(document.renderPage(0, c.size, PdfRenderColour::Grey)) << c.name;
        EXPECT_FALSE(document.heldPageIsImage()) << c.name;
        const QImage image = copied(document, c.size, PdfRenderColour::Grey);
        ASSERT_FALSE(image.isNull()) << c.name;
        // A probe of -1 marks a case that predicts no pixel; it only has to render without being
        // taken for its image.
        if (c.probe.x() < 0) continue;
        // The renderer may place the image up to a pixel off: one row of samples is 13 apart.
        EXPECT_NEAR(qGray(image.pixel(c.probe)), c.grey, 14) << c.name;
    }
}

TEST(PdfPageImage, ReadPageMatchesTheRenderedOne)
{
    // A smooth image, as the renderer may place it up to a pixel off; a box outside the crop
    // box shows nowhere but makes the renderer draw the page.
    TestScanPage read;
    read.image_entries = "/ColorSpace /DeviceRGB /BitsPerComponent 8";
    for (int y = 0; y < kPage.height(); ++y) {
        for (int x = 0; x < kPage.width(); ++x) {
            // Reaches at most 39 * 4 + 29 * 3 = 243, so neither it nor 255 minus it wraps, and
            // neighbouring pixels stay close in value.
            const int sample = x * 4 + y * 3;
            read.samples += {char(sample), char(255 - sample), char(sample / 2)};
        }
    }
    TestScanPage rendered = read;
    rendered.content += "0 g -20 -20 5 5 re f\n";
    PdfRenderDocument document;
    ASSERT_TRUE(document.load(writeScans("twins.pdf", {read, rendered})));
    for (const PdfRenderColour colour : {PdfRenderColour::Grey, PdfRenderColour::Colour}) {
        QImage pages[2];
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(document.renderPage(i, kPage, colour));
            EXPECT_EQ(document.heldPageIsImage(), i == 0);
            // Copied before the next renderPage, which replaces the held page.
            pages[i] = copied(document, kPage, colour);
            ASSERT_FALSE(pages[i].isNull());
        }
        int worst = 0;
        for (int y = 0; y < kPage.height(); ++y) {
            for (int x = 0; x < kPage.width(); ++x) {
                const QRgb a = pages[0].pixel(x, y);
                const QRgb b = pages[1].pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)),
                                  std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
            }
        }
        // Within a pixel's shift either way: 4 across plus 3 down.
        EXPECT_LE(worst, 7) << (colour == PdfRenderColour::Grey ? "grey" : "colour");
    }
}

}  // namespace
}  // namespace Tessivo
