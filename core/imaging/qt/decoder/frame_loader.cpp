/*
 * Walks the frames of one file and hands each decodable one on as an upright page. A frame passes
 * the size checks, then decodeFrame, which tries the cheaper grey decoding where it may and falls
 * back to colour, and then the callback. Orientation affects the pixels, the resolution and the
 * size told for a refused frame, so the three must treat quarter turns alike.
 */
#include "core/imaging/qt/decoder/frame_loader.h"

#include "core/imaging/decoder/page_resolution.h"
#include "core/imaging/qt/decoder/decoded_page_images.h"
#include "platform/image_decode/image_frame_source.h"

#include <QFileInfo>
#include <QTransform>

#include <memory>

namespace Tessivo {
namespace {

QImage rotatedClockwise(const QImage& image, int degrees)
{
    // transformed() moves the turned image back to the origin, so no translation is needed.
    return image.transformed(QTransform().rotate(degrees));
}

// Orientation tag values 1..8 to the transform that shows the frame upright.
QImage upright(const QImage& image, int orientation)
{
    if (image.isNull()) return image;
    switch (orientation) {
        case 2:
            return image.mirrored(true, false);
        case 3:
            return image.mirrored(true, true);
        case 4:
            return image.mirrored(false, true);
        case 5:
            // Mirroring and then turning by 270 degrees exchanges rows and columns: pixel (x, y)
            // lands at (y, x).
            return rotatedClockwise(image.mirrored(true, false), 270);
        case 6:
            return rotatedClockwise(image, 90);
        case 7:
            return rotatedClockwise(image.mirrored(true, false), 90);
        case 8:
            return rotatedClockwise(image, 270);
        default:
            return image;
    }
}

bool isQuarterTurned(int orientation)
{
    return orientation >= 5 && orientation <= 8;
}

// One frame to a page: the grey road when the frame is grey or colour is not wanted and
// nothing is transparent; otherwise (or when the grey road fails) the colour road.
bool decodeFrame(ImageFrameSource& source, int index, const ImageFrameInfo& info, bool keepColour,
                 LoadedPage& page)
{
    if (!info.transparent && (info.gray || !keepColour))
        page.image = upright(source.decodeGray(index), info.orientation);
    // Null when the grey road was not taken as well as when it failed; both cases go on in colour.
    if (page.image.isNull()) {
        const QImage colour = upright(source.decodeColour(index), info.orientation);
        if (!fillPageImages(colour, keepColour, page)) return false;
    }
    const bool swap = isQuarterTurned(info.orientation);
    // The tags describe the stored frame, the page is upright: a frame with X 300 and Y 600 under
    // orientation 6 passes 600 as X and 300 as Y.
    const PageResolution resolution =
        frameResolution(info.hasResolution, swap ? info.resolutionY : info.resolutionX,
                        swap ? info.resolutionX : info.resolutionY);
    page.dpi = resolution.dpi;
    page.dpiY = resolution.dpiY;
    return true;
}

}  // namespace

int loadWicFrames(const QString& path, const PageCallback& callback, bool* stopped, bool keepColour,
                  const RefusedPageCallback& refused)
{
    if (!callback) return 0;
    const std::unique_ptr<ImageFrameSource> source =
        openImageFrames(QFileInfo(path).absoluteFilePath());
    if (!source) return 0;
    const int count = source->frameCount();
    int delivered = 0;
    for (int index = 0; index < count; ++index) {
        ImageFrameInfo info;
        if (!source->frameInfo(index, info) || !isDecodableFrameSize(info.width, info.height))
            continue;
        if (qint64(info.width) * info.height > kMaxPagePixels) {
            // The size is told as the upright page would have it, as the pixels were not decoded
            // and turned.
            const bool swap = isQuarterTurned(info.orientation);
            if (refused)
                refused({index, count, swap ? info.height : info.width,
                         swap ? info.width : info.height});
            continue;
        }
        // A fresh page for each frame, since the callback may take the last one's images and
        // decodeFrame relies on a null page.image.
        LoadedPage page;
        if (!decodeFrame(*source, index, info, keepColour, page)) continue;
        ++delivered;
        if (!callback(std::move(page), index, count)) {
            if (stopped != nullptr) *stopped = true;
            break;
        }
    }
    return delivered;
}

}  // namespace Tessivo
