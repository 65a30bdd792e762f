/*
 * Turns a decoded page into a cleaned gray page, a 1-bit page and, when asked, a colour plane and
 * the page's words. Both ways in, preparePageOfFile and preparePageFrom, end in fromGray, which
 * cleans, binarises, cuts and tests for blankness. One PageResult is handed from step to step, and
 * its fate decides whether packing and recognition act on it. Packing must come before
 * recognition, which reads the packed page and not the bytes. A standard exception during
 * preparation becomes a failed result with the exception's text as its reason.
 */
#include "core/pipeline/qt/page_pipeline.h"

#include "core/imaging/bit_packing.h"
#include "core/imaging/qt/adapters/page_image_conversion.h"
#include "core/pipeline/page_binarisation.h"
#include "core/pipeline/qt/page_cleaning.h"
#include "core/pipeline/qt/page_failure_text.h"

#include <exception>
#include <utility>

namespace Tessivo {
namespace {

// Takes the result by value so that what earlier steps filled in, such as its resolution, stays in
// the failed one. The sentence is built from result.reason, because `reason` has been moved from
// by then.
PageResult failed(PageResult result, PageFailure kind, std::string reason)
{
    result.fate = PageFate::Failed;
    result.failureKind = kind;
    result.reason = std::move(reason);
    result.failure =
        kind == PageFailure::Undecoded
            ? undecodedPageText(result.place.number, result.place.file, result.reason)
            : unpreparedPageText(result.place.number, result.place.file, result.reason);
    return result;
}

// The steps from `from` on for the Grayscale8 `gray`; `result` holds the page's place and
// resolution. `colour` (may be null) follows the clean step's geometry and stays in the result.
PageResult fromGray(PageStep from, QImage gray, QImage* colour, PageResult result,
                    const PagePipelineOptions& options, TessivoCore::Pipeline::Scanner& engine)
{
    // A page entering at Binarise skips this and keeps quarterTurns 0 and an empty geometry.
    if (from == PageStep::Clean)
        gray = cleanPage(std::move(gray), options.clean, result.dpi, colour, &result.quarterTurns,
                         &result.geometry);
    // A plane that is null by now, for instance because memory ran out, is replaced by a copy of
    // the cleaned gray page, which already has the final geometry.
    if (colour && colour->isNull()) *colour = gray.copy();

    TessivoCore::Pipeline::ScanOutput scan;
    std::string reason;
    if (!TessivoCore::Pipeline::binarise_page(engine, grayViewOf(gray), result.dpi, options.scan,
                                              scan, reason)) {
        // After a refusal the size is taken from the gray page, not from `scan`.
        result.width = gray.width();
        result.height = gray.height();
        return failed(std::move(result), PageFailure::Unprepared, std::move(reason));
    }
    result.width = scan.width;
    result.height = scan.height;
    // Picked before the branches below, since both move `scan` away.
    result.threshold = cutLevel(options, scan);
    // A tone map that is to be kept must survive the cut, so it is passed as it is and moved into
    // the result afterwards; otherwise bitonal_page may use it up.
    if (options.keepToneMap) {
        result.bitonal =
            TessivoCore::Pipeline::bitonal_page(scan, result.threshold, options.despeckle);
        result.toneMap = std::move(scan);
    } else {
        result.bitonal = TessivoCore::Pipeline::bitonal_page(std::move(scan), result.threshold,
                                                             options.despeckle);
    }
    // Stored before the blank test, so a blank page still carries its gray page and tone map; the
    // colour plane goes to kept pages only.
    if (options.keepGray) result.gray = std::move(gray);
    if (options.dropBlank &&
        TessivoCore::Pipeline::is_blank_bitonal_page(result.bitonal, result.width, result.height)) {
        result.fate = PageFate::Blank;
        return result;
    }
    result.fate = PageFate::Kept;
    if (colour) result.colour = std::move(*colour);
    return result;
}

PageResult prepare(LoadedPage&& page, const PageOfFile& place, const PagePipelineOptions& options,
                   TessivoCore::Pipeline::Scanner& engine)
{
    PageResult result;
    result.place = place;
    result.dpi = page.dpi > 0 ? page.dpi : options.defaultDpi;
    result.dpiY = page.dpiY > 0 ? page.dpiY : 0;
    // Tested before the conversion, so that a missing image counts as Undecoded; a null gray page
    // further down comes from a failed conversion and is Unprepared.
    if (page.image.isNull()) return failed(std::move(result), PageFailure::Undecoded, "no image");

    QImage gray = page.image.format() == QImage::Format_Grayscale8
                      ? std::move(page.image)
                      : page.image.convertToFormat(QImage::Format_Grayscale8);
    QImage colour;
    if (options.keepColour)
        colour = page.colorOriginal.isNull() ? gray.copy() : std::move(page.colorOriginal);
    // Releases the decoder's images that were converted rather than moved out, before the clean
    // step and the engine need memory.
    page = LoadedPage();
    if (gray.isNull()) return failed(std::move(result), PageFailure::Unprepared, "out of memory");

    return fromGray(PageStep::Clean, std::move(gray), options.keepColour ? &colour : nullptr,
                    std::move(result), options, engine);
}

}  // namespace

// A kept threshold wins over the rule. The mask keeps the low eight bits, so a level beyond 255
// wraps and is not clamped: 300 would give 44.
int cutLevel(const PagePipelineOptions& options, const TessivoCore::Pipeline::ScanOutput& scan)
{
    if (options.kept)
        return TessivoCore::Pipeline::kept_threshold(options.kept->threshold, options.kept->old,
                                                     scan) &
               0xFF;
    return TessivoCore::Pipeline::rule_threshold(options.threshold, scan) & 0xFF;
}

PageResult preparePageFrom(PageStep from, QImage gray, int dpi, const PageOfFile& place,
                           const PagePipelineOptions& options,
                           TessivoCore::Pipeline::Scanner& engine)
{
    PageResult result;
    result.place = place;
    result.dpi = dpi > 0 ? dpi : options.defaultDpi;
    if (gray.isNull()) return failed(std::move(result), PageFailure::Unprepared, "no image");
    try {
        if (gray.format() != QImage::Format_Grayscale8)
            gray = gray.convertToFormat(QImage::Format_Grayscale8);
        if (gray.isNull())
            return failed(std::move(result), PageFailure::Unprepared, "out of memory");
        return fromGray(from, std::move(gray), nullptr, std::move(result), options, engine);
    } catch (const std::exception& error) {
        return failed(std::move(result), PageFailure::Unprepared, error.what());
    }
}

PageResult preparePageOfFile(LoadedPage&& page, const PageOfFile& place,
                             const PagePipelineOptions& options,
                             TessivoCore::Pipeline::Scanner& engine)
{
    try {
        return prepare(std::move(page), place, options, engine);
    } catch (const std::exception& error) {
        // The result prepare was filling is lost with the exception, so a new one is made that
        // knows the place alone; its dpi stays 0.
        PageResult result;
        result.place = place;
        return failed(std::move(result), PageFailure::Unprepared, error.what());
    }
}

void packPageResult(PageResult& result)
{
    // The test for bytes lets a second call pass without effect: the first has freed them, and
    // `packed` stays as it was.
    if (result.fate == PageFate::Kept && !result.bitonal.empty())
        result.packed = TessivoCore::pack_bitonal_page(result.bitonal.data(), result.width,
                                                       result.height, 128, result.dpi);
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity:
    // 8,699,840 bytes for a 2480 x 3508 page.
    std::vector<std::uint8_t>().swap(result.bitonal);
}

void recognisePageResult(PageResult& result, const PagePipelineOptions& options)
{
    if (result.fate != PageFate::Kept || !result.packed.holds_page()) return;
    // Copied because the options serve many pages, while the resolution belongs to this one.
    OcrSettings ocr = options.ocr;
    ocr.dpiX = result.dpi;
    ocr.dpiY = result.dpiY;
    result.ocr = recognisePageOfFile(result.packed, ocr, {}, result.place, options.engine);
    result.recognised = true;
    // The fate stays Kept, as the 1-bit page exists without its words; only failureKind and
    // `failure` tell of the failed reading.
    if (!result.ocr.ok) {
        result.failureKind = PageFailure::Unread;
        // A warning that is not empty has already been made the full sentence by
        // recognisePageOfFile; wrapping it again would nest one sentence in another.
        result.failure = result.ocr.warning.isEmpty() ? unreadPageText(result.place, result.ocr)
                                                      : result.ocr.warning;
    }
}

PageResult runPagePipeline(LoadedPage&& page, const PageOfFile& place,
                           const PagePipelineOptions& options,
                           TessivoCore::Pipeline::Scanner& engine)
{
    PageResult result = preparePageOfFile(std::move(page), place, options, engine);
    packPageResult(result);
    if (options.recognise) recognisePageResult(result, options);
    return result;
}

}  // namespace Tessivo
