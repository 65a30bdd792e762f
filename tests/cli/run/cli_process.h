// The built tessivo-cli run as a child process, and a folder of inputs for it.
#pragma once

#include "tests/support/run_command.h"

#include <filesystem>
#include <string>
#include <vector>

namespace TessivoTest {

// The program's path in the build tree.
inline std::string cli_path()
{
    return TESSIVO_CLI_PATH;
}

// Runs tessivo-cli with `arguments` (after the program name) in the test's environment.
inline CommandResult run_cli(const std::vector<std::string>& arguments)
{
    std::vector<std::string> argv{cli_path()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return run_command(argv);
}

// The last line of a run whose options and inputs all pass the checks when its first
// input (`path`, absolute) is not a document: the checks let the run reach the decoder.
inline std::string decode_failure_line(const std::string& path)
{
    return "[ERROR] Failed to decode document file: " + path + "\n";
}

}  // namespace TessivoTest
