// tessivo-cli run as a child process with the neural engine, finding ONNX Runtime where a
// user's set-up puts it: beside the programs of an installed tree, or on the system's
// library search path; and naming each place it searched when it finds none.
#include "tests/cli/run/cli_process.h"
#include "tests/support/run_command.h"
#include "tests/support/scans/scan_sheet.h"
#include "tests/support/test_environment.h"
#include "tests/support/word_accuracy.h"

#include <QRegularExpression>
#include <QString>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace TessivoTest {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    EXPECT_NE(value, nullptr) << name << " is not set: run through scripts/test";
    return value != nullptr ? value : "";
}

// The print models of TESSIVO_TEST_MODELS_DIR copied into a new folder.
fs::path model_folder()
{
    const fs::path source = environment("TESSIVO_TEST_MODELS_DIR");
    const fs::path folder = make_temp_dir("models");
    for (const char* name : {"ppocr_det.onnx", "ppocr_rec.onnx", "ppocr_rec_dict.txt"})
        fs::copy_file(source / name, folder / name);
    return folder;
}

// Only the program's own search may find the runtime; the runtime keeps a few allocations
// for the life of the process, which LeakSanitizer would report against the program.
void prepare_child_environment(const fs::path& models)
{
    ::unsetenv("TESSIVO_ORT_DIR");
    ::unsetenv("LD_LIBRARY_PATH");
    ::setenv("TESSIVO_MODELS_DIR", models.c_str(), 1);
    const fs::path suppressions = make_temp_dir("lsan") / "runtime.supp";
    ASSERT_TRUE(write_file_bytes(suppressions, "leak:libonnxruntime.so.1\n"));
    ::setenv("LSAN_OPTIONS", ("suppressions=" + suppressions.string()).c_str(), 1);
}

const char* const kNeuralReady = "OCR engine: Neural ICR ready - CPU [onnxruntime ";

TEST(InstalledTree, ReadsTheSampleLetterWithTheNeuralEngine)
{
    const fs::path prefix = make_temp_dir("prefix");
    const CommandResult install = run_command(
        {TESSIVO_CMAKE_COMMAND, "--install", TESSIVO_BUILD_DIR, "--prefix", prefix.string()});
    ASSERT_EQ(install.exit_code, 0) << install.output << install.errors;
    // The desktop program finds its OCR worker, its bridge and the runtime in its own folder.
    for (const char* file : {"tessivo-cli", "TessivoEnterprise", "tessivo-ocr-worker",
                             "TessivoTwain32", "libonnxruntime.so.1"})
        EXPECT_TRUE(fs::is_regular_file(prefix / "bin" / file)) << file;

    prepare_child_environment(model_folder());
    const fs::path output = make_temp_dir("out") / "letter.pdf";
    const CommandResult run = run_command({(prefix / "bin" / "tessivo-cli").string(),
                                           test_data_path("samples/01-letter.png").string(), "-o",
                                           output.string(), "--ocr", "--ocr-engine", "neural"});
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    EXPECT_EQ(run.errors, "");
    EXPECT_THAT(run.output, StartsWith(kNeuralReady));
    EXPECT_THAT(run.output, HasSubstr("\nOCR: Neural ICR on 1 page(s), "));

    const CommandResult text = run_command({"pdftotext", output.string(), "-"});
    ASSERT_EQ(text.exit_code, 0) << text.errors;
    const QStringList expected =
        sampleTextLines(11, 24).join(QLatin1Char(' ')).split(QLatin1Char(' '));
    const QStringList read =
        QString::fromStdString(text.output)
            .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    EXPECT_GE(word_accuracy(expected, read), 0.7) << text.output;
}

CommandResult run_built_cli_on_a_blank_page()
{
    return run_cli({test_data_path("samples/02-blank.png").string(), "-o",
                    (make_temp_dir("out") / "blank.pdf").string(), "--ocr", "--ocr-engine",
                    "neural"});
}

TEST(RuntimeSearch, FindsTheRuntimeOnTheSystemLibraryPath)
{
    prepare_child_environment(model_folder());
    ::setenv("LD_LIBRARY_PATH", environment("TESSIVO_ORT_LIB_DIR").c_str(), 1);
    const CommandResult run = run_built_cli_on_a_blank_page();
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    EXPECT_EQ(run.errors, "");
    EXPECT_THAT(run.output, StartsWith(kNeuralReady));
}

TEST(RuntimeSearch, WithoutTheRuntimeNamesEachPlaceOnceAndFallsBack)
{
    prepare_child_environment(model_folder());
    const CommandResult run = run_built_cli_on_a_blank_page();
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    EXPECT_EQ(run.errors,
              "[WARN] libonnxruntime.so.1 not found or unusable. Searched:\n  - " +
                  (fs::path(cli_path()).parent_path() / "libonnxruntime.so.1").string() +
                  " (absent)\n  - libonnxruntime.so.1 on the system's library search path "
                  "(dlopen failed: libonnxruntime.so.1: cannot open shared object file: No such "
                  "file or directory)\n[WARN] Falling back to Windows OCR (--ocr-engine neural "
                  "requested).\n");
    EXPECT_THAT(run.output, HasSubstr("\nOCR: Windows OCR on 1 page(s), "));
}

}  // namespace
}  // namespace TessivoTest
