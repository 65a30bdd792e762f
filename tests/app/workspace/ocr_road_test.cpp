// One OCR road for every program: the command line (a child process), the watch folder's
// batch job and the desktop's page OCR read the same generated pages with the operating
// system's OCR, and must agree on what a page says and on how a page that could not be read
// is named.

#include "app/desktop/desktop_features.h"
#include "app/intake/watch/batch_job.h"
#include "tests/app/workspace/batch_fixture.h"
#include "tests/support/run_command.h"
#include "tests/support/scans/degraded_scan.h"
#include "tests/support/scans/scan_sheet.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QStatusBar>

#include <atomic>
#include <cstdlib>
#include <filesystem>

namespace TessivoTest {
namespace {

struct Reading {
    bool read = false;  // the page was read, also when it holds no word
    QStringList words;
    QString failure;  // the program's sentence for the page it could not read
};

QStringList wordsOf(const QString& text)
{
    return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

class OcrRoad : public BatchWindowTest {
protected:
    void SetUp() override
    {
        BatchWindowTest::SetUp();
        folder = make_temp_dir("ocr-road");
    }
    void TearDown() override
    {
        unsetenv("TESSDATA_PREFIX");
        BatchWindowTest::TearDown();
    }

    // `page` saved as "<name>.png" in a folder of its own, for one program.
    std::filesystem::path saved(const QImage& page, const std::string& name)
    {
        const std::filesystem::path dir = folder / name;
        std::filesystem::create_directories(dir);
        const std::filesystem::path path = dir / (name + ".png");
        EXPECT_TRUE(page.save(QString::fromStdString(path.string()), "PNG"));
        return path;
    }

    // tessivo-cli with a text layer: the words of its --ocr-dump, the page it names in a
    // warning.
    Reading byCommandLine(const QImage& page)
    {
        const std::filesystem::path file = saved(page, "cli");
        const std::filesystem::path dump = folder / "cli" / "dump.tsv";
        const CommandResult run =
            run_command({TESSIVO_CLI_PATH, file.string(), "-o", (folder / "cli.pdf").string(),
                         "--ocr", "--ocr-dump", dump.string()});
        EXPECT_EQ(run.exit_code, 0) << run.errors;
        Reading reading;
        const QStringList rows =
            QString::fromStdString(read_file_bytes(dump)).split(QLatin1Char('\n'));
        for (const QString& row : rows.mid(1))
            if (!row.isEmpty()) reading.words.append(row.section(QLatin1Char('\t'), 5, 5));
        for (const QString& line : QString::fromStdString(run.errors).split(QLatin1Char('\n')))
            if (line.startsWith(QStringLiteral("[WARN] Page ")))
                reading.failure = line.mid(QStringLiteral("[WARN] ").size());
        reading.read = reading.failure.isEmpty();
        return reading;
    }

    // The watch folder's job writing a searchable PDF: the words of its text layer.
    Reading byWatchFolder(const QImage& page)
    {
        const std::filesystem::path file = saved(page, "watch");
        Tessivo::WatchFolderSettings settings;
        settings.inputFolder = QString::fromStdString(file.parent_path().string());
        settings.outputFolder = QString::fromStdString((folder / "watch-out").string());
        settings.skipBlankPages = false;
        const std::atomic_bool cancel{false};
        Tessivo::BatchJob job(settings, 300, cancel, [](int) {});
        Tessivo::BatchQueueItem item;
        item.path = QString::fromStdString(file.string());
        item.fileName = QStringLiteral("watch.png");
        const Tessivo::BatchFileResult result = job.processFile(item);
        EXPECT_EQ(result.outcome, Tessivo::BatchFileOutcome::written);
        const CommandResult text =
            run_command({"pdftotext", "-raw", item.outputPath.toStdString(), "-"});
        EXPECT_EQ(text.exit_code, 0) << text.errors;
        Reading reading;
        reading.words = wordsOf(QString::fromStdString(text.output));
        reading.failure = result.unreadPages.value(0);
        reading.read = result.unreadPages.isEmpty();
        return reading;
    }

    // The desktop's page OCR on demand (as Find, the personal-data scan and exports call it)
    // on the page imported from a file.
    Reading byDesktop(const QImage& page)
    {
        const std::filesystem::path file = saved(page, "desktop");
        window->features().importing->importFilePaths({QString::fromStdString(file.string())});
        Access::finishLongTask(*window);
        EXPECT_EQ(records().size(), 1);
        if (records().isEmpty()) return {};
        Access::ensurePageOcr(*window, 0);
        const Tessivo::BatchPage& read = records()[0];
        Reading reading;
        reading.read = read.ocrValid;
        for (const Tessivo::OcrWordBox& word : read.ocrWords) reading.words.append(word.text);
        if (!read.ocrValid) reading.failure = window->statusBar()->currentMessage();
        return reading;
    }

    std::filesystem::path folder;
};

// The scanner's white sheet: its grain becomes a few per cent of specks in the 1-bit page.
QImage noisyBlankSheet()
{
    DegradedSheet sheet;
    sheet.heightInches = 5.5;
    sheet.paper = qRgb(244, 244, 240);
    sheet.noise = 16;
    sheet.seed = 101;
    return drawDegradedSheet(sheet);
}

QImage speckledTextPage()
{
    ScanSheet sheet;
    sheet.dpi = 200;
    sheet.heightInches = 4;
    sheet.pointSize = 14;
    sheet.lines = {QStringLiteral("Quarterly report of the northern office"),
                   QStringLiteral("Deliveries rose by twelve percent in March")};
    sheet.speckles = 0.01;
    return drawScanSheet(sheet);
}

// Read without its specks, the sheet is blank to the engine: read at once, no words.
TEST_F(OcrRoad, ANoisyBlankSheetIsReadAsBlankInEveryProgram)
{
    const QImage sheet = noisyBlankSheet();
    const Reading readings[] = {byCommandLine(sheet), byWatchFolder(sheet), byDesktop(sheet)};
    const char* programs[] = {"command line", "watch folder", "desktop"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(programs[i]);
        EXPECT_TRUE(readings[i].read) << readings[i].failure.toStdString();
        EXPECT_LE(readings[i].words.size(), 2)
            << readings[i].words.join(QLatin1Char(' ')).toStdString();
    }
}

// The text is compared without its spaces: the watch folder's words are read back from its
// PDF, whose text tool splits and joins them by their spacing on the page.
TEST_F(OcrRoad, ASpeckledTextPageGivesTheSameWordsInEveryProgram)
{
    const QImage page = speckledTextPage();
    const Reading cli = byCommandLine(page);
    ASSERT_TRUE(cli.read) << cli.failure.toStdString();
    const std::string text = cli.words.join(QString()).toStdString();
    EXPECT_NE(text.find("northern"), std::string::npos) << text;
    const Reading watch = byWatchFolder(page);
    const Reading desktop = byDesktop(page);
    EXPECT_TRUE(watch.read && desktop.read);
    EXPECT_EQ(watch.words.join(QString()).toStdString(), text);
    EXPECT_EQ(desktop.words.join(QString()).toStdString(), text);
}

// No OCR language: every program names the page and its file (as it names files elsewhere).
TEST_F(OcrRoad, APageThatCannotBeReadIsNamedWithItsFileInEveryProgram)
{
    const QImage page = speckledTextPage();
    const std::filesystem::path empty = make_temp_dir("no-languages");
    ASSERT_EQ(setenv("TESSDATA_PREFIX", (empty.string() + "/").c_str(), 1), 0);
    const auto expected = [](const std::filesystem::path& file) {
        return QStringLiteral(
                   "Page 1 of '%1' could not be read: Windows OCR unavailable: no OCR "
                   "language installed.")
            .arg(QString::fromStdString(file.string()));
    };
    const Reading cli = byCommandLine(page);
    EXPECT_FALSE(cli.read);
    EXPECT_EQ(cli.failure, expected(folder / "cli" / "cli.png"));
    const Reading watch = byWatchFolder(page);
    EXPECT_FALSE(watch.read);
    EXPECT_EQ(watch.failure, expected(folder / "watch" / "watch.png"));
    const Reading desktop = byDesktop(page);
    EXPECT_FALSE(desktop.read);
    EXPECT_EQ(desktop.failure, expected("desktop.png"));
}

}  // namespace
}  // namespace TessivoTest
