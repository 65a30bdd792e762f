// A page the binarisation engine fails on ends the run with a line naming the page by its
// number in its own file, that file and the reason, whatever else the run was asked to do
// with the page; no output is written.
#include "tests/cli/end_to_end/cli_run_fixture.h"

#include <QImage>
#include <QPainter>

#include <gmock/gmock.h>

#include <cstdlib>

namespace TessivoTest {
namespace {

QImage barsPage(int width, int height)
{
    QImage page(width, height, QImage::Format_Grayscale8);
    page.fill(255);
    QPainter painter(&page);
    for (int y = 100; y < height - 100; y += 60)
        painter.fillRect(80, y, width - 160, 20, Qt::black);
    return page;
}

TEST_F(CliRun, APageTheEngineFailsOnEndsTheRunNamingPageAndReason)
{
    // The engine fails on 601 x 800 pages only: the second input.
    setenv("TESSIVO_TEST_ENGINE_FAULT", "601x800", 1);
    const std::vector<std::string> inputs{text("one.png"), text("two.png"), text("three.png")};
    ASSERT_TRUE(barsPage(600, 800).save(QString::fromStdString(inputs[0])));
    ASSERT_TRUE(barsPage(601, 800).save(QString::fromStdString(inputs[1])));
    ASSERT_TRUE(barsPage(600, 800).save(QString::fromStdString(inputs[2])));
    // The first page of its file, though the second page of the run.
    const std::string line = "[ERROR] Page 1 of '" + inputs[1] +
                             "' could not be prepared: the binarisation engine failed (injected "
                             "binarisation engine fault).\n";
    struct Case {
        const char* name;
        std::vector<std::string> options;
    };
    const Case cases[] = {
        {"plain run", {}},
        {"--skip-blank, which must not count it blank", {"--skip-blank"}},
        {"-f mrc --redact-pii all", {"-f", "mrc", "--redact-pii", "all"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = inputs;
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.insert(arguments.end(), {"-o", text("out.pdf")});
        const CommandResult run = run_cli(arguments);
        EXPECT_EQ(run.exit_code, 1) << c.name;
        EXPECT_THAT(run.errors, testing::HasSubstr(line)) << c.name;
        EXPECT_THAT(run.errors, testing::Not(testing::HasSubstr("Swap write failed"))) << c.name;
        EXPECT_THAT(run.output, testing::Not(testing::HasSubstr("blank"))) << c.name;
        EXPECT_FALSE(std::filesystem::exists(path("out.pdf"))) << c.name;
    }
}

}  // namespace
}  // namespace TessivoTest
