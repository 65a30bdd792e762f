/*
 * Imports files into a real desktop window and checks the resulting pages, their order, the status
 * bar and the load warning. A test writes its documents into a temporary folder, starts the import
 * directly or through a command with a prepared chooser, and calls finishLongTask before it looks
 * at the batch. That wait is needed because the decoding runs as the window's task and the call
 * returns before the pages are there. The tests cover damaged files and frames, pages the engine
 * fails on, cancelling, refused runs, colour originals and the choice of files from a folder.
 */
#include "app/desktop/desktop_features.h"
#include "app/desktop/desktop_window.h"
#include "app/shell/batch_panel/batch_thumbnail_list.h"
#include "core/imaging/qt/adapters/page_image_conversion.h"
#include "core/imaging/qt/swap/page_swap_store.h"
#include "tests/support/desktop/batch_records.h"
#include "tests/support/desktop/desktop_test.h"
#include "tests/support/desktop/event_loop_probe.h"
#include "tests/support/desktop/main_window_parts.h"
#include "tests/support/desktop/main_window_test_access.h"
#include "tests/support/desktop/swap_file_opens.h"
#include "tests/support/documents/test_tiff.h"
#include "tests/support/synthetic_text_page.h"
#include "tests/support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidgetItem>
#include <QPainter>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QStatusBar>

#include <memory>

namespace {

using Access = Tessivo::MainWindowTestAccess;

// The injected engine faults below name a page by its size, 520x400 or 521x400, and the status
// label's pattern repeats these numbers too; change them together.
constexpr int kWidth = 520;
constexpr int kHeight = 400;

QImage textPage(double angle = 0.0)
{
    return Tessivo::imageFromGrayBuffer(TessivoTest::make_text_page(kWidth, kHeight, angle));
}

// `frames` deflated grey text pages at 300 DPI; frames listed in `damaged` no longer decode.
void writeTiff(const QString& path, int frames, std::initializer_list<int> damaged = {})
{
    std::vector<TessivoTest::TestTiffFrame> pages;
    for (int i = 0; i < frames; ++i) {
        TessivoTest::TestTiffFrame frame;
        // Each frame is tilted 0.3° more than the one before, so the frames differ: five frames
        // run from 0° to 1.2°.
        const QImage page = textPage(0.3 * i);
        frame.width = kWidth;
        frame.height = kHeight;
        frame.deflate = true;
        frame.x_resolution = frame.y_resolution = 300;
        // QImage may pad a scan line to a multiple of four bytes. Taking kWidth bytes from each
        // row keeps the frame's pixels packed at any width.
        for (int y = 0; y < kHeight; ++y)
            frame.pixels.insert(frame.pixels.end(), page.constScanLine(y),
                                page.constScanLine(y) + kWidth);
        pages.push_back(frame);
    }
    // The file is written whole and then damaged in place, so the frame count stays as it was and
    // only the listed frames fail. The indexes start at 0, while the page names and warnings count
    // from 1. A failed ASSERT here leaves only this helper, not the test that called it.
    ASSERT_TRUE(TessivoTest::write_test_tiff(path.toStdString(), pages));
    for (const int index : damaged)
        ASSERT_TRUE(TessivoTest::damage_tiff_strip(path.toStdString(), index));
}

// The content begins with a PDF signature but has no PDF structure after it, so it looks like a
// document by name and first bytes and still cannot be decoded.
void writeGarbage(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.7\nthis is not a document\n");
}

class FileImport : public TessivoTest::DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        folder = QString::fromStdString(TessivoTest::make_temp_dir("import").string());
        window = std::make_unique<Tessivo::DesktopWindow>();
    }

    QString path(const QString& name) const { return QDir(folder).filePath(name); }
    // Source names in batch order, so one comparison checks which pages arrived, their sequence
    // and their frame numbers.
    QStringList names()
    {
        QStringList out;
        for (const Tessivo::BatchPage& page : TessivoTest::pageRecords(Access::batch(*window)))
            out << page.sourceName;
        return out;
    }
    QString statusMessage() { return window->statusBar()->currentMessage(); }
    // The text of the one message box asked so far, or empty when none was.
    QString warningText()
    {
        // Returning empty lets a test state that no box was shown; when there was one, a second
        // box or another title fails the test here.
        if (prompts.asked().isEmpty()) return {};
        EXPECT_EQ(prompts.asked().size(), 1);
        EXPECT_EQ(prompts.asked().first().title, QStringLiteral("Document Load Warning"));
        return prompts.asked().first().text;
    }

    QString folder;
    std::unique_ptr<Tessivo::DesktopWindow> window;
};

