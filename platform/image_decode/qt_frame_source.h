// The frame source for every non-TIFF file: Qt's image reader, frames in reading order.
//
// Internal to platform/image_decode; callers use openImageFrames. Qt applies the file's
// orientation itself, so frames report orientation 1.
#pragma once

#include "platform/image_decode/image_frame_source.h"

namespace Tessivo {

// Null when Qt has no reader for the file's content, or for a PNG whose chunks do not fit
// in the file (pngChunksFitFile).
std::unique_ptr<ImageFrameSource> openQtFrames(const QString& path);

}  // namespace Tessivo
