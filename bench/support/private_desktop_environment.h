// The surroundings of a benchmark that builds the desktop's main window in process.
//
// Header-only so that every benchmark program can use it without a support library.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace TessivoBench {

// Points HOME, the XDG folders and TMPDIR at `home` (the program's scratch folder), Qt at
// its offscreen platform, and the scanner services the window lists at nothing (SANE
// without backends, TWAIN managers that do not exist), so that the run touches nothing of
// the user's or the machine's. Call before the QApplication is made.
inline void use_private_desktop_environment(const std::filesystem::path& home)
{
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                             "XDG_STATE_HOME", "XDG_RUNTIME_DIR", "TMPDIR"})
        setenv(name, home.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::filesystem::path sane = home / "sane";
    std::filesystem::create_directories(sane);
    std::ofstream(sane / "dll.conf");
    setenv("SANE_CONFIG_DIR", sane.c_str(), 1);
    const std::filesystem::path missing = home / "no-such-manager.so";
    setenv("TESSIVO_TWAIN1_DSM", missing.c_str(), 1);
    setenv("TESSIVO_TWAIN2_DSM", missing.c_str(), 1);
}

}  // namespace TessivoBench
