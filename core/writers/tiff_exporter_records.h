// The application's page records for TIFF export (desktop export, watch-folder worker,
// command line), turned into the core writer's records by TiffExporter.
#pragma once

#include "core/imaging/bitonal_page.h"

#include <cstdint>
#include <vector>

namespace Tessivo {

// One page handed by a streaming provider; the exporter makes a fresh record per call.
struct TiffStreamedPage {
    std::vector<std::uint8_t> storage;  // owned pixels, used when `pixels` is null
    // width x height bytes, rows packed, 0 black .. 255 white; stays the provider's and must
    // live until the provider is called again or the export returns.
    const std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int dpi = 300;  // 50..2400; anything else is written as 300
    // The page already packed: when its rows are not empty it is coded as it is, and
    // `storage`, `pixels`, `width` and `height` are not read.
    TessivoCore::BitonalPage packed;
};

// One page of the whole-list export; the caller keeps `pixels` alive during the call.
struct TiffPageInput {
    const std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int dpi = 300;
};

}  // namespace Tessivo
