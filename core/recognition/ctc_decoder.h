// Greedy decoding of the line recogniser's output (connectionist temporal
// classification, blank = class 0) into text, a confidence and word spans. Called by
// NeuralIcrEngine::run_recognizer for every line; no state, any thread.
#pragma once

#include "core/recognition/column_ink_profile.h"
#include "core/recognition/icr_text_line.h"

#include <cstdint>
#include <string>
#include <vector>

namespace TessivoCore {

// One decoded character: a run of equal classes over time steps.
struct CtcChar {
    std::string text;  // the dictionary token (UTF-8) or " "
    std::int32_t firstStep = 0;
    std::int32_t lastStep = 0;
    float probability = 0.0f;  // highest probability of its class over the run
    bool isSpace = false;      // " ", U+3000 or an inserted word space
};

struct CtcDecodeResult {
    std::string text;         // words joined by one space
    float confidence = 0.0f;  // mean probability of all characters, spaces included; 0 if none
    std::vector<RecognizedWordSpan> words;  // left to right, in recogniser-input columns
};

// Decodes `steps` rows of `classes` scores (row-major). Classes 1..D name
// dictionary[c - 1], class D + 1 is a space, higher classes add nothing.
// `isProbability`: the scores are probabilities (else logits, and the winner's softmax
// value is its probability). One step covers `colsPerStep` recogniser-input columns;
// `lineWidth` is the line's width there (recWidth) and `modelHeight` the input height.
// `gaps` (may be null) are the line's ink gaps in recogniser-input columns: a gap lying
// between two letters' centres becomes a word space. Empty result for null `scores`,
// steps < 1 or classes < 2.
CtcDecodeResult ctc_greedy_decode(const std::vector<std::string>& dictionary, const float* scores,
                                  int steps, int classes, bool isProbability, float colsPerStep,
                                  float lineWidth, float modelHeight, const ColumnRanges* gaps);

}  // namespace TessivoCore
