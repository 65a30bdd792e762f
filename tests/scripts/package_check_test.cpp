// scripts/lib/check_packages.py on this configured build: silent with the project's lists,
// and failing, naming the package and what the build or the tests use from it, when a line
// that nothing else brings is taken out of a list.
#include "tests/support/run_command.h"
#include "tests/support/test_environment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>

namespace TessivoTest {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Falls back to the working directory when TESSIVO_SOURCE_DIR is unset.
fs::path source_file(const std::string& relative)
{
    const char* root = std::getenv("TESSIVO_SOURCE_DIR");
    return fs::path(root != nullptr ? root : ".") / relative;
}

// Both lists are arguments, so a test can pass an altered copy and leave the project's own files
// untouched. The build folder is the one compiled into this test program.
CommandResult check(const fs::path& programs, const fs::path& packages)
{
    return run_command({source_file("scripts/lib/check_packages.py").string(), TESSIVO_BUILD_DIR,
                        "--programs", programs.string(), "--packages", packages.string()});
}

// `list` without its line `removed` (which it must hold), written into a new folder.
fs::path list_without(const fs::path& list, const std::string& removed)
{
    std::istringstream lines(read_file_bytes(list));
    std::string kept;
    bool found = false;
    // Lines are compared whole, so a trailing space or comment in the list would prevent a match,
    // and a line that occurs twice is dropped both times. getline strips the newline and each kept
    // line gets one back.
    for (std::string line; std::getline(lines, line);) {
        if (line == removed)
            found = true;
        else
            kept += line + "\n";
    }
    // An entry that has left the list fails here, since the copy would otherwise equal the
    // original and the check would have nothing to report. ASSERT_TRUE cannot be used in a
    // function that returns a value.
    EXPECT_TRUE(found) << list << " has no line " << removed;
    const fs::path copy = make_temp_dir("lists") / list.filename();
    EXPECT_TRUE(write_file_bytes(copy, kept));
    return copy;
}

TEST(PackageCheck, IsSilentWithTheProjectsLists)
{
    const CommandResult run =
        check(source_file("scripts/programs.txt"), source_file("scripts/apt-packages.txt"));
    EXPECT_EQ(run.exit_code, 0) << run.output << run.errors;
    // Exit code 0 alone is not enough: a passing check must also print nothing on its standard
    // output.
    EXPECT_EQ(run.output, "");
}

struct RemovedLine {
    const char* name;
    const char* package;   // the line taken out of scripts/apt-packages.txt
    const char* reported;  // what the report names
};

// Shows the removed package in failure messages instead of the bytes of the struct.
void PrintTo(const RemovedLine& row, std::ostream* out)
{
    *out << row.package;
}

class PackageCheckWithoutALine : public testing::TestWithParam<RemovedLine> {};

// The programs list stays complete and only the package list loses a line, so whatever is reported
// follows from that one removal.
TEST_P(PackageCheckWithoutALine, FailsNamingThePackageAndItsUse)
{
    const RemovedLine& row = GetParam();
    const CommandResult run =
        check(source_file("scripts/programs.txt"),
              list_without(source_file("scripts/apt-packages.txt"), row.package));
    // 1 stands for packages that are lacking; wrong usage ends with 2, as RefusesWrongUsage
    // expects, and so cannot pass for a finding.
    EXPECT_EQ(run.exit_code, 1) << run.output << run.errors;
    EXPECT_THAT(run.output, HasSubstr(" do not bring these packages, which the build or the tests "
                                      "use:\n"));
    // The newline and two spaces tie the text to the start of a report line. Rows whose text ends
    // in a newline fix the whole line, so an additional use would fail them; the others leave the
    // rest of the line open.
    EXPECT_THAT(run.output, HasSubstr(std::string("\n  ") + row.reported)) << run.output;
}

// The package removed and the one reported can differ: without build-essential the report names
// g++-12, which holds the compiler. The paths and package versions are those of an x86_64 Debian
// system and change with it.
const RemovedLine kRemovedLines[] = {
    {"PkgConfigModule", "libsane-dev",
     "libsane-dev: /usr/lib/x86_64-linux-gnu/libsane.so, pkg-config module sane-backends "
     "(/usr/lib/x86_64-linux-gnu/pkgconfig/sane-backends.pc)\n"},
    {"CMakePackage", "libgmock-dev",
     "libgmock-dev: /usr/lib/x86_64-linux-gnu/cmake/GTest/GMockTargets"},
    {"QtPackages", "qt6-base-dev", "qt6-base-dev: /usr/lib/x86_64-linux-gnu/cmake/Qt6"},
    {"Compiler", "build-essential", "g++-12: /usr/bin/c++\n"},
    {"TestOracle", "qpdf", "qpdf: program qpdf (/usr/bin/qpdf)\n"},
    {"ProgramBehindAnAlternative", "openjdk-17-jre-headless",
     "openjdk-17-jre-headless: program java (/usr/bin/java)\n"},
    {"XServer", "xvfb", "xvfb: program xvfb-run (/usr/bin/xvfb-run), program Xvfb"},
    {"ScriptTool", "clang-format-14",
     "clang-format-14: program clang-format-14 (/usr/bin/clang-format-14)\n"},
    {"JavaArchive", "libjaxb-api-java", "libjaxb-api-java: /usr/share/java/jaxb-api.jar\n"},
    {"PythonModule", "python3-onnx",
     "python3-onnx: /usr/lib/python3/dist-packages/onnx/__init__.py\n"},
};

// The names become test names unfiltered, so they may hold only letters, digits and underscores
// and must be unique.
INSTANTIATE_TEST_SUITE_P(Lines, PackageCheckWithoutALine, testing::ValuesIn(kRemovedLines),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PackageCheck, FailsOnWhatNoPackageBrings)
{
    const fs::path folder = make_temp_dir("unowned");
    // This file exists but was made by the test, so it passes the search on the machine and fails
    // only at the question of which package holds it.
    const fs::path ownFile = folder / "made-here.txt";
    ASSERT_TRUE(write_file_bytes(ownFile, "x"));
    const fs::path programs = folder / "programs.txt";
    // Four entries, three of them failing in different ways: an unknown program, a file without a
    // package and a path that does not exist. qpdf is the control that must not be reported.
    ASSERT_TRUE(write_file_bytes(programs, "qpdf\ntessivo-no-such-program\n" + ownFile.string() +
                                               "\n/usr/share/tessivo-no-such-file\n"));
    const CommandResult run = check(programs, source_file("scripts/apt-packages.txt"));
    EXPECT_EQ(run.exit_code, 1) << run.errors;
    // The whole output is compared, which proves the order of the entries and the absence of qpdf
    // as well as the wording.
    EXPECT_EQ(run.output,
              "check_packages: no listed package brings these:\n"
              "  program tessivo-no-such-program: not found on this machine\n  " +
                  ownFile.string() +
                  ": no Debian package holds it\n"
                  "  /usr/share/tessivo-no-such-file: not found on this machine\n");
}

TEST(PackageCheck, RefusesWrongUsage)
{
    // The option --programs is given without its value, and --packages is absent.
    const CommandResult run = run_command(
        {source_file("scripts/lib/check_packages.py").string(), TESSIVO_BUILD_DIR, "--programs"});
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_THAT(run.errors, HasSubstr("usage: check_packages.py BUILD_DIR"));
}

// The tests' programs are all in the lists the check reads: run_command refuses the others.
TEST(RunCommand, RunsOnlyListedProgramsByName)
{
    const CommandResult listed = run_command({"env"});
    EXPECT_EQ(listed.exit_code, 0) << listed.errors;

    // The program does exist, as the run by path below shows, so its absence from the lists is the
    // only reason to refuse it.
    const CommandResult unlisted = run_command({"true"});
    // A process that ran to its end reports 0 to 255, so -1 cannot be mistaken for its own exit
    // code.
    EXPECT_EQ(unlisted.exit_code, -1);
    EXPECT_EQ(unlisted.errors,
              "'true' is not listed in scripts/programs.txt or scripts/programs-bench.txt: list "
              "it there, and its Debian package in scripts/apt-packages.txt\n");
    EXPECT_FALSE(program_available("true"));

    // A path is run as it is.
    EXPECT_EQ(run_command({"/usr/bin/true"}).exit_code, 0);
}

}  // namespace
}  // namespace TessivoTest
