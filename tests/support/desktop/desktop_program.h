// The built TessivoEnterprise run as a child process in the test's environment (its HOME,
// XDG folders and TMPDIR). The test program defines TESSIVO_ENTERPRISE_PATH.
#pragma once

#include "tests/support/run_command.h"
#include "tests/support/test_environment.h"

#include <filesystem>
#include <string>
#include <vector>

namespace TessivoTest {

inline std::string desktop_program_path()
{
    return TESSIVO_ENTERPRISE_PATH;
}

// On the offscreen platform, as the tests themselves run, with one screen of `width` x
// `height` pixels (the platform's own default is 800 x 600).
inline CommandResult run_desktop_program(const std::vector<std::string>& arguments,
                                         int width = 1920, int height = 1080)
{
    const std::filesystem::path screens = test_root() / "tmp" / "offscreen_screens.json";
    write_file_bytes(screens,
                     "{\"screens\": [{\"name\": \"screen\", \"x\": 0, \"y\": 0, "
                     "\"width\": " +
                         std::to_string(width) + ", \"height\": " + std::to_string(height) +
                         "}]}\n");
    std::vector<std::string> argv{"env", "QT_QPA_PLATFORM=offscreen:configfile=" + screens.string(),
                                  desktop_program_path()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return run_command(argv);
}

// `program` under a fresh X server (xvfb-run, a free display number, a 24-bit screen of
// `width` x `height`) on Qt's xcb platform, so that it opens real windows. On that platform
// Qt talks to D-Bus, and libdbus keeps a buffer for the life of the process that
// LeakSanitizer would report as the program's leak; that one library is exempted.
inline CommandResult run_on_x_server(const std::string& program,
                                     const std::vector<std::string>& arguments, int width = 1920,
                                     int height = 1080)
{
    const std::filesystem::path suppressions = test_root() / "tmp" / "xcb_leaks.supp";
    write_file_bytes(suppressions, "leak:libdbus-1.so\n");
    std::vector<std::string> argv{
        "xvfb-run",
        "-a",
        "-s",
        "-screen 0 " + std::to_string(width) + "x" + std::to_string(height) + "x24",
        "env",
        "QT_QPA_PLATFORM=xcb",
        "LSAN_OPTIONS=suppressions=" + suppressions.string(),
        program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return run_command(argv);
}

inline CommandResult run_desktop_program_on_x_server(const std::vector<std::string>& arguments,
                                                     int width = 1920, int height = 1080)
{
    return run_on_x_server(desktop_program_path(), arguments, width, height);
}

}  // namespace TessivoTest
