// What the operating system's OCR service hands back for one page: lines in reading
// order, each with its words in reading order. Filled by SystemOcrEngine::recognize and
// read by the application's OCR worker.
#pragma once

#include <string>
#include <vector>

namespace TessivoCore {

// One word: UTF-8 text as the engine read it (not trimmed) and its box in pixels of the
// bitmap that was recognised, origin at the top left, y downwards.
struct SystemOcrWord {
    std::string text;
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

struct SystemOcrLine {
    std::vector<SystemOcrWord> words;
};

}  // namespace TessivoCore
