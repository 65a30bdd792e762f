#include "platform/ocr/system_ocr_bitmap.h"

#include <leptonica/allheaders.h>

namespace TessivoCore {
namespace {

bool all_pixels_grey(Pix* pix)
{
    const int width = pixGetWidth(pix);
    const int height = pixGetHeight(pix);
    const int words_per_line = pixGetWpl(pix);
    const l_uint32* line = pixGetData(pix);
    for (int y = 0; y < height; ++y, line += words_per_line) {
        for (int x = 0; x < width; ++x) {
            // Leptonica keeps 32-bit pixels as 0xRRGGBBAA.
            const l_uint32 p = line[x];
            const l_uint32 green = (p >> 16) & 0xff;
            if (((p >> 24) & 0xff) != green || ((p >> 8) & 0xff) != green) return false;
        }
    }
    return true;
}

// Leptonica reports bad input on stderr unless told otherwise; the service is silent.
void quiet_decoder()
{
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
    if (pixGetDepth(decoded) == 32 && all_pixels_grey(decoded)) {
        Pix* grey = pixConvertRGBToLuminance(decoded);
        pixDestroy(&decoded);
        decoded = grey;
    } else if (pixGetDepth(decoded) != 32 &&
               (pixGetDepth(decoded) != 8 || pixGetColormap(decoded) != nullptr)) {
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
