// The text detector's input in horizontal strips of one shape, and their probability maps
// stitched into one map of the whole input. NeuralIcrEngine::run_detector hands each strip
// to the detector model, so the runtime only ever sees one tensor shape, a strip's, however
// tall or varied the pages are. No state; any thread.
#pragma once

#include "core/imaging/image_buffer.h"
#include "core/imaging/image_view.h"

#include <functional>
#include <string>
#include <vector>

namespace TessivoCore {

// Strips start on multiples of this many rows: the detector pools by up to 32, and a strip
// aligned with the whole input's pooling grid sees what the whole input would.
inline constexpr int kDetectorStripAlign = 32;

// Rows and columns of every strip, and the fewest rows two neighbouring strips share. All
// three are multiples of kDetectorStripAlign, overlap < rows.
struct DetectorStripShape {
    int rows = 704;
    int columns = 32;
    int overlap = 64;
};

// First input rows of the strips covering `inputRows` rows (> 0): one strip when it fits,
// else the fewest strips that overlap by at least shape.overlap, spread evenly, each start
// a multiple of kDetectorStripAlign, the last one ending at inputRows rounded up to that
// multiple. Empty when the shape breaks its rules or inputRows < 1.
std::vector<int> detector_strip_starts(int inputRows, const DetectorStripShape& shape);

// Runs the detector on one strip: `tensor` is 1 x 3 x rows x columns planar floats (the
// strip's shape), owned by the caller and alive during the call. Returns the strip's map,
// which must stay valid until the next call; an empty view means the model gave no map.
// May raise; the exception passes through stitch_detector_map.
using DetectorStripRun =
    std::function<ImageView<const float>(float* tensor, int rows, int columns)>;

// What a detection keeps from page to page: one strip's tensor and the page's map. Reused,
// they are no longer two page-sized blocks allocated and freed per page, whose holes the
// heap keeps resident over a long run.
struct DetectorStripBuffers {
    std::vector<float> tensor;
    ImageBuffer<float> map;
};

// The probability map of the whole 8-bit `input`, stitched into buffers.map from the maps
// `run` gives for the strips of detector_strip_starts(input.height, shape). Each strip's
// tensor (buffers.tensor) holds the input normalised per channel as the detector expects
// (ImageNet mean and deviation); rows and columns past the input hold white paper. Each
// strip contributes the map rows between the middles of its overlaps with its neighbours, so
// every map row comes from the strip that sees most around it. A strip map may be smaller
// than the strip by a whole factor on each axis that divides kDetectorStripAlign; the page
// map is then smaller by the same factors (ceil(input.width / fx) by ceil(input.height / fy)).
// Returns a view of buffers.map, valid until the buffers' next use. An empty view with
// `error` empty: `run` gave no map. An empty view with `error` set: the input fails the
// plane input rule, its width exceeds shape.columns, the shape breaks its rules, or a strip
// map's size is not a whole fraction of the strip or differs between strips (error names
// the sizes).
ImageView<const float> stitch_detector_map(const GrayView& input, const DetectorStripShape& shape,
                                           const DetectorStripRun& run,
                                           DetectorStripBuffers& buffers, std::string& error);

}  // namespace TessivoCore
