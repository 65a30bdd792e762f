// Runs an external program (a test oracle such as qpdf or pdftotext) and captures it.
//
// No shell is involved: arguments are passed as they are. The program is looked up on
// PATH. Standard input is /dev/null. A program named without a folder must be listed in
// scripts/programs.txt (or programs-bench.txt), whose packages scripts/test checks: else
// it is not run, exit_code is -1 and errors says so.
#pragma once

#include <string>
#include <vector>

namespace TessivoTest {

struct CommandResult {
    int exit_code = -1;  // -1 when the program could not be started or was killed
    std::string output;  // standard output
    std::string errors;  // standard error
};

CommandResult run_command(const std::vector<std::string>& argv);

// True when `program` is listed (as above) and found on PATH; an unlisted one is reported
// on standard error.
bool program_available(const std::string& program);

}  // namespace TessivoTest
