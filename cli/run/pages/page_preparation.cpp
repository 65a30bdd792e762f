#include "cli/run/pages/page_preparation.h"

#include "cli/run/pages/colour_ink_page.h"
#include "cli/run/pages/page_redaction.h"
#include "core/imaging/bit_packing.h"
#include "core/pipeline/page_threshold.h"
#include "core/pipeline/qt/page_failure_text.h"
#include "core/pipeline/qt/page_pipeline.h"
#include "core/pipeline/qt/page_recognition.h"
#include "core/pipeline/qt/redaction_copy_binariser.h"
#include "core/pipeline/qt/redaction_readings.h"
#include "core/pipeline/qt/separator_barcode.h"
#include "core/recognition/qt/ocr_dispatch.h"

#include <QTransform>

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

namespace Tessivo {
namespace {

// The 1-bit bytes of a page (below 128 is ink) packed; empty when it has none.
TessivoCore::BitonalPage packedBitonal(const PreparedPage& page)
{
    if (page.bitonal.empty() || page.width < 1 || page.height < 1) return {};
    return TessivoCore::pack_bitonal_page(page.bitonal.data(), page.width, page.height, 128,
                                          page.dpi);
}

// Quarter turns of the colour plane copy the pixels exactly (no smoothing).
QImage turnedClockwise(const QImage& image, int degrees)
{
    return image.transformed(QTransform().rotate(degrees), Qt::FastTransformation);
}

// The run's settings as the page pipeline's options: the steps up to the blank test.
PagePipelineOptions pipelineOptions(const PagePreparationContext& context, bool keepGray)
{
    using TessivoCore::Pipeline::BorderCleanup;
    const CliRunSettings& settings = context.settings;
    PagePipelineOptions options;
    options.clean.borders = settings.cropBorders ? BorderCleanup::Crop
                                                 : (settings.cleanBorders ? BorderCleanup::Whiten
                                                                          : BorderCleanup::Keep);
    options.clean.punchHoles = settings.removePunchHoles;
    options.clean.bleedThrough = settings.suppressBleed;
    options.clean.orient = settings.autoOrient;
    options.clean.deskew = settings.deskew;
    options.scan = context.parameters;
    options.defaultDpi = settings.dpi;
    options.threshold =
        TessivoCore::Pipeline::threshold_rule_of_text(settings.threshold.toStdString());
    options.despeckle = settings.despeckle;
    options.dropBlank = settings.skipBlank;
    options.keepGray = keepGray;
    options.keepColour = settings.mrc;
    return options;
}

OcrSettings settingsForPage(const PreparedPage& page, int dpiY, const OcrSettings& runOcr)
{
    OcrSettings ocr = runOcr;
    ocr.dpiX = page.dpi;
    ocr.dpiY = dpiY;
    return ocr;
}

// A recognition that throws counts as a failed one, with the exception's text as warning.
template <typename Reading>
OcrPageResult readGuarded(const Reading& reading)
{
    try {
        return reading();
    } catch (const std::exception& error) {
        OcrPageResult failed;
        failed.warning = QString::fromUtf8(error.what());
        return failed;
    }
}

OcrPageResult recogniseImage(const QImage& image, const PreparedPage& page, int dpiY,
                             const OcrSettings& runOcr)
{
    const OcrSettings ocr = settingsForPage(page, dpiY, runOcr);
    return readGuarded([&] { return recognizePage(image, ocr, {}); });
}

// Notes 1: both engines read the 1-bit page (page_recognition.h). The neural recogniser read
// from the gray page lost whole lines to what binarisation removes (bleed-through it detects
// as text, shadows, dark borders): 8.7 % of the characters of upright degraded scans against
// 0.2 % from the 1-bit page, which its bitonal conditioning is made for.
OcrPageResult recognise(const TessivoCore::BitonalPage& bitonalPage, const PreparedPage& page,
                        const PageRecognitionInput& input, const OcrSettings& runOcr)
{
    return recognisePageOfFile(bitonalPage, settingsForPage(page, input.dpiY, runOcr), {},
                               input.place);
}

// Notes 2: the colour layer carries whatever the 1-bit mask calls paper, so text that
// binarisation dropped (pale, or of the same gray as its ground) is readable there; only a
// reading of the colour plane itself finds the personal data in it.
bool needsColourReading(const PreparedPage& page, const PagePreparationContext& context)
{
    return context.settings.mrc && context.settings.piiMask != 0 && !page.colour.isNull();
}

}  // namespace

void packPreparedPage(PreparedPage& page)
{
    if (page.fate == PreparedPage::Fate::Kept) page.packed = packedBitonal(page);
    std::vector<std::uint8_t>().swap(page.bitonal);
}

PreparedPage prepareBitonalPage(LoadedPage&& page, const PageOfFile& place,
                                const PagePreparationContext& context,
                                PageRecognitionInput& recognition)
{
    recognition = PageRecognitionInput();
    recognition.place = place;
    const CliRunSettings& settings = context.settings;
    const bool redacting = settings.piiMask != 0;
    const PagePipelineOptions options =
        pipelineOptions(context, redacting || settings.splitBarcode);
    PageResult prepared = preparePageOfFile(std::move(page), place, options, context.scanner);
    PreparedPage out;
    out.place = place;
    out.dpi = prepared.dpi;
    recognition.dpiY = prepared.dpiY;
    out.width = prepared.width;
    out.height = prepared.height;
    if (prepared.fate == PageFate::Failed) {
        out.fate = PreparedPage::Fate::Failed;
        out.failure = std::move(prepared.reason);
        out.failureText = std::move(prepared.failure);
        return out;
    }
    if (prepared.fate == PageFate::Blank) {
        out.fate = PreparedPage::Fate::Blank;
        return out;
    }
    out.bitonal = std::move(prepared.bitonal);
    const QImage gray = std::move(prepared.gray);
    if (redacting) {
        std::string failure;
        if (!makeRedactionCopies(gray, out.dpi, !settings.deskew,
                                 redactionCopyBinariser(options, context.scanner, out.dpi),
                                 recognition.copies, failure)) {
            // Without that reading the page cannot be redacted as asked.
            out.fate = PreparedPage::Fate::Failed;
            out.failureText = unpreparedPageText(out.place.number, out.place.file, failure);
            out.failure = std::move(failure);
            return out;
        }
    }
    if (settings.splitBarcode) {
        out.separator = findSeparatorBarcode(out.bitonal, out.width, out.height, gray,
                                             settings.barcodePrefix, settings.piiMask);
        if (out.separator.found && settings.removeSeparator) {
            out.fate = PreparedPage::Fate::Separator;
            return out;
        }
    }
    out.fate = PreparedPage::Fate::Kept;
    out.colour = std::move(prepared.colour);
    return out;
}

bool needsRecognition(const PreparedPage& page, const PagePreparationContext& context)
{
    return page.fate == PreparedPage::Fate::Kept && context.settings.needOcr;
}

namespace {

// With --redact-pii, the readings of readPageForRedaction: a turn it reads clearly better at
// turns the page, its colour plane and its reading with it.
void readForRedaction(PreparedPage& page, const PageRecognitionInput& input,
                      const PagePreparationContext& context)
{
    const int mask = context.settings.piiMask;
    if (mask == 0 || !page.ocr.ok || !page.packed.holds_page()) return;
    const int dpi = page.dpi;
    RedactionReadings readings = readPageForRedaction(
        page.packed, page.ocr, input.copies, settingsForPage(page, input.dpiY, context.ocr),
        input.place, !context.settings.autoOrient, [mask, dpi](const OcrPageResult& reading) {
            return findPiiRects(reading.words, mask, redactionPadding(reading.engineUsed, dpi));
        });
    if (readings.readingTurn != 0) {
        page.packed = std::move(readings.turnedPage);
        page.width = page.packed.width;
        page.height = page.packed.height;
        if (!page.colour.isNull()) page.colour = turnedClockwise(page.colour, readings.readingTurn);
        page.ocr = std::move(readings.turnedReading);
        page.readingTurn = readings.readingTurn;
    }
    page.alsoRedacted = std::move(readings.found);
    page.upsideDown = readings.upsideDown;
    page.foundUpsideDown = readings.foundUpsideDown;
    page.readInverted = readings.readInverted;
    page.unreadable = readings.unreadable;
    page.inkLeftUnread = readings.inkLeftUnread;
}

}  // namespace

void recognisePreparedPage(PreparedPage& page, PageRecognitionInput&& recognition,
                           const PagePreparationContext& context)
{
    const PageRecognitionInput input = std::move(recognition);
    page.ocr = recognise(page.packed, page, input, context.ocr);
    page.recognised = true;
    readForRedaction(page, input, context);
    // After any turn for reading, so that both readings share the page's geometry.
    if (needsColourReading(page, context)) {
        page.colourOcr =
            recogniseImage(colourInkPage(page.colour, QSize(page.width, page.height), page.dpi),
                           page, input.dpiY, context.ocr);
        page.colourRecognised = true;
    }
}

PreparedPage preparePage(LoadedPage&& page, const PageOfFile& place,
                         const PagePreparationContext& context)
{
    PageRecognitionInput recognition;
    PreparedPage out = prepareBitonalPage(std::move(page), place, context, recognition);
    packPreparedPage(out);
    if (needsRecognition(out, context)) recognisePreparedPage(out, std::move(recognition), context);
    return out;
}

}  // namespace Tessivo
