// One page road for every program: the command line (a child process writing a 1-bit TIFF),
// the watch folder's batch job (writing a PDF and a TIFF) and the desktop's file import, set
// to the same cleanups, style, threshold and blank skip, give the same pages the same 1-bit
// page, read the same words from it and name a page that fails in the same sentence.

#include "app/desktop/desktop_features.h"
#include "app/intake/watch/batch_job.h"
#include "core/imaging/qt/decoder/document_decoder.h"
#include "tests/app/workspace/batch_fixture.h"
#include "tests/app/workspace/road_sheets.h"
#include "tests/support/run_command.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace TessivoTest {
namespace {

// What a program made of one page.
struct PageOutcome {
    bool kept = false;
    QImage bitonal;   // Grayscale8, 0 and 255; null unless kept
    QString text;     // its words, joined without white space
    QString failure;  // the program's sentence for the page, without its console prefix

    bool operator==(const PageOutcome& other) const
    {
        return kept == other.kept && bitonal == other.bitonal && text == other.text &&
               failure == other.failure;
    }
};

void PrintTo(const PageOutcome& outcome, std::ostream* out)
{
    *out << (outcome.kept ? "kept " : "not kept ") << outcome.bitonal.width() << "x"
         << outcome.bitonal.height() << " \"" << outcome.text.toStdString() << "\" \""
         << outcome.failure.toStdString() << "\"";
}

QString joined(const QStringList& words)
{
    return words.join(QString()).remove(QRegularExpression(QStringLiteral("\\s")));
}

// The first page of a 1-bit TIFF as the decoder gives it back; null when there is none.
QImage firstTiffPage(const QString& path)
{
    QImage page;
    bool stopped = false;
    Tessivo::loadDocumentPages(path, 300,
                               [&page](Tessivo::LoadedPage&& loaded, int, int) {
                                   page = std::move(loaded.image);
                                   return false;
                               },
                               &stopped, false, {});
    return page;
}

std::vector<NamedPage> roadPages()
{
    std::vector<NamedPage> pages = roadSheets();
    // Blue text under a red heading band on cream paper: a page for mixed-raster output.
    QImage colour(1654, 800, QImage::Format_RGB32);
    colour.fill(qRgb(250, 244, 225));
    {
        QPainter painter(&colour);
        painter.fillRect(120, 80, 1400, 90, qRgb(200, 40, 40));
        QFont font(QStringLiteral("DejaVu Serif"));
        font.setPixelSize(56);
        painter.setFont(font);
        painter.setPen(qRgb(20, 40, 150));
        painter.drawText(140, 330, QStringLiteral("Invoice for the spring delivery"));
        painter.drawText(140, 450, QStringLiteral("Total due within thirty days"));
    }

    // The binarisation engine fails on pages of this size only (TESSIVO_TEST_ENGINE_FAULT).
    QImage jammed(801, 600, QImage::Format_Grayscale8);
    jammed.fill(255);

    pages.push_back({"colour", withDpi(colour, 200)});
    pages.push_back({"jammed", withDpi(jammed, 200)});
    return pages;
}

class PageRoad : public BatchWindowTest {
protected:
    void SetUp() override
    {
        BatchWindowTest::SetUp();
        folder = make_temp_dir("page-road");
        ASSERT_EQ(setenv("TESSIVO_TEST_ENGINE_FAULT", "801x600", 1), 0);
    }
    void TearDown() override
    {
        unsetenv("TESSIVO_TEST_ENGINE_FAULT");
        BatchWindowTest::TearDown();
    }

    // `page` saved as "<program>/<name>.png".
    QString saved(const NamedPage& page, const std::string& program)
    {
        const std::filesystem::path dir = folder / program;
        std::filesystem::create_directories(dir);
        const QString path =
            QString::fromStdString((dir / (std::string(page.name) + ".png")).string());
        EXPECT_TRUE(page.image.save(path, "PNG"));
        return path;
    }

    PageOutcome byCommandLine(const NamedPage& page)
    {
        const QString file = saved(page, "cli");
        const std::filesystem::path out = folder / "cli" / (std::string(page.name) + ".tif");
        const std::filesystem::path dump = folder / "cli" / (std::string(page.name) + ".tsv");
        const CommandResult run =
            run_command({TESSIVO_CLI_PATH, file.toStdString(), "-f", "tiff", "-o", out.string(),
                         "--ocr", "--ocr-dump", dump.string(), "--clean-borders",
                         "--remove-punch-holes", "--auto-orient", "--deskew", "--skip-blank"});
        PageOutcome outcome;
        for (const QString& line : QString::fromStdString(run.errors).split(QLatin1Char('\n')))
            if (line.startsWith(QStringLiteral("[ERROR] Page ")))
                outcome.failure = line.mid(QStringLiteral("[ERROR] ").size());
        outcome.bitonal = firstTiffPage(QString::fromStdString(out.string()));
        outcome.kept = !outcome.bitonal.isNull();
        QStringList words;
        const QStringList rows =
            QString::fromStdString(read_file_bytes(dump)).split(QLatin1Char('\n'));
        for (const QString& row : rows.mid(1))
            if (!row.isEmpty()) words.append(row.section(QLatin1Char('\t'), 5, 5));
        outcome.text = joined(words);
        return outcome;
    }

