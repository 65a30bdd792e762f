// The colour plane a mixed-raster page carries: the page's colour scan in the page's own
// geometry, as the packed RGB rows the PDF writer takes. One rule for every program: the
// command line hands it a plane that already followed the clean step, the desktop its stored
// scan with every geometry step the page took since it came in.
//
// Application side (Qt). No state: any thread.
#pragma once

#include "core/pipeline/qt/page_geometry_trail.h"

#include <QImage>
#include <QList>
#include <QSize>

#include <cstdint>
#include <vector>

namespace Tessivo {

// `colour` taken through `steps` (oldest first, followPageGeometry) and made `page` large:
// page.height() rows of page.width() RGB triples, rows packed. A plane of another size is
// the same page at another resolution and is scaled to it; one whose aspect ratio then
// differs from the page's by more than 5 % shows something else and gives an empty plane, as
// do a null plane, an empty page size and memory running out.
std::vector<std::uint8_t> pageColourPlane(const QImage& colour,
                                          const QList<PageGeometryTrail>& steps, QSize page);

}  // namespace Tessivo
