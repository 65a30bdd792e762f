// A page image and its redaction rectangles taken through the page road's geometry together
// (page_cleaning.h, page_geometry_trail.h), so that a redaction stays on its content: the
// quarter turns and cleanups of the page commands and the page cleanup panel. Built on the
// page road's clean step and geometry trail and the rectangle remaps. No state: any thread.
#pragma once

#include "core/pipeline/page_clean_parameters.h"
#include "core/pipeline/qt/page_geometry_trail.h"

#include <QImage>
#include <QList>
#include <QRect>

namespace Tessivo {

// `redactions` of a page of `trail.source` size carried through the trail's crop (those
// wholly cut away are dropped), quarter turn and straightening.
QList<QRect> redactionsAfter(const QList<QRect>& redactions, const PageGeometryTrail& trail);

// Turns `image` and `redactions` clockwise by `degrees` (90, 180 or 270). False for any
// other value, both left unchanged.
bool turnPage(QImage& image, QList<QRect>& redactions, int degrees);

// The page road's clean step (cleanPage) on `image` as `parameters` ask at `dpi`, with
// `redactions` carried through what it did to the page's geometry, which it returns.
PageGeometryTrail cleanPageAndRedactions(
    QImage& image, QList<QRect>& redactions,
    const TessivoCore::Pipeline::PageCleanParameters& parameters, int dpi);

}  // namespace Tessivo