TEST_F(FileImport, OneAndFivePagesAndAnUnreadableFile)
{
    ASSERT_TRUE(textPage().save(path(QStringLiteral("single.png"))));
    writeTiff(path(QStringLiteral("stack.tif")), 5);
    writeGarbage(path(QStringLiteral("broken.pdf")));
    // The answer is set before the import because the warning box is asked while finishLongTask
    // runs, with no user there to close it.
    prompts.answer(QStringLiteral("OK"));

    window->features().importing->importFilePaths({path(QStringLiteral("single.png")),
                                                   path(QStringLiteral("stack.tif")),
                                                   path(QStringLiteral("broken.pdf"))});
    Access::finishLongTask(*window);

    // A file with one page keeps its plain name; the pages of a longer file get their number and
    // the file's total.
    EXPECT_EQ(names(), (QStringList{"single.png", "stack.tif [1/5]", "stack.tif [2/5]",
                                    "stack.tif [3/5]", "stack.tif [4/5]", "stack.tif [5/5]"}));
    EXPECT_EQ(TessivoTest::pageRecords(Access::batch(*window))[1].sourceStem,
              QStringLiteral("stack"));
    EXPECT_EQ(TessivoTest::pageRecords(Access::batch(*window))[1].dpi, 300);
    // The file count is of the files asked for, so the broken one is included: 1 + 5 pages from 3
    // files.
    EXPECT_EQ(statusMessage(), QStringLiteral("Imported 6 page(s) from 3 file(s) (LRU Disk Swap "
                                              "active beyond 12 hot pages)."));
    EXPECT_EQ(warningText(),
              QStringLiteral("Could not load the following file(s):\n• '%1' could not be decoded: "
                             "it is not an image or PDF that can be read, or it is damaged.")
                  .arg(path(QStringLiteral("broken.pdf"))));
    EXPECT_FALSE(Access::busy(*window));
    EXPECT_EQ(Access::batch(*window).currentIndex(), 0);
    EXPECT_EQ(TessivoTest::windowPart<Tessivo::BatchThumbnailList>(*window)->count(), 6);
    // A list left with updates off would hold the right rows but no longer repaint.
    EXPECT_TRUE(TessivoTest::windowPart<Tessivo::BatchThumbnailList>(*window)->updatesEnabled());
    // The DPI and the elapsed time are matched by pattern, the time because it differs from run to
    // run; the size and the page count are fixed.
    EXPECT_TRUE(QRegularExpression(
                    QStringLiteral("^520×400 @ \\d+ DPI • Imported 6 pg in \\d+\\.\\d\\d s$"))
                    .match(TessivoTest::windowPart<QLabel>(*window, "engineStatusLabel")->text())
                    .hasMatch())
        << TessivoTest::windowPart<QLabel>(*window, "engineStatusLabel")->text().toStdString();
    // The search also finds hidden children, so the progress dialog must be gone and not merely
    // closed.
    EXPECT_EQ(window->findChildren<QProgressDialog*>().size(), 0);
}

// The decoder skips a frame it cannot decode; the warning names the file and the pages.
TEST_F(FileImport, PagesLostInsideAFileAreNamedInTheWarning)
{
    writeTiff(path(QStringLiteral("stack.tif")), 5, {2});
    // Indexes 0, 2 and 3 are pages 1, 3 and 4, which leaves page 2 as the only one to import.
    writeTiff(path(QStringLiteral("tail.tif")), 4, {0, 2, 3});
    prompts.answer(QStringLiteral("OK"));

    window->features().importing->importFilePaths(
        {path(QStringLiteral("stack.tif")), path(QStringLiteral("tail.tif"))});
    Access::finishLongTask(*window);

    // The remaining pages keep the numbers they have in the file: after the lost page 3 comes
    // [4/5], not [3/4].
    EXPECT_EQ(names(), (QStringList{"stack.tif [1/5]", "stack.tif [2/5]", "stack.tif [4/5]",
                                    "stack.tif [5/5]", "tail.tif [2/4]"}));
    // Neighbouring lost pages are joined into a range, so 1, 3 and 4 read as "1, 3-4".
    EXPECT_EQ(warningText(), QStringLiteral("Could not load the following file(s):\n"
                                            "• stack.tif (could not decode page(s) 3 of 5)\n"
                                            "• tail.tif (could not decode page(s) 1, 3-4 of 4)"));
}

