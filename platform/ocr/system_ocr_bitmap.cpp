/*
 * Turns BMP bytes into a Leptonica image of 1, 8 or 32 bits per pixel and owns it until
 * destruction. Decoding runs in stages, each replacing the image of the one before: read, remove
 * the palette, then reduce any remaining depth to grey. Speck removal yields a second,
 * independently owned bitmap.
 */
#include "platform/ocr/system_ocr_bitmap.h"

#include <leptonica/allheaders.h>

namespace TessivoCore {
namespace {

// Leptonica reports bad input on stderr unless told otherwise; the service is silent.
void quiet_decoder()
{
    // A static initialiser runs once even when several threads arrive together.
    static const bool quiet = [] {
        setMsgSeverity(L_SEVERITY_NONE);
        return true;
    }();
    (void)quiet;
}

}  // namespace

std::unique_ptr<SystemOcrBitmap> SystemOcrBitmap::decode_bmp(const unsigned char* data,
                                                             std::size_t size, std::string& error)
{
    if (data == nullptr || size == 0) {
        error = "the page bitmap is empty";
        return nullptr;
    }
    quiet_decoder();
    Pix* decoded = pixReadMemBmp(data, size);
    if (decoded == nullptr) {
        error = "the page bitmap could not be decoded";
        return nullptr;
    }
    // This must precede the depth test: an 8-bit palette image would pass it with colour indices
    // in place of grey values.
    if (pixGetColormap(decoded) != nullptr) {
        // Palette images: black-and-white palettes become 1 bpp (ink = 1), grey palettes
        // 8-bit grey, others 32-bit colour.
        Pix* plain = pixRemoveColormap(decoded, REMOVE_CMAP_BASED_ON_SRC);
        pixDestroy(&decoded);
        decoded = plain;
    }
    // A failed palette removal leaves null here and counts as depth 0, so it skips the conversion
    // and meets a failed conversion at the null check below.
    const int depth = decoded != nullptr ? pixGetDepth(decoded) : 0;
    if (decoded != nullptr && depth != 1 && depth != 8 && depth != 32) {
        Pix* grey = pixConvertTo8(decoded, 0);
        pixDestroy(&decoded);
        decoded = grey;
    }
    if (decoded == nullptr) {
        error = "the page bitmap could not be converted";
        return nullptr;
    }
    return std::unique_ptr<SystemOcrBitmap>(new SystemOcrBitmap(decoded));
}

std::unique_ptr<SystemOcrBitmap> SystemOcrBitmap::without_isolated_specks(SpeckSurvey& survey) const
{
    Pix* copy = copy_without_isolated_specks(pix_, survey);
    if (copy == nullptr) return nullptr;
    return std::unique_ptr<SystemOcrBitmap>(new SystemOcrBitmap(copy));
}

SystemOcrBitmap::~SystemOcrBitmap()
{
    pixDestroy(&pix_);
}

int SystemOcrBitmap::width() const
{
    return pixGetWidth(pix_);
}
int SystemOcrBitmap::height() const
{
    return pixGetHeight(pix_);
}
int SystemOcrBitmap::depth() const
{
    return pixGetDepth(pix_);
}

}  // namespace TessivoCore
