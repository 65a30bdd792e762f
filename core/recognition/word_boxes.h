// Turning a recognised line into page words and a line entry of the page result: the
// last step of page recognition, the source of the text layer's word boxes.
#pragma once

#include "core/imaging/image_view.h"
#include "core/recognition/icr_text_line.h"
#include "core/recognition/neural_icr_engine.h"
#include "core/recognition/neural_icr_page.h"

#include <string>
#include <vector>

namespace TessivoCore {

// What build_word_boxes needs of the page; all references outlive the call.
struct WordBoxContext {
    float pageFactorX = 1.0f;  // prepared-page to request-page factors
    float pageFactorY = 1.0f;
    NeuralIcrPageResult& result;    // receives the words and lines
    const NeuralIcrEngine& engine;  // supplies minWordConfidence
    GrayView page;                  // the request's page; only its size is used (clamping)
};

// The whitespace-separated words of `text` (space, \t, \n, \v, \f, \r), in order.
std::vector<std::string> split_words(const std::string& text);

// Appends the line's words (printed: its recogniser spans; handwritten: its `hwText`
// laid over the crop's ink) to the result and, when at least one word was kept, one line
// entry. Words that are empty or below the engine's minWordConfidence are dropped. Each
// box is fitted vertically to the ink under it, padded, mapped through `toPage`, scaled
// by the page factors and clamped to the page (width and height at least 1).
void build_word_boxes(WordBoxContext& context, const IcrTextLine& line, bool handwritten,
                      bool candidate);

}  // namespace TessivoCore
