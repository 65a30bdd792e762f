// A decoded page bitmap ready for the operating system's OCR service: the stand-in for
// the service's in-memory stream, bitmap decoder and software bitmap.
//
// Built on Leptonica. Made by the OCR worker from the BMP bytes of the working image and
// handed to SystemOcrEngine::recognize; lives for one recognition call.
#pragma once

#include "platform/ocr/speck_filter.h"

#include <cstddef>
#include <memory>
#include <string>

struct Pix;

namespace TessivoCore {

class SystemOcrBitmap {
public:
    // Decodes a whole BMP file held in memory (`size` bytes at `data`, borrowed for the
    // call only) into 1 bpp (black-and-white images, ink = 1), 8-bit grey (grey palettes
    // and grey images) or 32-bit colour.
    // Returns null with `error` set when the bytes are not a BMP the decoder can read.
    static std::unique_ptr<SystemOcrBitmap> decode_bmp(const unsigned char* data, std::size_t size,
                                                       std::string& error);

    ~SystemOcrBitmap();
    SystemOcrBitmap(const SystemOcrBitmap&) = delete;
    SystemOcrBitmap& operator=(const SystemOcrBitmap&) = delete;

    int width() const;   // pixels
    int height() const;  // pixels
    int depth() const;   // bits per pixel: 1 (black and white), 8 (grey) or 32 (colour)

    // For a 1 bpp bitmap with many isolated specks (speck_filter.h), a copy without them;
    // else null. `survey` says what the page holds either way.
    std::unique_ptr<SystemOcrBitmap> without_isolated_specks(SpeckSurvey& survey) const;

    // The decoded image; owned by this bitmap, valid while it lives.
    Pix* pix() const { return pix_; }

private:
    explicit SystemOcrBitmap(Pix* pix) : pix_(pix) {}
    Pix* pix_;
};

}  // namespace TessivoCore
