// Turns a decoded image into the page images of a LoadedPage: alpha flattened on white,
// a Grayscale8 page and, on request, the colour original. Shared by the image, TIFF and
// PDF roads of the document decoder.
#pragma once

#include "core/imaging/qt/decoder/loaded_page.h"

#include <QImage>

namespace Tessivo {

// The image drawn over white as RGB32; a null image or one without an alpha channel is
// returned unchanged.
QImage flattenAlphaOnWhite(const QImage& image);

// Flattens `decoded`, sets page.image to its Grayscale8 conversion and, when keepColour
// is set and the flattened image is not grey, page.colorOriginal to the flattened image.
// The resolution fields are left alone. False (page images left null) when `decoded` is
// null or memory runs out.
bool fillPageImages(const QImage& decoded, bool keepColour, LoadedPage& page);

}  // namespace Tessivo
