// The handwriting specialist's settings from "hw_trocr.ini", applied to an engine state.
//
// Used by engine creation; the pairs come from read_key_value_file (model_text_files.h).
#pragma once

#include "core/recognition/neural_icr_engine.h"

#include <string>
#include <utility>
#include <vector>

namespace TessivoCore {

// Applies `pairs` in order to the state's handwriting fields; keys are matched exactly
// ("image_size", "mean", "std", "decoder_start_token_id", "eos_token_id", "pad_token_id",
// "max_new_tokens"), unknown keys are ignored and a later pair wins. Numbers are decimal,
// read in the "C" form whatever the process locale, leading blanks skipped and trailing
// text ignored. A value that does not begin with a number or does not fit its field is
// ignored. Clamps: image_size 64..1024, max_new_tokens 4..256, std at least 0.001.
void apply_handwriting_settings(NeuralIcrEngineState& state,
                                const std::vector<std::pair<std::string, std::string>>& pairs);

}  // namespace TessivoCore
