// Conversions between the application's page images and the core kernels' records:
// QImage <-> GrayView / GrayBuffer, BitonalPage -> QImage, QRect <-> PixelBox.
//
// Application side (Qt). Used by the page image adapters and by any application code that
// hands a page to a core kernel. No state: any thread may call these.
#pragma once

#include "core/imaging/bitonal_page.h"
#include "core/imaging/image_buffer.h"
#include "core/imaging/image_view.h"
#include "core/imaging/pixel_box.h"

#include <QImage>
#include <QRect>

#include <optional>

namespace Tessivo {

// A Grayscale8 QImage of the buffer's size with its rows copied. Null QImage when a size
// is not positive, the buffer holds fewer than width*height bytes, or the image cannot be
// allocated.
QImage imageFromGrayBuffer(const TessivoCore::GrayBuffer& buffer);

// The same image over the buffer's own memory, which it frees with the last copy of the
// image: no second page when the width is a multiple of 4 or the buffer has room for
// aligned_byte_row rows (GrayBuffer::zeros reserves it), else a copy. A page is 8-9 MB, and
// every copy saved is one large block less through the heap, where blocks of that size
// fragment a long run's memory.
QImage imageFromGrayBuffer(TessivoCore::GrayBuffer&& buffer);

// A Mono image over the 1-bit page's own rows (no copy), valid while `page` lives
// unchanged; a null image when !page.holds_page().
QImage bitonalPageView(const TessivoCore::BitonalPage& page);

// A view of a Grayscale8 page's own pixels (no copy; stride = bytes per line). The page
// must outlive the view and stay unmodified while it is used. An empty view (null data)
// for a null page or any other format.
TessivoCore::GrayView grayViewOf(const QImage& page);

// {left, top, width, height}; nothing for a rectangle whose width or height is not
// positive.
std::optional<TessivoCore::PixelBox> pixelBoxFromRect(const QRect& rect);

// QRect(x, y, width, height).
QRect rectFromPixelBox(const TessivoCore::PixelBox& box);

}  // namespace Tessivo
