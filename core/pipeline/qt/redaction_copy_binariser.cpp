#include "core/pipeline/qt/redaction_copy_binariser.h"

#include "core/imaging/bit_packing.h"
#include "core/imaging/qt/adapters/page_image_conversion.h"
#include "core/pipeline/page_binarisation.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Tessivo {

GrayBinariser redactionCopyBinariser(const PagePipelineOptions& options,
                                     TessivoCore::Pipeline::Scanner& engine, int dpi)
{
    return [options, &engine, dpi](const QImage& gray, TessivoCore::BitonalPage& page,
                                   std::string& failure) {
        TessivoCore::Pipeline::ScanOutput tones;
        if (!TessivoCore::Pipeline::binarise_page(engine, grayViewOf(gray), dpi, options.scan,
                                                  tones, failure))
            return false;
        const int width = tones.width;
        const int height = tones.height;
        const int cut = cutLevel(options, tones);
        // The tone map is freed as it is cut: only the packed page stays.
        const std::vector<std::uint8_t> bitonal =
            TessivoCore::Pipeline::bitonal_page(std::move(tones), cut, 0);
        page = TessivoCore::pack_bitonal_page(bitonal.data(), width, height, 128, dpi);
        return true;
    };
}

}  // namespace Tessivo
