/*
 * Drives the print and print preview commands on a main window and checks what ends up on paper by
 * printing into PDF files. A test fills the batch with ink pages, queues a handler that answers
 * the coming dialog, and then runs the command, so the handler has to be queued first. The job
 * paints on a long task that is finished before the results are read. The PDF is then inspected
 * from outside with pdfinfo, pdfimages and pdftoppm, while the status bar, the queued prompts and
 * the busy flag show how the job ended.
 */
#include "app/desktop/desktop_window.h"
#include "tests/app/tools/export_fixture.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QStatusBar>

#include <cmath>
#include <cstdlib>
#include <regex>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using Tessivo::MainWindowTestAccess;
using TessivoTest::toolOutput;

struct SheetSize {
    double width = 0;  // points
    double height = 0;
};

// The size of every page pdfinfo reports, in page order.
std::vector<SheetSize> sheetSizes(const fs::path& pdf, int pages)
{
    // With a page range pdfinfo prints one numbered "Page N size:" line per page; without -f and
    // -l it prints a single unnumbered "Page size:" line, which the pattern below would not match.
    const std::string info =
        toolOutput({"pdfinfo", "-f", "1", "-l", std::to_string(pages), pdf.string()});
    std::vector<SheetSize> sizes;
    // A line such as "Page    2 size: 841.89 x 595.276 pts" gives {841.89, 595.276}. Lines that do
    // not match add nothing, so the result can be shorter than `pages`, and callers check its size
    // before indexing.
    const std::regex line("Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+)");
    for (auto it = std::sregex_iterator(info.begin(), info.end(), line);
         it != std::sregex_iterator(); ++it)
        sizes.push_back({std::stod((*it)[1]), std::stod((*it)[2])});
    return sizes;
}

// "page:width x height" of every image pdfimages lists, in order: which batch page went on
// which sheet, since the test pages differ in size.
std::vector<std::string> imagesPerSheet(const fs::path& pdf)
{
    std::istringstream list(toolOutput({"pdfimages", "-list", pdf.string()}));
    std::vector<std::string> images;
    std::string line;
    while (std::getline(list, line)) {
        std::istringstream fields(line);
        std::string page, number, type, width, height;
        // The dashed rule under the heading holds a single word, so reading five fields from it
        // fails and the line is dropped.
        if (!(fields >> page >> number >> type >> width >> height)) continue;
        // The heading line does have five words, but its first is "page", not a number, and this
        // test is what removes it.
        if (page.find_first_not_of("0123456789") != std::string::npos) continue;
        images.push_back(page + ":" + width + "x" + height);
    }
    return images;
}

// The box of dark pixels on sheet `page` rendered by pdftoppm, in rendered pixels, and the
// sheet's size.
struct InkBox {
    QRect box;
    QSize sheet;
};
// Renders one sheet to a file in `folder` and scans the pixels. If rendering fails, the image is
// null, the loops do not run and the box stays empty, so callers have to check for an empty box
// before dividing by its height.
InkBox inkOnSheet(const fs::path& pdf, int page, const fs::path& folder)
{
    const fs::path prefix = folder / ("sheet" + std::to_string(page));
    // At 36 dots per inch a pixel is two points, so an A4 sheet is about 298 x 421 pixels, small
    // enough to scan pixel by pixel. -singlefile keeps the page number out of the output name, and
    // -gray makes the suffix .pgm, which the load below relies on.
    toolOutput({"pdftoppm", "-r", "36", "-gray", "-singlefile", "-f", std::to_string(page), "-l",
                std::to_string(page), pdf.string(), prefix.string()});
    const QImage sheet(QString::fromStdString(prefix.string() + ".pgm"));
    InkBox ink{QRect(), sheet.size()};
    const QImage gray = sheet.convertToFormat(QImage::Format_Grayscale8);
    // Uniting a null QRect with a pixel's rectangle gives that pixel's rectangle, so the first
    // dark pixel starts the box and later ones stretch it. Values from 128 up count as paper,
    // which also leaves out the paler half of smoothed edges.
    for (int y = 0; y < gray.height(); ++y) {
        const uchar* row = gray.constScanLine(y);
        for (int x = 0; x < gray.width(); ++x)
            if (row[x] < 128) ink.box |= QRect(x, y, 1, 1);
    }
    return ink;
}

