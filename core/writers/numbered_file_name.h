// How a file name is told apart from earlier files of the same name: the PDF writer numbers
// repeated attachment names this way, and the desktop program numbers files it extracts
// from an archive the same way, so that no file replaces another.
#pragma once

#include <string>

namespace TessivoCore::Export {

// `name` (UTF-8) with " (<copy>)" before its extension, the part from the last dot on:
// "scan.jpg", 2 -> "scan (2).jpg"; "notes", 3 -> "notes (3)"; a leading dot starts no
// extension (".profile", 2 -> ".profile (2)"). `copy` is written as given (2, 3, ...).
std::string numbered_file_name(const std::string& name, int copy);

}  // namespace TessivoCore::Export
