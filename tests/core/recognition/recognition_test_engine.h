// Engines for the recogniser tests: the runtime from TESSIVO_ORT_LIB_DIR and sessions on
// the generated test models (or the real ones in TESSIVO_TEST_MODELS_DIR).
#pragma once

#include "core/recognition/neural_icr_engine.h"

#include <memory>
#include <string>
#include <vector>

namespace TessivoTest {

// Path of a generated model: TESSIVO_TEST_ONNX_MODELS/<name>.onnx.
std::string test_model(const std::string& name);

// Loads the runtime (a test failure when it cannot be loaded). True on success.
bool load_test_runtime();

// An engine whose detector and recogniser sessions run the given model files (either may
// be empty: no session), on the CPU with one thread.
std::unique_ptr<TessivoCore::NeuralIcrEngine> make_test_engine(
    const std::string& detectorModel, const std::string& recognizerModel,
    std::vector<std::string> dictionary = {}, int threads = 1);

}  // namespace TessivoTest
