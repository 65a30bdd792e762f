/*
 * Follows a page from the image handed to intake to its record, its swap files, its thumbnail and
 * its list item, and then through later edits of that record. Most expected planes are computed in
 * the test itself from the page's own scan result and compared byte for byte, with ink as 0 and
 * paper as 255. The import cleanups and threshold rules belong to the window, so they are set
 * before a page is added and apply to the pages that follow. The later tests fill the batch up to
 * its limit of resident pages, or provoke failures through environment variables, to check that no
 * edit or page is lost.
 */
#include "app/desktop/desktop_features.h"
#include "app/desktop/desktop_window.h"

#include "app/shell/batch_panel/batch_thumbnail_list.h"
#include "app/shell/page_planes.h"
#include "core/imaging/binarisation/scanner.h"
#include "core/imaging/qt/adapters/page_cleanup_adapters.h"
#include "core/imaging/qt/adapters/page_geometry_adapters.h"
#include "core/imaging/qt/adapters/page_image_conversion.h"
#include "core/imaging/qt/swap/page_swap_store.h"
#include "core/imaging/qt/swap/swap_raw_gray.h"
#include "tests/support/desktop/batch_records.h"
#include "tests/support/desktop/desktop_test.h"
#include "tests/support/desktop/main_window_parts.h"
#include "tests/support/desktop/main_window_test_access.h"
#include "tests/support/synthetic_text_page.h"

#include <QAction>
#include <QBuffer>
#include <QFile>
#include <QLabel>
#include <QListWidgetItem>
#include <QPainter>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

using Tessivo::BatchPage;
using Tessivo::DesktopWindow;
using TessivoCore::Pipeline::ScanOutput;
using Access = Tessivo::MainWindowTestAccess;
using Toggle = TessivoTest::IntakeToggle;

// Both sizes are repeated as text below, in the patterns for the engine label and in the size
// given to the engine fault, so they have to change together.
constexpr int kWidth = 720;
constexpr int kHeight = 600;

// Lines of dark letter blocks on white paper, turned by `angle` degrees.
QImage textPage(double angle = 0.0, int width = kWidth, int height = kHeight)
{
    // Tests that add several pages pass a different angle for each, which gives the pages
    // different pixels.
    return Tessivo::imageFromGrayBuffer(TessivoTest::make_text_page(width, height, angle));
}

QImage whitePage()
{
    QImage page(kWidth, kHeight, QImage::Format_Grayscale8);
    // Pure white throughout, the plainest case of a blank page.
    page.fill(255);
    return page;
}

int blackCount(const std::vector<std::uint8_t>& bitonal)
{
    // The bitonal plane has one byte for each pixel, and 0 is ink.
    return static_cast<int>(std::count(bitonal.begin(), bitonal.end(), 0));
}

// The bytes of a Grayscale8 image, rows packed.
std::vector<std::uint8_t> bytesOf(const QImage& image)
{
    // QImage pads each row to a multiple of four bytes, so rows are copied at their true width. A
    // page 718 pixels wide has rows of 720 bytes and would otherwise bring along two stray bytes
    // in each.
    std::vector<std::uint8_t> bytes;
    for (int y = 0; y < image.height(); ++y)
        bytes.insert(bytes.end(), image.constScanLine(y), image.constScanLine(y) + image.width());
    return bytes;
}

// `image` as JPEG of quality 90.
QByteArray jpeg90(const QImage& image)
{
    // The buffer writes straight into the array. The quality has to equal the one used at intake,
    // as the results are compared byte for byte.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    EXPECT_TRUE(buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "JPEG", 90));
    return bytes;
}