class Printing : public TessivoTest::ExportTest {
protected:
    void SetUp() override
    {
        // No print server of the machine may answer: the tests print to PDF files only.
        const fs::path cups = TessivoTest::test_root() / "cups";
        fs::create_directories(cups);
        // The name points at a socket that is not created here, and the last argument overwrites a
        // value inherited from the caller's environment. It is set before the base SetUp() so that
        // whatever starts there already sees it.
        setenv("CUPS_SERVER", (cups / "no-server.sock").c_str(), 1);
        ExportTest::SetUp();
        out = folder("print");
    }

    // A batch page whose 1-bit image is all ink, `size` pixels.
    void addInkPage(QSize size)
    {
        // Value 0 is black in an 8-bit gray image, so the page's outline on the rendered sheet can
        // be measured as one solid block of ink.
        QImage original(size, QImage::Format_Grayscale8);
        original.fill(0);
        // The id is taken from the count before appending: the first page gets 1, the second 2.
        // Ids stay distinct as long as a test does not remove pages in between.
        const auto id = static_cast<qint64>(records().size()) + 1;
        records().append(TessivoTest::makeBatchPage(id, original, {}));
    }

    // What the print dialog was opened with.
    struct DialogSeen {
        QString title;
        QAbstractPrintDialog::PrintDialogOptions options;
        int minPage = 0;
        int maxPage = 0;
        QString docName;
        int resolution = 0;
    };
    // Answers the next print dialog as a user printing `range` (from..to for a page range)
    // on A4 into `pdf` would; `accept` false cancels it.
    void answerPrintDialog(const fs::path& pdf, QPrinter::PrintRange range = QPrinter::AllPages,
                           int from = 0, int to = 0, bool accept = true)
    {
        // The handler runs later, when the dialog opens, so the arguments are captured by value.
        // Failures inside use EXPECT and a plain return, because ASSERT needs a function returning
        // void, and both returns are cast to int so the lambda has one return type.
        prompts.handleDialog([=, this](QDialog& dialog) {
            auto* print = qobject_cast<QPrintDialog*>(&dialog);
            EXPECT_NE(print, nullptr);
            if (!print) return int(QDialog::Rejected);
            QPrinter* printer = print->printer();
            // Recorded before the printer is changed below, so the tests see the settings the
            // command prepared and not the ones chosen here.
            seen = {print->windowTitle(), print->options(),   print->minPage(),
                    print->maxPage(),     printer->docName(), printer->resolution()};
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(QString::fromStdString(pdf.string()));
            printer->setPageSize(QPageSize(QPageSize::A4));
            printer->setPrintRange(range);
            // from and to matter for a page range alone; for the other ranges they are left unset
            // on the printer.
            if (range == QPrinter::PageRange) printer->setFromTo(from, to);
            return int(accept ? QDialog::Accepted : QDialog::Rejected);
        });
    }
    // Prints as the menu does, to the job's end.
    void print()
    {
        MainWindowTestAccess::bindings(window()).run(Tessivo::CommandId::PrintDocument);
        MainWindowTestAccess::finishLongTask(window());
    }
    QString status() { return window().statusBar()->currentMessage(); }

    fs::path out;
    DialogSeen seen;
};

