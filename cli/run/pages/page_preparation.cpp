#include "cli/run/pages/page_preparation.h"

#include "cli/run/pages/colour_ink_page.h"
#include "cli/run/pages/page_redaction.h"
#include "cli/run/pages/page_threshold.h"
#include "cli/run/pages/separator_barcode.h"
#include "core/imaging/bit_packing.h"
#include "core/imaging/qt/adapters/page_geometry_adapters.h"
#include "core/imaging/qt/adapters/page_image_conversion.h"
#include "core/pipeline/page_binarisation.h"
#include "core/pipeline/qt/page_failure_text.h"
#include "core/pipeline/qt/page_pipeline.h"
#include "core/pipeline/qt/page_recognition.h"
#include "core/recognition/qt/ocr_dispatch.h"
#include "core/recognition/qt/ocr_orientation.h"
#include "core/recognition/qt/ocr_readability.h"
#include "core/recognition/qt/uncovered_ink_reading.h"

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
    options.threshold = [&settings](const TessivoCore::Pipeline::ScanOutput& scan) {
        return chooseBinaryThreshold(settings.threshold, scan);
    };
    options.despeckle = settings.despeckle;
    options.dropBlank = settings.skipBlank;
    options.keepGray = keepGray;
    options.keepColour = settings.mrc;
    return options;
}