class PageIntake : public TessivoTest::DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        window = std::make_unique<DesktopWindow>();
    }

    // Checks the import cleanup's menu item, as a user would.
    void check(Toggle toggle) { TessivoTest::intakeToggle(*window, toggle)->setChecked(true); }

    // Adds a page under fixed names and returns whether intake took it. By default the page counts
    // as imported, which leaves the current page alone.
    bool add(const QImage& image, bool fromImport = true, int dpi = 300)
    {
        return window->features().intake->addPageImage(image, dpi, QStringLiteral("page.png"),
                                                       QStringLiteral("page"), fromImport);
    }

    // A reference to the batch's own list. Adding a page may move the records, so a reference to
    // one of them should be fetched again after each add.
    QList<BatchPage>& records() { return TessivoTest::pageRecords(Access::batch(*window)); }
    Tessivo::PageSwapStore& store() { return Access::batch(*window).swapStore(); }
    const Tessivo::PageThumbnails& thumbnails() { return Access::batch(*window).thumbnails(); }
    QString statusMessage() { return window->statusBar()->currentMessage(); }

    std::unique_ptr<DesktopWindow> window;
};

TEST_F(PageIntake, ScannedPageIsAddedCurrentWithItsSwapFilesAndThumbnail)
{
    const QImage image = textPage();
    // The last argument marks the page as scanned, not imported, and that is what makes it the
    // current one.
    ASSERT_TRUE(window->features().intake->addPageImage(image, 300, QStringLiteral("Scan #1"),
                                                        QStringLiteral("Tessivo_Scan"), false));

    ASSERT_EQ(records().size(), 1);
    const BatchPage& page = records()[0];
    // Ids start at 1, so a last id of 0 means that no page has been stored yet.
    EXPECT_EQ(page.swapId, 1);
    EXPECT_TRUE(page.resident);
    EXPECT_TRUE(page.dirty);
    EXPECT_EQ(page.sourceName, QStringLiteral("Scan #1"));
    EXPECT_EQ(page.sourceStem, QStringLiteral("Tessivo_Scan"));
    EXPECT_EQ(page.dpi, 300);
    EXPECT_EQ(page.original, image);
    EXPECT_EQ(page.pageWidth, kWidth);
    EXPECT_EQ(page.pageHeight, kHeight);
    // Without any change to the threshold rule a new page starts at its medium level.
    EXPECT_EQ(page.currentThreshold, page.scanOutput.tMedium);
    EXPECT_EQ(page.bitonal, page.scanOutput.to_binary(page.currentThreshold));
    // Guards the comparison before it: two empty planes would be equal as well.
    EXPECT_GT(blackCount(page.bitonal), 1000);
    EXPECT_EQ(bytesOf(page.bitonalImage), page.bitonal);
    EXPECT_FALSE(thumbnails().original(page.swapId).isNull());
    EXPECT_FALSE(thumbnails().bitonal(page.swapId).isNull());

    // Reading the file back shows that the page as received is on disk as soon as it has been
    // added.
    EXPECT_EQ(Tessivo::readRawGray(store().pristinePath(page.swapId)), image);
    // A grey page needs no colour copy beside its pristine file.
    EXPECT_FALSE(QFile::exists(store().originalJpegPath(page.swapId)));

    EXPECT_EQ(Access::batch(*window).currentIndex(), 0);
    Tessivo::BatchThumbnailList* list =
        TessivoTest::windowPart<Tessivo::BatchThumbnailList>(*window);
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(list->item(0)->textAlignment(), int(Qt::AlignHCenter | Qt::AlignBottom));
    EXPECT_FALSE(list->item(0)->icon().isNull());
    EXPECT_TRUE(Access::batch(*window).hasUnsavedChanges());
    EXPECT_TRUE(Access::batch(*window).autosaveTimer().isActive());
    // The time varies between runs, so only its form is checked: one decimal here, against two
    // after a page is cut again.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^720×600 @ 300 DPI • AVX2: \\d+\\.\\d ms$"))
                    .match(TessivoTest::windowPart<QLabel>(*window, "engineStatusLabel")->text())
                    .hasMatch())
        << TessivoTest::windowPart<QLabel>(*window, "engineStatusLabel")->text().toStdString();
}

