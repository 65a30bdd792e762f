// tests/check_core_layer.sh on a tiny source tree written by each row: a Qt include is
// refused in every folder under core/ but the qt/ ones, whatever namespace the file declares.
#include "tests/support/run_command.h"
#include "tests/support/test_environment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>

namespace TessivoTest {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

// One source file to check: `text` is written to `file`, and `exit_code` is 0 when the check
// accepts the tree and 1 when it refuses it.
struct LayerTree {
    const char* name;
    const char* file;  // under the tree's root
    const char* text;
    int exit_code;  // of the check
};

void PrintTo(const LayerTree& row, std::ostream* out)
{
    *out << row.name;
}

bool write_source(const fs::path& root, const std::string& file, const std::string& text)
{
    std::error_code error;
    // The error code is tested instead of the return value, because create_directories also
    // returns false when the folder already exists.
    fs::create_directories((root / file).parent_path(), error);
    return !error && write_file_bytes(root / file, text);
}

// The refused rows cover spaces around the #, a quoted include and a folder that merely begins
// with "qt"; the accepted ones include a comment that mentions QImage without including it. The
// last row lies outside core/ and is refused all the same, as its file declares namespace
// TessivoCore.
const LayerTree kTrees[] = {
    {"QtHeaderInACoreFolder", "core/imaging/page_kernel.h",
     "#pragma once\n#include <QImage>\nnamespace Tessivo {}\n", 1},
    {"QtHeaderInADeepCoreFolderWithoutNamespace", "core/analysis/text/words.cpp",
     "  #  include \"QtCore/QString\"\n", 1},
    {"QtHeaderInAFolderNamedLikeQt", "core/imaging/qt_free/page_kernel.cpp", "#include <QList>\n",
     1},
    {"QtHeaderInACoreQtFolder", "core/imaging/qt/page_adapter.h",
     "#pragma once\n#include <QImage>\nnamespace Tessivo {}\n", 0},
    {"QtHeaderInANestedCoreQtFolder", "core/imaging/qt/decoder/page_loader.cpp",
     "#include <QFile>\n", 0},
    {"StandardHeaderInACoreFolder", "core/imaging/page_kernel.h",
     "#pragma once\n#include <vector>\n// QImage stays on the Qt side\n", 0},
    {"QtHeaderInACoreNamespaceFileOfTheCommandLine", "cli/run/option_values.h",
     "#include <QString>\nnamespace TessivoCore {}\n", 1},
};

class CoreLayerCheck : public testing::TestWithParam<LayerTree> {};

TEST_P(CoreLayerCheck, RefusesQtOutsideQtFoldersOnly)
{
    const LayerTree& row = GetParam();
    const fs::path root = make_temp_dir("tree");
    // Every tree has a Qt-free core file, so that the check always has a core/ to read.
    ASSERT_TRUE(write_source(root, "core/imaging/image_view.h", "#include <cstdint>\n"));
    ASSERT_TRUE(write_source(root, row.file, row.text));

    const char* source = std::getenv("TESSIVO_SOURCE_DIR");
    // This must stop the test before the path is built, since constructing one from a null pointer
    // is undefined.
    ASSERT_NE(source, nullptr);
    const CommandResult run =
        run_command({(fs::path(source) / "tests/check_core_layer.sh").string(), root.string()});

    EXPECT_EQ(run.exit_code, row.exit_code) << run.output << run.errors;
    // A refusal has to name the offending file by its full path; an accepted file must not appear
    // even by its relative one.
    if (row.exit_code == 0)
        EXPECT_THAT(run.output, Not(HasSubstr(row.file)));
    else
        EXPECT_THAT(run.output, HasSubstr((root / row.file).string()));
}

INSTANTIATE_TEST_SUITE_P(Trees, CoreLayerCheck, testing::ValuesIn(kTrees),
                         [](const testing::TestParamInfo<LayerTree>& info) {
                             return std::string(info.param.name);
                         });

// A plain TEST can share the suite's name because the parameterised tests are registered as
// Trees/CoreLayerCheck.
TEST(CoreLayerCheck, FailsWithoutACoreFolder)
{
    const char* source = std::getenv("TESSIVO_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const CommandResult run =
        run_command({(fs::path(source) / "tests/check_core_layer.sh").string(),
                     make_temp_dir("empty").string()});
    // Exit code 2 keeps a tree that cannot be checked apart from a refused one (1) and an accepted
    // one (0).
    EXPECT_EQ(run.exit_code, 2) << run.output << run.errors;
}

}  // namespace
}  // namespace TessivoTest
