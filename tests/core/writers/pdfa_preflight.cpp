#include "tests/core/writers/pdfa_preflight.h"

#include "tests/support/run_command.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace TessivoTest {
namespace {

constexpr const char* kJarFolder = "/usr/share/java/";
constexpr const char* kJars[] = {"preflight.jar", "pdfbox2.jar",         "fontbox2.jar",
                                 "xmpbox.jar",    "commons-logging.jar", "javax.activation.jar",
                                 "jaxb-api.jar"};

}  // namespace

bool PreflightReport::has_code(const std::string& code) const
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

std::vector<std::string> PreflightReport::unexpected_codes(bool partThree) const
{
    std::vector<std::string> unexpected;
    for (const std::string& code : codes) {
        if (code == "7.11.2") continue;
        // 1.4.7: EmbeddedFiles in the name dictionary; 1.2.9: /EF in a filespec dictionary.
        if (partThree && (code == "1.4.7" || code == "1.2.9")) continue;
        unexpected.push_back(code);
    }
    return unexpected;
}

std::vector<PreflightReport> run_preflight(const std::vector<std::filesystem::path>& files)
{
    std::string classPath;
    for (const char* jar : kJars) {
        const std::filesystem::path path = std::filesystem::path(kJarFolder) / jar;
        EXPECT_TRUE(std::filesystem::exists(path)) << path << " is missing (libpdfbox2-java)";
        classPath += (classPath.empty() ? "" : ":") + path.string();
    }
    const auto list = make_temp_dir("preflight") / "files.txt";
    std::string listText;
    for (const auto& file : files) listText += file.string() + "\n";
    EXPECT_TRUE(write_file_bytes(list, listText));
    const CommandResult result =
        run_command({"java", "-cp", classPath, "org.apache.pdfbox.preflight.Validator_A1b", "xml",
                     "group", list.string()});
    EXPECT_NE(result.exit_code, -1) << "java could not run: " << result.errors;

    std::vector<PreflightReport> reports;
    // In group mode the report of all files goes to "<list>.preflight.xml".
    const std::string xml = read_file_bytes(list.string() + ".preflight.xml");
    for (std::size_t at = xml.find("<preflight "); at != std::string::npos;) {
        const std::size_t next = xml.find("<preflight ", at + 1);
        PreflightReport report;
        report.raw = xml.substr(at, next == std::string::npos ? std::string::npos : next - at);
        for (std::size_t code = report.raw.find("<code>"); code != std::string::npos;
             code = report.raw.find("<code>", code + 1)) {
            const std::size_t end = report.raw.find("</code>", code);
            if (end == std::string::npos) break;
            report.codes.push_back(report.raw.substr(code + 6, end - code - 6));
        }
        reports.push_back(std::move(report));
        at = next;
    }
    if (reports.size() != files.size())
        ADD_FAILURE() << "preflight output: " << xml << result.errors;
    return reports;
}

}  // namespace TessivoTest
