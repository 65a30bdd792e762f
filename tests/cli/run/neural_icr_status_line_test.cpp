/*
 * Compares the status text for a model folder and a device number when the runtime is absent, when
 * the engine is ready, and when models are missing or cannot be loaded. The parts are joined with
 * " | " and the models part comes last, except after a failed load, which has none. Ready and
 * failed texts are checked against what acquireNeuralIcrEngine returns for the same folder and
 * device. The tests share one process environment, so the fixture sets TESSIVO_ORT_DIR again after
 * the first test has removed it.
 */
#include "cli/run/neural_icr_status_line.h"

#include "core/recognition/qt/neural_icr_engine_cache.h"
#include "platform/onnx_runtime/process_environment.h"
#include "tests/core/recognition/model_folder.h"
#include "tests/support/test_environment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace Tessivo {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

std::string line(const std::filesystem::path& folder, int device)
{
    return neuralIcrStatusLine(QString::fromStdString(folder.string()), device).toStdString();
}

std::string modelsPart(const std::filesystem::path& folder, const char* state)
{
    return "models: " + folder.string() + " [" + state + "]";
}

// First in this file: once the runtime has loaded it stays loaded for the process.
TEST(NeuralIcrStatusLine, WithoutTheRuntimeGivesTheReasonAndTheModelsFound)
{
    ::unsetenv("TESSIVO_ORT_DIR");
    const auto folder = TessivoTest::make_print_model_folder("print");
    const std::string status = line(folder, 1);
    EXPECT_THAT(status,
                StartsWith("Neural ICR unavailable - libonnxruntime.so.1 not found or unusable."));
    EXPECT_THAT(status, EndsWith(" | " + modelsPart(folder, "det+rec OK, handwriting missing")));
}

class NeuralIcrStatusLineWithRuntime : public testing::Test {
protected:
    // A fatal assertion here makes GoogleTest skip the test body, so no test of this fixture runs
    // with an empty runtime folder.
    void SetUp() override
    {
        const std::string runtime = TessivoCore::read_environment_variable("TESSIVO_ORT_LIB_DIR");
        ASSERT_FALSE(runtime.empty()) << "TESSIVO_ORT_LIB_DIR is not set: run through scripts/test";
        ::setenv("TESSIVO_ORT_DIR", runtime.c_str(), 1);
    }
};

TEST_F(NeuralIcrStatusLineWithRuntime, ReadyNamesTheDeviceNotesAndModels)
{
    const auto folder = TessivoTest::make_print_model_folder("print");
    const QString qFolder = QString::fromStdString(folder.string());

    // CPU only: no notes, so the device summary is followed directly by the models.
    const std::string cpu = line(folder, 1);
    // The device summary depends on the machine and runtime, so the expected text takes it from
    // the engine's own state instead of a literal.
    const auto cpuEngine = acquireNeuralIcrEngine(qFolder, 1).first;
    ASSERT_NE(cpuEngine, nullptr);
    // A note would put one more part between the summary and the models, and the comparison below
    // has no place for it.
    ASSERT_TRUE(cpuEngine->state().notes.empty());
    EXPECT_EQ(cpu, "Neural ICR ready - " + cpuEngine->state().deviceSummary + " | " +
                       modelsPart(folder, "det+rec OK, handwriting missing"));

    // An empty folder text means the default folder, which the line names.
    ::setenv("TESSIVO_MODELS_DIR", folder.c_str(), 1);
    // The variable names the same folder as before, so the whole line must equal the earlier one.
    // It is unset straight after, so that later calls don't inherit this folder.
    EXPECT_EQ(neuralIcrStatusLine(QString(), 1).toStdString(), cpu);
    ::unsetenv("TESSIVO_MODELS_DIR");

    // Automatic device on Linux notes that DirectML is missing.
    TessivoTest::add_handwriting_models(folder, "hw_decoder_mixed");
    // The folder now holds handwriting models too, so this line must say "handwriting OK" although
    // the same folder was reported without them for device 1.
    const std::string automatic = line(folder, 0);
    const auto autoEngine = acquireNeuralIcrEngine(qFolder, 0).first;
    ASSERT_NE(autoEngine, nullptr);
    ASSERT_FALSE(autoEngine->state().notes.empty());
    EXPECT_EQ(automatic, "Neural ICR ready - " + autoEngine->state().deviceSummary + " | " +
                             autoEngine->state().notes + " | " +
                             modelsPart(folder, "det+rec OK, handwriting OK"));
}

TEST_F(NeuralIcrStatusLineWithRuntime, MissingModelsAndFailedLoadsSayWhy)
{
    const auto empty = TessivoTest::make_temp_dir("empty models");
    EXPECT_EQ(line(empty, 1), "Neural ICR unavailable - Neural ICR models not installed in '" +
                                  empty.string() + "' (run scripts/fetch-icr-models) | " +
                                  modelsPart(empty, "det+rec MISSING, handwriting missing"));

    // The files exist, so the check passes, but the detector is not a model.
    const auto broken = TessivoTest::make_temp_dir("broken models");
    ASSERT_TRUE(TessivoTest::write_file_bytes(broken / "ppocr_det.onnx", "not a model"));
    ASSERT_TRUE(TessivoTest::write_file_bytes(broken / "ppocr_rec.onnx", "not a model"));
    ASSERT_TRUE(TessivoTest::write_file_bytes(broken / "ppocr_rec_dict.txt", "a\n"));
    const std::string failed = line(broken, 1);
    // The pair's second member holds the error text; it must not be empty, or the comparison below
    // would accept a line that gives no reason.
    const QString error = acquireNeuralIcrEngine(QString::fromStdString(broken.string()), 1).second;
    ASSERT_FALSE(error.isEmpty());
    EXPECT_EQ(failed, "Neural ICR failed to load - " + error.toStdString());
    EXPECT_THAT(failed, ::testing::Not(HasSubstr("models:")));
}

}  // namespace
}  // namespace Tessivo
