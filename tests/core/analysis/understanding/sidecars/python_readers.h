// Other programs' view of the sidecars: Python's json and csv modules read the files, and
// what they read comes back here byte for byte.
#pragma once

#include <string>
#include <vector>

namespace TessivoTest {

// True when `python3 -m json.tool` accepts the file.
bool json_tool_accepts(const std::string& path);

// The file read by json.load (as UTF-8): each string and number in document order (object
// members in their order, keys included), numbers as decimal text. False with `error` set
// when Python fails to read it.
bool read_json_values(const std::string& path, std::vector<std::string>& values,
                      std::string& error);

// The rows of the file read by csv.reader (UTF-8 with its byte-order mark, newline=''). False
// with `error` set when Python fails to read it.
bool read_csv_rows(const std::string& path, std::vector<std::vector<std::string>>& rows,
                   std::string& error);

}  // namespace TessivoTest
