// The text files of the model folder: the recogniser's dictionary, the handwriting
// vocabulary and the handwriting settings ("key=value" lines).
//
// Read by engine creation. Paths are native byte strings. No state, any thread.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace TessivoCore {

// The key and value of each setting line, in file order; empty when the file cannot be
// opened. Lines split at "\n" with one trailing "\r" dropped; empty lines, lines starting
// with "#", ";" or "[" and lines without "=" are skipped; the key is the text before the
// first "=", the value the rest, neither trimmed.
std::vector<std::pair<std::string, std::string>> read_key_value_file(const std::string& path);

// Replaces `dictionary` with the file's entries and returns true: a leading UTF-8 byte
// order mark is removed (only from a file longer than 2 bytes), the text is split at
// "\n" with one trailing "\r" dropped per piece, and every piece is an entry (empty ones
// too) except an empty last piece. False, `dictionary` untouched, when the file cannot be
// opened, is larger than 4 MiB, has more than 262144 entries or yields none.
bool read_dictionary_file(std::vector<std::string>& dictionary, const std::string& path);

// Every line of the file (split at "\n", one trailing "\r" dropped, empty lines kept, no
// byte order mark removed), appended to `lines`; nothing when it cannot be opened, is
// larger than 4 MiB or has more than 262144 lines.
void read_text_lines(std::vector<std::string>& lines, const std::string& path);

}  // namespace TessivoCore