// The three shapes cover the separate cases: nearly A4 upright, the same shape lying down, and a
// narrow strip that height limits long before width does.
TEST_F(Printing, EachPageGoesOnItsOwnSheetFittedCentredAndInItsOwnOrientation)
{
    addInkPage(QSize(300, 420));
    addInkPage(QSize(420, 300));
    addInkPage(QSize(100, 400));
    const fs::path pdf = out / "batch.pdf";
    answerPrintDialog(pdf);

    print();

    EXPECT_EQ(seen.title, QStringLiteral("Print Cleaned Document"));
    EXPECT_EQ(seen.options, QAbstractPrintDialog::PrintToFile |
                                QAbstractPrintDialog::PrintPageRange |
                                QAbstractPrintDialog::PrintCollateCopies |
                                QAbstractPrintDialog::PrintCurrentPage);
    EXPECT_EQ(seen.minPage, 1);
    EXPECT_EQ(seen.maxPage, 3);
    EXPECT_EQ(seen.docName, QStringLiteral("Stem_Cleaned"));
    EXPECT_GE(seen.resolution, 600);
    EXPECT_EQ(status(), QStringLiteral("Print job submitted."));
    EXPECT_FALSE(MainWindowTestAccess::busy(window()));

    ASSERT_EQ(TessivoTest::pdfPageCount(pdf), 3);
    const std::vector<SheetSize> sizes = sheetSizes(pdf, 3);
    // The loop below indexes three entries, so a short pdfinfo result has to stop the test here.
    ASSERT_EQ(sizes.size(), 3u);
    const SheetSize a4{595.276, 841.89};
    // The page that is wider than tall (420 x 300) is expected on A4 with its sides swapped,
    // 841.89 x 595.276 points; the other two stay upright.
    const SheetSize expected[] = {a4, {a4.height, a4.width}, a4};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(sizes[i].width, expected[i].width, 0.5) << "sheet " << i + 1;
        EXPECT_NEAR(sizes[i].height, expected[i].height, 0.5) << "sheet " << i + 1;
    }
    // The listed sizes are those of the images stored in the PDF, so this also shows that the
    // pages went in at their own pixel size and were not resampled for the printer.
    EXPECT_EQ(imagesPerSheet(pdf),
              (std::vector<std::string>{"1:300x420", "2:420x300", "3:100x400"}));

    // The whole page is on its sheet, its aspect ratio kept, centred on the sheet and as
    // large as the printable area allows.
    const double aspects[] = {300.0 / 420, 420.0 / 300, 100.0 / 400};
    for (int page = 1; page <= 3; ++page) {
        const InkBox ink = inkOnSheet(pdf, page, out);
        ASSERT_FALSE(ink.box.isEmpty()) << "sheet " << page;
        const QRect& box = ink.box;
        EXPECT_NEAR(double(box.width()) / box.height(), aspects[page - 1], 0.03)
            << "sheet " << page;
        // QRect::right() is the last column inside the box, hence the 1. On a sheet 298 wide with
        // ink from column 10 to 287, the right margin is 298 - 1 - 287 = 10, equal to the left
        // one.
        EXPECT_LE(std::abs(box.left() - (ink.sheet.width() - 1 - box.right())), 2)
            << "sheet " << page;
        EXPECT_LE(std::abs(box.top() - (ink.sheet.height() - 1 - box.bottom())), 2)
            << "sheet " << page;
        // One side is enough, since the page's shape decides which side meets the limit. The 100 x
        // 400 strip covers only about a third of an A4 sheet's width even at full height, so there
        // it is the height that has to pass 0.85.
        EXPECT_GT(std::max(double(box.width()) / ink.sheet.width(),
                           double(box.height()) / ink.sheet.height()),
                  0.85)
            << "sheet " << page;
    }
}