// A page the engine fails on, and one above the decoder's pixel budget, are named in the load
// warning with the reason the command line gives; the other pages are imported.
TEST_F(FileImport, PagesThatCannotBePreparedAreNamedWithTheirReason)
{
    // The fault is tied to a page size. Only the page made one pixel wider matches it, so
    // single.png goes through the same engine unharmed.
    setenv("TESSIVO_TEST_ENGINE_FAULT", "521x400", 1);
    ASSERT_TRUE(textPage().save(path(QStringLiteral("single.png"))));
    QImage odd(kWidth + 1, kHeight, QImage::Format_Grayscale8);
    odd.fill(255);
    ASSERT_TRUE(odd.save(path(QStringLiteral("jammed.png"))));
    // 10001 x 10000 is 100,010,000 pixels, just above the limit of 100 megapixels. One bit a pixel
    // keeps the image at about 12.5 MB in memory.
    QImage poster(10001, 10000, QImage::Format_Mono);
    poster.fill(1);
    ASSERT_TRUE(poster.save(path(QStringLiteral("poster.png"))));
    prompts.answer(QStringLiteral("OK"));

    window->features().importing->importFilePaths({path(QStringLiteral("single.png")),
                                                   path(QStringLiteral("jammed.png")),
                                                   path(QStringLiteral("poster.png"))});
    Access::finishLongTask(*window);

    EXPECT_EQ(names(), QStringList{"single.png"});
    EXPECT_EQ(warningText(),
              QStringLiteral("Could not load the following file(s):\n"
                             "• Page 1 of '%1' could not be prepared: the binarisation engine "
                             "failed (injected binarisation engine fault).\n"
                             "• Page 1 of '%2' is 10001 x 10000 pixels, above the limit of 100 "
                             "megapixels a page; scan it at a lower resolution.")
                  .arg(path(QStringLiteral("jammed.png")), path(QStringLiteral("poster.png"))));
}

// A scanned page the engine fails on is not added, and the status bar says why.
TEST_F(FileImport, AScannedPageThatCannotBePreparedIsNamedInTheStatusBar)
{
    // This is the size textPage() draws, so the scanned page itself meets the fault.
    setenv("TESSIVO_TEST_ENGINE_FAULT", "520x400", 1);
    // The result is known on return, so there is no task to finish here, and the failure is
    // reported by the return value and the status bar without a message box.
    EXPECT_FALSE(window->features().intake->addPageImage(textPage(), 300, QStringLiteral("Scan #1"),
                                                         QStringLiteral("Tessivo_Scan"), false));
    EXPECT_TRUE(Access::batch(*window).isEmpty());
    EXPECT_EQ(statusMessage(), QStringLiteral("Scan #1 could not be prepared: the binarisation "
                                              "engine failed (injected binarisation engine "
                                              "fault)."));
}

TEST_F(FileImport, CancelKeepsThePagesDoneAndShowsNoWarning)
{
    // The unreadable file comes first, so a failure is already known when the user cancels; the
    // test can then show that cancelling suppresses the warning.
    writeGarbage(path(QStringLiteral("broken.pdf")));
    ASSERT_TRUE(textPage().save(path(QStringLiteral("single.png"))));
    writeTiff(path(QStringLiteral("stack.tif")), 5);
    // The user presses Cancel while the second file's first page is being added.
    Tessivo::BatchThumbnailList* list =
        TessivoTest::windowPart<Tessivo::BatchThumbnailList>(*window);
    // The broken file adds no row, so the second row is the first page of stack.tif. Cancelling
    // from this signal stops the run between pages at a fixed point, with no dependence on timing.
    QObject::connect(list->model(), &QAbstractItemModel::rowsInserted, window.get(), [&] {
        if (list->count() != 2) return;
        auto* progress = window->findChild<QProgressDialog*>();
        // A failed ASSERT in here only leaves the lambda; the import would then run on and the
        // checks below would fail as well.
        ASSERT_NE(progress, nullptr);
        progress->cancel();
    });

    window->features().importing->importFilePaths({path(QStringLiteral("broken.pdf")),
                                                   path(QStringLiteral("single.png")),
                                                   path(QStringLiteral("stack.tif"))});
    Access::finishLongTask(*window);

    // The page being added when Cancel was pressed is kept, and the other four frames are not.
    EXPECT_EQ(names(), (QStringList{"single.png", "stack.tif [1/5]"}));
    EXPECT_EQ(statusMessage(), QStringLiteral("Import canceled — kept 2 imported page(s)."));
    EXPECT_TRUE(warningText().isEmpty());
    EXPECT_FALSE(Access::busy(*window));
    EXPECT_EQ(Access::batch(*window).currentIndex(), 0);
}

