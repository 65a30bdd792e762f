// One page's request to the neural recogniser and its result, words and lines.
//
// Filled by page recognition (the detector, line recogniser and word boxes write into
// the result); read by the OCR dispatcher, which turns them into its own page result.
#pragma once

#include "core/imaging/bitonal_page.h"
#include "core/imaging/image_view.h"
#include "core/recognition/icr_point.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace TessivoCore {

struct NeuralIcrPageRequest {
    GrayView image;  // 8-bit gray page; stride in bytes per row
    // When set, the page read instead of `image` (then unused); it must outlive the call.
    // Unpacked only for the page's turn at detection, so that pages waiting for the
    // recogniser hold one bit per pixel, and read without the isolated specks a noisy sheet
    // binarises into: the detector would take them for text, slowly.
    const BitonalPage* bitonal = nullptr;
    std::int32_t dpiX = 0;  // outside 50..2400 counts as 300
    std::int32_t dpiY = 0;  // <= 0 or outside 50..2400 counts as the corrected dpiX
    std::uint8_t mode = 0;  // 0 automatic, 1 print only, 2 handwriting
};

// One word; the box is in pixels of the request's page.
struct NeuralIcrWord {
    std::string text;  // UTF-8
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float confidence = 0.0f;  // 0..1
    bool handwritten = false;
    std::int32_t lineIndex = 0;  // index into NeuralIcrPageResult::lines
};

// One line with at least one word.
struct NeuralIcrLine {
    std::string text;  // its words joined by one space
    std::array<IcrPoint, 4>
        corners{};   // page pixels: top-left, top-right, bottom-right, bottom-left
    float x = 0.0f;  // bounds of the corners
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float confidence = 0.0f;       // the handwritten reading's for a handwritten line
    float printConfidence = 0.0f;  // the recogniser's mean confidence
    bool handwritten = false;
    bool handwritingCandidate = false;
    std::int32_t firstWord = 0;  // index into NeuralIcrPageResult::words
    std::int32_t wordCount = 0;
};

// Times are milliseconds of the monotonic clock.
struct NeuralIcrPageResult {
    bool ok = false;  // recognition ran to the end (also with zero words)
    std::string error;
    std::vector<NeuralIcrWord> words;  // reading order
    std::vector<NeuralIcrLine> lines;  // reading order
    bool bitonalConditioned = false;
    float scaleX = 1.0f;  // conditioned page width / page width
    float scaleY = 1.0f;
    std::int32_t handwritingTried = 0;
    std::int32_t handwritingAccepted = 0;
    std::string deviceSummary;
    double conditionMs = 0.0;
    double detectMs = 0.0;
    double recognizeMs = 0.0;
    double handwritingMs = 0.0;
    double totalMs = 0.0;
    double detectInferMs = 0.0;
    double cropMs = 0.0;
    double recognizeInferMs = 0.0;
    double handwritingInferMs = 0.0;
};

}  // namespace TessivoCore