TEST_F(Printing, TheRangeAndTheCurrentPageChooseTheSheets)
{
    struct Row {
        const char* name;
        QPrinter::PrintRange range;
        int from, to;
        // Zero-based index of the batch's current page, with -1 for none; from and to above count
        // from 1 as the dialog does.
        int current;
        std::vector<std::string> sheets;
    };
    // Page i (1-based) is (100 + 10 i) x 400 pixels.
    const Row rows[] = {
        {"all pages",
         QPrinter::AllPages,
         0,
         0,
         0,
         {"1:110x400", "2:120x400", "3:130x400", "4:140x400", "5:150x400"}},
        {"range past the end",
         QPrinter::PageRange,
         3,
         99,
         0,
         {"1:130x400", "2:140x400", "3:150x400"}},
        {"one-page range", QPrinter::PageRange, 4, 4, 0, {"1:140x400"}},
        {"current page", QPrinter::CurrentPage, 0, 0, 1, {"1:120x400"}},
        {"no current page", QPrinter::CurrentPage, 0, 0, -1, {"1:110x400"}},
        {"selection is printed whole",
         QPrinter::Selection,
         0,
         0,
         2,
         {"1:110x400", "2:120x400", "3:130x400", "4:140x400", "5:150x400"}},
    };
    // The widths run from 110 to 150, so a width names its page. In the range row, 3 to 99 is cut
    // to pages 3 to 5, and the sheets are numbered afresh: page 3 is listed as "1:130x400".
    for (int i = 1; i <= 5; ++i) addInkPage(QSize(100 + 10 * i, 400));
    for (const Row& row : rows) {
        // Set before printing because the current page decides that range: index 1 prints the
        // 120-pixel page, and -1 falls back to the first page.
        MainWindowTestAccess::batch(window()).setCurrentIndex(row.current);
        const fs::path pdf = out / (std::string(row.name) + ".pdf");
        answerPrintDialog(pdf, row.range, row.from, row.to);
        print();
        EXPECT_EQ(imagesPerSheet(pdf), row.sheets) << row.name;
        // A blank sheet holds no image and would be missing from the list above, so the sheet
        // count is compared separately.
        EXPECT_EQ(TessivoTest::pdfPageCount(pdf), int(row.sheets.size())) << row.name;
    }
}

TEST_F(Printing, APrinterThatCannotBeOpenedIsReportedAsAFailure)
{
    addInkPage(QSize(300, 420));
    // The parent folder does not exist, so the PDF cannot be opened for writing, although the
    // dialog itself was accepted.
    const fs::path pdf = out / "missing-folder" / "batch.pdf";
    answerPrintDialog(pdf);
    prompts.answer(QStringLiteral("Ok"));

    print();

    // Asserted rather than expected, because first() below needs an entry in the list.
    ASSERT_EQ(prompts.asked().size(), 1);
    EXPECT_EQ(prompts.asked().first().icon, QMessageBox::Critical);
    EXPECT_EQ(prompts.asked().first().title, QStringLiteral("Print Error"));
    EXPECT_EQ(prompts.asked().first().text,
              QStringLiteral("Could not initialize Windows printer device."));
    EXPECT_EQ(status(), QStringLiteral("Print failed — nothing was printed."));
    EXPECT_FALSE(fs::exists(pdf));
    EXPECT_FALSE(MainWindowTestAccess::busy(window()));
}

