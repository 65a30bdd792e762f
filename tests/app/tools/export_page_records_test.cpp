// What a page gives the writers beyond its 1-bit plane: the colour plane of mixed-raster
// pages and the embedded original scan, and that neither shows what the user redacted.

#include "app/tools/export/unified_export_options.h"
#include "core/imaging/swap/page_swap_store.h"
#include "core/writers/pdf_export_options.h"
#include "tests/app/tools/export_fixture.h"
#include "tests/core/writers/pdf_test_files.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>

namespace {

using Tessivo::BatchPage;
using Tessivo::MainWindowTestAccess;
using Tessivo::UnifiedExportOptions;
using TessivoCore::Export::PdfEmbeddedAttachment;
using namespace TessivoTest;
namespace fs = std::filesystem;

// The mean of one channel (0 red .. 2 blue) of an RGB plane over `box`.
double planeMean(const std::vector<uint8_t>& plane, int width, QRect box, int channel)
{
    double sum = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            sum += plane[(static_cast<size_t>(y) * width + x) * 3 + channel];
    return sum / (box.width() * box.height());
}

double grayMean(const QImage& image, QRect box)
{
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    double sum = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) sum += gray.constScanLine(y)[x];
    return sum / (box.width() * box.height());
}

QImage solid(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

class ExportPageRecordsTest : public ExportTest {
protected:
    Tessivo::PageSwapStore& store() { return MainWindowTestAccess::swapStore(window()); }
};

TEST_F(ExportPageRecordsTest, ColourPlaneComesFromAnOriginalOfTheSameShape)
{
    // Page 400 x 300 (aspect 1.333); stored colour originals 4 % and 6 % off that aspect, and
    // one of the page turned by 90 degrees.
    struct Row {
        const char* name;
        QSize stored;
        bool colourUsed;
    };
    const Row rows[] = {
        {"same size", {400, 300}, true},
        {"4 % off, scaled", {832, 600}, true},
        {"6 % off", {848, 600}, false},
        {"turned by 90 degrees", {300, 400}, false},
    };
    UnifiedExportOptions mrc;
    mrc.mrc = true;
    for (const Row& r : rows) {
        pages().clear();
        addPages(1);
        BatchPage& page = pages()[0];
        page.original.fill(200);
        ASSERT_TRUE(store().saveOriginalJpeg(page.swapId, solid(r.stored, Qt::red)));
        const std::vector<uint8_t> plane =
            MainWindowTestAccess::buildMrcColorPlane(window(), mrc, page);
        ASSERT_EQ(plane.size(), 400u * 300u * 3u) << r.name;
        const QRect middle(150, 100, 100, 100);
        if (r.colourUsed) {
            EXPECT_GT(planeMean(plane, 400, middle, 0), 200) << r.name;
            EXPECT_LT(planeMean(plane, 400, middle, 1), 60) << r.name;
        } else {
            EXPECT_NEAR(planeMean(plane, 400, middle, 0), 200, 3) << r.name;
            EXPECT_NEAR(planeMean(plane, 400, middle, 1), 200, 3) << r.name;
        }
    }

    UnifiedExportOptions noMrc;
    EXPECT_TRUE(MainWindowTestAccess::buildMrcColorPlane(window(), noMrc, pages()[0]).empty());
    BatchPage empty;
    EXPECT_TRUE(MainWindowTestAccess::buildMrcColorPlane(window(), mrc, empty).empty());
}

TEST_F(ExportPageRecordsTest, OriginalAttachmentNamesItsPageAndSource)
{
    addPages(2);
    pages()[0].sourceName = QStringLiteral("  invoice.pdf ");
    pages()[1].sourceName = QStringLiteral("   ");
    ASSERT_TRUE(store().saveOriginalJpeg(pages()[0].swapId, solid({400, 300}, Qt::blue)));

    PdfEmbeddedAttachment first;
    ASSERT_TRUE(MainWindowTestAccess::provideOriginalAttachment(window(), 0, 7, first));
    EXPECT_EQ(first.fileName, "page_007_original.jpg");
    EXPECT_EQ(first.mimeType, "image/jpeg");
    EXPECT_EQ(first.relationship, "Source");
    EXPECT_EQ(first.description, "Unaltered original scan for page 7 (invoice.pdf)");
    EXPECT_TRUE(first.sha256Hex.empty());
    const QImage stored = QImage::fromData(first.data.data(), static_cast<int>(first.data.size()));
    EXPECT_GT(qBlue(stored.pixel(200, 150)), 200);

    // Without a swap id: the current grey original as JPEG.
    pages()[1].swapId = 0;
    PdfEmbeddedAttachment second;
    ASSERT_TRUE(MainWindowTestAccess::provideOriginalAttachment(window(), 1, 12, second));
    EXPECT_EQ(second.description, "Unaltered original scan for page 12");
    const QImage grey = QImage::fromData(second.data.data(), static_cast<int>(second.data.size()));
    EXPECT_EQ(grey.size(), QSize(400, 300));

    PdfEmbeddedAttachment none;
    EXPECT_FALSE(MainWindowTestAccess::provideOriginalAttachment(window(), 2, 1, none));
    EXPECT_FALSE(MainWindowTestAccess::provideOriginalAttachment(window(), -1, 1, none));
    pages()[1].original = QImage();
    pages()[1].resident = true;
    EXPECT_FALSE(MainWindowTestAccess::provideOriginalAttachment(window(), 1, 1, none));
}

// The stored colour scan shows a name; the user redacted it. Exported as PDF/A-3b with
// originals and as mixed raster, the name must be in no embedded file, no image layer and no
// text layer.
TEST_F(ExportPageRecordsTest, RedactionsReachEveryExportedImage)
{
    const QRect secret(40, 120, 320, 60);
    const QImage scan = drawTextPage(QSize(400, 300), QStringLiteral("SECRET"), secret);
    BatchPage page = makeBatchPage(1, scan, {QStringLiteral("Visible")});
    page.redactionRects = {secret};
    // The batch's grey original carries the redaction burned in; the stored scans do not.
    QPainter(&page.original).fillRect(secret, Qt::black);
    pages().append(page);
    ASSERT_TRUE(store().saveOriginalJpeg(1, scan.convertToFormat(QImage::Format_RGB32)));
    // A stored scan twice the page's size: the rectangle is scaled with it.
    pages().append(makeBatchPage(2, scan, {QStringLiteral("Visible")}));
    pages()[1].redactionRects = {secret};
    QPainter(&pages()[1].original).fillRect(secret, Qt::black);
    ASSERT_TRUE(
        store().saveOriginalJpeg(2, scan.scaled(800, 600).convertToFormat(QImage::Format_RGB32)));

    const QRect inside = secret.adjusted(4, 4, -4, -4);
    UnifiedExportOptions options;
    options.mrc = true;
    options.pdfA3Originals = true;
    const std::vector<uint8_t> plane =
        MainWindowTestAccess::buildMrcColorPlane(window(), options, pages()[0]);
    ASSERT_EQ(plane.size(), 400u * 300u * 3u);
    EXPECT_LT(planeMean(plane, 400, inside, 0), 20);

    const fs::path out = folder("redacted");
    const fs::path pdf = out / "archive.pdf";
    options.outputPath = QString::fromStdString(pdf.string());
    expectCompletion();
    MainWindowTestAccess::executeUnifiedExport(window(), options);
    ASSERT_TRUE(fs::exists(pdf));

    const fs::path saved = out / "attachments";
    fs::create_directories(saved);
    toolOutput({"pdfdetach", "-saveall", "-o", saved.string(), pdf.string()});
    const QImage first(QString::fromStdString((saved / "page_001_original.jpg").string()));
    const QImage second(QString::fromStdString((saved / "page_002_original.jpg").string()));
    ASSERT_EQ(first.size(), QSize(400, 300));
    ASSERT_EQ(second.size(), QSize(800, 600));
    EXPECT_LT(grayMean(first, inside), 20);
    EXPECT_LT(grayMean(second, QRect(inside.topLeft() * 2, inside.size() * 2)), 20);
    EXPECT_GT(grayMean(first, QRect(0, 0, 400, 100)), 230);  // the rest of the scan is there

    // Every JPEG layer of the mixed-raster pages, at whatever resolution it was written.
    const fs::path layers = out / "layers";
    fs::create_directories(layers);
    toolOutput({"pdfimages", "-j", pdf.string(), (layers / "img").string()});
    int jpegs = 0;
    for (const std::string& name : folder_listing(layers)) {
        if (name.size() < 4 || name.substr(name.size() - 4) != ".jpg") continue;
        const QImage layer(QString::fromStdString((layers / name).string()));
        const double sx = layer.width() / 400.0;
        const double sy = layer.height() / 300.0;
        const QRect scaled(int(inside.x() * sx) + 1, int(inside.y() * sy) + 1,
                           int(inside.width() * sx) - 2, int(inside.height() * sy) - 2);
        // Ink in a redaction is uniform: no letter shapes may be told apart from it.
        const QImage gray = layer.convertToFormat(QImage::Format_Grayscale8);
        int lightest = 0;
        for (int y = scaled.top(); y <= scaled.bottom(); ++y)
            for (int x = scaled.left(); x <= scaled.right(); ++x)
                lightest = std::max<int>(lightest, gray.constScanLine(y)[x]);
        EXPECT_LT(lightest, 90) << name;
        ++jpegs;
    }
    EXPECT_GT(jpegs, 0);
    EXPECT_EQ(toolOutput({"pdftotext", pdf.string(), "-"}).find("SECRET"), std::string::npos);
}

}  // namespace
