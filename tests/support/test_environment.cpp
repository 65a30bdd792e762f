#include "tests/support/test_environment.h"

#include "tests/support/run_command.h"

#include <QSettings>
#include <QString>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>
#include <vector>

extern char** environ;

namespace TessivoTest {
namespace {

std::filesystem::path& process_root()
{
    static std::filesystem::path root;
    return root;
}

std::filesystem::path& test_root_path()
{
    static std::filesystem::path root;
    return root;
}

std::string& starting_locale()
{
    static std::string locale;
    return locale;
}

std::vector<std::string>& starting_environment()
{
    static std::vector<std::string> entries;
    return entries;
}

int& tests_started()
{
    static int count = 0;
    return count;
}

void remove_root()
{
    std::error_code ignored;
    if (!process_root().empty()) std::filesystem::remove_all(process_root(), ignored);
}

}  // namespace

void isolate_test_environment()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/tessivo-test-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    process_root() = pattern;
    std::atexit(remove_root);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    unsetenv("LOCALAPPDATA");
    for (char** entry = environ; *entry != nullptr; ++entry)
        starting_environment().push_back(*entry);
    starting_locale() = std::setlocale(LC_ALL, nullptr);
    start_test_folders("process");
}

void start_test_folders(const std::string& label)
{
    // Variables an earlier test set or removed (model folders, runtime folders, languages)
    // and the C locale (messages, decimal separator) are as the program started.
    std::setlocale(LC_ALL, starting_locale().c_str());
    clearenv();
    for (const std::string& entry : starting_environment()) {
        const std::size_t equals = entry.find('=');
        if (equals != std::string::npos)
            setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
    }
    test_root_path() = process_root() / label;
    const auto make = [](const char* variable, const char* sub) {
        const std::filesystem::path dir = test_root_path() / sub;
        std::filesystem::create_directories(dir);
        setenv(variable, dir.c_str(), 1);
        return dir;
    };
    make("HOME", "home");
    make("TMPDIR", "tmp");
    const std::filesystem::path config = make("XDG_CONFIG_HOME", "config");
    make("XDG_DATA_HOME", "data");
    make("XDG_CACHE_HOME", "cache");
    make("XDG_RUNTIME_DIR", "runtime");
    std::filesystem::permissions(test_root_path() / "runtime", std::filesystem::perms::owner_all);
    // Qt reads the settings folder once per process; later tests would share the first
    // test's stores without this.
    const QString settings = QString::fromStdString(config.string());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings);
}

void isolate_each_test()
{
    // Each test gets folders of its own, so that a test run as part of the whole program
    // sees what it would see alone: no settings, swap sessions or files of earlier tests.
    struct FreshFolders : testing::EmptyTestEventListener {
        void OnTestStart(const testing::TestInfo&) override
        {
            start_test_folders("test-" + std::to_string(++tests_started()));
        }
    };
    testing::UnitTest::GetInstance()->listeners().Append(new FreshFolders);
}

bool in_fresh_process()
{
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    if (test == nullptr) return true;
    const std::string name = std::string(test->test_suite_name()) + "." + test->name();
    // The process started for the test runs it first.
    if (tests_started() <= 1) return true;

    // Started by its real path: the program finds its own folder through it.
    const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
    const CommandResult run = run_command({program, "--gtest_filter=" + name});
    EXPECT_EQ(run.exit_code, 0) << name << " run alone:\n" << run.output << run.errors;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test."), std::string::npos)
        << name << " did not run alone:\n"
        << run.output;
    return false;
}

std::filesystem::path test_root()
{
    return test_root_path();
}

std::filesystem::path make_temp_dir(const std::string& label)
{
    std::string pattern = (test_root_path() / "tmp" / (label + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) return {};
    return pattern;
}

std::filesystem::path test_data_path(const std::string& relative)
{
    const char* source = std::getenv("TESSIVO_SOURCE_DIR");
    return std::filesystem::path(source ? source : ".") / "tests" / "data" / relative;
}

std::string read_file_bytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool write_file_bytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

}  // namespace TessivoTest
