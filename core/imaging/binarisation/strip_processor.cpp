#include "core/imaging/binarisation/strip_processor.h"

#include "core/imaging/binarisation/edge_map.h"
#include "core/imaging/binarisation/engine_dpi.h"
#include "core/imaging/binarisation/gabor_filter.h"
#include "core/imaging/binarisation/plane_resize.h"
#include "core/imaging/binarisation/stroke_mask.h"

#include <algorithm>

namespace TessivoCore {

StripProcessor::StripProcessor() : gaborTable(kGaborTableSize, 0)
{
}

namespace {

// Marks a plane empty (size 0) but keeps its elements as well as its capacity: the edge
// kernels write every element of the planes they size, so zero-filling them again for
// every strip would only cost time.
template <typename T>
void empty_plane(ImageBuffer<T>& plane)
{
    plane.width = 0;
    plane.height = 0;
}

}  // namespace

void StripProcessor::configure(GrayView strip, int stripDpi)
{
    empty_plane(edges.gx);
    empty_plane(edges.gy);
    empty_plane(edges.gAnti);
    empty_plane(edges.gDiag);
    empty_plane(edges.strength);
    empty_plane(edges.codes);
    edges.sumAbsGx = 0;
    dpi = engine_dpi(stripDpi);
    if (strip.acceptable()) {
        width = strip.width;
        height = strip.height;
        input = strip;
    } else {
        width = 0;
        height = 0;
        input = GrayView{};
    }
}

void StripProcessor::filter(float sigma, std::span<const std::int16_t> table)
{
    resize_plane(smoothed, width, height);
    gaussian_kernel(smoothing, sigma);
    gaussian_smooth(input, smoothed.mutable_view(), smoothing.weights, smoothing.normalizer,
                    smoothScratch);
    resize_plane(response, width, height);
    std::fill(gaborTable.begin(), gaborTable.end(), std::int16_t{0});
    std::copy_n(table.begin(), std::min<std::size_t>(table.size(), kGaborTableSize),
                gaborTable.begin());
    gabor_response(smoothed.view(), response.mutable_view(), gaborTable);
    threshold_map(smoothed.view(), edges, edgeMode);
}

ImageView<const std::uint8_t> StripProcessor::finish(int meanEnergy, bool rebuild, bool thinStroke,
                                                     bool boldStroke)
{
    energy = meanEnergy;
    contourRebuild = rebuild;
    resize_plane(mask, width, height);
    build_edge_map(edges, energy, mask.mutable_view());
    if (contourRebuild)
        rebuild_contours(edges, edgeMode == 1 ? energy / 2 : energy / 3, mask.mutable_view(),
                         rebuildScratch);
    if (thinStroke && edgeMode == 0) thin_edge_map(mask.mutable_view());
    clean_edge_patterns(mask.mutable_view(), edgeMode == 1);
    // Notes 1: the engine keeps a strip's planes for every strip of the page until phase 2;
    // a plane of its own for the stroke mask cost a byte per pixel of the page for the run.
    resize_plane(smoothed, width, height);
    stroke_morphology(input, mask.view(), smoothed.mutable_view(), dpi, boldStroke);
    return smoothed.view();
}

}  // namespace TessivoCore
