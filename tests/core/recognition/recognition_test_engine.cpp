#include "tests/core/recognition/recognition_test_engine.h"

#include "platform/onnx_runtime/onnx_runtime_binding.h"
#include "platform/onnx_runtime/process_environment.h"

#include <gtest/gtest.h>

#include <mutex>

namespace TessivoTest {

std::string test_model(const std::string& name)
{
    return std::string(TESSIVO_TEST_ONNX_MODELS) + "/" + name + ".onnx";
}

bool load_test_runtime()
{
    const std::string folder = TessivoCore::read_environment_variable("TESSIVO_ORT_LIB_DIR");
    if (folder.empty()) {
        ADD_FAILURE() << "TESSIVO_ORT_LIB_DIR is not set: run through scripts/test";
        return false;
    }
    std::lock_guard<std::mutex> lock(TessivoCore::runtime_mutex());
    if (TessivoCore::load_onnx_runtime(folder) != nullptr) return true;
    ADD_FAILURE() << TessivoCore::onnx_runtime_last_failure();
    return false;
}

std::unique_ptr<TessivoCore::NeuralIcrEngine> make_test_engine(const std::string& detectorModel,
                                                               const std::string& recognizerModel,
                                                               std::vector<std::string> dictionary,
                                                               int threads)
{
    auto state = std::make_unique<TessivoCore::NeuralIcrEngineState>();
    state->config.threads = threads;
    std::string notes;
    if (!detectorModel.empty())
        state->detector = TessivoCore::create_icr_session(detectorModel, false, threads, notes);
    if (!recognizerModel.empty())
        state->recognizer = TessivoCore::create_icr_session(recognizerModel, false, threads, notes);
    state->dictionary = std::move(dictionary);
    return std::make_unique<TessivoCore::NeuralIcrEngine>(std::move(state));
}

}  // namespace TessivoTest
