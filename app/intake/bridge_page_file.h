// The page files that TessivoTwain32 writes into the bridge client's private folder: each
// one named by a PAGE line is loaded once and deleted.
//
// The client trusts the folder, not the line. Only a regular file lying directly inside
// the folder (both compared as canonical paths, so links cannot lead out of it) is read
// and deleted; any other path is left alone. A file whose header claims more than
// kMaxPlanePixels pixels is deleted without decoding, so a hostile header never makes us
// allocate for it; pages within it decode whatever Qt's own default limit says
// (page_image_allocation.h). Used by the bridge client (BridgeScanSource), on the GUI thread.
#pragma once

#include <QImage>
#include <QString>

namespace Tessivo {

enum class BridgePageFile {
    loaded,         // `image` holds the page; the file is gone
    unreadable,     // no such file; or not an image, or above the pixel limit, and gone
    outsideFolder,  // not a regular file directly inside the folder; nothing touched
};

// Takes the page file at `path` out of `folder`. The format is guessed from the content,
// never from the name. `image` is null unless the result is loaded.
BridgePageFile takeBridgePageFile(const QString& path, const QString& folder, QImage& image);

}  // namespace Tessivo
