#include "app/shell/page_planes.h"

#include "app/shell/batch/redaction_rects.h"
#include "core/imaging/qt/adapters/page_image_conversion.h"
#include "core/pipeline/page_binarisation.h"
#include "core/pipeline/page_threshold.h"
#include "core/pipeline/scan_parameter_builder.h"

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

ScanOutput enhanceGray(TessivoCore::Pipeline::Scanner& engine, const QImage& gray, int dpi,
                       int styleIndex, int strokeIndex, std::string* failure)
{
    ScanOutput out;
    std::string reason;
    if (!TessivoCore::Pipeline::binarise_page(engine, grayViewOf(gray), dpi,
                                              pageScanParameters(styleIndex, strokeIndex), out,
                                              reason) &&
        failure)
        *failure = std::move(reason);
    return out;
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
    const QSize size(page.scanOutput.width, page.scanOutput.height);
    const auto bytes =
        static_cast<std::size_t>(size.width()) * static_cast<std::size_t>(size.height());
    return !newOriginal.isNull() && newOriginal.size() == size && map.size() == bytes &&
           bitonal.size() == bytes;
}

PagePlanes markedPagePlanes(const QImage& newOriginal, const BatchPage& page,
                            std::vector<std::uint8_t> map, std::vector<std::uint8_t> bitonal,
                            const PlaneMarks& drawMarks)
{
    PagePlanes planes;
    if (!canMarkPlanes(newOriginal, page, map, bitonal)) return planes;
    const int width = page.scanOutput.width;
    const int height = page.scanOutput.height;
    planes.gray = newOriginal.format() == QImage::Format_Grayscale8
                      ? newOriginal.copy()
                      : newOriginal.convertToFormat(QImage::Format_Grayscale8);
    if (drawMarks) {
        drawMarks(map.data(), width, height);
        drawMarks(bitonal.data(), width, height);
    }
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
    planes.gray = newOriginal.format() == QImage::Format_Grayscale8
                      ? newOriginal.copy()
                      : newOriginal.convertToFormat(QImage::Format_Grayscale8);
    ScanOutput out = enhanceGray(engine, planes.gray, page.dpi, page.styleIndex, page.strokeIndex,
                                 &planes.failure);
    if (out.map.empty()) return planes;
    planes.threshold =
        keepThreshold ? TessivoCore::Pipeline::kept_threshold(
                            page.currentThreshold, {page.tLight, page.tMedium, page.tDark}, out)
                      : out.tMedium;
    planes.bitonal =
        TessivoCore::Pipeline::bitonal_page(out, planes.threshold & 0xFF, page.despeckleIndex);
    burnRectsIntoPlane(planes.bitonal.data(), out.width, out.height, page.redactionRects);
    planes.bitonalImage = displayImageOf(planes.bitonal, out.width, out.height);
    planes.derived = PageBatch::deriveData(planes.gray, true, planes.bitonalImage, planes.bitonal,
                                           planes.gray.size());
    planes.scan = std::move(out);
    return planes;
}

}  // namespace Tessivo
