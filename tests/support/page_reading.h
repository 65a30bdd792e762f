// Reading a whole page with the detector, the line recogniser and the word boxes, as
// page recognition chains them (without conditioning or handwriting). Shared by the
// real-model test and the recogniser benchmarks.
#pragma once

#include "core/recognition/neural_icr_engine.h"
#include "core/recognition/neural_icr_page.h"

#include <string>
#include <vector>

namespace TessivoTest {

// The words and lines of `page` at `dpi`; detectInferMs, recognizeInferMs, detectMs,
// cropMs and recognizeMs are filled. Runtime failures raise.
TessivoCore::NeuralIcrPageResult read_page(const TessivoCore::NeuralIcrEngine& engine,
                                           const TessivoCore::GrayView& page, float dpi);

// One entry per line of a dictionary file (a final line break ends the last entry).
std::vector<std::string> read_dictionary(const std::string& path);

}  // namespace TessivoTest
