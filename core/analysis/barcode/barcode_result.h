// The records every part of the barcode reader shares: what the reader returns for one
// code on a page, one run of a thresholded scan line, and one symbol read on one line.
//
// Built on nothing; used by the linear decoders, the QR Code and PDF417 readers, the
// page-level reader and, through detect_barcodes, by document splitting.
#pragma once

#include <cstdint>
#include <string>

namespace TessivoCore {

enum BarcodeSymbology : std::int32_t {
    kCode128 = 1,
    kCode39 = 2,
    kQrCode = 3,
    kPdf417 = 4,
};

// One decoded code on the page. Coordinates are page pixels, origin top left.
struct BarcodeResult {
    std::int32_t symbology = 0;  // a BarcodeSymbology value
    std::string text;            // raw bytes; printable ASCII only for Code 128 and Code 39
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 1;   // at least 1
    std::int32_t height = 1;  // at least 1
    // Linear codes: scan lines that read the code. QR Code: 3 x version. PDF417: row
    // records of the symbol.
    std::int32_t lineCount = 0;
    bool vertical = false;  // found by the column pass: the code's bars lie horizontally
};

// One maximal stretch of equally dark samples on a thresholded line.
struct BarcodeRun {
    bool dark = false;  // samples below the threshold
    int start = 0;      // index of the first sample
    int length = 0;     // number of samples
};

// One symbol decoded on one scan line. start/end are always forward line coordinates
// (first sample of the first bar, one past the last bar), also for reversed readings.
struct BarcodeLineHit {
    int symbology = 0;
    std::string text;
    int start = 0;
    int end = 0;
    int line = 0;  // row index in the row pass, column index in the column pass
};

}  // namespace TessivoCore
