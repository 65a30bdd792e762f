// The TIFF frame source: every directory of the file is a frame, read through libtiff.
//
// Internal to platform/image_decode; callers use openImageFrames.
#pragma once

#include "platform/image_decode/image_frame_source.h"

namespace Tessivo {

// Null when libtiff cannot open the file or it has no directory.
std::unique_ptr<ImageFrameSource> openTiffFrames(const QString& path);

}  // namespace Tessivo
