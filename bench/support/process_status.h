// The benchmark process's own memory figures from /proc/self, for programs that measure
// work done in process.
//
// Header-only so that every benchmark program can use it without a support library.
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

namespace TessivoBench {

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM"); 0 when absent.
inline double status_bytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0)
            return std::strtod(line.c_str() + prefix.size(), nullptr) * 1024.0;
    return 0;
}

// Makes VmHWM start again from the current resident size, so that it shows the peak of
// what runs next.
inline void reset_peak_resident()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

}  // namespace TessivoBench