TEST_F(PageIntake, ImportedPagesLeaveTheCurrentPageAndTheViewAlone)
{
    // The scanned page becomes current; the imported one after it must not take its place.
    ASSERT_TRUE(add(textPage(), false));
    ASSERT_TRUE(add(textPage(1.0), true));
    ASSERT_EQ(records().size(), 2);
    EXPECT_EQ(records()[1].swapId, 2);
    EXPECT_EQ(Access::batch(*window).currentIndex(), 0);
    EXPECT_EQ(TessivoTest::windowPart<Tessivo::BatchThumbnailList>(*window)->count(), 2);
}

TEST_F(PageIntake, RefusedPagesAddNothing)
{
    check(Toggle::SkipBlank);
    struct Case {
        const char* name;
        QImage image;
        bool fromImport;
        QString status;
    };
    // Only a blank page from the scanner is reported. A blank imported page and a null image are
    // refused without a message.
    const Case cases[] = {
        {"null image", QImage(), false, QString()},
        {"blank scanned page", whitePage(), false,
         QStringLiteral("Skipped blank document page during intake.")},
        {"blank imported page", whitePage(), true, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, or the message of the blank scan would still stand when the
        // imported page is checked.
        window->statusBar()->clearMessage();
        EXPECT_FALSE(add(c.image, c.fromImport));
        EXPECT_TRUE(records().isEmpty());
        EXPECT_EQ(TessivoTest::windowPart<Tessivo::BatchThumbnailList>(*window)->count(), 0);
        // A refused page must not use up an id, which the check for a pristine file with id 1
        // confirms on disk.
        EXPECT_EQ(store().lastSwapId, 0);
        EXPECT_EQ(statusMessage(), c.status);
    }
    EXPECT_TRUE(QFile::exists(store().sessionFolder()));
    EXPECT_FALSE(QFile::exists(store().pristinePath(1)));

    // The same white page is taken once the option is off, so it was the option that refused it
    // and not the image.
    TessivoTest::intakeToggle(*window, Toggle::SkipBlank)->setChecked(false);
    EXPECT_TRUE(add(whitePage(), false));
}

TEST_F(PageIntake, ThresholdRuleOfNewPages)
{
    struct Case {
        const char* name;
        int mode;
        int fixed;
        std::function<int(const ScanOutput&)> expected;
    };
    // The fixed value counts only in mode 3, where it is held between 15 and 245; an unknown mode
    // falls back to the medium level.
    const Case cases[] = {
        {"light", 0, 128, [](const ScanOutput& out) { return out.tLight; }},
        {"medium", 1, 128, [](const ScanOutput& out) { return out.tMedium; }},
        {"dark", 2, 128, [](const ScanOutput& out) { return out.tDark; }},
        {"fixed", 3, 100, [](const ScanOutput&) { return 100; }},
        {"fixed below the slider", 3, 5, [](const ScanOutput&) { return 15; }},
        {"fixed above the slider", 3, 300, [](const ScanOutput&) { return 245; }},
        {"unknown mode", 7, 128, [](const ScanOutput& out) { return out.tMedium; }},
    };
    const QImage image = textPage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rule is read when a page is added, so it is set before each add. The pages pile up,
        // and the newest is the last record.
        Access::thresholdMode(*window) = c.mode;
        Access::fixedThreshold(*window) = c.fixed;
        ASSERT_TRUE(add(image));
        const BatchPage& page = records().last();
        const int threshold = c.expected(page.scanOutput);
        EXPECT_EQ(page.currentThreshold, threshold);
        EXPECT_EQ(page.bitonal, page.scanOutput.to_binary(threshold));
    }
    // The three levels differ on this page, so each row above tells its rule apart.
    const ScanOutput& levels = records()[0].scanOutput;
    EXPECT_LT(levels.tLight, levels.tDark);
}

