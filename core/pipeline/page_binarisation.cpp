#include "core/pipeline/page_binarisation.h"

#include "core/imaging/cleanup/blank_page_detection.h"
#include "core/imaging/cleanup/despeckle.h"

#include <exception>
#include <utility>

namespace TessivoCore::Pipeline {

bool binarise_page(Scanner& engine, GrayView page, int dpi, const ScanParameters& parameters,
                   ScanOutput& out, std::string& reason)
{
    out = ScanOutput();
    try {
        out = engine.scan(page, dpi, parameters);
    } catch (const std::exception& error) {
        out = ScanOutput();
        reason = std::string("the binarisation engine failed (") + error.what() + ")";
        return false;
    } catch (...) {
        out = ScanOutput();
        reason = "the binarisation engine failed";
        return false;
    }
    if (out.map.empty() || out.width != page.width || out.height != page.height) {
        out = ScanOutput();
        reason = "the binarisation engine refused the page (" + std::to_string(page.width) + " x " +
                 std::to_string(page.height) + " pixels)";
        return false;
    }
    return true;
}

std::vector<std::uint8_t> bitonal_page(const ScanOutput& scan, int threshold, int despeckleLevel)
{
    std::vector<std::uint8_t> bitonal = scan.to_binary(threshold);
    if (despeckleLevel > 0) despeckle_gray(bitonal, scan.width, scan.height, despeckleLevel);
    return bitonal;
}

std::vector<std::uint8_t> bitonal_page(ScanOutput&& scan, int threshold, int despeckleLevel)
{
    const int width = scan.width;
    const int height = scan.height;
    std::vector<std::uint8_t> bitonal = std::move(scan).to_binary(threshold);
    if (despeckleLevel > 0) despeckle_gray(bitonal, width, height, despeckleLevel);
    return bitonal;
}

bool is_blank_bitonal_page(const std::vector<std::uint8_t>& bitonal, int width, int height)
{
    return Tessivo::isBlankPage(bitonal.empty() ? nullptr : bitonal.data(), width, height,
                                Tessivo::kBlankPageMaxInkRatio);
}

}  // namespace TessivoCore::Pipeline
