// Reading one page with the operating system's OCR engine in the calling process: the
// choice of language, the decoding of the page bitmap and the recognition, as one step.
//
// Builds on SystemOcrEngine and SystemOcrBitmap. Run for every page by the OCR worker
// program (worker/), whose client hands back the same record; the worker's time limit is
// the reason pages are not read this way in the application itself.
#pragma once

#include "platform/ocr/system_ocr_line.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace TessivoCore {

enum class SystemOcrOutcome {
    read,         // the engine ran to the end (also on a blank page: no lines)
    unavailable,  // no engine could be made: no installed language, or it could not load
    failed,       // the page could not be decoded or recognised, or the worker failed
};

struct SystemOcrPage {
    SystemOcrOutcome outcome = SystemOcrOutcome::failed;
    std::string reason;                // unavailable, failed: why, as a phrase
    std::vector<SystemOcrLine> lines;  // read: upright lines in reading order
    bool timedOut = false;             // failed: the page ran past its reader's time limit
};

// The environment variables that decide the engine's language and data folder: a reader
// in another process needs the caller's values of these to read as the caller would.
inline constexpr std::array<const char*, 5> kSystemOcrEnvironment = {
    "TESSDATA_PREFIX", "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

// Reads the BMP file of `size` bytes at `bmp` (borrowed for the call) with an engine made
// for this call alone: the user's language, else the first installed one. Boxes are in
// pixels of the bitmap. A black-and-white page is read without its isolated specks, and a
// black-and-white page with nothing of a glyph's height on it is read as blank without
// running the engine (speck_filter.h). Never throws; any thread.
SystemOcrPage read_system_ocr_page(const unsigned char* bmp, std::size_t size);

}  // namespace TessivoCore