TEST_F(PageIntake, ColourOriginalIsKeptForColourInputOrWhenArchiveOriginalsAreOn)
{
    QImage colour = textPage().convertToFormat(QImage::Format_RGB32);
    // A red patch of 60 by 40 pixels is enough to make the page a colour page.
    QPainter(&colour).fillRect(QRect(10, 10, 60, 40), QColor(200, 20, 20));
    // Stored as RGB but with equal channels in each pixel: the pixels decide whether a page is
    // coloured, not the format.
    const QImage greyRgb = textPage().convertToFormat(QImage::Format_RGB32);

    struct Case {
        const char* name;
        QImage image;
        bool archiveOriginals;
        bool jpegKept;
    };
    const Case cases[] = {
        {"colour page", colour, false, true},
        {"grey page", textPage(), false, false},
        {"grey pixels in a colour format", greyRgb, false, false},
        {"grey page with archive originals", textPage(), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set for each case in both directions, so the option of one case does not carry over to
        // the next.
        TessivoTest::embedOriginalsItem(*window)->setChecked(c.archiveOriginals);
        ASSERT_TRUE(add(c.image));
        const qint64 id = records().last().swapId;
        QFile original(store().originalJpegPath(id));
        EXPECT_EQ(original.exists(), c.jpegKept);
        // The image as delivered, at quality 90: the bytes the exports embed.
        if (c.jpegKept && original.open(QIODevice::ReadOnly)) {
            // Comparing the encoded bytes, not decoded pixels, shows that the image was compressed
            // once at this quality and straight from what was delivered.
            EXPECT_EQ(original.readAll(), jpeg90(c.image));
        }
        // The pristine file is grey even for a colour page; the colours survive only in the JPEG.
        EXPECT_EQ(Tessivo::readRawGray(store().pristinePath(id)),
                  c.image.convertToFormat(QImage::Format_Grayscale8));
        EXPECT_EQ(records().last().original.format(), QImage::Format_Grayscale8);
    }
}

// The pristine file keeps the page as received, so that a reset can undo the cleanups.
TEST_F(PageIntake, ImportCleanupsChangeThePageButNotItsPristineFile)
{
    // The page gets one defect for each cleanup: a tilt of 2 degrees and a black strip 40 pixels
    // wide along the left edge.
    QImage image = textPage(2.0);
    QPainter(&image).fillRect(QRect(0, 0, 40, kHeight), Qt::black);
    check(Toggle::CleanBorders);
    check(Toggle::Deskew);
    ASSERT_TRUE(add(image));

    const BatchPage& page = records()[0];
    // The borders are cleaned before the page is straightened; the other order could give
    // different pixels and fail the comparison.
    const QImage expected = Tessivo::deskewPage(Tessivo::cleanPageBorders(image, false));
    EXPECT_EQ(page.original, expected);
    // Shows that the cleanups did something, since an unchanged page would satisfy a comparison of
    // two idle steps.
    EXPECT_NE(page.original, image);
    EXPECT_EQ(page.pageWidth, expected.width());
    EXPECT_EQ(page.scanOutput.width, expected.width());
    EXPECT_EQ(Tessivo::readRawGray(store().pristinePath(page.swapId)), image);
}

TEST_F(PageIntake, DespeckleLevelOfTheWindowClearsIsolatedSpecks)
{
    QImage image = textPage();
    // A spot of 3 x 3 pixels at (660, 540), away from the edges.
    const QRect speck(kWidth - 60, kHeight - 60, 3, 3);
    QPainter(&image).fillRect(speck, Qt::black);
    // Low enough that the speck's soft halo stays white: the speck is cut as 3 x 3.
    Access::thresholdMode(*window) = 3;
    Access::fixedThreshold(*window) = 60;
    // These are the two ends of the despeckle choice, "Off" and "Heavy (3 px)".
    for (const int level : {0, 3}) {
        SCOPED_TRACE(level);
        Access::despeckleIndex(*window) = level;
        ASSERT_TRUE(add(image));
        const BatchPage& page = records().last();
        EXPECT_EQ(page.despeckleIndex, level);
        // Rows follow each other without padding, so the speck's corner lies at 540 * 720 + 660 =
        // 389460.
        const std::uint8_t pixel = page.bitonal[speck.y() * kWidth + speck.x()];
        EXPECT_EQ(pixel, level == 0 ? 0 : 255);
    }
}

TEST_F(PageIntake, MakeScanParametersFollowsStyleAndStroke)
{
    struct Case {
        int style;
        int stroke;
        bool contourRebuild;
        int edgeMode;
        bool thinStroke;
        bool boldStroke;
    };
    // The rows with 9 and -1 expect the same parameters as style 0 with stroke 0, so an index out
    // of range falls back to the first entry instead of failing. Stroke 1 is neither thin nor
    // bold.
    const Case cases[] = {
        {0, 0, true, 1, true, false}, {1, 1, false, 1, false, false}, {2, 2, true, 0, false, true},
        {9, 9, true, 1, true, false}, {-1, -1, true, 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << ", stroke " << c.stroke);
        const TessivoCore::ScanParameters p = Tessivo::pageScanParameters(c.style, c.stroke);
        EXPECT_EQ(p.sigma, 0.0f);
        EXPECT_EQ(p.gaborKernel.size(), 49u);
        EXPECT_EQ(p.contourRebuild, c.contourRebuild);
        EXPECT_EQ(p.edgeMode, c.edgeMode);
        EXPECT_EQ(p.thinStroke, c.thinStroke);
        EXPECT_EQ(p.boldStroke, c.boldStroke);
    }
}

TEST_F(PageIntake, RebinarizeBurnsRedactionsClippedToThePage)
{
    ASSERT_TRUE(add(textPage(), false));
    BatchPage& page = records()[0];
    // The first rectangle starts 10 pixels inside the lower right corner and reaches 40 beyond it,
    // which leaves 10 x 10 pixels to burn. The second begins at x = 725, outside the page;
    // unclipped, it would land at x = 5 of the row below.
    page.redactionRects = {QRect(kWidth - 10, kHeight - 10, 50, 50), QRect(kWidth + 5, 0, 10, 10)};
    // The flags and the timer are put into the opposite state first, so that the checks after the
    // call can only pass if the call changed them.
    page.ocrValid = true;
    page.dirty = false;
    Access::batch(*window).setUnsavedChanges(false);
    Access::batch(*window).autosaveTimer().stop();

    Access::rebinarizePage(*window, 0, 140, true, false);

    // The expected plane is cut afresh at 140, and the clipped corner is then blackened by hand.
    // In the first of its ten rows the fill starts at 590 * 720 + 710 = 425510.
    std::vector<std::uint8_t> expected = page.scanOutput.to_binary(140);
    for (int y = kHeight - 10; y < kHeight; ++y)
        std::fill_n(expected.begin() + y * kWidth + kWidth - 10, 10, 0);
    EXPECT_EQ(page.bitonal, expected);
    EXPECT_EQ(bytesOf(page.bitonalImage), expected);
    EXPECT_EQ(page.currentThreshold, 140);
    EXPECT_TRUE(page.dirty);
    // Text recognised before the cut no longer belongs to the new plane.
    EXPECT_FALSE(page.ocrValid);
    EXPECT_TRUE(Access::batch(*window).hasUnsavedChanges());
    EXPECT_TRUE(Access::batch(*window).autosaveTimer().isActive());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^720×600 @ 300 DPI • \\d+\\.\\d\\d ms • AVX2$"))
                    .match(TessivoTest::windowPart<QLabel>(*window, "engineStatusLabel")->text())
                    .hasMatch())
        << TessivoTest::windowPart<QLabel>(*window, "engineStatusLabel")->text().toStdString();
}

