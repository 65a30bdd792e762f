// The page records handed to PdfWriter: the streamed page that a provider fills, and the
// page of the whole-list front.
#pragma once

#include "core/imaging/bitonal_page.h"
#include "core/writers/mrc_layer_record.h"
#include "core/writers/pdf_text_word.h"

#include <cstdint>
#include <vector>

namespace TessivoCore::Export {

// Reset by the writer before each provider call, filled by the provider.
struct PdfStreamedPage {
    // Pixel buffer owned by the record, used when `pixels` is null.
    std::vector<std::uint8_t> storage;
    // The 8-bit page plane, width x height bytes, rows packed, 0 black .. 255 white. The
    // memory stays the provider's and must live until the provider is called again or the
    // writer returns.
    const std::uint8_t* pixels = nullptr;
    int width = 0;  // pixels, 1.. ; width x height at most 268435456
    int height = 0;
    int dpi = 300;                   // below 1 means 300; else clamped to 36..9600
    int threshold = 128;             // a value below it is black ink
    std::vector<PdfTextWord> words;  // invisible text layer
    // Colour plane for mixed-raster pages: width x height x 3 bytes RGB, rows packed; any
    // other size counts as no colour plane.
    std::vector<std::uint8_t> rgb;
    // The page already packed: when its rows are not empty it is coded as it is, with its
    // own width and height, and `storage`, `pixels`, `width`, `height` and `threshold` are
    // not read (`dpi` still is).
    BitonalPage packed;
    // Colour layers coded already (PdfWriter::code_mrc_layers) for this page: with MRC
    // encoding they are written as they are when coded(), and `rgb` is not read.
    MrcLayers layers;

    void reset() { *this = PdfStreamedPage(); }
};

// One page of PdfWriter::write_multipage_1bit_pdf; fields as in PdfStreamedPage. The
// caller keeps `pixels` alive for the whole call.
struct PdfPageInput {
    const std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int dpi = 300;
    int threshold = 128;
    std::vector<PdfTextWord> words;
    std::vector<std::uint8_t> rgb;
};

}  // namespace TessivoCore::Export