// A print to a file keeps the outputs' rule: a read-only file is refused with the reason
// and kept, and a link is replaced by the printed file, never written through.
TEST_F(Printing, PrintingToAFileRefusesAReadOnlyFileAndReplacesALink)
{
    addInkPage(QSize(300, 420));
    const fs::path locked = out / "locked.pdf";
    // Known bytes make it possible to show further down that the refused print left the file's
    // content as it was.
    ASSERT_TRUE(TessivoTest::write_file_bytes(locked, "earlier"));
    ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
    answerPrintDialog(locked);
    prompts.answer(QStringLiteral("Ok"));
    print();

    ASSERT_EQ(prompts.asked().size(), 1);
    EXPECT_EQ(prompts.asked().first().icon, QMessageBox::Critical);
    EXPECT_EQ(prompts.asked().first().title, QStringLiteral("Print Error"));
    EXPECT_EQ(prompts.asked().first().text, QStringLiteral("Could not write the printed file."));
    EXPECT_EQ(
        prompts.asked().first().informativeText,
        QString::fromStdString("cannot replace '" + locked.string() + "': the file is read-only"));
    EXPECT_EQ(status(), QStringLiteral("Print failed — nothing was printed."));
    EXPECT_EQ(TessivoTest::read_file_bytes(locked), "earlier");

    const fs::path victim = TessivoTest::make_temp_dir("victim") / "victim.pdf";
    ASSERT_TRUE(TessivoTest::write_file_bytes(victim, "victim"));
    const fs::path link = out / "link.pdf";
    fs::create_symlink(victim, link);
    answerPrintDialog(link);
    print();

    // The list of prompts keeps growing through a test, so a count still at 1 means the second
    // print raised no message.
    EXPECT_EQ(prompts.asked().size(), 1);
    EXPECT_EQ(status(), QStringLiteral("Print job submitted."));
    // Three checks together show the replacement: the link's target keeps its bytes, the path is
    // no longer a link, and pdfinfo reads one page from it.
    EXPECT_EQ(TessivoTest::read_file_bytes(victim), "victim");
    EXPECT_FALSE(fs::is_symlink(link));
    EXPECT_EQ(sheetSizes(link, 1).size(), 1u);
}

TEST_F(Printing, ABatchWhosePagesCannotBeLoadedPrintsNothingAndSaysSo)
{
    addInkPage(QSize(300, 420));
    addInkPage(QSize(300, 420));
    // The records stay in the batch and lose their images, so the command still sees two pages and
    // opens its dialog, and the failure comes only while painting. Unlike the two printer errors
    // above, it is reported in the status bar without a message box.
    for (Tessivo::BatchPage& page : records()) page.bitonalImage = QImage();
    answerPrintDialog(out / "empty.pdf");

    print();

    EXPECT_TRUE(prompts.asked().isEmpty());
    EXPECT_EQ(status(), QStringLiteral("Print failed — nothing was printed."));
    EXPECT_FALSE(MainWindowTestAccess::busy(window()));
}

TEST_F(Printing, CancelledRefusedOrOvertakenPrintsPrintNothing)
{
    // Starting from an empty status bar lets the last check cover the four attempts below at once:
    // a message left by one of them would show there.
    window().statusBar()->clearMessage();  // the active job profile's, from the start
    // Without pages or while busy no dialog opens (an unanswered one would fail the test).
    print();
    addInkPage(QSize(300, 420));
    MainWindowTestAccess::setBusy(window(), true);
    print();
    MainWindowTestAccess::setBusy(window(), false);

    const fs::path cancelled = out / "cancelled.pdf";
    answerPrintDialog(cancelled, QPrinter::AllPages, 0, 0, false);
    print();
    EXPECT_FALSE(fs::exists(cancelled));

    // A long operation that started while the dialog was open keeps the printer idle.
    const fs::path overtaken = out / "overtaken.pdf";
    prompts.handleDialog([this, overtaken](QDialog& dialog) {
        auto* print = qobject_cast<QPrintDialog*>(&dialog);
        EXPECT_NE(print, nullptr);
        if (print) print->printer()->setOutputFileName(QString::fromStdString(overtaken.string()));
        // Setting the flag inside the handler puts it between the command's first busy check and
        // its return from the dialog, so the command has to look again after the dialog is
        // accepted.
        MainWindowTestAccess::setBusy(window(), true);
        return int(QDialog::Accepted);
    });
    print();
    EXPECT_FALSE(fs::exists(overtaken));
    EXPECT_TRUE(MainWindowTestAccess::busy(window()));  // still the other operation's
    MainWindowTestAccess::setBusy(window(), false);
    EXPECT_TRUE(status().isEmpty());
}

