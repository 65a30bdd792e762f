/*
 * Exercises PdfRenderDocument from loading to pixels: page sizes, orientation, colour, refused
 * input and render limits. Tests write PDFs built from TestPdfPage records, load them, render one
 * page at a time into the raster the document holds, and copy that raster into a QImage of the
 * same size and format. The held raster is shared state: a later render replaces it and a failed
 * one leaves nothing to copy. Most orientation checks rest on a dark box in the top-left quarter
 * of the page as shown.
 */
#include "platform/pdf_render/pdf_render_document.h"

#include "tests/support/documents/test_pdf.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <QColor>

#include <atomic>
#include <chrono>

namespace Tessivo {
namespace {

using TessivoTest::TestPdfPage;

// A failed write is reported here, but the path is still returned, so callers have to check load
// themselves.
QString writePdf(const std::string& name, const std::vector<TestPdfPage>& pages)
{
    const auto path = TessivoTest::make_temp_dir("pdf") / name;
    EXPECT_TRUE(TessivoTest::write_file_bytes(path, TessivoTest::make_test_pdf(pages)));
    return QString::fromStdString(path.string());
}

// Dark at the centre of the top-left quarter, light at the centre of the bottom-right one.
bool inkSitsTopLeft(const QImage& image)
{
    const int w = image.width();
    const int h = image.height();
    // Points given as fractions work for any size or aspect: at 255 x 330 they are (63, 82) and
    // (191, 247). A page turned the wrong way moves the ink away from the first point.
    return qGray(image.pixel(w / 4, h / 4)) < 64 && qGray(image.pixel(3 * w / 4, 3 * h / 4)) > 192;
}

TEST(PdfRenderDocument, ReportsPagesInDeviceIndependentPixels)
{
    PdfRenderDocument document;
    ASSERT_TRUE(
        document.load(writePdf("sizes.pdf", {{612, 792, 0}, {612, 792, 90}, {595.28, 841.89, 0}})));
    ASSERT_EQ(document.pageCount(), 3);
    // Points become pixels at 96 per inch: 612 * 96 / 72 = 816 and 792 * 96 / 72 = 1056.
    EXPECT_EQ(document.pageSize(0), QSizeF(816, 1056));
    EXPECT_EQ(document.pageSize(1), QSizeF(1056, 816))
        << "a quarter-turned page is shown landscape";
    EXPECT_NEAR(document.pageSize(2).width(), 793.71, 0.01);
    EXPECT_NEAR(document.pageSize(2).height(), 1122.52, 0.01);
    // A page number outside the document, on either side, gives an empty size.
    EXPECT_TRUE(document.pageSize(3).isEmpty());
    EXPECT_TRUE(document.pageSize(-1).isEmpty());
    EXPECT_EQ(document.preferredZoom(0), 1.0);
}

// copyRenderedPage refuses an image of the other format, so both have to come from the same
// colour.
QImage::Format formatOf(PdfRenderColour colour)
{
    return colour == PdfRenderColour::Grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32;
}

// renderPage and copyRenderedPage; a null image when either fails.
QImage renderImage(PdfRenderDocument& document, int page, QSize size, PdfRenderColour colour)
{
    if (!document.renderPage(page, size, colour)) return {};
    QImage image(size, formatOf(colour));
    return document.copyRenderedPage(image) ? image : QImage();
}

TEST(PdfRenderDocument, RendersAtExactlyTheAskedSizeAndUpright)
{
    PdfRenderDocument document;
    // Turns of 90 and 270 put the ink in different corners if they are mixed up, so both are
    // needed.
    ASSERT_TRUE(
        document.load(writePdf("render.pdf", {{612, 792, 0}, {612, 792, 90}, {612, 792, 270}})));
    // In this order the raster is reused (same size and colour) and replaced (size, colour).
    const struct {
        const char* name;
        int page;
        QSize size;
        PdfRenderColour colour;
    } cases[] = {
        {"natural aspect", 0, {255, 330}, PdfRenderColour::Grey},
        {"rotated 90, same raster", 1, {330, 255}, PdfRenderColour::Grey},
        {"rotated 270", 2, {330, 255}, PdfRenderColour::Grey},
        {"odd pixel sizes", 0, {101, 131}, PdfRenderColour::Grey},
        {"aspect not kept", 0, {300, 100}, PdfRenderColour::Grey},
        {"colour", 0, {255, 330}, PdfRenderColour::Colour},
        {"colour, rotated 90", 1, {330, 255}, PdfRenderColour::Colour},
        {"back to grey", 2, {330, 255}, PdfRenderColour::Grey},
    };
    // One document serves all the rows, so pixels left over from the page before would show. A
    // width of 101 matters for grey, as QImage pads its rows to 104 bytes. At 300 x 100 the page
    // has to be stretched: centred with its aspect kept, it would leave the dark point at (75, 25)
    // on bare background.
    for (const auto& c : cases) {
        const QImage image = renderImage(document, c.page, c.size, c.colour);
        ASSERT_FALSE(image.isNull()) << c.name;
        EXPECT_EQ(image.size(), c.size) << c.name;
        EXPECT_TRUE(inkSitsTopLeft(image)) << c.name;
    }
    EXPECT_FALSE(document.renderPage(3, {10, 10}, PdfRenderColour::Grey)) << "no page 4";
    EXPECT_FALSE(document.renderPage(0, {0, 10}, PdfRenderColour::Grey)) << "empty size";
}

TEST(PdfRenderDocument, CopyRefusesImagesThatDoNotFitAndPagesNotHeld)
{
    PdfRenderDocument document;
    ASSERT_TRUE(document.load(writePdf("one.pdf", {{612, 792, 0}})));
    QImage fits(40, 50, QImage::Format_Grayscale8);
    EXPECT_FALSE(document.copyRenderedPage(fits)) << "nothing rendered yet";
    ASSERT_TRUE(document.renderPage(0, {40, 50}, PdfRenderColour::Grey));
    const struct {
        const char* name;
        QImage image;
    } misfits[] = {
        {"too narrow", QImage(39, 50, QImage::Format_Grayscale8)},
        {"too short", QImage(40, 49, QImage::Format_Grayscale8)},
        {"colour for a grey page", QImage(40, 50, QImage::Format_RGB32)},
        {"null", QImage()},
    };
    for (const auto& misfit : misfits) {
        // The table is const, so each row works on its own copy; fill detaches it from the shared
        // pixels and does nothing to a null image.
        QImage image = misfit.image;
        image.fill(7);
        EXPECT_FALSE(document.copyRenderedPage(image)) << misfit.name;
        // The marker 7 is the first byte in both formats, since on a little-endian machine an
        // RGB32 pixel starts with its blue byte.
        EXPECT_TRUE(image.isNull() || image.constScanLine(0)[0] == 7)
            << misfit.name << ": untouched";
    }
    // Refused copies do not use up the held page.
    EXPECT_TRUE(document.copyRenderedPage(fits));
    // Page 1 does not exist, and this failure also drops page 0, which was rendered before.
    EXPECT_FALSE(document.renderPage(1, {40, 50}, PdfRenderColour::Grey));
    EXPECT_FALSE(document.copyRenderedPage(fits)) << "a failed render leaves no page";
}

TEST(PdfRenderDocument, ColourRasterKeepsTheChannelsInPlace)
{
    PdfRenderDocument document;
    ASSERT_TRUE(document.load(writePdf("red.pdf", {{612, 792, 0, true}})));
    const QImage red = renderImage(document, 0, {102, 132}, PdfRenderColour::Colour);
    const QImage grey = renderImage(document, 0, {102, 132}, PdfRenderColour::Grey);
    ASSERT_FALSE(red.isNull());
    ASSERT_FALSE(grey.isNull());
    // A quarter of the way in, inside the box; (80, 100) further down is paper. With red and blue
    // swapped, the red test here would fail.
    const QColor box = red.pixelColor(25, 33);
    EXPECT_GT(box.red(), 200);
    EXPECT_LT(box.blue(), 60);
    EXPECT_EQ(red.pixelColor(80, 100), QColor(Qt::white)) << "opaque white paper";
    // By the usual luma weights pure red is 0.299 * 255, about 76. Taken for blue it would be
    // about 29 and miss the lower bound.
    const int boxGrey = grey.constScanLine(33)[25];
    EXPECT_GT(boxGrey, 40) << "red is a mid grey, not black";
    EXPECT_LT(boxGrey, 160);
    EXPECT_EQ(grey.constScanLine(100)[80], 255);
}

TEST(PdfRenderDocument, RefusesLockedDamagedAndMissingFiles)
{
    const QString plain = writePdf("plain.pdf", {{612, 792, 0}});
    const auto dir = TessivoTest::make_temp_dir("bad");
    const std::string locked = (dir / "locked.pdf").string();
    ASSERT_TRUE(TessivoTest::encrypt_pdf_with_qpdf(plain.toStdString(), locked))
        << "qpdf is needed";
    const std::string pdf = TessivoTest::make_test_pdf({{612, 792, 0}});
    ASSERT_TRUE(TessivoTest::write_file_bytes(dir / "empty.pdf", ""));
    // Nine bytes cover little more than the version line, so the file starts like a PDF but has no
    // pages. The last name in the list below is never written.
    ASSERT_TRUE(TessivoTest::write_file_bytes(dir / "header-only.pdf", pdf.substr(0, 9)));
    ASSERT_TRUE(TessivoTest::write_file_bytes(dir / "garbage.pdf", std::string(4096, '\x5a')));

    for (const char* name :
         {"locked.pdf", "empty.pdf", "header-only.pdf", "garbage.pdf", "missing.pdf"}) {
        PdfRenderDocument document;
        EXPECT_FALSE(document.load(QString::fromStdString((dir / name).string()))) << name;
        // After a failed load the document stays usable as an empty one: no pages, and rendering
        // returns false.
        EXPECT_EQ(document.pageCount(), 0) << name;
        EXPECT_FALSE(document.renderPage(0, {10, 10}, PdfRenderColour::Grey)) << name;
    }
}

// A page of many strokes runs past a short limit and fails as timed out, cancelled it fails
// without being timed out, and a plain page still renders under the same limit: the limit
// starts again for every page.
TEST(PdfRenderDocument, RenderLimitsStopASlowPageOnly)
{
    TestPdfPage slow;
    slow.strokes = 20000;
    const QString path = writePdf("strokes.pdf", {slow, {612, 792, 0}});
    // The document is given the address of a flag, so both are declared outside the loop and
    // outlive every document in it.
    const std::atomic<bool> cancelled{true};
    const std::atomic<bool> running{false};
    // A limit of 0 means none. The 1 ms row also passes a flag that stays false, to show that a
    // flag alone does not cancel.
    const struct {
        const char* name;
        std::chrono::milliseconds limit;
        const std::atomic<bool>* cancel;
        bool slowRenders;
        bool slowTimedOut;
    } cases[] = {
        {"no limit", std::chrono::milliseconds(0), nullptr, true, false},
        {"1 ms", std::chrono::milliseconds(1), &running, false, true},
        {"cancelled", std::chrono::milliseconds(0), &cancelled, false, false},
    };
    for (const auto& c : cases) {
        PdfRenderDocument document;
        ASSERT_TRUE(document.load(path)) << c.name;
        // Set once for both pages, so the plain page shows that time spent on the slow one is not
        // charged to it.
        document.setRenderLimits(c.limit, c.cancel);
        EXPECT_EQ(!renderImage(document, 0, {85, 110}, PdfRenderColour::Grey).isNull(),
                  c.slowRenders)
            << c.name;
        EXPECT_EQ(document.renderTimedOut(), c.slowTimedOut) << c.name;
        // The flag is still true, so the plain page would be cancelled as well.
        if (c.cancel == &cancelled) continue;
        const QImage plain = renderImage(document, 1, {85, 110}, PdfRenderColour::Grey);
        ASSERT_FALSE(plain.isNull()) << c.name;
        EXPECT_TRUE(inkSitsTopLeft(plain)) << c.name;
        // The time-out report belongs to the last render and is cleared by one that succeeds.
        EXPECT_FALSE(document.renderTimedOut()) << c.name;
    }
}

}  // namespace
}  // namespace Tessivo