TEST_F(PageIntake, ReprocessTakesTheNewMediumLevelUnlessTheThresholdIsKept)
{
    // Both runs start from a slider value of 200, so the outcome depends only on whether the
    // threshold is to be kept.
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "kept" : "new medium level");
        ASSERT_TRUE(add(textPage(), false));
        const int row = static_cast<int>(records().size()) - 1;
        records()[row].currentThreshold = 200;  // the user moved the slider
        records()[row].ocrValid = true;
        // A quarter turn makes 720 x 600 into 600 x 720, so a size left over from the old page
        // would show.
        const QImage turned = Tessivo::rotatePageRight(textPage(0.5));

        Access::reprocessPage(*window, row, turned, keep, true, false);

        const BatchPage& page = records()[row];
        EXPECT_EQ(page.original, turned);
        EXPECT_EQ(page.pageWidth, kHeight);
        EXPECT_EQ(page.pageHeight, kWidth);
        EXPECT_EQ(page.scanOutput.width, kHeight);
        // The page's stored medium level is renewed in both runs, even where the threshold in use
        // stays at 200.
        EXPECT_EQ(page.tMedium, page.scanOutput.tMedium);
        EXPECT_EQ(page.currentThreshold, keep ? 200 : page.scanOutput.tMedium);
        EXPECT_EQ(page.bitonal, page.scanOutput.to_binary(page.currentThreshold));
        EXPECT_FALSE(page.ocrValid);
        // The thumbnail was drawn again from the turned page: now portrait.
        const QPixmap thumbnail = thumbnails().original(page.swapId);
        EXPECT_EQ(thumbnail.width(), Tessivo::kThumbnailWidth);
        EXPECT_GT(thumbnail.height(), thumbnail.width());
    }
}