// The files are decoded on the window's task: the command returns at once, the window runs
// its events between pages, and another import or a long page command is refused meanwhile.
TEST_F(FileImport, FilesAreDecodedOnTheWindowsTaskWhileTheWindowRuns)
{
    writeTiff(path(QStringLiteral("stack.tif")), 5);
    ASSERT_TRUE(textPage().save(path(QStringLiteral("single.png"))));
    // Created before the import so that it counts the event loop's turns over the whole run.
    const TessivoTest::EventLoopProbe probe;

    window->features().importing->importFilePaths({path(QStringLiteral("stack.tif"))});
    // Checked straight after the call: an import that decoded before returning would have no task
    // left running here.
    ASSERT_TRUE(Access::longTaskRunning(*window));
    EXPECT_TRUE(Access::busy(*window));
    // Refused, not queued: single.png must be missing from the names even after the running task
    // has ended.
    window->features().importing->importFilePaths({path(QStringLiteral("single.png"))});
    Access::bindings(*window).run(Tessivo::CommandId::AutoDeskewAll);
    Access::finishLongTask(*window);

    EXPECT_EQ(names(), (QStringList{"stack.tif [1/5]", "stack.tif [2/5]", "stack.tif [3/5]",
                                    "stack.tif [4/5]", "stack.tif [5/5]"}));
    // At least once per page the GUI thread went back to its events.
    EXPECT_GE(probe.turns(), 5);
    // Most frames are tilted, up to 1.2°, so a deskew that had been let in would have had pages to
    // straighten and undo steps to leave.
    for (const Tessivo::BatchPage& page : TessivoTest::pageRecords(Access::batch(*window)))
        EXPECT_TRUE(page.undoStack.isEmpty());
    EXPECT_EQ(statusMessage(),
              QStringLiteral("Imported 5 page(s) from 1 file(s) (LRU Disk Swap active beyond "
                             "%1 hot pages).")
                  .arg(Tessivo::kMaxResidentPages));
    EXPECT_FALSE(Access::busy(*window));
}

TEST_F(FileImport, AfterAnImportIntoABatchItsFirstPageIsCurrentAndSelectedAlone)
{
    ASSERT_TRUE(textPage().save(path(QStringLiteral("first.png"))));
    writeTiff(path(QStringLiteral("stack.tif")), 2);
    window->features().importing->importFilePaths({path(QStringLiteral("first.png"))});
    Access::finishLongTask(*window);
    // Selecting the old page by hand gives the second import a selection to clear; otherwise the
    // check for a single selected page would prove less.
    TessivoTest::windowPart<Tessivo::BatchThumbnailList>(*window)->item(0)->setSelected(true);

    window->features().importing->importFilePaths({path(QStringLiteral("stack.tif"))});
    Access::finishLongTask(*window);

    // Index 1 is the first page of stack.tif, behind the page that was already there. The batch's
    // index and the list's row must agree.
    EXPECT_EQ(Access::batch(*window).currentIndex(), 1);
    EXPECT_EQ(TessivoTest::windowPart<Tessivo::BatchThumbnailList>(*window)->currentRow(), 1);
    const QList<QListWidgetItem*> selected =
        TessivoTest::windowPart<Tessivo::BatchThumbnailList>(*window)->selectedItems();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(TessivoTest::windowPart<Tessivo::BatchThumbnailList>(*window)->row(selected.first()),
              1);
}

TEST_F(FileImport, RefusedRunsDoNothing)
{
    ASSERT_TRUE(textPage().save(path(QStringLiteral("single.png"))));
    window->statusBar()->clearMessage();  // the active job profile's, from the start
    Access::setBusy(*window, true);
    window->features().importing->importFilePaths({path(QStringLiteral("single.png"))});
    Access::finishLongTask(*window);
    EXPECT_TRUE(Access::batch(*window).isEmpty());
    Access::setBusy(*window, false);

    // The busy state has been cleared, so the empty list alone is the reason that nothing happens.
    window->features().importing->importFilePaths({});
    Access::finishLongTask(*window);
    EXPECT_TRUE(Access::batch(*window).isEmpty());
    // Covers both refused runs, as nothing has cleared the status bar between them.
    EXPECT_TRUE(statusMessage().isEmpty());
}

