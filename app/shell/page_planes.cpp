/*
 * Turns a page's grey image or tone map into its 1-bit plane, the image shown for it and the data
 * derived from both. There are two ways to a full PagePlanes: computePagePlanes runs the
 * binarisation step again, while markedPagePlanes keeps the given tone map and draws marks into
 * it. Both burn the redactions in before the display image and the derived data are made, so these
 * two show the boxes as well. enhanceGray stops at the tone map, from which recutBitonal can cut a
 * plane at another threshold.
 */
#include "app/shell/page_planes.h"

#include "app/shell/batch/redaction_rects.h"
#include "core/imaging/qt/adapters/page_image_conversion.h"
#include "core/pipeline/page_binarisation.h"
#include "core/pipeline/page_threshold.h"
#include "core/pipeline/qt/page_pipeline.h"
#include "core/pipeline/scan_parameter_builder.h"

#include <optional>
#include <string>
#include <utility>

namespace Tessivo {

using TessivoCore::Pipeline::ScanOutput;

TessivoCore::ScanParameters pageScanParameters(int styleIndex, int strokeIndex)
{
    return TessivoCore::Pipeline::scan_parameters_for(
        TessivoCore::Pipeline::document_style_from_index(styleIndex),
        TessivoCore::Pipeline::stroke_weight_from_index(strokeIndex));
}

namespace {

// The page road's options for re-binarising a page of `styleIndex` and `strokeIndex` at `dpi`,
// cut at its `kept` threshold (empty: the tone map's medium level) and despeckled at
// `despeckle`.
PagePipelineOptions reprocessOptions(int dpi, int styleIndex, int strokeIndex, int despeckle,
                                     std::optional<TessivoCore::Pipeline::KeptThreshold> kept)
{
    PagePipelineOptions options;
    options.scan = pageScanParameters(styleIndex, strokeIndex);
    options.defaultDpi = dpi;
    options.kept = kept;
    options.despeckle = despeckle;
    // The callers move the grey image and the tone map out of the result, so the pipeline has to
    // keep both.
    options.keepGray = true;
    options.keepToneMap = true;
    return options;
}

}  // namespace

// Runs the same step as computePagePlanes but without despeckling or a kept threshold, since only
// the tone map is returned. `failure` may be null; it is written only when the run fails and is
// otherwise left as it was.
ScanOutput enhanceGray(TessivoCore::Pipeline::Scanner& engine, const QImage& gray, int dpi,
                       int styleIndex, int strokeIndex, std::string* failure)
{
    PageResult result =
        preparePageFrom(PageStep::Binarise, gray, dpi, {},
                        reprocessOptions(dpi, styleIndex, strokeIndex, 0, {}), engine);
    if (result.fate == PageFate::Failed && failure) *failure = std::move(result.reason);
    return std::move(result.toneMap);
}

std::vector<std::uint8_t> recutBitonal(const ScanOutput& scan, int threshold, int despeckle,
                                       const QList<QRect>& redactions)
{
    // Only the low eight bits of the threshold count, so 255 stays 255 but 256 becomes 0.
    std::vector<std::uint8_t> bitonal =
        TessivoCore::Pipeline::bitonal_page(scan, threshold & 0xFF, despeckle);
    // The boxes are burnt in after the despeckling, which therefore cannot alter them.
    burnRectsIntoPlane(bitonal.data(), scan.width, scan.height, redactions);
    return bitonal;
}

QImage displayImageOf(std::vector<std::uint8_t>& bitonal, int width, int height)
{
    // The plane travels through the buffer and back, so only the image's rows are copied.
    TessivoCore::GrayBuffer plane{std::move(bitonal), width, height};
    QImage image = imageFromGrayBuffer(plane);
    bitonal = std::move(plane.data);
    return image;
}

bool canMarkPlanes(const QImage& newOriginal, const BatchPage& page,
                   const std::vector<std::uint8_t>& map, const std::vector<std::uint8_t>& bitonal)
{
    // Both planes must hold exactly one byte per pixel, because the drawing and burning write
    // through raw pointers. A page of 2480 by 3508 needs 8,699,840 bytes; the factors are widened
    // first so that the product cannot overflow an int.
    const QSize size(page.scanOutput.width, page.scanOutput.height);
    const auto bytes =
        static_cast<std::size_t>(size.width()) * static_cast<std::size_t>(size.height());
    return !newOriginal.isNull() && newOriginal.size() == size && map.size() == bytes &&
           bitonal.size() == bytes;
}

// The map and the plane are taken by value, so the marks go into this function's own vectors and
// `page` stays unchanged. When the sizes do not match, the returned planes are empty and carry no
// failure text.
PagePlanes markedPagePlanes(const QImage& newOriginal, const BatchPage& page,
                            std::vector<std::uint8_t> map, std::vector<std::uint8_t> bitonal,
                            const PlaneMarks& drawMarks)
{
    PagePlanes planes;
    if (!canMarkPlanes(newOriginal, page, map, bitonal)) return planes;
    const int width = page.scanOutput.width;
    const int height = page.scanOutput.height;
    // QImage shares its pixels between plain copies; copy() gives the result pixels of its own.
    planes.gray = newOriginal.format() == QImage::Format_Grayscale8
                      ? newOriginal.copy()
                      : newOriginal.convertToFormat(QImage::Format_Grayscale8);
    if (drawMarks) {
        // The marks go into the tone map as well as the 1-bit plane, so a later cut from the map
        // still has them.
        drawMarks(map.data(), width, height);
        drawMarks(bitonal.data(), width, height);
    }
    // Redactions come after the marks, so a mark that crosses a box does not show on top of it.
    burnRectsIntoPlane(map.data(), width, height, page.redactionRects);
    burnRectsIntoPlane(bitonal.data(), width, height, page.redactionRects);
    planes.threshold = page.currentThreshold;
    planes.bitonal = std::move(bitonal);
    planes.bitonalImage = displayImageOf(planes.bitonal, width, height);
    planes.derived = PageBatch::deriveData(planes.gray, true, planes.bitonalImage, planes.bitonal,
                                           planes.gray.size());
    planes.scan.map = std::move(map);
    planes.scan.width = width;
    planes.scan.height = height;
    // The tone map was not computed again, so the page's earlier levels are carried over.
    planes.scan.tLight = page.scanOutput.tLight;
    planes.scan.tMedium = page.scanOutput.tMedium;
    planes.scan.tDark = page.scanOutput.tDark;
    return planes;
}

PagePlanes computePagePlanes(TessivoCore::Pipeline::Scanner& engine, const QImage& newOriginal,
                             const BatchPage& page, bool keepThreshold)
{
    PagePlanes planes;
    if (newOriginal.isNull()) return planes;
    std::optional<TessivoCore::Pipeline::KeptThreshold> kept;
    // The old threshold travels with the page's old levels, so the pipeline can compare the two.
    // Without `keepThreshold` the option stays empty and the new medium level is used.
    if (keepThreshold) kept = {page.currentThreshold, {page.tLight, page.tMedium, page.tDark}};
    PageResult result = preparePageFrom(
        PageStep::Binarise, newOriginal, page.dpi, PageOfFile{page.sourceName, 1},
        reprocessOptions(page.dpi, page.styleIndex, page.strokeIndex, page.despeckleIndex, kept),
        engine);
    // A failed run returns only its reason; the other planes stay empty.
    if (result.fate == PageFate::Failed) {
        planes.failure = std::move(result.reason);
        return planes;
    }
    planes.gray = std::move(result.gray);
    planes.threshold = result.threshold;
    planes.bitonal = std::move(result.bitonal);
    // The size comes from the result, because the plane being written is the result's and not the
    // input image's.
    burnRectsIntoPlane(planes.bitonal.data(), result.width, result.height, page.redactionRects);
    planes.bitonalImage = displayImageOf(planes.bitonal, result.width, result.height);
    planes.derived = PageBatch::deriveData(planes.gray, true, planes.bitonalImage, planes.bitonal,
                                           planes.gray.size());
    planes.scan = std::move(result.toneMap);
    return planes;
}

}  // namespace Tessivo