    PageOutcome byWatchFolder(const NamedPage& page)
    {
        const QString file = saved(page, "watch");
        // The PDF for its text layer, the TIFF for its 1-bit page.
        const Tessivo::WatchFolderSettings settings{
            .inputFolder = QFileInfo(file).path(),
            .outputFolder = QString::fromStdString((folder / "watch-out").string()),
            .outputFormat = 2,
            .autoOrient = true,
            .autoDeskew = true,
            .cleanBorders = true,
            .removePunchHoles = true,
            .skipBlankPages = true};
        const std::atomic_bool cancel{false};
        Tessivo::BatchJob job(settings, 300, cancel, [](int) {});
        Tessivo::BatchQueueItem item;
        item.path = file;
        item.fileName = QFileInfo(file).fileName();
        const Tessivo::BatchFileResult result = job.processFile(item);
        PageOutcome outcome;
        outcome.failure = result.failure;
        if (result.outcome != Tessivo::BatchFileOutcome::written) return outcome;
        outcome.kept = true;
        outcome.bitonal = firstTiffPage(QString::fromStdString(
            (folder / "watch-out" / (std::string(page.name) + "_1bit.tif")).string()));
        const CommandResult text =
            run_command({"pdftotext", "-raw", item.outputPath.toStdString(), "-"});
        EXPECT_EQ(text.exit_code, 0) << text.errors;
        outcome.text = joined({QString::fromStdString(text.output)});
        return outcome;
    }

    // Every page imported in one run; the load warning names the pages that failed.
    std::vector<PageOutcome> byDesktop(const std::vector<NamedPage>& named)
    {
        for (const IntakeToggle toggle :
             {IntakeToggle::CleanBorders, IntakeToggle::PunchHoles, IntakeToggle::Orient,
              IntakeToggle::Deskew, IntakeToggle::SkipBlank})
            intakeToggle(*window, toggle)->setChecked(true);
        QStringList files;
        for (const NamedPage& page : named) files.append(saved(page, "desktop"));
        prompts.answer(QStringLiteral("OK"));
        window->features().importing->importFilePaths(files);
        Access::finishLongTask(*window);
        const QString warning =
            prompts.asked().isEmpty() ? QString() : prompts.asked().first().text;
        std::vector<PageOutcome> outcomes(named.size());
        for (std::size_t i = 0; i < named.size(); ++i) {
            const QString fileName = QFileInfo(files[int(i)]).fileName();
            for (const QString& line : warning.split(QLatin1Char('\n')))
                if (line.startsWith(QStringLiteral("• ")) && line.contains(files[int(i)]))
                    outcomes[i].failure = line.mid(2);
            for (int row = 0; row < records().size(); ++row) {
                if (records()[row].sourceName != fileName) continue;
                Access::ensurePageOcr(*window, row);
                EXPECT_TRUE(Access::batch(*window).ensureResident(row));
                const Tessivo::BatchPage& page = records()[row];
                outcomes[i].kept = true;
                outcomes[i].bitonal = page.bitonalImage.copy();
                QStringList words;
                for (const Tessivo::OcrWordBox& word : page.ocrWords) words.append(word.text);
                outcomes[i].text = joined(words);
            }
        }
        return outcomes;
    }

    std::filesystem::path folder;
};

TEST_F(PageRoad, TheSamePagesGiveTheSameResultInEveryProgram)
{
    const std::vector<NamedPage> named = roadPages();
    const std::vector<PageOutcome> desktop = byDesktop(named);
    for (std::size_t i = 0; i < named.size(); ++i) {
        SCOPED_TRACE(named[i].name);
        const PageOutcome cli = byCommandLine(named[i]);
        // Each program names the file as given to it, in the program's own folder.
        PageOutcome watch = byWatchFolder(named[i]);
        watch.failure.replace(QStringLiteral("/watch/"), QStringLiteral("/cli/"));
        EXPECT_EQ(watch, cli);
        PageOutcome fromDesktop = desktop[i];
        fromDesktop.failure.replace(QStringLiteral("/desktop/"), QStringLiteral("/cli/"));
        EXPECT_EQ(fromDesktop, cli);
        const std::string name = named[i].name;
        if (name == "blank") {
            EXPECT_FALSE(cli.kept);
        } else if (name == "jammed") {
            EXPECT_EQ(cli.failure.toStdString(),
                      "Page 1 of '" + (folder / "cli" / "jammed.png").string() +
                          "' could not be prepared: the binarisation engine failed (injected "
                          "binarisation engine fault).");
        } else {
            EXPECT_TRUE(cli.kept);
            EXPECT_FALSE(cli.text.isEmpty());
        }
    }
}

}  // namespace
}  // namespace TessivoTest
