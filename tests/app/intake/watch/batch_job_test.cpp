/*
 * Runs watch-folder jobs from dropped intake files to finished documents and checks them from
 * outside: names and bytes in the output folder, the answers of PDF and TIFF tools, and the
 * signals the worker sent. A test drops its files, adjusts the settings, connects a WorkerSignals
 * recorder to a new BatchWorker and runs a pass until the job has ended. Tests of failure and
 * cancellation look for leftovers and, in some cases, scan again to see whether a file is taken a
 * second time. Stamp settings are stored outside the worker, so they are saved before the job
 * starts.
 */
#include "app/intake/watch/batch_worker.h"

#include "core/analysis/understanding/fields/document_fields.h"
#include "core/analysis/understanding/sidecars/csv_sidecar.h"
#include "core/analysis/understanding/sidecars/json_sidecar.h"
#include "core/imaging/qt/decoder/document_decoder.h"
#include "core/imaging/qt/stamp/stamp_settings.h"
#include "core/recognition/qt/ocr_dispatch.h"
#include "platform/file_lock/file_lock.h"
#include "tests/app/intake/watch/watch_folder_fixture.h"
#include "tests/app/intake/watch/worker_signals.h"
#include "tests/support/documents/output_digest.h"
#include "tests/support/documents/test_pdf.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/forked_child.h"
#include "tests/support/read_only_folder.h"
#include "tests/support/run_command.h"
#include "tests/support/test_environment.h"
#include "tests/support/text_page.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <QThread>
#include <QThreadPool>

#include <sys/stat.h>

#include <fstream>
#include <sstream>

namespace {

using Tessivo::BatchWorker;
using Tessivo::WatchFolderSettings;
using TessivoTest::runUntil;
using TessivoTest::WorkerSignals;

// Adds to the watch-folder fixture the steps these tests share: running a pass to its end and
// questioning the written documents through command-line tools. The worker and its recorder stay
// local to the test, so a second worker can be started on the same folders.
class BatchJob : public TessivoTest::WatchFolderTest {
protected:
    // Watches the intake folder with `settings` and runs jobs until `files` were handled.
    void process(BatchWorker& worker, WorkerSignals& seen, const WatchFolderSettings& settings,
                 int files)
    {
        // A fatal assertion leaves this helper but not the test that called it, so the checks
        // after process() still run when the settings are refused or the wait runs out.
        ASSERT_TRUE(worker.configureWatchFolder(settings));
        worker.setWatching(true);
        worker.scanWatchFolder();
        // Progress alone is not enough: the count of handled files can be reached before the job
        // reports its end. Waiting until as many jobs finished as started lets callers read the
        // finished signal straight away. A file that failed or was cancelled counts as handled
        // too.
        ASSERT_TRUE(runUntil([&] {
            return seen.progress.count() >= files && seen.finished.count() == seen.started.count();
        }));
    }

    // Returns the tool's standard output. The exit code is checked with EXPECT because a fatal
    // assertion cannot be used in a function that returns a value; on failure the test goes on
    // with whatever the tool printed.
    std::string tool(const std::vector<std::string>& argv)
    {
        const TessivoTest::CommandResult result = TessivoTest::run_command(argv);
        EXPECT_EQ(result.exit_code, 0) << argv[0] << ": " << result.errors;
        return result.output;
    }

