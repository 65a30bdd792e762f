// The binarise, 1-bit and blank steps of the page pipeline, and the one failure policy of
// the first: a page the engine cannot binarise is a failure with a reason, never an empty
// or blank page. Each program reports that reason its own way (console line, watch-folder
// job report, desktop status message and load warning).
//
// Builds on the binarisation engine (scanner.h), despeckle and the blank-page test. Used by
// the command line's page preparation, the watch-folder job and the desktop's page intake.
#pragma once

#include "core/imaging/binarisation/scan_output.h"
#include "core/imaging/binarisation/scan_parameters.h"
#include "core/imaging/binarisation/scanner.h"
#include "core/imaging/image_view.h"

#include <cstdint>
#include <string>
#include <vector>

namespace TessivoCore::Pipeline {

// The page's tone map from `engine` at `dpi` (as Scanner::scan takes it). On success returns
// true with `out` the size of `page`. On failure returns false, `out` empty and `reason` set
// (UTF-8, lower case, no final stop): "the binarisation engine failed (<what>)" when the
// engine threw, "the binarisation engine refused the page (<w> x <h> pixels)" when it gave
// no output of the page's size. Catches every exception of the engine. Thread-safe as the
// engine is.
bool binarise_page(Scanner& engine, GrayView page, int dpi, const ScanParameters& parameters,
                   ScanOutput& out, std::string& reason);

// The 1-bit page cut from `scan` at `threshold` (ScanOutput::to_binary), then despeckled at
// `despeckleLevel` (despeckle_gray; 0 or less: none). 0 black, 255 white.
std::vector<std::uint8_t> bitonal_page(const ScanOutput& scan, int threshold, int despeckleLevel);
// The same, cut in the tone map itself, which `scan` hands over (its map is left empty).
std::vector<std::uint8_t> bitonal_page(ScanOutput&& scan, int threshold, int despeckleLevel);

// True when the 1-bit page (width x height bytes) has too little ink to keep: the blank
// test every program uses (isBlankPage at kBlankPageMaxInkRatio). An empty page is blank.
bool is_blank_bitonal_page(const std::vector<std::uint8_t>& bitonal, int width, int height);

}  // namespace TessivoCore::Pipeline
