// The private scratch folder of one benchmark program: input files made for the peers and
// outputs written by both sides, removed when the program ends.
//
// Header-only so that every benchmark program can use it without a support library.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <stdlib.h>

namespace TessivoBench {

// A folder under TMPDIR (else /tmp) named after `program`, made on the first call (later
// calls return it whatever they pass) and removed with everything in it when the program
// returns from main or calls exit(). Aborts when the folder cannot be made.
inline const std::filesystem::path& scratch_folder(const char* program)
{
    // The folder's removal belongs to the object that holds its name, so the name cannot
    // be destroyed before the removal runs.
    struct Folder {
        std::filesystem::path path;
        ~Folder()
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const Folder folder = [program] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern =
            std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/" + program + "-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        return Folder{pattern};
    }();
    return folder.path;
}

}  // namespace TessivoBench
