// Per-process isolation for test programs and paths to the test data.
//
// The test main calls isolate_test_environment() before any test runs: HOME, TMPDIR and
// the XDG folders point into a fresh private folder that is removed at exit, so no test
// reads or writes the developer's settings or data. CTest runs each test in its own
// process, so every test starts from empty folders.
#pragma once

#include <filesystem>
#include <string>

namespace TessivoTest {

void isolate_test_environment();

// The private folder made by isolate_test_environment().
std::filesystem::path test_root();

// A new empty folder under test_root(), named after `label`.
std::filesystem::path make_temp_dir(const std::string& label);

// tests/data/<relative> in the source tree.
std::filesystem::path test_data_path(const std::string& relative);

// Reads a whole file; empty when it cannot be read.
std::string read_file_bytes(const std::filesystem::path& path);

// Writes a whole file; false on any error.
bool write_file_bytes(const std::filesystem::path& path, const std::string& bytes);

}  // namespace TessivoTest
