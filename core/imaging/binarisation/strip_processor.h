// The per-thread worker of the binarisation engine: one strip of a page, in two phases.
//
// Phase 1 (filter): integer Gaussian smoothing, the Gabor response that later becomes the
// page's tone, and the edge planes. Phase 2 (finish): edge map, optional contour rebuild and
// thinning, pattern cleanup and stroke reconstruction into the stroke mask.
// The engine owns one processor per pool thread and hands strip i of every page to
// processor i; planes keep their capacity, so a page of the same size as the last one
// allocates nothing. Not thread-safe: one strip at a time.
#pragma once

#include "core/imaging/binarisation/edge_planes.h"
#include "core/imaging/binarisation/paper_floor.h"
#include "core/imaging/binarisation/smoothing_kernel.h"
#include "core/imaging/image_buffer.h"
#include "core/imaging/image_view.h"

#include <cstdint>
#include <span>
#include <vector>

namespace TessivoCore {

class StripProcessor {
public:
    StripProcessor();
    StripProcessor(const StripProcessor&) = delete;
    StripProcessor& operator=(const StripProcessor&) = delete;

    // Prepares for a new strip (not owned; it must outlive filter and finish). Empties the
    // edge planes; the DPI is clamped (below 1 -> 200, else 72..4800). A strip failing the
    // input rule leaves width and height 0, and the later stages then produce empty planes.
    void configure(GrayView strip, int dpi);

    // Phase 1 with the engine's sigma (already clamped or estimated) and the 7x7 Gabor
    // table (the first 49 entries are used, missing ones count as 0). Uses edgeMode.
    // Throws std::bad_alloc when a plane cannot grow.
    void filter(float sigma, std::span<const std::int16_t> table);

    // Phase 2 with the page's mean edge energy; returns a view of the stroke mask (strip
    // size, packed; 0 ink, 255 paper), valid until the next configure. The mask is written
    // over `smoothed`, which phase 2 no longer reads.
    ImageView<const std::uint8_t> finish(int meanEnergy, bool contourRebuild, bool thinStroke,
                                         bool boldStroke);

    int width = 0;
    int height = 0;
    int dpi = 0;
    bool contourRebuild = false;
    std::uint8_t edgeMode = 0;
    int energy = 0;  // after phase 1 the strip's edge energy; in phase 2 the page's mean
    GrayView input;
    ImageBuffer<std::uint8_t> smoothed;  // phase 1; the stroke mask in phase 2
    ImageBuffer<std::int32_t> response;  // Gabor response of `smoothed`
    ImageBuffer<std::uint8_t> mask;      // edge map of phase 2
    ImageBuffer<std::uint8_t> rebuildScratch;
    PaperFloorScratch floorScratch;
    ImageBuffer<std::int32_t> smoothScratch;
    EdgePlanes edges;
    SmoothingKernel smoothing;
    std::vector<std::int16_t> gaborTable;
};

}  // namespace TessivoCore
