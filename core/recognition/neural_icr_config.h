// The neural recogniser's configuration: what engine creation copies into a new engine.
//
// Filled by the OCR dispatcher from the user's settings (model folder, device); every
// other field keeps its default. Read by the detector, the line recogniser and the word
// boxes through the engine.
#pragma once

#include <cstdint>
#include <string>

namespace TessivoCore {

struct NeuralIcrConfig {
    std::string modelDir;      // UTF-8; empty = the default model folder
    std::string runtimeDir;    // folder tried first for the runtime; empty = none
    std::uint8_t device = 0;   // 0 automatic, 1 CPU only, 2 DirectML
    std::int32_t threads = 0;  // intra-operation threads per session; <= 0 = the machine's:
                               // one per run, the recogniser's runs side by side
    bool handwritingEnabled = true;
    float handwritingThreshold = 0.82f;   // mean line confidence below this: candidate
    std::int32_t detectorDpi = 160;       // detector working resolution
    std::int32_t detectorMaxSide = 2400;  // longest detector input side, pixels
    float mapThreshold = 0.3f;            // probability-map threshold (strictly above = text)
    float boxScoreThreshold = 0.55f;      // minimum mean probability of a box
    float unclipRatio = 1.6f;             // box expansion ratio
    std::int32_t recBatchSize = 8;        // line crops per recogniser run
    float minWordConfidence = 0.3f;       // words read below this are dropped
    // Detector input rows per model run, and the fewest rows neighbouring runs share: both
    // multiples of 32 (detector_strips.h). Notes 1: the detector's map is off for some 30
    // rows inside a strip's edges, so seams need 32 rows either side; 704 rows then cover an
    // A4 page at 160 dpi in 3 strips upright and 2 turned (672 rows would take 3 turned).
    std::int32_t detectorStripRows = 704;
    std::int32_t detectorStripOverlap = 64;
};

}  // namespace TessivoCore
