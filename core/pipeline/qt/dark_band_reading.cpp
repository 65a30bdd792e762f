#include "core/pipeline/qt/dark_band_reading.h"

#include "core/imaging/bit_packing.h"
#include "core/imaging/image_buffer.h"
#include "core/imaging/qt/adapters/page_image_conversion.h"
#include "core/recognition/column_ink_profile.h"
#include "core/recognition/dark_bands.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Tessivo {

DarkBandCopies invertedDarkBands(const QImage& gray, int dpi)
{
    DarkBandCopies out;
    const QImage page = gray.format() == QImage::Format_Grayscale8
                            ? gray
                            : gray.convertToFormat(QImage::Format_Grayscale8);
    if (page.isNull()) return out;
    if (dpi <= 0) dpi = 300;
    const TessivoCore::DarkBands found = TessivoCore::find_dark_bands(grayViewOf(page), dpi);
    out.leftUnread = found.leftUnread;
    const int frame = std::max(1, int(std::lround(0.1 * dpi)));
    for (const TessivoCore::PixelBox& band : found.regions) {
        DarkBandCopy copy;
        copy.region = rectFromPixelBox(band);
        copy.frame = frame;
        auto inverted = TessivoCore::GrayBuffer::zeros(band.width, band.height);
        auto framed =
            TessivoCore::GrayBuffer::zeros(band.width + 2 * frame, band.height + 2 * frame);
        if (inverted.empty() || framed.empty()) continue;
        for (int y = 0; y < band.height; ++y) {
            const uchar* from = page.constScanLine(band.y + y) + band.x;
            std::transform(from, from + band.width,
                           inverted.data.data() + std::size_t(y) * inverted.width,
                           [](uchar value) { return std::uint8_t(255 - value); });
        }
        // Notes 1: a threshold of the band's own tones, the frame left out: a gray band
        // inverts to a ground darker than paper, which a fixed 128, or a threshold the frame's
        // paper pulls up, takes for ink.
        const int threshold = std::min(255, TessivoCore::otsu_threshold(inverted) + 1);
        std::fill(framed.data.begin(), framed.data.end(), std::uint8_t{255});
        for (int y = 0; y < band.height; ++y)
            std::copy_n(inverted.data.data() + std::size_t(y) * inverted.width, band.width,
                        framed.data.data() + std::size_t(y + frame) * framed.width + frame);
        copy.page = TessivoCore::pack_bitonal_page(framed.data.data(), framed.width, framed.height,
                                                   threshold, dpi);
        out.bands.push_back(std::move(copy));
    }
    return out;
}

}  // namespace Tessivo
