// Apache PDFBox Preflight (PDF/A-1b rules) run over several files in one JVM start, for the
// PDF/A writer tests. A missing Java or PDFBox fails the test that asks for it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace TessivoTest {

struct PreflightReport {
    std::vector<std::string> codes;  // every error code found, e.g. "7.11.2"
    std::string raw;                 // the report text of this file, for messages

    bool has_code(const std::string& code) const;
    // The codes that the part number does not explain: everything except 7.11.2 (the part is
    // not 1) and, when `partThree`, the codes for embedded files that part 1 forbids.
    std::vector<std::string> unexpected_codes(bool partThree) const;
};

// One report per file, in the order given; empty when the validator could not run.
std::vector<PreflightReport> run_preflight(const std::vector<std::filesystem::path>& files);

}  // namespace TessivoTest
