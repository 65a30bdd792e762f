// Environment values and the folders of this process's code, as the runtime search and
// the model-folder lookup need them.
//
// Paths are native byte strings: Linux file names need not be UTF-8, and nothing here
// converts them, so nothing here can fail on their bytes. Quote them in messages through
// to_display_utf8. Safe on any thread.
#pragma once

#include <string>

namespace TessivoCore {

// The value of environment variable `name` (ASCII) as it is; empty when the variable is
// unset or empty, or `name` is null.
std::string read_environment_variable(const char* name);

// The folder of the module (executable or shared library) holding this code, found with
// dladdr; empty when it cannot be found.
std::string module_directory();

// The folder of the running executable, from /proc/self/exe; empty when it cannot be read.
std::string executable_directory();

// The folder part of `path`: "/a/b" for "/a/b/c", "/" for "/c", empty without a slash.
std::string parent_folder(const std::string& path);

}  // namespace TessivoCore
