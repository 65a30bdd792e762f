// The clean step of the page pipeline for the application's page images: the cleanups
// page_clean_parameters.h asks for, in its order, each through the cleanup and geometry
// adapters.
//
// Application side (Qt). Used by the command line's page preparation, the watch-folder job
// and the desktop's page intake. No state: any thread may call it on different pages.
#pragma once

#include "core/pipeline/page_clean_parameters.h"
#include "core/pipeline/qt/page_geometry_trail.h"

#include <QImage>

namespace Tessivo {

// The page cleaned as `parameters` ask, at `dpi` (the punch-hole search's resolution). A
// cleanup that refuses the page (a null result) leaves it as it was for the next one; a null
// page comes back null. `colour` (may be null) is a colour plane of the same page that
// follows it: cut, turned and straightened as the page was (followPageGeometry), so that it
// keeps showing what the gray page shows. `scanTurns` (may be null) receives the clockwise
// quarter turns from `page` to the result, or -1 once a crop or a straightening moved its
// pixels otherwise: the caller can tell whether the result is its input turned. `trail` (may
// be null) receives what was done to the page's geometry, for planes the caller keeps apart.
QImage cleanPage(QImage page, const TessivoCore::Pipeline::PageCleanParameters& parameters, int dpi,
                 QImage* colour = nullptr, int* scanTurns = nullptr,
                 PageGeometryTrail* trail = nullptr);

}  // namespace Tessivo