// The sheets are painted on the window's task: the command returns at once with the status
// saying so, a second print, the preview and a page command are refused meanwhile, and the
// job ends as it would alone.
TEST_F(Printing, TheJobRunsAsTheWindowsTaskAndNothingElseLongStartsMeanwhile)
{
    for (int i = 0; i < 3; ++i) addInkPage(QSize(300 + 10 * i, 420));
    const fs::path pdf = out / "task.pdf";
    answerPrintDialog(pdf);

    // The command is run directly because print() would also finish the task, and the checks below
    // need it still running.
    MainWindowTestAccess::bindings(window()).run(Tessivo::CommandId::PrintDocument);
    ASSERT_TRUE(MainWindowTestAccess::longTaskRunning(window()));
    EXPECT_EQ(status(), QStringLiteral("Sending cleaned 1-bit document to printer..."));
    // One dialog answer was queued and the first print has used it, so a print or preview dialog
    // opened here would find no answer.
    for (const Tessivo::CommandId command :
         {Tessivo::CommandId::PrintDocument, Tessivo::CommandId::PrintPreview,
          Tessivo::CommandId::RotateRight})
        MainWindowTestAccess::bindings(window()).run(command);
    MainWindowTestAccess::finishLongTask(window());

    EXPECT_EQ(status(), QStringLiteral("Print job submitted."));
    EXPECT_FALSE(MainWindowTestAccess::busy(window()));
    EXPECT_EQ(imagesPerSheet(pdf),
              (std::vector<std::string>{"1:300x420", "2:310x420", "3:320x420"}));
    // Empty undo stacks are the sign that the rotate command was turned away and did not edit a
    // page under the running job.
    for (const Tessivo::BatchPage& page : records()) EXPECT_TRUE(page.undoStack.isEmpty());
}

TEST_F(Printing, LongBatchesPrintWithinTheResidencyLimit)
{
    for (int i = 0; i < Tessivo::kMaxResidentPages + 4; ++i) addInkPage(QSize(200 + i, 300));
    const fs::path pdf = out / "long.pdf";
    answerPrintDialog(pdf);

    print();

    EXPECT_EQ(TessivoTest::pdfPageCount(pdf), Tessivo::kMaxResidentPages + 4);
    const std::vector<std::string> sheets = imagesPerSheet(pdf);
    ASSERT_EQ(sheets.size(), size_t(Tessivo::kMaxResidentPages + 4));
    // Page i is 200 + i wide from i = 0, so the last of 16 pages is 215 wide. The literal fits a
    // limit of 12 resident pages (12 + 4 = 16) and has to change along with kMaxResidentPages.
    EXPECT_EQ(sheets.back(), "16:215x300");
    int resident = 0;
    for (const Tessivo::BatchPage& page : records()) resident += page.resident ? 1 : 0;
    EXPECT_LE(resident, Tessivo::kMaxResidentPages);
}

TEST_F(Printing, ThePreviewPaintsTheSameSheets)
{
    addInkPage(QSize(300, 420));
    addInkPage(QSize(420, 300));
    // The starting values of previewPages and busyWhileOpen are ones the checks reject, so a
    // handler that did not run cannot pass for a good preview.
    int previewPages = -1;
    bool busyWhileOpen = true;
    QString title;
    QSize size;
    prompts.handleDialog([&](QDialog& dialog) {
        title = dialog.windowTitle();
        size = dialog.size();
        busyWhileOpen = MainWindowTestAccess::busy(window());
        auto* preview = dialog.findChild<QPrintPreviewWidget*>();
        EXPECT_NE(preview, nullptr);
        if (preview) {
            // Forces the preview to be painted now; the page count read next is the result of that
            // painting.
            preview->updatePreview();
            previewPages = preview->pageCount();
        }
        return int(QDialog::Rejected);
    });

    MainWindowTestAccess::bindings(window()).run(Tessivo::CommandId::PrintPreview);

    EXPECT_EQ(title, QStringLiteral("Print Preview — Tessivo® Razizizode"));
    EXPECT_EQ(size, QSize(1040, 820));
    EXPECT_FALSE(busyWhileOpen);
    EXPECT_EQ(previewPages, 2);
}

}  // namespace