// A copy of the page read for redaction: its tone map freed on return, only its 1-bit page
// (threshold chosen as the page's, not despeckled) stays. False with out.failure set when
// the engine cannot binarise it.
bool binarise(const QImage& gray, const PagePreparationContext& context, PreparedPage& out)
{
    TessivoCore::Pipeline::ScanOutput scan;
    std::string reason;
    if (!TessivoCore::Pipeline::binarise_page(context.scanner, grayViewOf(gray), out.dpi,
                                              context.parameters, scan, reason)) {
        out.fate = PreparedPage::Fate::Failed;
        out.failure = std::move(reason);
        out.width = gray.width();
        out.height = gray.height();
        return false;
    }
    const int threshold = chooseBinaryThreshold(context.settings.threshold, scan);
    out.width = scan.width;
    out.height = scan.height;
    out.bitonal = TessivoCore::Pipeline::bitonal_page(std::move(scan),
                                                      static_cast<std::uint8_t>(threshold), 0);
    return true;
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

// A reading replaces the one as scanned only when it is clearly better: the bar the OCR
// orientation test sets for a turn.
bool clearlyBetter(int score, int scoreAsScanned)
{
    return score >= 16 && score > 6 + int(1.2 * scoreAsScanned);
}

// A page whose words score this much per word reads as text; below it (or below 16 in all)
// the page may be fed sideways, where the engine gives no words or noise.
constexpr int kReadableScorePerWord = 8;

bool readsAsText(const OcrPageResult& result)
{
    const int score = scoreOcrReadability(result);
    return score >= 16 && score >= kReadableScorePerWord * int(result.words.size());
}

QImage turnedGray(const QImage& gray, int turn)
{
    return turn == 90 ? rotatePageRight(gray)
                      : (turn == 180 ? rotatePage180(gray) : rotatePageLeft(gray));
}

TessivoCore::BitonalPage turnedBitonal(const TessivoCore::BitonalPage& bitonalPage, int turn)
{
    const QImage turned =
        turnedGray(bitonalPageView(bitonalPage).convertToFormat(QImage::Format_Grayscale8), turn);
    return bitonalPageOfImage(turned, bitonalPage.dpi);
}

// (1) of recognisePreparedPage: the page turned when it reads clearly better that way.
void turnForReading(PreparedPage& page, const PageRecognitionInput& input, const OcrSettings& ocr)
{
    const int turn = detectOrientationByOcr(
        bitonalPageView(page.packed).convertToFormat(QImage::Format_Grayscale8));
    if (turn != 90 && turn != 180 && turn != 270) return;
    TessivoCore::BitonalPage turned = turnedBitonal(page.packed, turn);
    OcrPageResult reading = recognise(turned, page, input, ocr);
    if (!reading.ok || !clearlyBetter(scoreOcrReadability(reading), scoreOcrReadability(page.ocr)))
        return;
    page.packed = std::move(turned);
    page.width = page.packed.width;
    page.height = page.packed.height;
    if (!page.colour.isNull()) page.colour = turnedClockwise(page.colour, turn);
    page.ocr = std::move(reading);
    page.readingTurn = turn;
}

// Words of two letters or digits or more a page must give upside down before it counts as
// reading better that way: a separator sheet or a stamp gives a few fragments that score
// better one way or the other by chance.
constexpr int kMinWordsUpsideDown = 4;

bool readsBetterUpsideDown(const OcrPageResult& upsideDown, const OcrPageResult& asScanned)
{
    const auto words = std::count_if(
        upsideDown.words.cbegin(), upsideDown.words.cend(), [](const OcrWordBox& word) {
            return std::count_if(word.text.cbegin(), word.text.cend(),
                                 [](QChar c) { return c.isLetterOrNumber(); }) >= 2;
        });
    return words >= kMinWordsUpsideDown &&
           clearlyBetter(scoreOcrReadability(upsideDown), scoreOcrReadability(asScanned));
}

// Skew from which a page is also read straightened: below it, lines read as they are.
constexpr double kReadStraightenedDegrees = 1.0;

// The 1-bit page the ink regions are looked for in and the boxes of the words read on it:
// the page as it stands, or for a mostly dark page its inverted copy, where the text is ink.
struct ReadInk {
    TessivoCore::BitonalPage inverted;  // empty: the page as it stands
    QList<QRect> words;
};

QList<QRect> wordRects(const QList<OcrWordBox>& words)
{
    QList<QRect> rects;
    rects.reserve(words.size());
    for (const OcrWordBox& word : words) rects.append(wordRect(word));
    return rects;
}

// `rect` of a `width` x `height` page turned by 180 degrees, on the page as it stands.
QRect turnedBack(const QRect& rect, int width, int height)
{
    return QRect(width - rect.x() - rect.width(), height - rect.y() - rect.height(), rect.width(),
                 rect.height());
}

// (2) to (4) of recognisePreparedPage; returns the best score of their readings and leaves in
// `ink` what (5) needs.
// Notes 3: the page is read upside down in the form of the reading it is compared with: its
// straightened copy when it has one. Slanted by 7 degrees, a speckled upright page read as it
// stands gave 0 to 9 words, and read upside down, 50 to 70 words of noise that scored
// clearly better; straightened, it read 3621 against 1956 upside down.
int readOtherWays(PreparedPage& page, const PageRecognitionInput& input,
                  const PagePreparationContext& context, ReadInk& ink)
{
    const int mask = context.settings.piiMask;
    int best = 0;
    ink.words = wordRects(page.ocr.words);
    // The straightened copy in the page's geometry, turned with it for reading.
    TessivoCore::BitonalPage straightened;
    OcrPageResult level;
    if (input.straightened.holds_page()) {
        straightened = page.readingTurn == 0 ? input.straightened
                                             : turnedBitonal(input.straightened, page.readingTurn);
        level = recognise(straightened, page, input, context.ocr);
    }
    const auto onPage = [&](const QList<QRect>& rects, bool fromStraightened) {
        return fromStraightened
                   ? rotateRectsForDeskew(rects, page.width, page.height, -input.skewDegrees)
                   : rects;
    };
    if (level.ok) {
        const QList<QRect> found =
            findPiiRects(level.words, mask, redactionPadding(level.engineUsed, page.dpi));
        page.alsoRedacted += onPage(found, true);
        ink.words += onPage(wordRects(level.words), true);
        best = scoreOcrReadability(level);
    }

    const bool fromStraightened = level.ok;
    const TessivoCore::BitonalPage& upright = fromStraightened ? straightened : page.packed;
    const OcrPageResult upsideDown =
        recognise(turnedBitonal(upright, 180), page, input, context.ocr);
    if (upsideDown.ok) {
        const int padding = redactionPadding(upsideDown.engineUsed, page.dpi);
        const QList<QRect> found = findPiiRects(upsideDown.words, mask, padding);
        QList<QRect> turned;
        for (const QRect& rect : found)
            turned.append(turnedBack(rect, upright.width, upright.height));
        page.alsoRedacted += onPage(turned, fromStraightened);
        best = std::max(best, scoreOcrReadability(upsideDown));
        page.upsideDown = readsBetterUpsideDown(upsideDown, fromStraightened ? level : page.ocr);
        page.foundUpsideDown = int(found.size());
    }

    if (input.inverted.holds_page()) {
        const TessivoCore::BitonalPage inverted =
            page.readingTurn == 0 ? input.inverted
                                  : turnedBitonal(input.inverted, page.readingTurn);
        const OcrPageResult light = recognise(inverted, page, input, context.ocr);
        if (light.ok) {
            page.alsoRedacted +=
                findPiiRects(light.words, mask, redactionPadding(light.engineUsed, page.dpi));
            page.readInverted = true;
            best = std::max(best, scoreOcrReadability(light));
            ink.inverted = inverted;
            ink.words = wordRects(light.words);
        }
    }
    return best;
}

// (5) of recognisePreparedPage: what (5) finds of personal data joins alsoRedacted; regions
// beyond its bounds and regions whose reading failed are counted in inkLeftUnread.
void readUncoveredInkForRedaction(PreparedPage& page, const ReadInk& ink, int dpiY,
                                  const PagePreparationContext& context)
{
    const UncoveredInkReadings found =
        readUncoveredInk(ink.inverted.holds_page() ? ink.inverted : page.packed, ink.words,
                         settingsForPage(page, dpiY, context.ocr));
    page.inkLeftUnread = found.leftUnread;
    QRect failedRegion;
    for (const InkRegionReading& reading : found.readings) {
        if (!reading.result.ok) {
            if (reading.region != failedRegion) ++page.inkLeftUnread;
            failedRegion = reading.region;
            continue;
        }
        const int padding = redactionPadding(reading.result.engineUsed, page.dpi);
        for (const QRect& rect :
             findPiiRects(reading.result.words, context.settings.piiMask, padding))
            page.alsoRedacted.append(reading.toPage(rect));
    }
}

// The page fails with the reason a copy of it read for redaction could not be binarised:
// without that reading the page cannot be redacted as asked.
bool fail(PreparedPage& out, const std::string& reason)
{
    out.fate = PreparedPage::Fate::Failed;
    out.failure = reason;
    out.failureText = unpreparedPageText(out.place.number, out.place.file, reason);
    return false;
}

// Recognition misreads and splits slanted lines; a straightened copy binarised from the
// gray page reads them (one rotated from the 1-bit page loses strokes to its jagged edges).
// False with out.failure set when the straightened copy cannot be binarised.
bool straightenForReading(const QImage& gray, const PagePreparationContext& context,
                          PreparedPage& out, PageRecognitionInput& recognition)
{
    double angle = 0.0;
    const QImage straight = deskewPage(gray, &angle);
    if (!std::isfinite(angle) || std::fabs(angle) < kReadStraightenedDegrees) return true;
    PreparedPage probe;
    probe.dpi = out.dpi;
    if (!binarise(straight, context, probe)) return fail(out, probe.failure);
    recognition.straightened = packedBitonal(probe);
    recognition.skewDegrees = angle;
    return true;
}

// Binarisation outlines light strokes on a dark ground, which the engine misreads; the
// inverted gray page binarises to plain dark text.
// False with out.failure set when the inverted copy cannot be binarised.
bool invertForReading(const QImage& gray, const PagePreparationContext& context, PreparedPage& out,
                      PageRecognitionInput& recognition)
{
    qsizetype dark = 0;
    for (int y = 0; y < gray.height(); ++y) {
        const uchar* row = gray.constScanLine(y);
        dark += std::count_if(row, row + gray.width(), [](uchar value) { return value < 128; });
    }
    if (dark * 2 <= qsizetype(gray.width()) * gray.height()) return true;
    QImage inverted = gray.copy();
    inverted.invertPixels();
    PreparedPage probe;
    probe.dpi = out.dpi;
    if (!binarise(inverted, context, probe)) return fail(out, probe.failure);
    recognition.inverted = packedBitonal(probe);
    return true;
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
    PageResult prepared = preparePageOfFile(
        std::move(page), place, pipelineOptions(context, redacting || settings.splitBarcode),
        context.scanner);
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
    if (redacting && !settings.deskew && !straightenForReading(gray, context, out, recognition))
        return out;
    if (redacting && !invertForReading(gray, context, out, recognition)) return out;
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

// With --redact-pii, the readings (1) to (4) of recognisePreparedPage.
void readForRedaction(PreparedPage& page, const PageRecognitionInput& input,
                      const PagePreparationContext& context)
{
    if (context.settings.piiMask == 0 || !page.ocr.ok || !page.packed.holds_page()) return;
    if (TessivoCore::Pipeline::is_blank_bitonal_page(TessivoCore::unpack_bitonal_page(page.packed),
                                                     page.width, page.height))
        return;
    try {
        if (!context.settings.autoOrient && !readsAsText(page.ocr))
            turnForReading(page, input, context.ocr);
        ReadInk ink;
        const int otherWays = readOtherWays(page, input, context, ink);
        page.unreadable = std::max(otherWays, scoreOcrReadability(page.ocr)) == 0;
        readUncoveredInkForRedaction(page, ink, input.dpiY, context);
    } catch (const std::exception&) {
        page.unreadable = true;
    }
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