// A colour page keeps its colour original, encoded and written on the import's task: the GUI
// thread only joins the page.
TEST_F(FileImport, ColourImagesArriveInColourGreyImagesInGrey)
{
    QImage colour = textPage().convertToFormat(QImage::Format_RGB32);
    // The painter is a temporary that ends with this statement, so painting is finished before the
    // image is saved. The blue patch is the only colour on the page.
    QPainter(&colour).fillRect(QRect(20, 20, 80, 60), QColor(30, 90, 220));
    ASSERT_TRUE(colour.save(path(QStringLiteral("colour.png"))));
    ASSERT_TRUE(textPage().save(path(QStringLiteral("grey.png"))));

    // Must exist before the import starts, or the writes made by the task would be missed.
    const TessivoTest::SwapFileOpens watch;
    window->features().importing->importFilePaths(
        {path(QStringLiteral("colour.png")), path(QStringLiteral("grey.png"))});
    Access::finishLongTask(*window);

    const auto& pages = TessivoTest::pageRecords(Access::batch(*window));
    ASSERT_EQ(pages.size(), 2);
    Tessivo::PageSwapStore& store = Access::batch(*window).swapStore();
    // The two counts together allow one write of an original, the colour page's, and the grey page
    // adds none.
    EXPECT_EQ(watch.count("orig_", Tessivo::SwapFileAccess::Write, false), 1);
    EXPECT_EQ(watch.count("orig_", Tessivo::SwapFileAccess::Write, true), 0);
    // The stored original is read back to show that it has the full size and still has its colour.
    const QImage original(store.originalJpegPath(pages[0].swapId), "JPEG");
    EXPECT_EQ(original.size(), colour.size());
    EXPECT_FALSE(original.isGrayscale());
    EXPECT_FALSE(QFile::exists(store.originalJpegPath(pages[1].swapId)));
}

TEST_F(FileImport, OpenFolderTakesItsDocumentFilesInCaseSensitiveNameOrder)
{
    const QImage page = textPage();
    ASSERT_TRUE(page.save(path(QStringLiteral("alpha.png"))));
    ASSERT_TRUE(page.save(path(QStringLiteral("Beta.JPG")), "JPEG"));
    writeTiff(path(QStringLiteral("Gamma.TIFF")), 1);
    ASSERT_TRUE(page.save(path(QStringLiteral("delta.bmp"))));
    // This and the next entries must all be left out: a hidden file, a PNG image under a .txt
    // name, a folder whose name ends in .pdf, and a file inside a subfolder.
    ASSERT_TRUE(page.save(path(QStringLiteral(".hidden.png"))));
    ASSERT_TRUE(page.save(path(QStringLiteral("notes.txt")), "PNG"));
    ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("inner.pdf")));
    ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("sub")));
    ASSERT_TRUE(page.save(path(QStringLiteral("sub/zeta.png"))));
    prompts.chooseFolder(folder);

    Access::bindings(*window).run(Tessivo::CommandId::ImportFolder);
    Access::finishLongTask(*window);

    // Capitals sort before small letters here, so Beta and Gamma come first; ignoring case would
    // give alpha, Beta, delta, Gamma. The upper-case endings .JPG and .TIFF are accepted.
    EXPECT_EQ(names(), (QStringList{"Beta.JPG", "Gamma.TIFF", "alpha.png", "delta.bmp"}));
}

TEST_F(FileImport, OpenFilesImportsTheChosenFilesInTheirOrder)
{
    ASSERT_TRUE(textPage().save(path(QStringLiteral("a.png"))));
    ASSERT_TRUE(textPage().save(path(QStringLiteral("b.png"))));
    // Chosen against the alphabet, so an import that sorted its files would be noticed.
    prompts.chooseFiles({path(QStringLiteral("b.png")), path(QStringLiteral("a.png"))});
    Access::bindings(*window).run(Tessivo::CommandId::OpenFiles);
    Access::finishLongTask(*window);
    EXPECT_EQ(names(), (QStringList{"b.png", "a.png"}));

    // Cancelled choosers import nothing.
    prompts.chooseFiles({});
    Access::bindings(*window).run(Tessivo::CommandId::OpenFiles);
    Access::finishLongTask(*window);
    prompts.chooseFolder(QString());
    Access::bindings(*window).run(Tessivo::CommandId::ImportFolder);
    Access::finishLongTask(*window);
    // Still the two pages from the first run: neither empty choice added or removed a page.
    EXPECT_EQ(names().size(), 2);
}

}  // namespace
