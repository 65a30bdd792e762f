#include "platform/onnx_runtime/onnx_runtime_binding.h"
#include "platform/onnx_runtime/display_utf8.h"
#include "platform/onnx_runtime/process_environment.h"
#include "tests/support/test_environment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// The runtime, once loaded, stays for the life of the process: the tests that need it
// not loaded yet start in a fresh process (TessivoTest::in_fresh_process).
namespace TessivoCore {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

const std::string kHeader = "libonnxruntime.so.1 not found or unusable. Searched:";

std::string candidate(const fs::path& folder)
{
    return (folder / "libonnxruntime.so.1").string();
}

// A folder whose libonnxruntime.so.1 is a copy of `library` (or holds `bytes`).
fs::path runtime_folder(const std::string& label, const fs::path& library,
                        const std::string& bytes = {})
{
    const fs::path folder = TessivoTest::make_temp_dir(label);
    if (!library.empty())
        fs::copy_file(library, folder / "libonnxruntime.so.1");
    else if (!bytes.empty())
        TessivoTest::write_file_bytes(folder / "libonnxruntime.so.1", bytes);
    return folder;
}

std::string real_runtime_folder()
{
    const std::string folder = read_environment_variable("TESSIVO_ORT_LIB_DIR");
    EXPECT_FALSE(folder.empty()) << "TESSIVO_ORT_LIB_DIR is not set: run through scripts/test";
    return folder;
}

const OrtApi* load(const std::string& runtimeDir, std::string& failure)
{
    std::lock_guard<std::mutex> lock(runtime_mutex());
    const OrtApi* api = load_onnx_runtime(runtimeDir);
    failure = api ? std::string() : onnx_runtime_last_failure();
    return api;
}

// Every search ends with the program's own folder (the module's and the executable's, named
// once) and the system's library search path, where no runtime is installed.
const std::string kSearchPathLine =
    "\n  - libonnxruntime.so.1 on the system's library search path (dlopen failed: "
    "libonnxruntime.so.1: cannot open shared object file: No such file or directory)";

std::string own_folder_lines()
{
    return "\n  - " + candidate(executable_directory()) + " (absent)" + kSearchPathLine;
}

TEST(LoadOnnxRuntime, ExplainsEachUnusableLibraryAndLetsTheNextFolderWin)
{
    if (!TessivoTest::in_fresh_process()) return;
    ::unsetenv("TESSIVO_ORT_DIR");
    ASSERT_EQ(module_directory(), executable_directory());
    struct BadRuntime {
        const char* name;
        fs::path folder;
        std::string reason;
    };
    const fs::path notElf = runtime_folder("not-elf", {}, std::string(4096, 'x'));
    const BadRuntime cases[] = {
        {"absent", runtime_folder("absent", {}), " (absent)"},
        {"not an ELF file", notElf,
         " (dlopen failed: " + candidate(notElf) + ": invalid ELF header)"},
        {"no OrtGetApiBase", runtime_folder("no-export", TESSIVO_FAKE_RUNTIME_WITHOUT_EXPORT),
         " (OrtGetApiBase export missing)"},
        {"refuses API 24", runtime_folder("old", TESSIVO_FAKE_RUNTIME_OLD_VERSION),
         " (version 1.2.3 too old; API 24 required)"},
    };
    for (const BadRuntime& c : cases) {
        std::string failure;
        EXPECT_EQ(load(c.folder.string(), failure), nullptr) << c.name;
        EXPECT_EQ(failure, kHeader + "\n  - " + candidate(c.folder) + c.reason + own_folder_lines())
            << c.name;
    }

    // A refusing library first, a working one next: the second folder wins.
    ::setenv("TESSIVO_ORT_DIR", real_runtime_folder().c_str(), 1);
    std::string failure;
    const OrtApi* api = load(cases[3].folder.string(), failure);
    ASSERT_NE(api, nullptr) << failure;
    EXPECT_THAT(onnx_runtime_version(), StartsWith("1."));
    EXPECT_NE(onnx_runtime_environment(), nullptr);

    // Loaded once: later calls answer at once, whatever folder they name.
    ::unsetenv("TESSIVO_ORT_DIR");
    EXPECT_EQ(load("/nonexistent", failure), api);
    EXPECT_EQ(load("", failure), api);
}

std::size_t process_threads()
{
    std::size_t threads = 0;
    for ([[maybe_unused]] const auto& task : fs::directory_iterator("/proc/self/task")) ++threads;
    return threads;
}

// The runtime's telemetry client ran a thread of its own that uploads usage events; it
// also outlived the exit handlers that free its data.
TEST(LoadOnnxRuntime, TheRuntimeStartsNoTelemetryThread)
{
    ::unsetenv("ORT_DISABLE_TELEMETRY");
    ASSERT_EQ(process_threads(), 1u);
    std::string failure;
    ASSERT_NE(load(real_runtime_folder(), failure), nullptr) << failure;
    ASSERT_NE(onnx_runtime_environment(), nullptr);
    EXPECT_EQ(read_environment_variable("ORT_DISABLE_TELEMETRY"), "1");
    EXPECT_EQ(process_threads(), 1u);
}

TEST(LoadOnnxRuntime, EmptyEnvironmentValueCountsAsUnset)
{
    if (!TessivoTest::in_fresh_process()) return;
    ::setenv("TESSIVO_ORT_DIR", "", 1);
    std::string failure;
    EXPECT_EQ(load("", failure), nullptr);
    EXPECT_EQ(failure, kHeader + own_folder_lines());
}

TEST(LoadOnnxRuntime, NamesEachCandidateOnce)
{
    if (!TessivoTest::in_fresh_process()) return;
    const fs::path folder = runtime_folder("twice", {});
    ::setenv("TESSIVO_ORT_DIR", folder.c_str(), 1);
    const std::string ownFolder = executable_directory();
    const struct {
        const char* name;
        std::string runtimeDir;
        std::string expected;
    } cases[] = {
        {"the given folder is also TESSIVO_ORT_DIR", folder.string(),
         kHeader + "\n  - " + candidate(folder) + " (absent)" + own_folder_lines()},
        {"the given folder is TESSIVO_ORT_DIR spelled otherwise", folder.string() + "/./",
         kHeader + "\n  - " + candidate(folder.string() + "/./") + " (absent)" +
             own_folder_lines()},
        {"the given folder is the program's", ownFolder,
         kHeader + "\n  - " + candidate(ownFolder) + " (absent)\n  - " + candidate(folder) +
             " (absent)" + kSearchPathLine},
    };
    for (const auto& c : cases) {
        std::string failure;
        EXPECT_EQ(load(c.runtimeDir, failure), nullptr) << c.name;
        EXPECT_EQ(failure, c.expected) << c.name;
    }
    ::unsetenv("TESSIVO_ORT_DIR");
}

// Linux paths and environment values are bytes: a folder name that is not UTF-8 is
// searched as it is and quoted in valid UTF-8, and nothing raises.
TEST(LoadOnnxRuntime, FolderNamesThatAreNotUtf8AreSearchedAndQuotedSafely)
{
    if (!TessivoTest::in_fresh_process()) return;
    const fs::path root = TessivoTest::make_temp_dir("bytes");
    const std::string byteFolder = (root / "caf\xE9").string();
    fs::create_directory(byteFolder);
    ::setenv("TESSIVO_ORT_DIR", (root / "\xFF\xFE").c_str(), 1);

    std::string failure;
    ASSERT_EQ(load(byteFolder, failure), nullptr);
    EXPECT_EQ(to_display_utf8(failure), failure);
    EXPECT_THAT(failure, HasSubstr("/caf\xEF\xBF\xBD/libonnxruntime.so.1 (absent)"));
    EXPECT_THAT(failure, HasSubstr("/\xEF\xBF\xBD\xEF\xBF\xBD/libonnxruntime.so.1 (absent)"));

    fs::copy_file(fs::path(real_runtime_folder()) / "libonnxruntime.so.1",
                  fs::path(byteFolder) / "libonnxruntime.so.1");
    EXPECT_NE(load(byteFolder, failure), nullptr) << failure;
}

TEST(DisplayUtf8, KeepsValidTextAndReplacesEachBadByte)
{
    const struct {
        const char* name;
        std::string bytes;
        std::string shown;
    } cases[] = {
        {"empty", "", ""},
        {"ascii and accents", "caf\xC3\xA9 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xF0\x9F\x98\x80"},
        {"latin-1 byte", "caf\xE9", "caf\xEF\xBF\xBD"},
        {"overlong slash", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"cut at the end", "ab\xE2\x82", "ab\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) EXPECT_EQ(to_display_utf8(c.bytes), c.shown) << c.name;
}

TEST(ProcessEnvironment, ParentFolderAndVariables)
{
    EXPECT_EQ(parent_folder("/a/b/c"), "/a/b");
    EXPECT_EQ(parent_folder("/c"), "/");
    EXPECT_EQ(parent_folder("c"), "");
    ::setenv("TESSIVO_TEST_VALUE", "x\xFFy", 1);
    EXPECT_EQ(read_environment_variable("TESSIVO_TEST_VALUE"), "x\xFFy");
    ::unsetenv("TESSIVO_TEST_VALUE");
    EXPECT_EQ(read_environment_variable("TESSIVO_TEST_VALUE"), "");
    EXPECT_EQ(read_environment_variable(nullptr), "");
}

}  // namespace
}  // namespace TessivoCore
