// The names of a folder's regular files as the bytes the file system holds, including
// names that are not valid UTF-8, which a listing through Qt cannot show (it decodes them
// to another name that does not exist, and drops the file).
//
// Built on opendir(3) and fstatat(2). Used by the watch folder's pass (app/intake/watch),
// to report files it cannot take; no state, any thread.
#pragma once

#include <string>
#include <vector>

namespace TessivoCore {

// The names of the regular files directly in `folder` (no links, folders or other kinds),
// in no particular order. False, with `names` empty, when the folder cannot be listed.
bool list_regular_file_names(const std::string& folder, std::vector<std::string>& names);

}  // namespace TessivoCore
