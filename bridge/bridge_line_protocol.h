// What TessivoTwain32 says: its standard-output lines and its exit codes. The desktop
// program's bridge client reads both, so every text here is fixed.
//
// Lines are UTF-8, one LF each, fields split by "|" and never escaped: only CR and LF are
// taken out of names and paths, so a reader takes the last field of a line as everything
// after the separator before it.
#pragma once

#include <string>
#include <string_view>

namespace TessivoBridge {

enum class BridgeExitCode : int {
    finished = 0,           // listing done; scan done after transfers began; scan cancelled
    invalid_arguments = 1,  // usage or invalid-arguments line
    source_not_opened = 2,  // the named source opened on neither manager
    start_rejected = 3,     // the source refused to be enabled, with and without its dialog
    timed_out = 4,          // no transfer began before the deadline
    output_unusable = 5,    // the "--out" folder is not one the pages may be written to
};

// The lines, each without its LF. `name` and `path` are passed through sanitizeLineField
// here; callers hand them over as they are.
struct BridgeLineProtocol {
    static std::string source(std::string_view name);
    static std::string status(std::string_view name, bool colour, int dpi);
    static std::string page(int dpi, int bits, std::string_view path);
    static std::string done(int pages);
    static std::string canceled();
    static std::string usageError();
    static std::string invalidArgumentsError();
    static std::string couldNotOpenError(std::string_view name);
    static std::string rejectedStartError(std::string_view name);
    static std::string timedOutError(std::string_view name);
    static std::string outputFolderError(std::string_view folder);
};

// Writes `line` and one LF to standard output, unbuffered. Failures are ignored: a reader
// that went away or a closed standard output silences the program without stopping it.
void writeLine(std::string_view line);

// `field` with every CR and LF byte replaced by a space; every other byte, "|" included,
// stays.
std::string sanitizeLineField(std::string_view field);

}  // namespace TessivoBridge
