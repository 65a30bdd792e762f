// Frame-by-frame decoding of image files: the multi-frame road of the document decoder.
//
// TIFF files (recognised by their first bytes) are read with libtiff, every directory a
// frame; any other file goes through Qt's image reader. Nothing of libtiff shows through
// this header. Used by loadWicFrames (core/imaging/frame_loader.h).
//
// Threads: a source belongs to the thread that opened it. libtiff's messages are not
// printed: a damaged frame shows only as a failed call.
#pragma once

#include <QImage>
#include <QString>

#include <memory>

namespace Tessivo {

// Frames are decoded only when both sides are at most kMaxFrameSide pixels and the pixel
// count is at most kMaxFramePixels (16384 x 16384), so a declared size can never make
// the decoder allocate more than one such plane (4 bytes a pixel at most).
inline constexpr int kMaxFrameSide = 32768;
inline constexpr qint64 kMaxFramePixels = 268435456;

// True when a frame of width x height pixels may be decoded.
bool isDecodableFrameSize(qint64 width, qint64 height);

// What a frame declares, read without decoding its pixels.
struct ImageFrameInfo {
    int width = 0;  // stored pixels, before orientation
    int height = 0;
    int orientation = 1;         // TIFF/EXIF orientation 1..8; 1 when absent or invalid
    bool hasResolution = false;  // false when the file states none or only an aspect ratio
    double resolutionX = 0.0;    // dots per inch (centimetre units converted)
    double resolutionY = 0.0;    // equals resolutionX when only X is stated
    bool gray = false;           // grey samples: bilevel, 2-, 4-, 8- or 16-bit grey
    bool transparent = false;    // an alpha sample (associated or unassociated)
};

class ImageFrameSource {
public:
    virtual ~ImageFrameSource() = default;

    // Number of frames the file declares (at least 1).
    virtual int frameCount() const = 0;

    // Reads what frame `index` (0-based) declares. False when the frame cannot be reached.
    virtual bool frameInfo(int index, ImageFrameInfo& info) = 0;

    // Decodes frame `index` in its stored orientation (the caller applies `orientation`).
    // decodeGray: Format_Grayscale8, 0 black (min-is-white data comes inverted), colour
    // frames converted to grey, alpha ignored. decodeColour: a 32-bit image that keeps the
    // alpha channel. Both: a null image when the frame is damaged, too large for
    // isDecodableFrameSize, or memory runs out.
    virtual QImage decodeGray(int index) = 0;
    virtual QImage decodeColour(int index) = 0;
};

// Opens `path` for frame decoding. Null when the file cannot be read or has no frame.
std::unique_ptr<ImageFrameSource> openImageFrames(const QString& path);

}  // namespace Tessivo