// An evicted page comes back from its state file before the new original replaces it;
// loading it afterwards would bring the old page back over the edit.
TEST_F(PageIntake, ReprocessOfAnEvictedPageKeepsTheEdit)
{
    // Three pages more than may stay in memory, so that three have to be written out.
    const int count = Tessivo::kMaxResidentPages + 3;
    for (int i = 0; i < count; ++i) ASSERT_TRUE(add(textPage(0.2 * i, 520, 400)));
    const auto resident = std::count_if(records().cbegin(), records().cend(),
                                        [](const BatchPage& p) { return p.resident; });
    EXPECT_EQ(resident, Tessivo::kMaxResidentPages);
    // A precondition of the test: with the page still in memory, the order of loading and
    // replacing would not matter.
    ASSERT_FALSE(records()[1].resident);

    const QImage edited = Tessivo::rotatePage180(textPage(0.0, 520, 400));
    Access::reprocessPage(*window, 1, edited, true, false, true);

    const BatchPage& page = records()[1];
    EXPECT_TRUE(page.resident);
    // The old state read back from disk would show here as the page before the half turn.
    EXPECT_EQ(page.original, edited);
    EXPECT_EQ(page.bitonal, page.scanOutput.to_binary(page.currentThreshold));
}

// A page the swap store cannot take stays in memory, whole, and the status bar names it with
// the swap folder and the cause.
TEST_F(PageIntake, APageThatCannotBeSwappedOutStaysInMemoryAndIsNamed)
{
    // Fills memory exactly to its limit, so that the next page is the first to force one out.
    for (int i = 0; i < Tessivo::kMaxResidentPages; ++i)
        ASSERT_TRUE(add(textPage(0.2 * i, 520, 400)));
    // Page 1 is the current one; page 2 is the first to leave memory.
    const QImage second = records()[1].original;
    // Makes the swap store see 1000 bytes of free space, which the message rounds down to 0 MB and
    // which is far below the 256 MB it keeps free.
    setenv("TESSIVO_TEST_FREE_DISK_BYTES", "1000", 1);
    const bool added = add(textPage(3.0, 520, 400));
    // Removed before the assertion below, because a failed ASSERT leaves the test at once and the
    // variable would stay set for the tests after it.
    unsetenv("TESSIVO_TEST_FREE_DISK_BYTES");
    ASSERT_TRUE(added);

    // Keeping the page wins over the limit: for now there is one resident page more than allowed.
    EXPECT_TRUE(std::all_of(records().cbegin(), records().cend(),
                            [](const BatchPage& p) { return p.resident; }));
    EXPECT_EQ(records()[1].original, second);
    EXPECT_TRUE(records()[1].dirty) << "its state is still to be written";
    // The page planned to leave memory for the new one is named.
    EXPECT_EQ(statusMessage(), "Swap write failed on page 2: only 0 MB free in the swap folder '" +
                                   store().sessionFolder() +
                                   "', which keeps 256 MB free; free disk space there. The page "
                                   "stays in memory.");

    // With room again, the next eviction takes the page out.
    ASSERT_TRUE(add(textPage(3.2, 520, 400)));
    EXPECT_FALSE(records()[1].resident);
}

