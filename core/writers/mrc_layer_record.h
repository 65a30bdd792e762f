// The coded colour layers of one mixed-raster page: made by the PDF writer from a page's
// colour plane, or beforehand by PdfWriter::code_mrc_layers, so that a caller that holds a
// page's colour only for a while codes it once and hands the layers to the writer later.
#pragma once

#include <cstdint>
#include <vector>

namespace TessivoCore::Export {

// The two colour layers of one page; both are RGB JPEGs of layerWidth x layerHeight.
struct MrcLayers {
    int layerWidth = 0;
    int layerHeight = 0;
    std::vector<std::uint8_t> backgroundJpeg;
    std::vector<std::uint8_t> foregroundJpeg;

    // True when both layers hold a JPEG and the sizes are positive.
    bool coded() const
    {
        return layerWidth > 0 && layerHeight > 0 && !backgroundJpeg.empty() &&
               !foregroundJpeg.empty();
    }
};

}  // namespace TessivoCore::Export
