/*
 * Finds text lines by resizing the page to the detector's working size, running the model strip by
 * strip and cutting boxes from the stitched probability map. stitch_detector_map drives the loop
 * and calls runStrip for each strip; only the model run inside it holds detectorGate, so several
 * pages can resize and cut boxes at the same time. Boxes are scaled to detector-input pixels
 * before they are sorted.
 */
#include "core/recognition/neural_icr_engine.h"

#include "core/recognition/detector_strips.h"
#include "core/recognition/gray_resize.h"
#include "platform/onnx_runtime/icr_tensor_run.h"

#include <mutex>
#include <stdexcept>

namespace TessivoCore {

std::vector<DetectedTextBox> NeuralIcrEngine::run_detector(const GrayView& page, float dpi,
                                                           float* scaleX, float* scaleY,
                                                           double* inferMs) const
{
    if (!page.acceptable()) return {};
    const NeuralIcrConfig& config = state_->config;
    const DetectorInputSize size = detector_input_size(page.width, page.height, dpi,
                                                       config.detectorDpi, config.detectorMaxSide);
    // Each axis has its own factor, taken from the chosen size: 2000 page columns on 1000 input
    // columns give 0.5.
    if (scaleX != nullptr)
        *scaleX = static_cast<float>(size.width) / static_cast<float>(page.width);
    if (scaleY != nullptr)
        *scaleY = static_cast<float>(size.height) / static_cast<float>(page.height);

    const GrayBuffer resized = resize_gray(page, size.width, size.height);
    if (resized.empty()) return {};

    // Notes 1: the model runs on strips of one shape, so the runtime's arena keeps blocks of
    // one strip's tensors instead of piling up blocks for every page size it has seen.
    const DetectorStripShape shape{config.detectorStripRows, size.width,
                                   config.detectorStripOverlap};
    // Lives outside the callback because the view that runStrip returns points into it. Each new
    // call releases it first, so a view is valid only until the next strip starts, and a page
    // waiting at the gate does not hold its previous output.
    IcrTensorOutput output;
    const auto runStrip = [&](float* tensor, int rows, int columns) -> ImageView<const float> {
        output = IcrTensorOutput();
        {
            const std::lock_guard<std::mutex> turn(state_->detectorGate);
            output = run_float_tensor(state_->detector, tensor, {1, 3, rows, columns}, inferMs);
        }
        if (output.shape.size() < 2) return {};
        // The map is the last two dimensions: a shape of [1, 1, 704, 1120] needs at least 788480
        // values.
        const std::int64_t mapWidth = output.shape[output.shape.size() - 1];
        const std::int64_t mapHeight = output.shape[output.shape.size() - 2];
        // Notes 2: a map of another element type, or a shape whose leading dimensions hold
        // nothing, would be read past its end; the page fails instead.
        if (!output.isFloat)
            throw std::runtime_error("text detector output is not a float probability map");
        if (mapWidth <= 0 || mapHeight <= 0 ||
            output.elementCount <
                static_cast<std::size_t>(mapWidth) * static_cast<std::size_t>(mapHeight))
            throw std::runtime_error("text detector output holds fewer values than its map size");
        return {output.floats, static_cast<int>(mapWidth), static_cast<int>(mapHeight), 0};
    };
    std::string error;
    DetectorBufferPool::Lease buffers = state_->detectorBuffers.lend();
    const ImageView<const float> map =
        stitch_detector_map(resized.view(), shape, runStrip, buffers.buffers(), error);
    // The error is tested before the null map: an error fails the page, while a null map without
    // one, as from a shape with fewer than two dimensions, means no boxes.
    if (!error.empty()) throw std::runtime_error(error);
    if (map.data == nullptr) return {};
    // The stitched map lies in the lent buffers, so the last strip's output can go; the lease must
    // last until the boxes are cut.
    output = IcrTensorOutput();

    std::vector<DetectedTextBox> boxes = detector_map_to_boxes(
        map.data, map.width, map.height,
        {config.mapThreshold, config.boxScoreThreshold, config.unclipRatio, 3.0f, 3000});
    // A model may give a map smaller than its input. With 1120 input columns and 560 map columns
    // fx is 2, so a box centred at 100 moves to 200.
    if (map.width != size.width || map.height != size.height) {
        const float fx = static_cast<float>(size.width) / static_cast<float>(map.width);
        const float fy = static_cast<float>(size.height) / static_cast<float>(map.height);
        for (DetectedTextBox& box : boxes) {
            box.centerX *= fx;
            box.width *= fx;
            box.centerY *= fy;
            box.height *= fy;
        }
    }
    order_text_boxes(boxes);
    return boxes;
}

}  // namespace TessivoCore
