// --skip-blank drops pages whose stored 1-bit page has less than 0.15 % ink inside
// margins of 5 %, and a run left with no page fails.
#include "tests/cli/end_to_end/cli_run_fixture.h"

#include <QImage>
#include <QPainter>

#include <gmock/gmock.h>

namespace TessivoTest {
namespace {

// A white page with `dots` 4 x 4 dots spread over its inner area and dark marks in the
// left margin, which must never count.
QImage dottedPage(int dots)
{
    QImage page(1000, 1000, QImage::Format_Grayscale8);
    page.fill(255);
    QPainter painter(&page);
    for (int i = 0; i < dots; ++i)
        painter.fillRect(100 + (i % 12) * 65, 100 + (i / 12) * 65, 4, 4, Qt::black);
    for (int y = 0; y < 1000; y += 50) painter.fillRect(5, y, 30, 30, Qt::black);
    return page;
}

TEST_F(CliRun, SkipBlankDropsPagesUnderTheInkLimitAndKeepsTheRest)
{
    // Pages from clearly blank to just over the limit; what the limit sees is the stored
    // 1-bit page, so a first run without --skip-blank measures each page's ink.
    std::vector<std::string> inputs;
    for (int dots = 56; dots <= 62; ++dots) {
        const std::string name = path("dots_" + std::to_string(dots) + ".png").string();
        ASSERT_TRUE(dottedPage(dots).save(QString::fromStdString(name)));
        inputs.push_back(name);
    }
    const auto runWith = [&](const std::vector<std::string>& extra) {
        std::vector<std::string> arguments = inputs;
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return run_cli(arguments);
    };
    ASSERT_EQ(runWith({"-o", text("all.tif"), "-f", "tiff"}).exit_code, 0);
    const std::vector<TiffPage> all = readTiffPages(path("all.tif"));
    ASSERT_EQ(all.size(), inputs.size());

    std::vector<std::vector<std::uint8_t>> expected;
    bool justUnder = false, justOver = false;
    for (const TiffPage& page : all) {
        const double ratio = page.innerInkRatio();
        justUnder |= ratio >= 0.0014 && ratio < 0.0015;
        justOver |= ratio >= 0.0015 && ratio < 0.0016;
        if (ratio >= 0.0015) expected.push_back(page.pixels);
    }
    ASSERT_TRUE(justUnder && justOver) << "the pages no longer bracket the limit";

    const CommandResult run = runWith({"-o", text("kept.tif"), "-f", "tiff", "--skip-blank"});
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_THAT(run.output, testing::HasSubstr("Completed: " + std::to_string(expected.size()) +
                                               " page(s) -> 1 document(s)"));
    const std::vector<TiffPage> kept = readTiffPages(path("kept.tif"));
    ASSERT_EQ(kept.size(), expected.size());
    for (std::size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(kept[i].pixels, expected[i]) << i;
}

TEST_F(CliRun, ARunWhosePagesAreAllBlankFailsAndWritesNothing)
{
    writeSheet("a.png", smallSheet({}));
    writeSheet("b.png", smallSheet({}, 2));
    const CommandResult run =
        run_cli({text("a.png"), text("b.png"), "-o", text("out/"), "--skip-blank"});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.errors, "[ERROR] 0 pages remained after processing (skipped blanks: 2).\n");
    EXPECT_EQ(run.output, "Tessivo CLI v7.9.0 • Streaming 2 source file(s)...\n");
    EXPECT_FALSE(std::filesystem::exists(path("out")));
}

}  // namespace
}  // namespace TessivoTest
