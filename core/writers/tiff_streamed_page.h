// One page handed by a provider to the multi-page G4 TIFF writer.
#pragma once

#include "core/imaging/bitonal_page.h"

#include <cstdint>
#include <vector>

namespace TessivoCore::Export {

// The writer makes a fresh record before each provider call; the provider fills it.
struct TiffStreamedPage {
    // Owned pixel bytes, used when `pixels` is null; released right after encoding.
    std::vector<std::uint8_t> storage;
    // width x height bytes, rows packed, 0 black .. 255 white; stays the provider's and must
    // live until the provider is called again or the writer returns. The writer checks the
    // size only for `storage`.
    const std::uint8_t* pixels = nullptr;
    int width = 0;        // pixels
    int height = 0;       // pixels
    int dpi = 300;        // written as 300 when below 1, then clamped to 72..2400
    int threshold = 128;  // a pixel below it is black ink
    // The page already packed: when its rows are not empty it is coded as it is, with its
    // own width and height, and `storage`, `pixels`, `width`, `height` and `threshold` are
    // not read (`dpi` still is). Released right after encoding.
    BitonalPage packed;
};

}  // namespace TessivoCore::Export
