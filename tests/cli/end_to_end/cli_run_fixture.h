// What the end-to-end tests of tessivo-cli share: a folder per test, scanned sheets
// written as image files, the program run as a child process, and readers of what it
// wrote (TIFF pages through libtiff, PDF text through pdftotext).
#pragma once

#include "tests/cli/run/cli_process.h"
#include "tests/support/scans/scan_sheet.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace TessivoTest {

// A small sheet that reads quickly: 150 dpi, A4 wide, 4 inches high, 12 pt text.
ScanSheet smallSheet(const QStringList& lines, unsigned seed = 1);

// One page of a TIFF file: width x height bytes, 0 black, 255 white.
struct TiffPage {
    int width = 0;
    int height = 0;
    double dpi = 0;
    std::vector<std::uint8_t> pixels;

    // Black pixels inside the rectangle (clipped to the page).
    std::int64_t ink(int x, int y, int w, int h) const;
    // Black share of the page inside margins of a twentieth of each side.
    double innerInkRatio() const;
};

std::vector<TiffPage> readTiffPages(const std::filesystem::path& path);

// The text pdftotext reads from `pdf`, pages separated by form feeds; empty on failure.
std::string pdfText(const std::filesystem::path& pdf);

// What Tesseract reads in each colour channel of `image`, one after another; `scratch` is a
// file it may write. Red on green of one gray reads in the channels though not in gray.
std::string readColourChannels(const QImage& image, const std::filesystem::path& scratch);

// Standard output with every time figure replaced by "#", so that two runs compare.
std::string withoutTimes(const std::string& output);

class CliRun : public testing::Test {
protected:
    void SetUp() override;

    std::filesystem::path path(const std::string& relative) const { return folder_ / relative; }
    std::string text(const std::string& relative) const { return path(relative).string(); }

    // Draws `sheet` into `relative` (folders made as needed); PNG unless the name says
    // otherwise.
    void writeSheet(const std::string& relative, const ScanSheet& sheet) const;

    std::filesystem::path folder_;
};

}  // namespace TessivoTest
