// The benchmark's page set, written once into a folder: separator sheets (A4, a heading,
// one symbol, its human-readable line) in every symbology, resolution, quarter turn and
// print or scan defect, and text pages without any code.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace TessivoBench {

struct Sheet {
    std::filesystem::path file;
    int symbology = 0;  // 1 Code 128, 2 Code 39, 3 QR Code, 4 PDF417; 0 for a text page
    std::string text;   // what the symbol holds
    int dpi = 300;
    int quarterTurns = 0;
    std::string defect;  // "clean", "noise", "blur", "fading", "jpeg", "worn"
};

// Writes `perCombination` separator sheets for each symbology, resolution (150, 200, 250,
// 300 dpi) and quarter turn, cycling through the defects, and `textPages` text pages;
// PNG, or JPEG (quality 50) for the "jpeg" and "worn" defects. Needs a QGuiApplication.
// Empty on a write error.
std::vector<Sheet> write_sheets(const std::filesystem::path& folder, int perCombination,
                                int textPages);

}  // namespace TessivoBench
