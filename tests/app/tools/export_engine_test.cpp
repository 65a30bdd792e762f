// The unified export on a main window: every kind of output written from batch pages and
// checked with the real tools (qpdf, pdfinfo, pdftotext, pdfimages, pdfdetach, tiffinfo,
// PDFBox Preflight); split documents, page files, the transcript, cancelling and refusals.

#include "app/shell/format_byte_size.h"
#include "app/tools/export/unified_export_options.h"
#include "core/imaging/qt/swap/page_swap_store.h"
#include "tests/app/tools/export_fixture.h"
#include "tests/core/writers/pdf_test_files.h"
#include "tests/core/writers/pdfa_preflight.h"
#include "tests/support/desktop/progress_cancel.h"
#include "tests/support/documents/output_digest.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/read_only_folder.h"
#include "tests/support/run_command.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QStatusBar>

#include <sys/stat.h>

#include <regex>
#include <set>
#include <sstream>

namespace {

using Tessivo::BatchPage;
using Tessivo::MainWindowTestAccess;
using Tessivo::UnifiedExportOptions;
using namespace TessivoTest;
namespace fs = std::filesystem;

// Each search resumes one character after the last hit, so overlapping matches would count too:
// "aa" occurs twice in "aaa". The needles used below cannot overlap themselves.
int countOf(const std::string& text, const std::string& needle)
{
    int count = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++count;
    return count;
}

// The "enc" column of pdfimages -list, one entry per image.
std::set<std::string> imageEncodings(const fs::path& pdf)
{
    // A set folds repeated encodings together, so a file with thirty G4 images yields the single
    // entry "ccitt".
    std::set<std::string> encodings;
    std::istringstream lines(toolOutput({"pdfimages", "-list", pdf.string()}));
    std::string line;
    for (int number = 0; std::getline(lines, line); ++number) {
        if (number < 2) continue;  // header and rule
        std::istringstream fields(line);
        std::string field;
        // The columns run page, num, type, width, height, color, comp, bpc, enc, which puts the
        // encoding at index 8 counted from 0. A row with fewer than nine fields ends the loop
        // early and adds nothing.
        for (int column = 0; column <= 8 && fields >> field; ++column)
            if (column == 8) encodings.insert(field);
    }
    return encodings;
}

// Adds nothing to the fixture; the separate name gives these tests a suite of their own.
class ExportEngineTest : public ExportTest {};

// One row is one export: the four flags are copied into the options and the last two members say
// what the tools and the completion dialog must show. In `details`, %1 stands for the formatted
// size of the file written, which is not known beforehand.
struct PdfCase {
    const char* name;
    bool ccittG4;
    bool mrc;
    bool pdfA;
    bool originals;
    const char* imageEncoding;  // as pdfimages -list names it
    const char* details;
};

// Exports the same three pages once per row and checks each file straight away, but gathers the
// archival ones so that a single Preflight run at the end covers them all. The "3 OCR words" in
// each row come from one word on each of three pages.
TEST_F(ExportEngineTest, PdfOutputsAreValidSearchableAndArchival)
{
    addPages(3);
    const PdfCase cases[] = {
        {"G4", true, false, false, false, "ccitt", "3 page(s) • %1 • CCITT G4 • 3 OCR words"},
        {"Flate", false, false, false, false, "image", "3 page(s) • %1 • Flate • 3 OCR words"},
        {"MRC", true, true, false, false, "jpeg",
         "3 page(s) • %1 • Hybrid Color MRC • 3 OCR words"},
        {"PDF/A-2b", true, false, true, false, "ccitt",
         "3 page(s) • %1 • CCITT G4 • PDF/A-2b • 3 OCR words"},
        {"PDF/A-3b with originals", true, false, false, true, "ccitt",
         "3 page(s) • %1 • CCITT G4 • PDF/A-3b (Original Embedded) • 3 OCR words"},
    };
    const fs::path out = folder("pdf");
    std::vector<fs::path> archives;
    for (const PdfCase& c : cases) {
        // Cutting the name to three characters keeps the slash of "PDF/A-2b" out of the path. Both
        // PDF/A rows then start with "PDF", and the number of archives so far tells them apart:
        // PDF0.pdf and PDF1.pdf.
        const fs::path pdf =
            out / (std::string(c.name).substr(0, 3) + std::to_string(archives.size()) + ".pdf");
        UnifiedExportOptions options;
        options.ccittG4 = c.ccittG4;
        options.mrc = c.mrc;
        options.pdfA = c.pdfA;
        options.pdfA3Originals = c.originals;
        options.outputPath = QString::fromStdString(pdf.string());
        // Set anew for every row, because a finished PDF export clears the flag; without this the
        // check for no unsaved changes would pass on a batch that never had any.
        MainWindowTestAccess::batch(window()).setUnsavedChanges(true);
        // The handler must be in place before the export runs, since the dialog opens and is
        // answered while run() is still going.
        expectCompletion();
        run(options);

        std::string check;
        EXPECT_EQ(qpdf_check(pdf, check), 0) << c.name << check;
        EXPECT_EQ(pdfPageCount(pdf), 3) << c.name;
        const std::string text = toolOutput({"pdftotext", pdf.string(), "-"});
        for (const char* word : {"Alpha1", "Alpha2", "Alpha3"})
            EXPECT_NE(text.find(word), std::string::npos) << c.name << ": " << word;
        // The lookup is in a set, so 1 means that at least one image has this encoding. Other
        // encodings may stand beside it in the same file.
        EXPECT_EQ(imageEncodings(pdf).count(c.imageEncoding), 1u) << c.name;
        const std::string attachments = toolOutput({"pdfdetach", "-list", pdf.string()});
        // Both branches matter: the originals must be attached when asked for, and a plain or
        // PDF/A-2b file must carry no attachment at all.
        if (c.originals) {
            EXPECT_NE(attachments.find("3 embedded files"), std::string::npos) << attachments;
            for (const char* name :
                 {"page_001_original.jpg", "page_002_original.jpg", "page_003_original.jpg"})
                EXPECT_NE(attachments.find(name), std::string::npos) << attachments;
        } else {
            EXPECT_NE(attachments.find("0 embedded files"), std::string::npos) << c.name;
        }
        // The order of the rows decides the order here: PDF/A-2b lands at index 0 and PDF/A-3b at
        // index 1, which the Preflight check at the end relies on.
        if (c.pdfA || c.originals) archives.push_back(pdf);

        EXPECT_EQ(window().statusBar()->currentMessage(), "PDF export complete.") << c.name;
        // Stops the test before the texts at index 0 to 2 are read from a list that may be
        // shorter.
        ASSERT_GE(completion.size(), 3) << c.name;
        EXPECT_EQ(completion[0], "PDF Export Complete");
        // The size is taken from the file on disk, so the dialog has to report the finished file
        // and not an estimate.
        EXPECT_EQ(completion[1],
                  QString::fromUtf8(c.details).arg(Tessivo::formatByteSize(fs::file_size(pdf))))
            << c.name;
        // The dialog shows the path with the platform's separators, so it is turned back to
        // forward slashes before the comparison.
        EXPECT_EQ(QDir::fromNativeSeparators(completion[2]), options.outputPath);
        EXPECT_FALSE(MainWindowTestAccess::batch(window()).hasUnsavedChanges()) << c.name;
        EXPECT_FALSE(MainWindowTestAccess::busy(window())) << c.name;
    }
    const std::vector<PreflightReport> reports = run_preflight(archives);
    // Without as many reports as archives, the index used below would no longer tell which file a
    // report belongs to.
    ASSERT_EQ(reports.size(), archives.size());
    // The argument is true for the second report alone, the PDF/A-3b file with its originals.
    for (size_t i = 0; i < reports.size(); ++i)
        EXPECT_TRUE(reports[i].unexpected_codes(i == 1).empty()) << reports[i].raw;
}

// The bytes the desktop export writes are pinned (dates and identifiers blanked), so that a
// change meant to keep the export's outputs proves it does.
TEST_F(ExportEngineTest, OutputBytesStayAsPinned)
{
    // The digests depend on these drawn pages as much as on the writers: other sizes, words, fonts
    // or resolutions in the fixture change the bytes as well.
    addPages(3);
    struct PinnedCase {
        const char* name;
        // The export's kinds as the tests use them: 0 is a PDF, 1 a multi-page TIFF, 2 one file
        // per page and 3 the OCR transcript.
        int kind;
        bool ccittG4;
        bool mrc;
        bool pdfA;
        const char* digest;
    };
    const PinnedCase cases[] = {
        {"g4.pdf", 0, true, false, false,
         "73827242b03e7c2645412a1aa4b211a129a34d9b757091747755452849e72661"},
        {"flate.pdf", 0, false, false, false,
         "b22817e2bac0af2c0a429730921e3e80b6e2e2ea6bef067386c2a88862b163d5"},
        {"mrc.pdf", 0, true, true, false,
         "9f577e494ac398c37d5bde13f043316b4a85374a71466fc527d062552dbadf8d"},
        {"archive.pdf", 0, true, false, true,
         "351350b6ec2426a402033b2eceff3bca0fee1eb66663d5457d0b3c789d14b2b6"},
        {"pages.tif", 1, true, false, false,
         "4d845cb0ca775eb40d609eb01fa1701ea3bca8fbab3308c8776ee968e10a88d1"},
    };
    const fs::path out = folder("pinned");
    for (const PinnedCase& c : cases) {
        UnifiedExportOptions options;
        options.kind = c.kind;
        options.ccittG4 = c.ccittG4;
        options.mrc = c.mrc;
        options.pdfA = c.pdfA;
        options.outputPath = QString::fromStdString((out / c.name).string());
        expectCompletion();
        run(options);
        // The name is the row's file name, so a mismatch tells which writer's output changed while
        // the remaining rows are still compared.
        EXPECT_EQ(normalised_output_digest(out / c.name), c.digest) << c.name;
    }
}

TEST_F(ExportEngineTest, SplitExportsWriteOneFilePerDocument)
{
    addPages(7);
    // A split mark makes its page the first of a new document. Marks on records 2 and 4 of seven
    // pages give pages 1-2, 3-4 and 5-7, and only the middle document has a name of its own.
    records()[2].splitBefore = true;
    records()[2].customDocName = QStringLiteral("Invoice");
    records()[4].splitBefore = true;

    // Neither "new" nor "deeper" exists yet, so the export has to create the whole chain of
    // folders.
    const fs::path pdfFolder = folder("split_pdf") / "new" / "deeper";
    UnifiedExportOptions options;
    options.splitDocuments = true;
    options.pageFilePrefix = QStringLiteral("Case");
    options.outputPath = QString::fromStdString(pdfFolder.string());
    expectCompletion();
    run(options);
    // The number is the document's position, not its first page: the third document starts on page
    // 5 but becomes Case_003. The named second document uses up number 2, so no Case_002 appears.
    EXPECT_EQ(folder_listing(pdfFolder),
              (std::vector<std::string>{"Case_001.pdf", "Case_003.pdf", "Invoice.pdf"}));
    EXPECT_EQ(pdfPageCount(pdfFolder / "Case_001.pdf"), 2);
    EXPECT_EQ(pdfPageCount(pdfFolder / "Invoice.pdf"), 2);
    EXPECT_EQ(pdfPageCount(pdfFolder / "Case_003.pdf"), 3);
    // An empty title becomes each file's document name.
    EXPECT_TRUE(std::regex_search(toolOutput({"pdfinfo", (pdfFolder / "Invoice.pdf").string()}),
                                  std::regex("Title:\\s+Invoice\n")));
    // Page 7 closes the last document, so its word shows that the final range runs to the end of
    // the batch.
    EXPECT_NE(toolOutput({"pdftotext", (pdfFolder / "Case_003.pdf").string(), "-"}).find("Alpha7"),
              std::string::npos);
    EXPECT_EQ(window().statusBar()->currentMessage(), "Split multi-document PDF export complete.");
    ASSERT_GE(completion.size(), 2);
    EXPECT_EQ(completion[0], "Split PDF Documents Exported");
    // The comparison stops where the total size begins, as that figure is not fixed here.
    EXPECT_TRUE(completion[1].startsWith("3 split PDFs (7 pages • "))
        << completion[1].toStdString();

    const fs::path tiffFolder = folder("split_tiff");
    // The options are reused, so splitDocuments is still on and the same three page ranges are now
    // written as TIFFs.
    options.kind = 1;
    options.pageFilePrefix = QStringLiteral("Doc");
    options.outputPath = QString::fromStdString(tiffFolder.string());
    expectCompletion();
    run(options);
    EXPECT_EQ(folder_listing(tiffFolder),
              (std::vector<std::string>{"Doc_001.tif", "Doc_003.tif", "Invoice.tif"}));
    const std::string info = toolOutput({"tiffinfo", (tiffFolder / "Doc_003.tif").string()});
    // One directory per page: the third document holds pages 5 to 7.
    EXPECT_EQ(countOf(info, "TIFF Directory"), 3) << info;
    EXPECT_EQ(countOf(info, "CCITT Group 4"), 3) << info;
    // The texts are replaced only when a dialog is answered, so a missing dialog would leave the
    // PDF title here and fail the comparison.
    EXPECT_EQ(completion[0], "Split CCITT G4 TIFFs Exported");

    // One document only, or the selected pages: a single file at the path.
    for (BatchPage& page : records()) page.splitBefore = false;
    // splitDocuments stays on, yet without any split mark the path is taken as the file itself and
    // not as a folder. All seven pages must end up in it.
    const fs::path single = folder("single") / "all.tif";
    options.outputPath = QString::fromStdString(single.string());
    expectCompletion();
    run(options);
    EXPECT_EQ(countOf(toolOutput({"tiffinfo", single.string()}), "TIFF Directory"), 7);
    EXPECT_EQ(completion[0], "CCITT G4 TIFF Export Complete");
}

TEST_F(ExportEngineTest, PageFilesAreNumberedByPositionInEachFormat)
{
    addPages(3);
    // One page differs from the 300 dpi of the others, so a writer that applied a single
    // resolution to all files would be caught on the second file.
    records()[1].dpi = 200;
    struct Row {
        const char* name;
        int format;
        QString prefix;
        const char* first;
    };
    // The prefix " :: " leaves nothing usable for a file name, so the export falls back to "Page".
    const Row rows[] = {
        {"G4 TIFF", 0, "Scan", "Scan_001.tif"},
        {"PNG, unusable prefix", 1, " :: ", "Page_001.png"},
        {"one-page PDF", 2, "Letter", "Letter_001.pdf"},
    };
    for (const Row& r : rows) {
        const fs::path out = folder(r.name);
        UnifiedExportOptions options;
        options.kind = 2;
        options.pageFormat = r.format;
        options.pageFilePrefix = r.prefix;
        options.outputPath = QString::fromStdString(out.string());
        expectCompletion();
        run(options);
        const std::vector<std::string> files = folder_listing(out);
        ASSERT_EQ(files.size(), 3u) << r.name;
        EXPECT_EQ(files[0], r.first) << r.name;
        ASSERT_GE(completion.size(), 2);
        EXPECT_EQ(completion[1], "Saved 3 of 3 processed page file(s)") << r.name;
        // The listing is in name order, so index 1 is page 2, the one at 200 dpi.
        const fs::path second = out / files[1];
        if (r.format == 0) {
            const std::string info = toolOutput({"tiffinfo", second.string()});
            EXPECT_NE(info.find("CCITT Group 4"), std::string::npos) << info;
            EXPECT_NE(info.find("Resolution: 200, 200"), std::string::npos) << info;
        } else if (r.format == 1) {
            const QImage png(QString::fromStdString((out / files[0]).string()));
            // The PNG must be stored with 1 bit per pixel, not as the 8-bit grey picture the
            // fixture holds.
            EXPECT_EQ(png.format(), QImage::Format_Mono);
            // PNG stores whole pixels per metre: 300 / 0.0254 is 11811.02, stored as 11811, and
            // 200 / 0.0254 is 7874.02, stored as 7874.
            EXPECT_EQ(png.dotsPerMeterX(), 11811);
            EXPECT_EQ(png.dotsPerMeterY(), 11811);
            EXPECT_EQ(QImage(QString::fromStdString(second.string())).dotsPerMeterX(), 7874);
        } else {
            std::string check;
            EXPECT_EQ(qpdf_check(second, check), 0) << check;
            EXPECT_NE(toolOutput({"pdftotext", second.string(), "-"}).find("Alpha2"),
                      std::string::npos);
        }
    }
}

TEST_F(ExportEngineTest, TranscriptHoldsEveryPageUnderItsBatchNumber)
{
    addPages(2);
    // The word list and the text are set apart on purpose of the counts below: the batch then has
    // three words in its lists but four in its texts, as "Übertrag" is in the text alone.
    records()[1].ocrWords.append({QStringLiteral("Zweite"), 80, 10, 40, 20, -1, false});
    records()[1].ocrText = QStringLiteral("Alpha2 Zweite\nÜbertrag");
    const fs::path text = folder("ocr") / "batch_OCR.txt";
    UnifiedExportOptions options;
    options.kind = 3;
    options.outputPath = QString::fromStdString(text.string());
    MainWindowTestAccess::batch(window()).setUnsavedChanges(true);
    expectCompletion();
    run(options);
    // The body comes from ocrText, since "Übertrag" and the line break exist only there. One blank
    // line parts the pages, the file ends in a single newline, and the bytes are UTF-8.
    EXPECT_EQ(read_file_bytes(text),
              "===== Page 1 =====\nAlpha1\n\n===== Page 2 =====\nAlpha2 Zweite\nÜbertrag\n");
    ASSERT_GE(completion.size(), 2);
    EXPECT_EQ(completion[0], "OCR Transcript Exported");
    // Three, not four: the dialog counts the entries of ocrWords (Alpha1, Alpha2, Zweite) and not
    // the words of the text.
    EXPECT_EQ(completion[1], "Recognized 3 words across 2 page(s)");
    // A transcript does not hold the batch's pages, so unlike a PDF export it leaves the unsaved
    // mark standing.
    EXPECT_TRUE(MainWindowTestAccess::batch(window()).hasUnsavedChanges());
}

// Four requests are refused in turn: an empty batch, a busy window, no output path and an unknown
// kind. The checks at the end cover them together, so one stray file, box or status message from
// any of them fails the test.
TEST_F(ExportEngineTest, RefusedRequestsWriteNothingAndSayNothing)
{
    const fs::path out = folder("refused") / "out.pdf";
    // The active job profile announced itself at start.
    window().statusBar()->clearMessage();
    UnifiedExportOptions options;
    options.outputPath = QString::fromStdString(out.string());
    run(options);  // empty batch

    addPages(2);
    // Plays the part of another task. The refused export must leave the flag set, because it
    // belongs to that task; it is cleared afterwards so that the next requests are refused for
    // their own reasons.
    MainWindowTestAccess::setBusy(window(), true);
    run(options);
    EXPECT_TRUE(MainWindowTestAccess::busy(window()));
    MainWindowTestAccess::setBusy(window(), false);

    UnifiedExportOptions noPath;
    run(noPath);
    // Copied from the options with a valid path, so that the kind is the only thing wrong with the
    // request.
    UnifiedExportOptions unknownKind = options;
    unknownKind.kind = 4;
    run(unknownKind);

    EXPECT_FALSE(fs::exists(out));
    EXPECT_TRUE(prompts.asked().isEmpty());
    EXPECT_TRUE(window().statusBar()->currentMessage().isEmpty());
    EXPECT_FALSE(MainWindowTestAccess::busy(window()));
}

TEST_F(ExportEngineTest, CancelKeepsTheFileThatWasThereBefore)
{
    addPages(4);
    struct Row {
        const char* name;
        int kind;
        const char* file;
        // The transcript row expects an empty text: cancelling that export leaves the status bar
        // silent.
        QString message;
    };
    const Row rows[] = {
        {"PDF", 0, "old.pdf", "PDF export canceled."},
        {"TIFF", 1, "old.tif", "TIFF export canceled."},
        {"OCR transcript", 3, "old.txt", ""},
    };
    for (const Row& r : rows) {
        const fs::path path = folder(r.name) / r.file;
        ASSERT_TRUE(write_file_bytes(path, "the user's earlier file"));
        UnifiedExportOptions options;
        options.kind = r.kind;
        options.outputPath = QString::fromStdString(path.string());
        // Clears what the row before left, or the transcript row would find the TIFF message
        // instead of nothing.
        window().statusBar()->clearMessage();
        {
            // The inner block ends the cancelling before the results are read, so it acts on this
            // one export only.
            CancelAt cancel(window(), 2);
            run(options);
        }
        EXPECT_EQ(read_file_bytes(path), "the user's earlier file") << r.name;
        // One entry means that the earlier file is alone in its folder and no half-written output
        // was left beside it.
        EXPECT_EQ(folder_listing(path.parent_path()).size(), 1u) << r.name;
        EXPECT_EQ(window().statusBar()->currentMessage(), r.message) << r.name;
        EXPECT_FALSE(MainWindowTestAccess::busy(window())) << r.name;
    }
}

TEST_F(ExportEngineTest, CancelInTheSecondDocumentKeepsTheFirstOnly)
{
    addPages(6);
    // Marks on records 2 and 4 make three documents of two pages each, so a cancel at 3 falls
    // after the first document is complete and within the second.
    records()[2].splitBefore = true;
    records()[4].splitBefore = true;
    const fs::path out = folder("cancel_split");
    UnifiedExportOptions options;
    options.splitDocuments = true;
    options.pageFilePrefix = QStringLiteral("Doc");
    options.outputPath = QString::fromStdString(out.string());
    {
        CancelAt cancel(window(), 3);
        run(options);
    }
    // Files already finished stay, while the document in progress leaves nothing under its own
    // name or a temporary one.
    EXPECT_EQ(folder_listing(out), std::vector<std::string>{"Doc_001.pdf"});
    EXPECT_EQ(pdfPageCount(out / "Doc_001.pdf"), 2);
    EXPECT_EQ(window().statusBar()->currentMessage(), "Split PDF export canceled.");
    // Cancelling is no failure and no completion, so neither kind of box may open.
    EXPECT_TRUE(prompts.asked().isEmpty());
}

TEST_F(ExportEngineTest, FailuresAreReportedInABox)
{
    addPages(2);
    // An ordinary file stands where the outputs below need a folder. Every path under it fails
    // with "Not a directory", whatever rights the user running the tests has.
    const fs::path blocker = folder("blocked") / "file";
    ASSERT_TRUE(write_file_bytes(blocker, "x"));
    struct Row {
        const char* name;
        int kind;
        bool split;
        fs::path path;
        QString text;
    };
    // Gives the split row two documents to write; the other rows have splitting off and ignore the
    // mark.
    records()[1].splitBefore = true;
    const Row rows[] = {
        {"PDF", 0, false, blocker / "out.pdf", "Could not write PDF document to disk."},
        {"TIFF", 1, false, blocker / "out.tif",
         "Could not write multi-page CCITT Group 4 TIFF to disk."},
        {"split PDF", 0, true, blocker / "dir",
         "Could not write split PDF documents to destination folder."},
        {"page files", 2, false, blocker / "dir",
         "Failed to write individual page files to the destination folder."},
        {"transcript", 3, false, blocker / "out.txt", "Could not write OCR text file to disk."},
    };
    for (const Row& r : rows) {
        UnifiedExportOptions options;
        options.kind = r.kind;
        options.splitDocuments = r.split;
        options.outputPath = QString::fromStdString(r.path.string());
        prompts.answer(QStringLiteral("Ok"));
        run(options);
        ASSERT_FALSE(prompts.asked().isEmpty());
        EXPECT_EQ(prompts.asked().last().title, "Export Failed") << r.name;
        EXPECT_EQ(prompts.asked().last().text, r.text) << r.name;
        EXPECT_EQ(prompts.asked().last().icon, QMessageBox::Critical) << r.name;
        const QString cause = prompts.asked().last().informativeText;
        // Only the start and the end of the cause are compared: it must name a path below the
        // blocking file and give the system's reason, while the name in between is left open.
        EXPECT_TRUE(cause.contains(QString::fromStdString(blocker.string() + "/")) &&
                    cause.endsWith(QStringLiteral("': Not a directory")))
            << r.name << ": " << cause.toStdString();
    }
}

TEST_F(ExportEngineTest, WriteFailuresNameTheFileAndTheSystemsReason)
{
    // Six pages: every output passes the file-size limit below.
    addPages(6);
    // `text` is the box's main line, which depends on the kind of output, and `cause` its detail,
    // with %1 standing for the full path of `file`.
    struct Row {
        const char* name;
        int kind;
        int pageFormat;
        const char* file;  // the output, or for page files the first of them
        bool fullDisk;     // else a read-only folder
        QString text;
        const char* cause;
    };
    const Row rows[] = {
        {"PDF on a full disk", 0, 0, "out.pdf", true, "Could not write PDF document to disk.",
         "cannot write '%1': File too large"},
        {"TIFF on a full disk", 1, 0, "out.tif", true,
         "Could not write multi-page CCITT Group 4 TIFF to disk.",
         "cannot write '%1': File too large"},
        {"PDF into a read-only folder", 0, 0, "out.pdf", false,
         "Could not write PDF document to disk.", "cannot create '%1': Permission denied"},
        {"TIFF into a read-only folder", 1, 0, "out.tif", false,
         "Could not write multi-page CCITT Group 4 TIFF to disk.",
         "cannot create '%1': Permission denied"},
        {"TIFF page files into a read-only folder", 2, 0, "Page_001.tif", false,
         "Failed to write individual page files to the destination folder.",
         "cannot create '%1': Permission denied"},
        {"transcript into a read-only folder", 3, 0, "out.txt", false,
         "Could not write OCR text file to disk.", "cannot create '%1': Permission denied"},
    };
    for (const Row& r : rows) {
        const fs::path out = folder(r.name);
        const fs::path file = out / r.file;
        UnifiedExportOptions options;
        options.kind = r.kind;
        options.pageFormat = r.pageFormat;
        // For page files the path is the folder and the export picks the names; every other kind
        // gets the file itself. The expected cause names the file in both cases.
        options.outputPath = QString::fromStdString((r.kind == 2 ? out : file).string());
        prompts.answer(QStringLiteral("Ok"));
        if (r.fullDisk) {
            // No write may take a file past 2048 bytes, so the output starts well and breaks off
            // midway, as on a full disk. The system words this as "File too large". The limit ends
            // with the block, before the results are checked.
            FileSizeLimit limit(2048);
            run(options);
        } else {
            ReadOnlyFolder readOnly(out);
            // Some users, root among them, write regardless of folder permissions. The export
            // would then succeed and the row would prove nothing, so the test stops here instead.
            ASSERT_TRUE(readOnly.active()) << r.name;
            run(options);
        }
        ASSERT_FALSE(prompts.asked().isEmpty()) << r.name;
        EXPECT_EQ(prompts.asked().last().title, "Export Failed") << r.name;
        EXPECT_EQ(prompts.asked().last().text, r.text) << r.name;
        EXPECT_EQ(prompts.asked().last().informativeText,
                  QString::fromUtf8(r.cause).arg(QString::fromStdString(file.string())))
            << r.name;
        // After a write that broke off as well as after a refused create, the folder must be as
        // empty as it was before.
        EXPECT_TRUE(folder_listing(out).empty()) << r.name << ": no partial file";
    }
}

// Every output of the export keeps the programs' rule for what stands at its path: a
// read-only file or a FIFO is refused, named with the reason and left as it was, and a link
// is replaced, never written through.
TEST_F(ExportEngineTest, OutputsReplaceOnlyWhatTheUserMayAndNeverWriteThroughALink)
{
    addPages(1);
    // What stands at the output's path before the export: a file without write permission, a named
    // pipe, or a symbolic link to a file elsewhere.
    enum class Planted { ReadOnly, Fifo, Link };
    struct Row {
        const char* name;
        int kind;
        int pageFormat;
        const char* file;  // the output, or the page file
        Planted planted;
        QString text;  // the failure box's; empty when written
        const char* reason;
    };
    const QString pdfText = QStringLiteral("Could not write PDF document to disk.");
    const QString tiffText =
        QStringLiteral("Could not write multi-page CCITT Group 4 TIFF to disk.");
    const QString pagesText =
        QStringLiteral("Failed to write individual page files to the destination folder.");
    const QString transcriptText = QStringLiteral("Could not write OCR text file to disk.");
    const Row rows[] = {
        {"read-only PDF", 0, 0, "out.pdf", Planted::ReadOnly, pdfText, "the file is read-only"},
        {"FIFO as PDF", 0, 0, "out.pdf", Planted::Fifo, pdfText, "it is not a regular file"},
        {"link as PDF", 0, 0, "out.pdf", Planted::Link, {}, ""},
        {"read-only TIFF", 1, 0, "out.tif", Planted::ReadOnly, tiffText, "the file is read-only"},
        {"read-only PNG page", 2, 1, "Page_001.png", Planted::ReadOnly, pagesText,
         "the file is read-only"},
        {"link as PNG page", 2, 1, "Page_001.png", Planted::Link, {}, ""},
        {"read-only transcript", 3, 0, "out.txt", Planted::ReadOnly, transcriptText,
         "the file is read-only"},
        {"link as transcript", 3, 0, "out.txt", Planted::Link, {}, ""},
    };
    for (const Row& r : rows) {
        const fs::path out = folder(r.name);
        const fs::path file = out / r.file;
        // The link's target has a folder of its own, so the count of entries in the output folder
        // sees the output alone. It is made for every row, though only the link rows point to it.
        const fs::path victim = folder(std::string(r.name) + " victim") / "victim";
        ASSERT_TRUE(write_file_bytes(victim, "victim")) << r.name;
        switch (r.planted) {
            case Planted::ReadOnly:
                ASSERT_TRUE(write_file_bytes(file, "earlier")) << r.name;
                // Only the file loses its write permission; the folder stays writable, so the
                // system itself would let a rename replace the file. The refusal has to come from
                // the export.
                ASSERT_EQ(::chmod(file.c_str(), 0444), 0) << r.name;
                break;
            case Planted::Fifo:
                // Opening a FIFO for writing waits until someone reads from it, so an export that
                // simply opened the path would hang here.
                ASSERT_EQ(::mkfifo(file.c_str(), 0666), 0) << r.name;
                break;
            case Planted::Link:
                fs::create_symlink(victim, file);
                break;
        }
        UnifiedExportOptions options;
        options.kind = r.kind;
        options.pageFormat = r.pageFormat;
        options.outputPath = QString::fromStdString((r.kind == 2 ? out : file).string());
        // Boxes of earlier rows stay in the list, so the count before the run is needed to show
        // that this export opened exactly one.
        const qsizetype asked = prompts.asked().size();
        if (r.text.isEmpty())
            expectCompletion();
        else
            prompts.answer(QStringLiteral("Ok"));
        run(options);

        EXPECT_EQ(read_file_bytes(victim), "victim") << r.name;
        if (r.text.isEmpty()) {
            EXPECT_FALSE(fs::is_symlink(file)) << r.name << ": the link itself is replaced";
            // The target holds the six bytes of "victim", so a larger file at the path is new
            // content and not a copy of it.
            EXPECT_GT(fs::file_size(file), 6u) << r.name;
            continue;
        }
        ASSERT_EQ(prompts.asked().size(), asked + 1) << r.name;
        EXPECT_EQ(prompts.asked().last().title, "Export Failed") << r.name;
        EXPECT_EQ(prompts.asked().last().text, r.text) << r.name;
        // Giving both values to one arg() call fills them in a single pass, so a percent sign and
        // digit in the path would not be taken for a placeholder.
        EXPECT_EQ(prompts.asked().last().informativeText,
                  QStringLiteral("cannot replace '%1': %2")
                      .arg(QString::fromStdString(file.string()), QString::fromUtf8(r.reason)))
            << r.name;
        // The FIFO is checked by its type alone, since reading from it without a writer would
        // block.
        if (r.planted == Planted::Fifo)
            EXPECT_EQ(fs::status(file).type(), fs::file_type::fifo) << r.name;
        else
            EXPECT_EQ(read_file_bytes(file), "earlier") << r.name;
        EXPECT_EQ(folder_listing(out).size(), 1u) << r.name << ": no partial file";
    }
}

TEST_F(ExportEngineTest, LongBatchesStreamWithinTheResidencyLimit)
{
    addPages(30);
    const fs::path tiff = folder("long") / "long.tif";
    UnifiedExportOptions options;
    options.kind = 1;
    options.outputPath = QString::fromStdString(tiff.string());
    expectCompletion();
    run(options);
    EXPECT_EQ(countOf(toolOutput({"tiffinfo", tiff.string()}), "TIFF Directory"), 30);
    // Counted after the export has gone through all pages: those it brought into memory must have
    // been let go again, or the count would exceed the limit.
    int resident = 0;
    for (const BatchPage& page : records()) resident += page.resident ? 1 : 0;
    EXPECT_LE(resident, Tessivo::kMaxResidentPages);

    // Evicted pages come back from the swap store with their own pixels.
    const fs::path pdf = folder("long") / "long.pdf";
    // The second export starts from the batch as the TIFF run left it, with pages already out of
    // memory.
    options.kind = 0;
    options.outputPath = QString::fromStdString(pdf.string());
    expectCompletion();
    run(options);
    const std::string text = toolOutput({"pdftotext", pdf.string(), "-"});
    EXPECT_NE(text.find("Alpha1"), std::string::npos);
    EXPECT_NE(text.find("Alpha30"), std::string::npos);
    const std::vector<PbmImage> images = extract_images(pdf);
    ASSERT_EQ(images.size(), 30u);
    // Pages 1 and 30 carry different words, so equal rows would mean that one page was written
    // with the other's pixels.
    EXPECT_NE(images[0].rows, images[29].rows);
}

}  // namespace
