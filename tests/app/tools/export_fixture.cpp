/*
 * Builds batch pages in memory and drives exports on a real main window, so that a test can check
 * the files as soon as run() returns. addPages draws a word, turns the picture into a finished
 * page record and appends it to the window's batch. A test then registers expectCompletion if it
 * expects the dialog, calls run, and reads the output with toolOutput or pdfPageCount. The
 * dialog's texts pass through `completion`, which the handler fills while the export runs.
 */
#include "tests/app/tools/export_fixture.h"

#include "app/desktop/desktop_features.h"
#include "tests/support/run_command.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QFont>
#include <QLabel>
#include <QPainter>

#include <regex>

namespace TessivoTest {

using Tessivo::BatchPage;
using Tessivo::MainWindowTestAccess;

QImage drawTextPage(QSize size, const QString& text, QRect textBox)
{
    QImage page(size, QImage::Format_Grayscale8);
    page.fill(255);
    QPainter painter(&page);
    QFont font(QStringLiteral("DejaVu Sans"));
    // Three quarters of the box height leaves room above and below the letters: a box of 80 px
    // gives 60 px type.
    font.setPixelSize(textBox.height() * 3 / 4);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(textBox, Qt::AlignCenter, text);
    return page;
}

BatchPage makeBatchPage(qint64 swapId, const QImage& original, const QStringList& words, int dpi)
{
    BatchPage page;
    page.swapId = swapId;
    page.sourceName = QStringLiteral("scan_%1.png").arg(swapId);
    page.sourceStem = QStringLiteral("Stem");
    page.original = original.convertToFormat(QImage::Format_Grayscale8);
    page.pageWidth = page.original.width();
    page.pageHeight = page.original.height();
    page.dpi = dpi;
    page.bitonalImage = QImage(page.original.size(), QImage::Format_Grayscale8);
    // This plane is packed without gaps, width times height, while the rows of a QImage are padded
    // to four bytes. Hence the index below is computed for one and scanLine used for the other.
    page.bitonal.resize(static_cast<size_t>(page.pageWidth) * page.pageHeight);
    for (int y = 0; y < page.pageHeight; ++y) {
        const uchar* in = page.original.constScanLine(y);
        uchar* shown = page.bitonalImage.scanLine(y);
        for (int x = 0; x < page.pageWidth; ++x) {
            // A grey value of 127 becomes black (0) and 128 becomes white (255).
            const uint8_t value = in[x] < 128 ? 0 : 255;
            page.bitonal[static_cast<size_t>(y) * page.pageWidth + x] = value;
            shown[x] = value;
        }
    }
    page.scanOutput.width = page.pageWidth;
    page.scanOutput.height = page.pageHeight;
    page.scanOutput.map.assign(page.bitonal.size(), 1);
    // Boxes are 60 wide and start 70 apart, at 10, 80, 150 and so on, wherever the word was really
    // drawn.
    float x = 10;
    for (const QString& word : words) {
        page.ocrWords.append({word, x, 10, 60, 20, 90, false});
        x += 70;
    }
    page.ocrText = words.join(QLatin1Char(' '));
    page.ocrValid = true;
    return page;
}

void ExportTest::SetUp()
{
    DesktopTest::SetUp();
    owned = std::make_unique<Tessivo::DesktopWindow>();
}

void ExportTest::TearDown()
{
    owned.reset();
}

void ExportTest::addPages(int count)
{
    // Counting goes on from the pages already there: two more after three read Alpha4 and Alpha5,
    // with swap ids 4 and 5. Ids start at 1.
    const int first = static_cast<int>(records().size());
    for (int i = first; i < first + count; ++i) {
        const QString word = QStringLiteral("Alpha%1").arg(i + 1);
        records().append(makeBatchPage(
            i + 1, drawTextPage(QSize(400, 300), word, QRect(20, 100, 360, 80)), {word}));
    }
}

void ExportTest::expectCompletion()
{
    prompts.handleDialog([this](QDialog& dialog) {
        // Cleared only when a dialog opens, so without one the texts of the previous export
        // remain.
        completion.clear();
        for (const QLabel* label : dialog.findChildren<QLabel*>()) completion.append(label->text());
        return int(QDialog::Accepted);
    });
}

void ExportTest::run(const Tessivo::UnifiedExportOptions& options)
{
    owned->features().exporting->execute(options);
    // Waits for the export to end, so callers can look at files and messages at once.
    MainWindowTestAccess::finishLongTask(*owned);
}

std::filesystem::path ExportTest::folder(const std::string& label)
{
    return make_temp_dir(label);
}

std::string toolOutput(const std::vector<std::string>& argv)
{
    const CommandResult result = run_command(argv);
    EXPECT_EQ(result.exit_code, 0) << argv.front() << ": " << result.errors;
    return result.output;
}

int pdfPageCount(const std::filesystem::path& pdf)
{
    const std::string info = toolOutput({"pdfinfo", pdf.string()});
    std::smatch match;
    if (!std::regex_search(info, match, std::regex("Pages:\\s+(\\d+)"))) return -1;
    return std::stoi(match[1]);
}

}  // namespace TessivoTest
