// Cleanups of the application's page images: dark borders, punch holes, show-through.
//
// Application side (Qt): wraps the page cleanup kernels for QImage pages. A Grayscale8
// page (any bytes per line) is handed to the kernel without a copy; any other format is
// converted to Grayscale8 first, so results are always Grayscale8 (or null). Used by page
// intake, the page commands, the watch-folder worker and the command line. No state: any
// thread may call these on different pages.
#pragma once

#include <QImage>
#include <QRect>

namespace Tessivo {

// The page with its dark scanner-bed borders whitened (`crop` false, same size) or cropped
// away (`crop` true; a crop that would keep less than half a side whitens instead).
// `content` (may be null) receives the kept rectangle of the input page: the whole page
// unless a crop happened; a null QRect for a null page (which is returned unchanged).
// A page the kernel refuses (more than 268435456 pixels) gives a null QImage.
QImage cleanPageBorders(const QImage& page, bool crop, QRect* content = nullptr);

// The page with binder punch holes filled white, for a page scanned at `dpi` (clamped to
// 100 .. 1200). `holes` (may be null) receives the number filled (0 for a null page,
// which is returned unchanged).
QImage removePunchHoles(const QImage& page, int dpi, int* holes = nullptr);

// The page with show-through from the back of the sheet lightened. A null page is
// returned unchanged.
QImage suppressBleedThrough(const QImage& page);

// cleanPageBorders(page, false), removePunchHoles and suppressBleedThrough made on `page`
// itself, saving a page copy where the caller has no further use for the input. A page of
// another format is converted to Grayscale8 first, and a page shared with another QImage
// is copied on writing, as Qt does. False (or no holes), with the page unchanged, for a
// null page or one the kernel refuses; fillPunchHoles returns the number of holes filled.
bool whitenPageBorders(QImage& page);
int fillPunchHoles(QImage& page, int dpi);
bool clearBleedThrough(QImage& page);

}  // namespace Tessivo
