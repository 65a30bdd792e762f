// The summary's CSV and JSON exports against the command line's sidecars: the same scanned
// pages, read by each program's own OCR, give the same bytes. tessivo-cli runs as a child
// process on copies of the page images named after the desktop's export base name, which
// both programs write as the document's source name.

#include "app/desktop/desktop_features.h"
#include "tests/app/workspace/batch_fixture.h"
#include "tests/support/run_command.h"
#include "tests/support/scans/scan_sheet.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QMetaObject>
#include <QPushButton>

namespace TessivoTest {
namespace {

class SummarySidecars : public BatchWindowTest {};

ScanSheet invoiceSheet(const QStringList& lines)
{
    ScanSheet sheet;
    sheet.dpi = 150;
    sheet.heightInches = 5;
    sheet.pointSize = 14;
    sheet.lines = lines;
    return sheet;
}

TEST_F(SummarySidecars, MatchTheCommandLinesForTheSamePages)
{
    const std::filesystem::path folder = make_temp_dir("sidecars");
    std::filesystem::create_directory(folder / "cli");
    const QImage first = drawScanSheet(
        invoiceSheet({"INVOICE", "Vendor: Acme Supplies", "Invoice Number: INV-1001",
                      "Invoice Date: 2024-03-15", "Description Qty Unit Price Amount",
                      "Paper reams 2 4.00 8.00", "Subtotal: 8.00", "Tax: 0.64", "Total: 8.64"}));
    const QImage second = drawScanSheet(
        invoiceSheet({"Payment is due within thirty days.", "Contact: billing@acme.example",
                      "Thank you for your business."}));
    const auto save = [&](const QImage& image, const std::string& name) {
        const std::filesystem::path path = folder / name;
        EXPECT_TRUE(image.save(QString::fromStdString(path.string()), "PNG"));
        return path.string();
    };
    const std::string desktopFirst = save(first, "invoice.png");
    const std::string desktopSecond = save(second, "invoice_terms.png");
    const std::string cliFirst = save(first, "cli/invoice_Cleaned.png");
    const std::string cliSecond = save(second, "cli/invoice_terms.png");

    const CommandResult cli =
        run_command({TESSIVO_CLI_PATH, cliFirst, cliSecond, "-o", (folder / "cli.pdf").string(),
                     "--export-json", (folder / "cli.json").string(), "--export-csv",
                     (folder / "cli.csv").string()});
    ASSERT_EQ(cli.exit_code, 0) << cli.errors;

    window->features().importing->importFilePaths(
        {QString::fromStdString(desktopFirst), QString::fromStdString(desktopSecond)});
    Access::finishLongTask(*window);
    ASSERT_EQ(records().size(), 2);
    prompts.chooseSaveFile(QString::fromStdString((folder / "desktop.csv").string()));
    prompts.chooseSaveFile(QString::fromStdString((folder / "desktop.json").string()));
    prompts.handleDialog([](QDialog& dialog) {
        const QList<QPushButton*> buttons = dialog.findChildren<QPushButton*>();
        buttons.at(2)->click();
        buttons.at(3)->click();
        return int(QDialog::Accepted);
    });
    window->features().summary->summarize();
    Access::finishLongTask(*window);

    const std::string json = read_file_bytes(folder / "cli.json");
    EXPECT_NE(json.find("\"invoice_number\": \"INV-1001\""), std::string::npos) << json;
    EXPECT_EQ(read_file_bytes(folder / "desktop.json"), json);
    EXPECT_EQ(read_file_bytes(folder / "desktop.csv"), read_file_bytes(folder / "cli.csv"));
}

}  // namespace
}  // namespace TessivoTest
