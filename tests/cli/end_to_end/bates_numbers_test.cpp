// Bates labels: one number per kept page, in order, none spent on dropped pages.
#include "tests/cli/end_to_end/cli_run_fixture.h"

#include <gmock/gmock.h>

namespace TessivoTest {
namespace {

TEST_F(CliRun, BatesNumbersSkipNoNumberAroundDroppedPages)
{
    writeSheet("1.png", smallSheet({"First page of the bundle"}, 1));
    writeSheet("2.png", smallSheet({}, 2));
    writeSheet("3.png", smallSheet({"Second page of the bundle"}, 3));
    writeSheet("4.png", smallSheet({"Third page of the bundle"}, 4));
    const CommandResult run = run_cli({text("1.png"), text("2.png"), text("3.png"), text("4.png"),
                                       "-o", text("bundle.tif"), "-f", "tiff", "--skip-blank",
                                       "--bates-prefix", "EXH-", "--bates-start", "9"});
    ASSERT_EQ(run.exit_code, 0) << run.errors;

    // The labels are part of the page images; read them back from the TIFF's pages.
    const CommandResult read = run_command({"tesseract", text("bundle.tif"), "-"});
    ASSERT_EQ(read.exit_code, 0) << read.errors;
    EXPECT_THAT(read.output, testing::MatchesRegex("(.|\n)*First page(.|\n)*EXH-000009(.|\n)*"
                                                   "Second page(.|\n)*EXH-000010(.|\n)*"
                                                   "Third page(.|\n)*EXH-000011(.|\n)*"));
    EXPECT_THAT(read.output, testing::Not(testing::HasSubstr("EXH-000012")));
}

}  // namespace
}  // namespace TessivoTest
