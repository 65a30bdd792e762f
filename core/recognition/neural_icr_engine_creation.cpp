/*
 * Checks what an engine needs and builds it step by step: first the runtime, then the model
 * folder, the detector and recogniser sessions, the dictionary and finally the optional
 * handwriting models. A failure on the printed-text path ends creation through fail(), while a
 * handwriting failure only adds to the notes and leaves handwritingAvailable false. The state is
 * filled in place and moved into the engine as the last step, so a caller gets either a complete
 * engine or an empty pointer.
 */
#include "core/recognition/neural_icr_engine_creation.h"

#include "core/recognition/handwriting_settings.h"
#include "core/recognition/icr_model_inventory.h"
#include "core/recognition/model_text_files.h"
#include "platform/onnx_runtime/display_utf8.h"
#include "platform/onnx_runtime/onnx_runtime_binding.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

namespace TessivoCore {
namespace {

// Hands back an empty pointer so that a check can store its reason and leave in one return
// statement.
std::shared_ptr<NeuralIcrEngine> fail(std::string* error, std::string text)
{
    if (error != nullptr) *error = std::move(text);
    return nullptr;
}

// Handwriting files are left out because their absence does not stop creation: with
// "ppocr_det.onnx" and "hw_trocr.ini" missing, the message names only the first.
std::string missing_print_files(const IcrModelInventory& inventory)
{
    std::string list;
    for (const std::string& name : inventory.missingFiles) {
        if (name.compare(0, 3, "hw_") == 0) continue;
        if (!list.empty()) list += ", ";
        list += name;
    }
    return list;
}

// Loads the specialist's sessions, vocabulary and settings; false when its signature does
// not fit. Raises what the runtime raises.
bool load_handwriting(NeuralIcrEngineState& state, const std::string& folder)
{
    const int threads = state.config.threads;
    // Both handwriting sessions pass false where the detector and recogniser pass their DirectML
    // choice, so they stay on the CPU whatever config.device says.
    state.hwEncoder = create_icr_session(model_file_path(folder, kHandwritingEncoderFile), false,
                                         threads, state.notes);
    state.hwDecoder = create_icr_session(model_file_path(folder, kHandwritingDecoderFile), false,
                                         threads, state.notes);
    read_text_lines(state.hwVocab, model_file_path(folder, kHandwritingVocabFile));
    apply_handwriting_settings(
        state, read_key_value_file(model_file_path(folder, kHandwritingSettingsFile)));
    // The decoder is fed by input position, and these names may stand in either order in the
    // model. Both must be found and differ, because run_handwriting_specialist looks up the same
    // two names and supplies nothing else.
    const int ids = state.hwDecoder.input_index("input_ids");
    const int hidden = state.hwDecoder.input_index("encoder_hidden_states");
    // Five vocabulary entries are the least that can yield text: sequence_text skips ids 0 to 3,
    // so id 4 is the first one that adds a piece.
    return state.hwDecoder.inputNames.size() == 2 && ids >= 0 && hidden >= 0 && ids != hidden &&
           !state.hwEncoder.inputNames.empty() && !state.hwEncoder.outputNames.empty() &&
           !state.hwDecoder.outputNames.empty() && state.hwVocab.size() >= 5;
}

// Reads the sessions' onDirectML and handwritingAvailable, so it has to run after both are
// settled. On the CPU with 2 configured threads and handwriting the result starts "CPU x2 +
// handwriting".
std::string device_summary(const NeuralIcrEngineState& state)
{
    const bool directML = state.detector.onDirectML || state.recognizer.onDirectML;
    std::string summary = directML ? "DirectML GPU/NPU (det+rec)" : "CPU";
    if (state.config.threads > 0) summary += " x" + std::to_string(state.config.threads);
    if (state.handwritingAvailable)
        summary += state.detector.onDirectML ? " + CPU handwriting" : " + handwriting";
    return summary + " [onnxruntime " + onnx_runtime_version() + "]";
}

}  // namespace

std::shared_ptr<NeuralIcrEngine> create_neural_icr_engine(const NeuralIcrConfig& config,
                                                          std::string* error)
{
    try {
        std::string runtimeFailure;
        bool runtimeLoaded = false;
        {
            // The failure text is read under the same lock as the load, so it belongs to this
            // attempt and not to that of another caller taking the mutex in between. The block
            // ends before the slow model loading starts.
            std::lock_guard<std::mutex> lock(runtime_mutex());
            runtimeLoaded = load_onnx_runtime(config.runtimeDir) != nullptr;
            if (!runtimeLoaded) runtimeFailure = onnx_runtime_last_failure();
        }
        if (!runtimeLoaded) return fail(error, "ONNX Runtime unavailable: " + runtimeFailure);

        const IcrModelInventory inventory = inspect_model_directory(config.modelDir);
        if (!inventory.hasDetector || !inventory.hasRecognizer || !inventory.hasDictionary)
            return fail(error, "Neural ICR models not installed in '" +
                                   to_display_utf8(inventory.modelDir) +
                                   "' (missing: " + missing_print_files(inventory) + "). Run " +
                                   kFetchModelsScript + " to download them.");

        auto state = std::make_unique<NeuralIcrEngineState>();
        state->config = config;
        state->modelDir = inventory.modelDir;
        // Paths are built from the resolved folder, since config.modelDir may be empty to mean the
        // default one.
        const std::string& folder = inventory.modelDir;
        // Notes 1: without a configured count each recogniser run has one thread, and the
        // recogniser spreads its runs over lanes: operator threads lost to their own
        // synchronisation on a busy machine (measured: twice the CPU time and more wall time
        // than one thread). A detection holds some 600 MB of tensors for an A4 page, so
        // pages take turns at the detector (the engine's detector gate) and each detection has an
        // operator thread per hardware thread.
        const int operatorThreads = config.threads > 0 ? config.threads : 1;
        // hardware_concurrency() may return 0 when the count is unknown, hence the lower bound of
        // 1. With threads 0 on a machine of 8 hardware threads the detector gets 8 and the
        // recogniser 1; with threads 4 both get 4.
        const int detectorThreads =
            config.threads > 0 ? config.threads
                               : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
        try {
            // Any device but 1 asks for DirectML, so automatic and DirectML behave alike here; a
            // fallback to the CPU shows up in the notes.
            state->detector = create_icr_session(model_file_path(folder, kDetectorModelFile),
                                                 config.device != 1, detectorThreads, state->notes);
            state->recognizer =
                create_icr_session(model_file_path(folder, kRecognizerModelFile),
                                   config.device != 1, operatorThreads, state->notes);
        } catch (const std::exception& e) {
            return fail(error,
                        std::string("Failed to load Neural ICR detector/recognizer: ") + e.what());
        }
        if (state->detector.inputNames.empty() || state->detector.outputNames.empty() ||
            state->recognizer.inputNames.empty() || state->recognizer.outputNames.empty())
            return fail(error, "Neural ICR model files have unexpected inputs/outputs.");
        const auto& recShape = state->recognizer.inputShape;
        // Every line of a batch is scaled to this height, up to 4096 wide: a model that
        // asks for more than a text line can need would take gigabytes per page.
        if (recShape.size() == 4 && recShape[2] > kMaxRecognizerHeight)
            return fail(error, std::string("Neural ICR recognizer ") + kRecognizerModelFile +
                                   " declares an input height of " + std::to_string(recShape[2]) +
                                   " pixels; at most " + std::to_string(kMaxRecognizerHeight) +
                                   " are supported.");
        // Index 2 is the height in [batch, channels, height, width]. A dynamic dimension is
        // reported as -1 and keeps the default: a declared 32 gives recHeight 32, while -1 leaves
        // 48. The upper bound checked before also makes the narrowing cast lossless.
        if (recShape.size() == 4 && recShape[2] > 0)
            state->recHeight = static_cast<std::int32_t>(recShape[2]);
        if (!read_dictionary_file(state->dictionary, model_file_path(folder, kDictionaryFile)))
            return fail(error,
                        std::string("Failed to read recognizer dictionary ") + kDictionaryFile);

        if (config.handwritingEnabled && inventory.hasHandwriting) {
            // An exception from the specialist must stop here, or the outer handler would throw
            // away an engine that can read print. Sessions loaded before the failure may stay in
            // the state; run_handwriting_specialist tests handwritingAvailable before it touches
            // them.
            try {
                state->handwritingAvailable = load_handwriting(*state, folder);
                if (!state->handwritingAvailable)
                    state->notes +=
                        "Handwriting specialist disabled (unexpected model signature). ";
            } catch (const std::exception& e) {
                state->handwritingAvailable = false;
                state->notes += std::string("Handwriting specialist disabled: ") + e.what() + ". ";
            }
        }
        state->deviceSummary = device_summary(*state);
        return std::make_shared<NeuralIcrEngine>(std::move(state));
    } catch (const std::exception& e) {
        return fail(error, std::string("Neural ICR engine creation failed: ") + e.what());
    }
}

}  // namespace TessivoCore
