// One invisible word of a PDF text layer, as the text-recognition layer hands it to the
// writers (and the command line and watch-folder worker keep it with their pages).
#pragma once

#include <string>

namespace TessivoCore::Export {

// Box in page pixels, origin at the top left. A negative width or height means the box
// extends left of `x` or above `y`.
struct PdfTextWord {
    std::string text;  // UTF-8
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

}  // namespace TessivoCore::Export