    // Looks up one field in the report of pdfinfo, which prints a field a line as key, colon,
    // padding and value. For "Pages" and the line "Pages:     2" the search for the value starts
    // at index 6, skips the blanks and returns "2". A missing key and a key without a value both
    // give an empty string.
    std::string pdfValue(const QString& pdf, const std::string& key)
    {
        std::istringstream info(tool({"pdfinfo", outputFile(pdf).toStdString()}));
        for (std::string line; std::getline(info, line);) {
            // Searching backwards from position 0 can match at the start of the line alone, so a
            // key that turns up inside another field's value is passed over.
            if (line.rfind(key + ":", 0) == 0) {
                const std::size_t value = line.find_first_not_of(' ', key.size() + 1);
                return value == std::string::npos ? std::string() : line.substr(value);
            }
        }
        return {};
    }
};

// Draws lines of text on an A4 page at 150 dpi: 1240 x 1754 pixels are about 210 x 297 mm.
QImage textPage(const QStringList& lines)
{
    QImage page =
        TessivoTest::draw_text_page(QSize(1240, 1754), lines, QPoint(120, 200), 34, 60).image;
    // QImage keeps its resolution in dots per metre, so 150 dpi becomes 150 / 0.0254, rounded to
    // 5906. Encoded as PNG, the page carries this value along, and text recognition depends on the
    // scale.
    page.setDotsPerMeterX(qRound(150 / 0.0254));
    page.setDotsPerMeterY(qRound(150 / 0.0254));
    return page;
}

// Follows three files of different kinds through one job. The last argument of drop() sets their
// age, and the oldest is handled first, so scan.tif (30) takes scan_1bit and scan.pdf (20) has to
// move on to scan_1bit_2.
TEST_F(BatchJob, OutputsCarryTheirNamesAndPassTheTools)
{
    using TessivoTest::inkedPage;
    ASSERT_TRUE(TessivoTest::program_available("qpdf"));
    ASSERT_TRUE(TessivoTest::program_available("tiffinfo"));
    // Two intake files share a base name: the older gets the plain names.
    drop("scan.tif",
         TessivoTest::grayTiff({inkedPage(400, 560, 100), TessivoTest::blankPage(400, 560, 100),
                                inkedPage(400, 560, 100)},
                               100),
         30);
    drop("scan.pdf", TessivoTest::make_test_pdf({{144, 200, 0, false}}), 20);
    drop("a.b.c.png", TessivoTest::encodeImage(inkedPage(300, 400, 100), "PNG"), 10);

    WatchFolderSettings settings = quickSettings();
    // Format 2 writes a PDF and a TIFF for the same file; 0 gives the PDF alone and 1 the TIFF
    // alone, as the write-failure test further down relies on.
    settings.outputFormat = 2;
    BatchWorker worker;
    WorkerSignals seen(worker);
    process(worker, seen, settings, 3);

    EXPECT_EQ(outputs(), QStringList({"a.b.c_1bit.pdf", "a.b.c_1bit.tif", "scan_1bit.pdf",
                                      "scan_1bit.tif", "scan_1bit_2.pdf", "scan_1bit_2.tif"}));
    for (const QString pdf : {"a.b.c_1bit.pdf", "scan_1bit.pdf", "scan_1bit_2.pdf"}) {
        tool({"qpdf", "--check", outputFile(pdf).toStdString()});
        const std::string xmp = tool({"pdfinfo", "-meta", outputFile(pdf).toStdString()});
        EXPECT_NE(xmp.find("<pdfaid:part>2</pdfaid:part>"), std::string::npos) << pdf.toStdString();
        EXPECT_NE(xmp.find("<pdfaid:conformance>B</pdfaid:conformance>"), std::string::npos);
    }
    EXPECT_EQ(pdfValue("scan_1bit.pdf", "Pages"), "2") << "the blank page was dropped";
    EXPECT_EQ(pdfValue("scan_1bit.pdf", "Title"), "scan");
    const std::string tiff = tool({"tiffinfo", outputFile("scan_1bit.tif").toStdString()});
    std::size_t directories = 0;
    // Counts the compression lines tiffinfo prints, one for a directory. Moving one character past
    // a match keeps the next search from finding it again.
    for (std::size_t at = 0; (at = tiff.find("CCITT Group 4", at)) != std::string::npos; ++at)
        ++directories;
    EXPECT_EQ(directories, 2u) << tiff;

    ASSERT_EQ(seen.progress.count(), 3);
    EXPECT_EQ(WorkerSignals::texts(seen.progress, 2),
              QStringList({"scan.tif", "scan.pdf", "a.b.c.png"}));
    EXPECT_EQ(seen.progress.at(2).at(0).toInt(), 3);
    EXPECT_EQ(seen.progress.at(2).at(1).toInt(), 3);
    // Three pages of scan.tif and one from each of the other two files make five. The blank page
    // is among them: it is binarised first and dropped afterwards.
    EXPECT_EQ(seen.thresholds.count(), 5) << "every decoded page is binarised";
    ASSERT_EQ(seen.pageProcessed.count(), 3);
    for (const QList<QVariant>& call : seen.pageProcessed) {
        EXPECT_EQ(call.at(1).toInt(), 0);
        const QImage thumbnail = call.at(2).value<QImage>();
        // The thumbnail has to fill a box of 110 x 145 in at least one direction without leaving
        // it in the other. A page of 300 x 400 scaled to width 110 would be 147 high, so there the
        // height decides and the width comes to about 109.
        EXPECT_TRUE(thumbnail.width() == 110 || thumbnail.height() == 145)
            << thumbnail.size().width();
        EXPECT_LE(thumbnail.width(), 110);
        EXPECT_LE(thumbnail.height(), 145);
    }
    ASSERT_EQ(seen.finished.count(), 1);
    // Two pages remain of scan.tif, and scan.pdf and a.b.c.png add one each.
    EXPECT_EQ(seen.finished.at(0).at(0).toInt(), 4) << "pages written";
}

// The bytes a watch-folder job writes are pinned (dates and identifiers blanked), so that a
// change meant to keep the job's outputs proves it does.
TEST_F(BatchJob, OutputBytesStayAsPinned)
{
    drop("pinned.tif",
         TessivoTest::grayTiff(
             {textPage({"Quarterly figures for the north annex", "Reference 40 17 95"}),
              TessivoTest::inkedPage(400, 560, 150)},
             150));
    WatchFolderSettings settings = quickSettings();
    settings.outputFormat = 2;
    settings.despeckle = 2;
    BatchWorker worker;
    WorkerSignals seen(worker);
    process(worker, seen, settings, 1);

    const struct {
        const char* output;
        const char* digest;
    } pinned[] = {
        {"pinned_1bit.pdf", "428583725634f3a4ed5b9334d2219cb270321d6e67504c0de6d3ce7507e1ed4e"},
        {"pinned_1bit.tif", "e25c8faa8693d5d482d97b5deb80f0b5c011fbe569a73800bcc251c34796cd46"},
    };
    // The digest covers what normalisation leaves in place, so a changed library or encoder
    // setting shows up here as well as a change in the job. The pinned values may be replaced only
    // when the new bytes are intended.
    for (const auto& file : pinned)
        EXPECT_EQ(TessivoTest::normalised_output_digest(outputFile(file.output).toStdString()),
                  file.digest)
            << file.output;
}

// Checks the text layer through pdftotext and the sidecars by computing them a second time. The
// expected JSON and CSV come from the same decoding, recognition and field extraction, so a
// misread character does not fail the comparison, while a job that fed other text or options to
// the writers would.
TEST_F(BatchJob, TextLayerAndSidecarsComeFromTheRecognisedPages)
{
    ASSERT_TRUE(TessivoTest::program_available("pdftotext"));
    const QImage page = textPage(
        {"INVOICE", "Invoice number: INV-2041", "Date: 2026-03-14", "Total due: 1,250.00 EUR"});
    drop("invoice.png", TessivoTest::encodeImage(page, "PNG"));

    WatchFolderSettings settings = quickSettings();
    settings.ocrTextLayer = true;
    // Value 3 asks for both sidecars; the link and FIFO test below sets 1 and gets the JSON file
    // alone.
    settings.structuredData = 3;
    BatchWorker worker;
    WorkerSignals seen(worker);
    process(worker, seen, settings, 1);
    EXPECT_EQ(outputs(),
              QStringList({"invoice_1bit.csv", "invoice_1bit.json", "invoice_1bit.pdf"}));
    const std::string text = tool({"pdftotext", outputFile("invoice_1bit.pdf").toStdString(), "-"});
    EXPECT_NE(text.find("INV-2041"), std::string::npos) << text;

    // The same page through the same services, with the options every sidecar writer uses.
    QImage decoded;
    Tessivo::loadDocumentPages(
        intakeFile("invoice.png"), 300,
        [&](Tessivo::LoadedPage&& loaded, int, int) {
            // The callback receives one page at a time and returns true to go on. The intake file
            // holds a single page, so the image kept here is that page.
            decoded = loaded.image;
            return true;
        },
        nullptr, false);
    Tessivo::OcrSettings ocr;
    // Has to match the resolution textPage() stores in the image; another value could make
    // recognition read the page differently from the job.
    ocr.dpiX = 150;
    const Tessivo::OcrPageResult read = Tessivo::recognizePage(decoded, ocr, {});
    ASSERT_TRUE(read.ok);
    // The file name and the summary options go into the extraction along with the text, so they
    // must equal what the job passes or the byte comparison below fails.
    const TessivoCore::DocumentFields fields =
        TessivoCore::extract_document_fields({read.text.toUtf8().toStdString()}, "invoice.png",
                                             TessivoCore::SummaryOptions{5, 6, false, ""});
    EXPECT_EQ(TessivoTest::read_file_bytes(outputFile("invoice_1bit.json").toStdString()),
              TessivoCore::document_fields_to_json(fields));
    EXPECT_EQ(TessivoTest::read_file_bytes(outputFile("invoice_1bit.csv").toStdString()),
              TessivoCore::document_fields_to_csv({fields}));
}

// A sidecar keeps the outputs' rule for what stands at its path: planted in place of an
// earlier run's sidecar, a link is replaced rather than written through, while a FIFO or a
// read-only file is refused, named in the job's report, and takes the file's document away.
TEST_F(BatchJob, ASidecarReplacesALinkAndRefusesWhatItMayNotReplace)
{
    using TessivoTest::encodeImage;
    using TessivoTest::inkedPage;
    enum class Planted { Link, Fifo, ReadOnly };
    const struct {
        const char* name;
        Planted planted;
        const char* reason;  // empty: written
    } rows[] = {
        {"link", Planted::Link, ""},
        {"fifo", Planted::Fifo, "it is not a regular file"},
        {"locked", Planted::ReadOnly, "the file is read-only"},
    };
    // The link will point at this file. Its content is compared after each row, which shows
    // whether a writer followed the link.
    const std::filesystem::path victim = root_ / "victim.txt";
    ASSERT_TRUE(TessivoTest::write_file_bytes(victim, "victim"));
    WatchFolderSettings settings = quickSettings();
    settings.structuredData = 1;
    for (const auto& row : rows) {
        const QString name = QString::fromUtf8(row.name);
        const QString intake = name + ".png";
        const QString pdf = name + "_1bit.pdf";
        const QString json = name + "_1bit.json";
        drop(intake, encodeImage(inkedPage(300, 400, 100), "PNG"), 30);
        {
            // The first run gives the intake file its output names. The block ends this worker and
            // its recorder before the second run, whose counts therefore start at zero.
            BatchWorker worker;
            WorkerSignals seen(worker);
            process(worker, seen, settings, 1);
            ASSERT_TRUE(QFile::exists(outputFile(json))) << row.name;
        }
        // The intake file's next version goes to the same names.
        const std::string sidecar = outputFile(json).toStdString();
        // The first run's sidecar has to go before something else is planted: neither a symbolic
        // link nor a FIFO can be created at a path that is already taken.
        ASSERT_TRUE(QFile::remove(outputFile(json)));
        switch (row.planted) {
            case Planted::Link:
                std::filesystem::create_symlink(victim, sidecar);
                break;
            case Planted::Fifo:
                ASSERT_EQ(::mkfifo(sidecar.c_str(), 0666), 0);
                break;
            case Planted::ReadOnly:
                ASSERT_TRUE(TessivoTest::write_file_bytes(sidecar, "earlier"));
                ASSERT_EQ(::chmod(sidecar.c_str(), 0444), 0);
                break;
        }
        // The page is 320 pixels wide instead of 300 and the file is younger, so the worker sees a
        // changed version and takes it again.
        drop(intake, encodeImage(inkedPage(320, 400, 100), "PNG"), 10);
        BatchWorker worker;
        WorkerSignals seen(worker);
        process(worker, seen, settings, 1);
        // A file not written is taken again by the next row's passes otherwise.
        ASSERT_TRUE(QFile::remove(intakeFile(intake)));

        EXPECT_EQ(TessivoTest::read_file_bytes(victim), "victim") << row.name;
        if (row.planted == Planted::Link) {
            EXPECT_EQ(seen.notWritten.count(), 0) << row.name;
            // Replacing the link leaves a regular file at the path. Writing through it would have
            // kept the link and changed victim.txt, which the check above rules out.
            EXPECT_FALSE(std::filesystem::is_symlink(sidecar)) << row.name;
            EXPECT_EQ(TessivoTest::read_file_bytes(sidecar).substr(0, 1), "{") << row.name;
            EXPECT_TRUE(QFile::exists(outputFile(pdf))) << row.name;
            continue;
        }
        // From here on the row is a refusal: one report with the intake name first and the cause
        // second, for instance "cannot replace '.../fifo_1bit.json': it is not a regular file".
        ASSERT_EQ(seen.notWritten.count(), 1) << row.name;
        EXPECT_EQ(seen.notWritten.at(0).at(0).toString(), intake);
        EXPECT_EQ(seen.notWritten.at(0).at(1).toString(),
                  "cannot replace '" + outputFile(json) + "': " + row.reason);
        EXPECT_EQ(seen.pageProcessed.count(), 0) << row.name << ": not reported as written";
        EXPECT_FALSE(QFile::exists(outputFile(pdf))) << row.name << ": all outputs or none";
        if (row.planted == Planted::Fifo) {
            struct stat entry {};
            // The entry is looked at with lstat and not opened, because opening a FIFO for reading
            // blocks until some process opens it for writing.
            EXPECT_EQ(::lstat(sidecar.c_str(), &entry), 0);
            EXPECT_TRUE(S_ISFIFO(entry.st_mode)) << "left alone";
        } else {
            EXPECT_EQ(TessivoTest::read_file_bytes(sidecar), "earlier") << row.name;
        }
    }
}

// Stamps two pages from number 41 on and follows the numbers into the PDF text and back into the
// stored settings. The stamp has to be drawn before recognition, or pdftotext would not find it.
TEST_F(BatchJob, StampedPagesCarryTheReservedNumbersIntoTheTextLayer)
{
    Tessivo::StampSettings stamp;
    stamp.batesPrefix = QStringLiteral("EXH-");
    stamp.startNumber = 41;
    stamp.fontSizePt = 16;
    Tessivo::saveStampSettings(stamp);
    const QImage page = textPage(TessivoTest::sample_lines(12));
    drop("exhibit.tif", TessivoTest::grayTiff({page, page}, 150));

    // Operating-system OCR without sidecars reads the page as written, stamp included.
    WatchFolderSettings settings = quickSettings();
    settings.outputFormat = 2;
    settings.ocrTextLayer = true;
    settings.applyStamp = true;
    BatchWorker worker;
    WorkerSignals seen(worker);
    process(worker, seen, settings, 1);
    EXPECT_EQ(outputs(), QStringList({"exhibit_1bit.pdf", "exhibit_1bit.tif"}));
    const std::string text = tool({"pdftotext", outputFile("exhibit_1bit.pdf").toStdString(), "-"});
    const std::size_t first = text.find("EXH-000041");
    EXPECT_NE(first, std::string::npos) << text;
    // The search starts at the first number's position, so the pages must also come in ascending
    // order.
    EXPECT_NE(text.find("EXH-000042", first), std::string::npos) << text;
    // Two pages used 41 and 42, so the next job starts at 43.
    EXPECT_EQ(Tessivo::loadStampSettings().startNumber, 43);
}

// Two pages starting one below the maximum would take the last two numbers and leave the next
// start at kMaxBatesNumber + 1. The reservation is refused as a whole: no output appears, no page
// is reported, and the stored start number stays as it was.
TEST_F(BatchJob, AFileIsNotWrittenUnstampedWhenItsBatesNumbersCannotBeReserved)
{
    Tessivo::StampSettings stamp;
    stamp.startNumber = Tessivo::kMaxBatesNumber - 1;
    Tessivo::saveStampSettings(stamp);
    const QImage page = TessivoTest::inkedPage(300, 400, 100);
    drop("exhibit.tif", TessivoTest::grayTiff({page, page}, 100));
    WatchFolderSettings settings = quickSettings();
    settings.applyStamp = true;
    BatchWorker worker;
    WorkerSignals seen(worker);
    process(worker, seen, settings, 1);

    EXPECT_EQ(outputs(), QStringList());
    EXPECT_EQ(seen.pageProcessed.count(), 0);
    EXPECT_EQ(Tessivo::loadStampSettings().startNumber, Tessivo::kMaxBatesNumber - 1);
    // Not remembered: a pass after the numbers were set anew writes it.
    stamp.startNumber = 7;
    Tessivo::saveStampSettings(stamp);
    // The same worker scans again with the intake file unchanged. A file it had remembered as
    // failed would be skipped here and the wait would run out.
    worker.scanWatchFolder();
    ASSERT_TRUE(runUntil([&] { return seen.finished.count() == 2; }));
    EXPECT_EQ(outputs(), QStringList({"exhibit_1bit.pdf"}));
    // The two pages took 7 and 8.
    EXPECT_EQ(Tessivo::loadStampSettings().startNumber, 9);
}

// A file that yields no page is handled, counted in progress and then left alone, because trying
// it again without a change would give the same result. The broken file begins with the PNG
// signature followed by text, so it looks like a PNG at its start but has no image to decode.
TEST_F(BatchJob, BlankAndUndecodableFilesAreReportedOnceAndWaitForAChange)
{
    drop("blank.png", TessivoTest::encodeImage(TessivoTest::blankPage(300, 400, 100), "PNG"), 20);
    drop("broken.png", "\x89PNG\r\n\x1a\n not an image", 10);
    BatchWorker worker;
    WorkerSignals seen(worker);
    process(worker, seen, quickSettings(), 2);

    EXPECT_EQ(outputs(), QStringList());
    EXPECT_EQ(WorkerSignals::texts(seen.progress, 2), QStringList({"blank.png", "broken.png"}));
    EXPECT_EQ(seen.pageProcessed.count(), 0);
    ASSERT_EQ(seen.finished.count(), 1);
    EXPECT_EQ(seen.finished.at(0).at(0).toInt(), 0);
    EXPECT_EQ(seen.finished.at(0).at(2).toDouble(), 0.0);

    worker.scanWatchFolder();
    // The count is still the two from the first pass, so the second scan offered neither file to a
    // job.
    EXPECT_EQ(seen.detected.count(), 2) << "both remembered until they change";
    // New content under the same name lifts the skip for this file; the blank one remains
    // unwritten, as the output list below shows.
    drop("broken.png", TessivoTest::encodeImage(TessivoTest::inkedPage(300, 400, 100), "PNG"));
    worker.scanWatchFolder();
    ASSERT_TRUE(runUntil([&] { return seen.finished.count() == 2; }));
    EXPECT_EQ(outputs(), QStringList({"broken_1bit.pdf"}));
}

// Makes the PDF and the TIFF writer fail in two ways each, while writing and while creating the
// file, and expects the system's own error text in the report. No row may leave an output behind
// or count a page as written.
TEST_F(BatchJob, AFileThatCannotBeWrittenIsReportedWithTheWritersCause)
{
    // Twelve small pages: each swap file stays under the file-size limit below, while every
    // output passes it.
    const std::string pages =
        TessivoTest::grayTiff(std::vector<QImage>(12, TessivoTest::inkedPage(64, 64, 100)), 100);
    // The claims and the ledger stay writable inside a read-only output folder.
    std::filesystem::create_directories(output_ / ".tessivo-watch");
    struct Row {
        const char* name;
        int outputFormat;
        const char* intake;
        const char* output;
        bool fullDisk;  // else a read-only output folder
        const char* cause;
    };
    const Row rows[] = {
        {"PDF on a full disk", 0, "a.tif", "a_1bit.pdf", true, "cannot write '%1': File too large"},
        {"TIFF on a full disk", 1, "b.tif", "b_1bit.tif", true,
         "cannot write '%1': File too large"},
        {"PDF into a read-only folder", 0, "c.tif", "c_1bit.pdf", false,
         "cannot create '%1': Permission denied"},
        {"TIFF into a read-only folder", 1, "d.tif", "d_1bit.tif", false,
         "cannot create '%1': Permission denied"},
    };
    for (const Row& r : rows) {
        drop(QString::fromUtf8(r.intake), pages);
        WatchFolderSettings settings = quickSettings();
        settings.outputFormat = r.outputFormat;
        BatchWorker worker;
        WorkerSignals seen(worker);
        if (r.fullDisk) {
            // A limit of 2048 bytes on a file's size stands in for the full disk, which is why the
            // cause reads "File too large". The guard needs a name: an unnamed temporary would be
            // destroyed before process() runs.
            TessivoTest::FileSizeLimit limit(2048);
            process(worker, seen, settings, 1);
        } else {
            // The job's thread must be started after the rights were dropped.
            QThreadPool::globalInstance()->waitForDone();
            // Waiting for the pool also removed its idle threads, so the job gets a new thread,
            // which starts with the reduced rights set up here.
            TessivoTest::ReadOnlyFolder readOnly(output_);
            // Without this check a folder that is still writable would show up further down as an
            // unexpected output, hiding the real reason.
            ASSERT_TRUE(readOnly.active()) << r.name;
            process(worker, seen, settings, 1);
        }
        EXPECT_EQ(outputs(), QStringList()) << r.name << ": no partial file either";
        ASSERT_EQ(seen.notWritten.count(), 1) << r.name;
        EXPECT_EQ(seen.notWritten.at(0).at(0).toString(), QString::fromUtf8(r.intake)) << r.name;
        // The placeholder takes the full output path, as in "cannot write '.../a_1bit.pdf': File
        // too large".
        EXPECT_EQ(seen.notWritten.at(0).at(1).toString(),
                  QString::fromUtf8(r.cause).arg(outputFile(QString::fromUtf8(r.output))))
            << r.name;
        EXPECT_EQ(seen.pageProcessed.count(), 0) << r.name;
        EXPECT_EQ(seen.finished.at(0).at(0).toInt(), 0) << r.name << ": no page written";
        // The next row starts a new worker on the same intake folder and expects exactly one file
        // there.
        ASSERT_TRUE(QFile::remove(intakeFile(QString::fromUtf8(r.intake))));
    }
}

// A page the binarisation engine fails on, or one above the decoder's pixel budget, fails its
// file with the sentence the command line gives: which page of which file, and why. The file
// is neither written in part nor taken for one still being copied.
TEST_F(BatchJob, APageThatCannotBePreparedFailsItsFileNamingPageAndReason)
{
    using TessivoTest::encodeImage;
    using TessivoTest::inkedPage;
    // The injected fault is tied to a page size. The second page of jammed.tif is 301 pixels wide
    // and hits it, while the 300 x 400 pages of this test pass.
    setenv("TESSIVO_TEST_ENGINE_FAULT", "301x400", 1);
    drop("jammed.tif",
         TessivoTest::grayTiff({inkedPage(300, 400, 100), inkedPage(301, 400, 100)}, 100), 30);
    // 10001 x 10000 makes 100,010,000 pixels, just above the limit of 100 megapixels. At one bit a
    // pixel the image still needs no more than about 12.5 MB.
    QImage poster(10001, 10000, QImage::Format_Mono);
    poster.fill(1);
    drop("poster.png", encodeImage(poster, "PNG"), 20);
    drop("fine.png", encodeImage(inkedPage(300, 400, 100), "PNG"), 10);
    BatchWorker worker;
    WorkerSignals seen(worker);
    process(worker, seen, quickSettings(), 3);

    EXPECT_EQ(outputs(), QStringList({"fine_1bit.pdf"}));
    // Both failures are reported in order of age, and fine.png behind them is still written: a
    // failed file does not end the job.
    EXPECT_EQ(WorkerSignals::texts(seen.fileFailed), QStringList({"jammed.tif", "poster.png"}));
    EXPECT_EQ(WorkerSignals::texts(seen.fileFailed, 1),
              QStringList({"Page 2 of '" + intakeFile("jammed.tif") +
                               "' could not be prepared: the binarisation engine failed "
                               "(injected binarisation engine fault).",
                           "Page 1 of '" + intakeFile("poster.png") +
                               "' is 10001 x 10000 pixels, above the limit of 100 megapixels "
                               "a page; scan it at a lower resolution."}));
    ASSERT_EQ(seen.finished.count(), 1);
    // This is the page of fine.png. The first page of jammed.tif could be prepared but does not
    // count, since its file was not written.
    EXPECT_EQ(seen.finished.at(0).at(0).toInt(), 1) << "pages written";
}

// A swap folder short of room fails the file with the folder and the cause, before the disk
// is full, and writes nothing.
TEST_F(BatchJob, ASwapFolderShortOfRoomFailsTheFileNamingTheFolder)
{
    drop("letter.png", TessivoTest::encodeImage(TessivoTest::inkedPage(300, 400, 100), "PNG"));
    // The job is told that 1000 bytes are free, which the message rounds to 0 MB. The variable is
    // removed after the run so that later tests see the real disk again.
    setenv("TESSIVO_TEST_FREE_DISK_BYTES", "1000", 1);
    BatchWorker worker;
    WorkerSignals seen(worker);
    process(worker, seen, quickSettings(), 1);
    unsetenv("TESSIVO_TEST_FREE_DISK_BYTES");

    EXPECT_EQ(outputs(), QStringList());
    EXPECT_EQ(WorkerSignals::texts(seen.fileFailed), QStringList({"letter.png"}));
    // value(0) gives an empty string when nothing was reported, so the checks below fail instead
    // of reading past the end of the list.
    const QString reason = WorkerSignals::texts(seen.fileFailed, 1).value(0);
    const QString start = "Page 1 of '" + intakeFile("letter.png") +
                          "' could not be kept: swap write failed: only 0 MB free in the swap "
                          "folder '";
    // The swap folder's full name differs from run to run, so the sentence is checked by its
    // start, the folder's prefix and its end.
    EXPECT_TRUE(reason.startsWith(start)) << reason.toStdString();
    EXPECT_TRUE(reason.contains("/TessivoSwap_")) << reason.toStdString();
    EXPECT_TRUE(reason.endsWith("', which keeps 256 MB free; free disk space there."))
        << reason.toStdString();
}

TEST_F(BatchJob, CancellingWhileReadingKeepsFinishedFilesAndHandsTheRestBack)
{
    using TessivoTest::inkedPage;
    drop("one.png", TessivoTest::encodeImage(inkedPage(300, 400, 100), "PNG"), 30);
    drop("two.tif",
         TessivoTest::grayTiff(
             {inkedPage(300, 400, 100), inkedPage(300, 400, 100), inkedPage(300, 400, 100)}, 100),
         20);
    drop("three.png", TessivoTest::encodeImage(inkedPage(300, 400, 100), "PNG"), 10);
    BatchWorker worker;
    WorkerSignals seen(worker);
    // The job waits while the first page of the second file is cancelled.
    int binarised = 0;
    // The blocking connection runs the lambda in the test's thread and holds the job until it
    // returns, so stop() takes effect before the next page. It needs the signal to come from
    // another thread; within one thread it would deadlock.
    QObject::connect(
        &worker, &BatchWorker::liveThresholdComputed, &seen,
        [&](int) {
            // The first threshold belongs to one.png, the second to the first page of two.tif. The
            // counter goes on in the second pass, so the equality holds once and that pass is not
            // stopped.
            if (++binarised == 2) worker.stop();
        },
        Qt::BlockingQueuedConnection);
    // Two files, not three: the cancelled two.tif still reports progress, whereas three.png does
    // not.
    process(worker, seen, quickSettings(), 2);

    EXPECT_EQ(outputs(), QStringList({"one_1bit.pdf"}));
    EXPECT_EQ(WorkerSignals::texts(seen.progress, 2), QStringList({"one.png", "two.tif"}));
    ASSERT_EQ(seen.finished.count(), 1);
    EXPECT_EQ(seen.finished.at(0).at(0).toInt(), 1);
    EXPECT_EQ(seen.started.count(), 1) << "no restart after a cancellation";

    // Nothing is lost: the next pass takes both unfinished files again.
    worker.scanWatchFolder();
    ASSERT_TRUE(runUntil([&] { return seen.finished.count() == 2; }));
    // Three files were detected in the first pass and the two unfinished ones again in the second.
    EXPECT_EQ(WorkerSignals::texts(seen.detected).size(), 5);
    EXPECT_EQ(outputs(), QStringList({"one_1bit.pdf", "three_1bit.pdf", "two_1bit.pdf"}));
}

// True when some process waits for the lock of the file with this inode.
bool lockWaiterOn(ino_t inode)
{
    // Linux lists file locks here, and a waiting request is marked with "->". The file appears as
    // device numbers and inode joined by colons, so enclosing the number in ":" and a blank keeps
    // inode 12 from matching 312 or 123.
    std::ifstream locks("/proc/locks");
    const std::string suffix = ":" + std::to_string(inode) + " ";
    for (std::string line; std::getline(locks, line);) {
        if (line.find("->") != std::string::npos && line.find(suffix) != std::string::npos)
            return true;
    }
    return false;
}

// Holds a job at the point where its pages are ready but its stamp numbers are not yet reserved,
// and cancels it there.
TEST_F(BatchJob, CancellingWhileWritingLeavesNoOutputAndHandsTheFileBack)
{
    // Another process holds the Bates reservation, so the job stops just before writing.
    const std::string lockPath =
        QSettings(QStringLiteral("Orvane Labs"), QStringLiteral("TessivoEnterprise"))
            .fileName()
            .toStdString() +
        ".bates.lock";
    std::filesystem::create_directories(std::filesystem::path(lockPath).parent_path());
    // The lock is static so that it outlives the lambda: the child reports "held" and then keeps
    // the lock until it is killed. Wait::no turns a lock that is already taken into an error text
    // at once instead of a hanging test.
    TessivoTest::ForkedChild holder(
        [&] {
            static TessivoCore::FileLock lock;
            std::string error;
            return std::string(
                lock.acquire(lockPath, TessivoCore::FileLock::Wait::no, error) ? "held" : error);
        },
        TessivoTest::ForkedChild::After::wait_until_killed);
    ASSERT_EQ(holder.report(), "held");
    struct stat info {};
    // The child has reported, so the lock file exists and its inode can be read for the search in
    // /proc/locks.
    ASSERT_EQ(::stat(lockPath.c_str(), &info), 0);

    drop("scan.png", TessivoTest::encodeImage(TessivoTest::inkedPage(300, 400, 100), "PNG"));
    WatchFolderSettings settings = quickSettings();
    settings.outputFormat = 2;
    settings.applyStamp = true;
    BatchWorker worker;
    WorkerSignals seen(worker);
    // process() would wait for the job to end, which cannot happen while the other process holds
    // the lock, so its steps are done here one by one.
    ASSERT_TRUE(worker.configureWatchFolder(settings));
    worker.setWatching(true);
    worker.scanWatchFolder();
    // The order matters. Once the job is seen waiting it is cancelled, and the lock is freed after
    // that. Killing the holder first could let the job write its files before stop() is called.
    ASSERT_TRUE(runUntil([&] { return lockWaiterOn(info.st_ino); }));
    worker.stop();
    holder.kill_and_reap();
    ASSERT_TRUE(runUntil([&] { return seen.finished.count() == 1; }));

    EXPECT_EQ(outputs(), QStringList()) << "no partial file either";
    EXPECT_EQ(WorkerSignals::texts(seen.progress, 2), QStringList({"scan.png"}));
    EXPECT_EQ(seen.pageProcessed.count(), 0);
    EXPECT_EQ(seen.finished.at(0).at(0).toInt(), 0);
    EXPECT_EQ(Tessivo::loadStampSettings().startNumber, 2) << "reserved numbers are not returned";

    worker.scanWatchFolder();
    ASSERT_TRUE(runUntil([&] { return seen.detected.count() == 2; }))
        << "handed back without being remembered";
    ASSERT_TRUE(runUntil([&] { return seen.finished.count() == 2; }));
    EXPECT_EQ(outputs(), QStringList({"scan_1bit.pdf", "scan_1bit.tif"}));
}

}  // namespace
