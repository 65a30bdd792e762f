// Isolation for test programs and paths to the test data.
//
// The test main calls isolate_test_environment() before any test runs and
// isolate_each_test() after GoogleTest is set up: HOME, TMPDIR, the XDG folders and Qt's
// settings folder point into fresh private folders, new for every test, under one folder
// that is removed at exit, and variables a test changed are restored before the next. No test reads
// or writes the developer's settings or data, and a test sees the same empty folders whether CTest
// runs it alone or the whole program runs.
#pragma once

#include <filesystem>
#include <string>

namespace TessivoTest {

void isolate_test_environment();

// Registers the GoogleTest listener that calls start_test_folders before every test.
void isolate_each_test();

// Puts the environment and the C locale back as the program started (after isolation),
// then points HOME, TMPDIR, XDG_* and Qt's user settings into new empty folders named
// after `label` under the program's private folder.
void start_test_folders(const std::string& label);

// For a test of process-wide state that is set once and never undone (the loaded ONNX
// Runtime): true when this process may run the test's body, because it is the first test
// of the process. Otherwise the test runs again alone in a new process of the same program
// (where it is the first), its failures are reported here, and false tells the caller to
// return.
bool in_fresh_process();

// The folders of the running test (the one that holds home/, tmp/, config/, ...).
std::filesystem::path test_root();

// A new empty folder under the running test's TMPDIR, named after `label`.
std::filesystem::path make_temp_dir(const std::string& label);

// tests/data/<relative> in the source tree.
std::filesystem::path test_data_path(const std::string& relative);

// Reads a whole file; empty when it cannot be read.
std::string read_file_bytes(const std::filesystem::path& path);

// Writes a whole file; false on any error.
bool write_file_bytes(const std::filesystem::path& path, const std::string& bytes);

}  // namespace TessivoTest
