// Pages are prepared on several threads at once; the run's outputs must be those of one
// page at a time. A run pinned to one CPU takes the one-page road.
#include "tests/cli/end_to_end/cli_run_fixture.h"
#include "tests/support/test_environment.h"

#include <gmock/gmock.h>

#include <regex>
#include <thread>

namespace TessivoTest {
namespace {

// The file's bytes without what differs between any two runs: time stamps and the ID
// derived from them.
std::string withoutTimeStamps(const std::string& pdf)
{
    // Matches PDF dates such as D:20240131120000Z, ISO 8601 UTC times to the second, and a pair of
    // uppercase hex strings after /ID; a date written in another form would stay in and make the
    // runs differ.
    static const std::regex stamps(
        R"(D:\d{14}Z|\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ|/ID \[<[0-9A-F]+> <[0-9A-F]+>\])");
    return std::regex_replace(pdf, stamps, "#");
}

// The dump with its recognition-time column blanked.
std::string withoutDumpTimes(const std::string& dump)
{
    // The time is the field after a "windows" field and must have exactly one decimal, as in 12.3;
    // the replacement puts the tabs back, so the columns stay in place.
    static const std::regex times(R"(\twindows\t\d+\.\d\t)");
    return std::regex_replace(dump, times, "\twindows\t#\t");
}

TEST_F(CliRun, OutputsOfConcurrentPagesEqualThoseOfOnePageAtATime)
{
    // With a single CPU both runs would go one page at a time and the comparison would prove
    // nothing.
    ASSERT_GT(std::thread::hardware_concurrency(), 1u);
    // The empty second entry gives a sheet without text for --skip-blank to drop; the first and
    // third carry values for --redact-pii.
    const std::vector<QStringList> texts = {
        {"Invoice for the archive project", "Call 555-123-4567 for the details"},
        {},
        {"Minutes of the annual meeting", "Mail jane.doe@example.com the notes"},
        {"Shipping schedule for the second period"},
        {"Payment terms and final notice"},
    };
    std::vector<std::string> inputs;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        ScanSheet sheet = smallSheet(texts[i], unsigned(i + 7));
        // Skews run from 1.0 down to -1.0 degrees in steps of 0.5, so the middle sheet is
        // straight.
        sheet.skewDegrees = 1.0 - 0.5 * double(i);
        const std::string name = "in/" + std::to_string(i) + ".png";
        writeSheet(name, sheet);
        inputs.push_back(text(name));
    }
    struct Outputs {
        CommandResult run;
        std::string pdf, tiff, dump;
    };
    const auto runOnce = [&](const std::vector<std::string>& prefix) {
        // Clears the earlier run's files, so that they cannot be read as this run's.
        std::filesystem::remove_all(path("out"));
        std::vector<std::string> arguments = prefix;
        arguments.push_back(cli_path());
        arguments.insert(arguments.end(), inputs.begin(), inputs.end());
        arguments.insert(
            arguments.end(),
            {"-o", text("out/"), "-f", "both", "--ocr", "--deskew", "--skip-blank", "--ocr-stats",
             "--redact-pii", "all", "--bates-prefix", "B-", "--ocr-dump", text("words.tsv")});
        // Braced initialisers are evaluated left to right, so the command has ended before its
        // files are read.
        Outputs outputs{run_command(arguments), read_file_bytes(path("out/0.pdf")),
                        read_file_bytes(path("out/0.tif")), read_file_bytes(path("words.tsv"))};
        outputs.run.output = withoutTimes(outputs.run.output);
        outputs.pdf = withoutTimeStamps(outputs.pdf);
        outputs.dump = withoutDumpTimes(outputs.dump);
        return outputs;
    };
    const Outputs oneCpu = runOnce({"taskset", "-c", "0"});
    const Outputs allCpus = runOnce({});
    // Checked out here because ASSERT_EQ cannot be used in a lambda that returns a value.
    ASSERT_EQ(oneCpu.run.exit_code, 0) << oneCpu.run.errors;
    ASSERT_EQ(allCpus.run.exit_code, 0) << allCpus.run.errors;
    // Five inputs less the blank one.
    EXPECT_THAT(oneCpu.run.output, testing::HasSubstr("Completed: 4 page(s)"));
    // Two empty strings would also compare equal below.
    EXPECT_FALSE(oneCpu.tiff.empty());
    EXPECT_EQ(allCpus.run.output, oneCpu.run.output);
    EXPECT_EQ(allCpus.run.errors, oneCpu.run.errors);
    // Compared as a bool, so that a mismatch does not print binary data.
    EXPECT_TRUE(allCpus.pdf == oneCpu.pdf);
    EXPECT_TRUE(allCpus.tiff == oneCpu.tiff);
    EXPECT_EQ(allCpus.dump, oneCpu.dump);
}

}  // namespace
}  // namespace TessivoTest