TEST_F(PageIntake, ReenhanceUsesThePagesOwnStyleAndStroke)
{
    ASSERT_TRUE(add(textPage(), false));
    BatchPage& page = records()[0];
    // A copy, because the page's own map is replaced by the call and would otherwise be compared
    // with itself.
    const std::vector<std::uint8_t> crispMap = page.scanOutput.map;
    page.styleIndex = 2;
    page.strokeIndex = 2;

    Access::reenhancePage(*window, 0, false);

    // A separate engine scans the same original with the same resolution and parameters, which
    // gives a result to compare with that does not pass through the window.
    TessivoCore::Pipeline::Scanner engine;
    const ScanOutput expected = engine.scan(Tessivo::grayViewOf(page.original), page.dpi,
                                            Tessivo::pageScanParameters(2, 2));
    EXPECT_EQ(page.scanOutput.map, expected.map);
    // Without a visible difference between the two styles, the match above could also come from a
    // page that was never enhanced again.
    EXPECT_NE(page.scanOutput.map, crispMap);
    EXPECT_EQ(page.currentThreshold, expected.tMedium);
    EXPECT_EQ(page.bitonal, expected.to_binary(expected.tMedium));
}

}  // namespace

// A page an edit cannot prepare again keeps its planes, and the status bar gives the engine's
// reason, whether the edit enhances it again or gives it a new original.
TEST_F(PageIntake, APageAnEditCannotPrepareIsNamedWithTheEnginesReason)
{
    // Added before the fault is switched on, so that intake succeeds and there are good planes to
    // keep.
    ASSERT_TRUE(add(textPage(), false));
    const std::vector<std::uint8_t> bitonal = records()[0].bitonal;
    // The fault is given the size of the page, 720 by 600, which the replacement image in the
    // second edit has as well.
    setenv("TESSIVO_TEST_ENGINE_FAULT", "720x600", 1);
    const QString expected = QStringLiteral(
        "page.png could not be prepared: the binarisation engine failed "
        "(injected binarisation engine fault).");
    const std::function<void()> edits[] = {
        [&] { Access::reenhancePage(*window, 0, false); },
        [&] { Access::reprocessPage(*window, 0, textPage(0.5), true, false, false); },
    };
    for (const auto& edit : edits) {
        // Each edit has to produce the message itself; the text left by the first would otherwise
        // satisfy the second.
        window->statusBar()->clearMessage();
        edit();
        EXPECT_EQ(statusMessage(), expected);
        EXPECT_EQ(records()[0].bitonal, bitonal);
    }
    // The checks in the loop are EXPECTs, so a failed one still lets the test arrive here and
    // switch the fault off.
    unsetenv("TESSIVO_TEST_ENGINE_FAULT");
}
