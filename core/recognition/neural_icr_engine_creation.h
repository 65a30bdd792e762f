// Turning a configuration into a ready neural recogniser: the runtime, the model folder,
// the four sessions, the dictionary, the handwriting vocabulary and settings, and the
// device summary.
//
// The OCR dispatcher is the only builder of engines (it caches them per folder and
// device); tests build them too. Builds on the runtime binding, the model inventory and
// the model text files.
#pragma once

#include "core/recognition/neural_icr_config.h"
#include "core/recognition/neural_icr_engine.h"

#include <cstdint>
#include <memory>
#include <string>

namespace TessivoCore {

// The largest input height a recogniser model may declare: a text line needs 48 pixels.
inline constexpr std::int64_t kMaxRecognizerHeight = 128;

// A finished engine, or an empty pointer with the reason in *error (when `error` is not
// null): "ONNX Runtime unavailable: <why>", "Neural ICR models not installed in '<folder>'
// (missing: <names>). Run scripts/fetch-icr-models to download them.", "Failed to load
// Neural ICR detector/recognizer: <runtime message>", "Neural ICR model files have
// unexpected inputs/outputs.", "Neural ICR recognizer ppocr_rec.onnx declares an input
// height of <n> pixels; at most 128 are supported.", "Failed to read recognizer dictionary
// ppocr_rec_dict.txt" (also for one above 4 MiB or 262144 entries).
// Handwriting and DirectML problems never fail creation; they are added to the engine's
// `notes` ("Handwriting specialist disabled: <why>. ", "Handwriting specialist disabled
// (unexpected model signature). ", "DirectML unavailable for <file> (<why>); using CPU. ").
// Takes runtime_mutex around the runtime load only; call without holding it. Never raises
// except for memory exhaustion.
std::shared_ptr<NeuralIcrEngine> create_neural_icr_engine(const NeuralIcrConfig& config,
                                                          std::string* error);

}  // namespace TessivoCore
