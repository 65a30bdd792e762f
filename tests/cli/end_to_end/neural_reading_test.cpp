// The neural recogniser of a run reads the 1-bit page, as the system OCR does: from the gray
// page its detector took the reverse side's text showing through for lines of the page, and
// lost most of the words of such a sheet. Runs with the real runtime and models that
// scripts/test fetches.
#include "tests/cli/end_to_end/cli_run_fixture.h"
#include "tests/support/scans/degraded_scan.h"
#include "tests/support/word_accuracy.h"

#include <gmock/gmock.h>

#include <QRegularExpression>

#include <cstdlib>

namespace TessivoTest {
namespace {

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

TEST_F(CliRun, NeuralRecogniserReadsTheOneBitPageWithoutTheReverseSide)
{
    const std::string runtime = environment("TESSIVO_ORT_LIB_DIR");
    const std::string models = environment("TESSIVO_TEST_MODELS_DIR");
    ASSERT_FALSE(runtime.empty() || models.empty()) << "run through scripts/test";
    DegradedSheet sheet;
    for (const DegradedSheet& candidate : degradedOfficeSet())
        if (candidate.kind == QStringLiteral("bleed")) {
            sheet = candidate;
            break;
        }
    ASSERT_FALSE(sheet.lines.isEmpty());
    sheet.heightInches = 4.5;  // the first dozen lines
    ASSERT_TRUE(drawDegradedSheet(sheet).save(QString::fromStdString(text("bleed.jpg")), "JPEG",
                                              sheet.jpegQuality));

    const CommandResult run = run_command(
        {"env", "TESSIVO_ORT_DIR=" + runtime, cli_path(), text("bleed.jpg"), "-o", text("out.pdf"),
         "--ocr", "--deskew", "--ocr-engine", "neural", "--models-dir", models, "--ocr-stats"});
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_THAT(run.output, testing::HasSubstr("[OCR] page 1: neural"));
    EXPECT_THAT(run.output, testing::HasSubstr("[1-bit conditioned]"));

    const QRegularExpression space(QStringLiteral("\\s+"));
    const QStringList expected = sheet.lines.mid(0, 8).join(QLatin1Char(' ')).split(space);
    const QStringList read =
        QString::fromStdString(pdfText(path("out.pdf"))).split(space, Qt::SkipEmptyParts);
    EXPECT_GT(word_accuracy(expected, read), 0.95) << read.join(QLatin1Char(' ')).toStdString();
}

}  // namespace
}  // namespace TessivoTest
