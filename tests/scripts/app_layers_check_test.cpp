// tests/check_app_layers.sh on small source trees: a layer inside another (the page batch
// model in app/shell/batch, below the rest of the shell) may include itself and what lies
// below it, never the folder that holds it, an upper layer or Qt Widgets.
#include "tests/support/run_command.h"
#include "tests/support/test_environment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

namespace TessivoTest {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Paths are resolved against TESSIVO_SOURCE_DIR; when it is unset they are relative to the working
// directory, so the test then has to start in the source root.
fs::path source_file(const std::string& relative)
{
    const char* root = std::getenv("TESSIVO_SOURCE_DIR");
    return fs::path(root != nullptr ? root : ".") / relative;
}

// One row is one tree: a single file holding a single include line, and the verdict expected for
// it.
struct IncludeRow {
    const char* name;
    const char* file;       // under app/
    const char* include;    // the line written into it
    const char* complaint;  // in the report; null when the tree passes
};

// GoogleTest finds this overload through the namespace of IncludeRow and prints the name in
// failure messages; without it the row would appear as raw bytes.
void PrintTo(const IncludeRow& row, std::ostream* out)
{
    *out << row.name;
}

class AppLayersCheck : public testing::TestWithParam<IncludeRow> {};

TEST_P(AppLayersCheck, ReportsIncludesAgainstTheLayerOrder)
{
    const IncludeRow& row = GetParam();
    const fs::path root = make_temp_dir("layers");
    // One header per layer gives every layer a folder and the project includes a target that
    // exists. Only the Qt headers of the rows have no file here.
    for (const char* header : {"intake/scanner.h", "shell/batch/page_batch.h",
                               "shell/main_window.h", "workspace/page_edit.h"}) {
        fs::create_directories((root / "app" / header).parent_path());
        ASSERT_TRUE(write_file_bytes(root / "app" / header, "#pragma once\n"));
    }
    // No folder is made here: each row's file lands in one the loop has created, as
    // shell/main_window.cpp does beside main_window.h. A row in a new folder would need a header
    // in the loop.
    ASSERT_TRUE(write_file_bytes(root / "app" / row.file, std::string(row.include) + "\n"));

    // The layers are passed from lowest to highest. With shell/batch before shell, the shell may
    // include the batch while the reverse is reported, although one folder lies inside the other.
    const CommandResult run =
        run_command({source_file("tests/check_app_layers.sh").string(), root.string(), "intake",
                     "shell/batch", "shell", "workspace"});
    if (row.complaint == nullptr) {
        EXPECT_EQ(run.exit_code, 0) << run.output << run.errors;
    } else {
        // Exactly 1, so that a script that could not be run is not taken for one that found a
        // wrong include.
        EXPECT_EQ(run.exit_code, 1) << run.output << run.errors;
        EXPECT_THAT(run.output, HasSubstr(row.complaint));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Trees, AppLayersCheck,
    testing::Values(IncludeRow{"batch includes itself", "shell/batch/page_batch.cpp",
                               "#include \"app/shell/batch/page_batch.h\"", nullptr},
                    IncludeRow{"batch includes the layer below", "shell/batch/page_batch.cpp",
                               "#include \"app/intake/scanner.h\"", nullptr},
                    IncludeRow{"shell includes the batch", "shell/main_window.cpp",
                               "#include \"app/shell/batch/page_batch.h\"", nullptr},
                    IncludeRow{"batch includes the shell around it", "shell/batch/page_batch.cpp",
                               "#include \"app/shell/main_window.h\"",
                               "app/shell/batch includes a layer above it"},
                    IncludeRow{"batch includes the workspace", "shell/batch/page_batch.cpp",
                               "#include \"app/workspace/page_edit.h\"",
                               "app/shell/batch includes a layer above it"},
                    IncludeRow{"batch includes Qt Widgets", "shell/batch/page_batch.cpp",
                               "#include <QWidget>", "app/shell/batch includes Qt Widgets"},
                    IncludeRow{"batch includes a Qt Widgets module header",
                               "shell/batch/page_batch.cpp", "#include <QtWidgets/QListWidget>",
                               "app/shell/batch includes Qt Widgets"},
                    IncludeRow{"intake includes the batch", "intake/scanner.cpp",
                               "#include \"app/shell/batch/page_batch.h\"",
                               "app/intake includes a layer above it"}),
    [](const testing::TestParamInfo<IncludeRow>& info) {
        std::string name;
        // GoogleTest accepts only letters, digits and underscores in these names, so "batch
        // includes itself" becomes "batchincludesitself". Names that differ only in spaces or
        // punctuation would collide. The cast is needed because isalnum is undefined for negative
        // char values.
        for (const char* c = info.param.name; *c != '\0'; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
        return name;
    });

}  // namespace
}  // namespace TessivoTest
