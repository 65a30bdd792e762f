// The multi-frame road of the document decoder: every frame of a TIFF file (or any other
// file the image-frame decoder can read) as a grey page.
//
// Builds on platform/image_decode; used by loadDocumentPages for TIFF files and as the
// fallback for files Qt's reader cannot open. Runs on the caller's thread.
#pragma once

#include "core/imaging/qt/decoder/loaded_page.h"

#include <QString>

namespace Tessivo {

// Decodes the frames of `path` in order and calls `callback` with each page, the frame
// index and the frame count; frames that cannot be decoded are skipped (index gaps).
// Each frame arrives turned upright by its orientation tag, with its X and Y resolution
// (swapped for quarter turns; 300 when unstated or outside 50..2400; the caller's default
// is not used here). Grey frames, and every frame without transparency when keepColour is
// false, are decoded straight to grey; others in colour, flattened on white, with the
// colour original kept when keepColour is set and the page is not grey. Frames larger
// than 32768 pixels a side or 268435456 pixels are skipped; frames above kMaxPagePixels
// (loaded_page.h) are skipped before decoding and told to `refused` (may be empty).
// Returns the number of pages handed to the callback (also counting one that returned
// false); a false return sets *stopped (when given) and ends the file. An empty callback
// or an unreadable file gives 0 and leaves *stopped alone.
int loadWicFrames(const QString& path, const PageCallback& callback, bool* stopped, bool keepColour,
                  const RefusedPageCallback& refused = {});

}  // namespace Tessivo
