#include "core/pipeline/qt/redaction_readings.h"

#include "core/imaging/bit_packing.h"
#include "core/imaging/qt/adapters/page_geometry_adapters.h"
#include "core/imaging/qt/adapters/page_image_conversion.h"
#include "core/pipeline/page_binarisation.h"
#include "core/pipeline/qt/uncovered_ink_reading.h"
#include "core/recognition/qt/ocr_orientation.h"
#include "core/recognition/qt/ocr_readability.h"
#include "core/recognition/qt/text_layer_words.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

namespace Tessivo {
namespace {

// Skew from which a page is also read straightened: below it, lines read as they are.
constexpr double kReadStraightenedDegrees = 1.0;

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
    if (turn == 0) return bitonalPage;
    const QImage turned =
        turnedGray(bitonalPageView(bitonalPage).convertToFormat(QImage::Format_Grayscale8), turn);
    return bitonalPageOfImage(turned, bitonalPage.dpi);
}

// `rect` of a `width` x `height` page, on that page turned clockwise by `turn` degrees.
QRect turnedRect(const QRect& rect, int turn, int width, int height)
{
    switch (turn) {
        case 90:
            return QRect(height - rect.y() - rect.height(), rect.x(), rect.height(), rect.width());
        case 180:
            return QRect(width - rect.x() - rect.width(), height - rect.y() - rect.height(),
                         rect.width(), rect.height());
        case 270:
            return QRect(rect.y(), width - rect.x() - rect.width(), rect.height(), rect.width());
        default:
            return rect;
    }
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

QList<QRect> wordRects(const QList<OcrWordBox>& words)
{
    QList<QRect> rects;
    rects.reserve(words.size());
    for (const OcrWordBox& word : words) rects.append(wordRect(word));
    return rects;
}

// What every reading shares: the page it reads, the engine, the name of the page and what
// finds personal data.
struct Reader {
    const OcrSettings& settings;
    const PageOfFile& place;
    const PiiFinder& find;
    const BitonalPageEngine& engine;

    OcrPageResult read(const TessivoCore::BitonalPage& page) const
    {
        return recognisePageOfFile(page, settings, {}, place, engine);
    }
};

// The page, and its reading, as the readings after (1) see them.
struct PageAsRead {
    const TessivoCore::BitonalPage& page;
    const OcrPageResult& reading;
    int turn = 0;
};

// The 1-bit page the ink regions are looked for in and the boxes of the words read on it:
// the page as it stands, or for a mostly dark page its inverted copy, where the text is ink.
struct ReadInk {
    TessivoCore::BitonalPage inverted;  // empty: the page as it stands
    QList<QRect> words;
};

// (2) to (4) of readPageForRedaction; returns the best score of their readings and leaves in
// `ink` what (5) needs.
// Notes 2: the page is read upside down in the form of the reading it is compared with: its
// straightened copy when it has one. Slanted by 7 degrees, a speckled upright page read as it
// stands gave 0 to 9 words, and read upside down, 50 to 70 words of noise that scored
// clearly better; straightened, it read 3621 against 1956 upside down.
int readOtherWays(const PageAsRead& asRead, const RedactionCopies& copies, const Reader& reader,
                  RedactionReadings& out, ReadInk& ink)
{
    const int width = asRead.page.width;
    const int height = asRead.page.height;
    int best = 0;
    ink.words = wordRects(asRead.reading.words);
    // The straightened copy in the page's geometry, turned with it for reading.
    TessivoCore::BitonalPage straightened;
    OcrPageResult level;
    if (copies.straightened.holds_page()) {
        straightened = turnedBitonal(copies.straightened, asRead.turn);
        level = reader.read(straightened);
    }
    const auto onPage = [&](const QList<QRect>& rects, bool fromStraightened) {
        return fromStraightened ? rotateRectsForDeskew(rects, width, height, -copies.skewDegrees)
                                : rects;
    };
    if (level.ok) {
        out.found += onPage(reader.find(level), true);
        ink.words += onPage(wordRects(level.words), true);
        best = scoreOcrReadability(level);
    }

    const bool fromStraightened = level.ok;
    const TessivoCore::BitonalPage& upright = fromStraightened ? straightened : asRead.page;
    const OcrPageResult upsideDown = reader.read(turnedBitonal(upright, 180));
    if (upsideDown.ok) {
        const QList<QRect> found = reader.find(upsideDown);
        QList<QRect> turned;
        for (const QRect& rect : found)
            turned.append(turnedRect(rect, 180, upright.width, upright.height));
        out.found += onPage(turned, fromStraightened);
        best = std::max(best, scoreOcrReadability(upsideDown));
        out.upsideDown =
            readsBetterUpsideDown(upsideDown, fromStraightened ? level : asRead.reading);
        out.foundUpsideDown = int(found.size());
    }

    if (copies.inverted.holds_page()) {
        const TessivoCore::BitonalPage inverted = turnedBitonal(copies.inverted, asRead.turn);
        const OcrPageResult light = reader.read(inverted);
        if (light.ok) {
            out.found += reader.find(light);
            out.readInverted = true;
            best = std::max(best, scoreOcrReadability(light));
            ink.inverted = inverted;
            ink.words = wordRects(light.words);
        }
    }
    return best;
}

// What `reading` finds of personal data, in page pixels; a failed reading of a region not
// counted yet adds to out.inkLeftUnread.
void addRegionFindings(const InkRegionReading& reading, const Reader& reader,
                       RedactionReadings& out, QRect& failedRegion)
{
    if (!reading.result.ok) {
        if (reading.region != failedRegion) ++out.inkLeftUnread;
        failedRegion = reading.region;
        return;
    }
    for (const QRect& rect : reader.find(reading.result)) out.found.append(reading.toPage(rect));
}

// (5) of readPageForRedaction.
void readUncoveredInkForRedaction(const PageAsRead& asRead, const ReadInk& ink,
                                  const Reader& reader, RedactionReadings& out)
{
    const UncoveredInkReadings found =
        readUncoveredInk(ink.inverted.holds_page() ? ink.inverted : asRead.page, ink.words,
                         reader.settings, reader.place, reader.engine);
    out.inkLeftUnread += found.leftUnread;
    QRect failedRegion;
    for (const InkRegionReading& reading : found.readings)
        addRegionFindings(reading, reader, out, failedRegion);
}

// (6) of readPageForRedaction: each band turned with the page. Notes 3: a band is read in
// its own image, where it is all the text there is; on the inverted page the rest of the
// page turns into a dark ground and the engine reads nothing of it.
void readDarkBands(const PageAsRead& asRead, const DarkBandCopies& bands, int scannedWidth,
                   int scannedHeight, const Reader& reader, RedactionReadings& out)
{
    out.inkLeftUnread += bands.leftUnread;
    QRect failedRegion;
    for (const DarkBandCopy& band : bands.bands) {
        InkRegionReading reading;
        reading.region = turnedRect(band.region, asRead.turn, scannedWidth, scannedHeight);
        reading.frame = band.frame;
        reading.result = reader.read(turnedBitonal(band.page, asRead.turn));
        addRegionFindings(reading, reader, out, failedRegion);
    }
}

}  // namespace

bool makeRedactionCopies(const QImage& gray, int dpi, bool straighten,
                         const GrayBinariser& binarise, RedactionCopies& copies,
                         std::string& failure)
{
    copies = RedactionCopies();
    if (gray.isNull()) return true;
    // Recognition misreads and splits slanted lines; a straightened copy binarised from the
    // gray page reads them (one rotated from the 1-bit page loses strokes to its jagged
    // edges).
    if (straighten) {
        double angle = 0.0;
        const QImage straight = deskewPage(gray, &angle);
        if (std::isfinite(angle) && std::fabs(angle) >= kReadStraightenedDegrees) {
            if (!binarise(straight, copies.straightened, failure)) return false;
            copies.skewDegrees = angle;
        }
    }
    // Binarisation outlines light strokes on a dark ground, which the engine misreads; the
    // inverted gray page binarises to plain dark text.
    qsizetype dark = 0;
    for (int y = 0; y < gray.height(); ++y) {
        const uchar* row = gray.constScanLine(y);
        dark += std::count_if(row, row + gray.width(), [](uchar value) { return value < 128; });
    }
    if (dark * 2 > qsizetype(gray.width()) * gray.height()) {
        QImage inverted = gray.copy();
        inverted.invertPixels();
        return binarise(inverted, copies.inverted, failure);
    }
    copies.darkBands = invertedDarkBands(gray, dpi);
    return true;
}

RedactionReadings readPageForRedaction(const TessivoCore::BitonalPage& page,
                                       const OcrPageResult& reading, const RedactionCopies& copies,
                                       const OcrSettings& settings, const PageOfFile& place,
                                       bool mayTurn, const PiiFinder& find,
                                       const BitonalPageEngine& engine)
{
    RedactionReadings out;
    if (!page.holds_page() || TessivoCore::Pipeline::is_blank_bitonal_page(
                                  TessivoCore::unpack_bitonal_page(page), page.width, page.height))
        return out;
    const Reader reader{settings, place, find, engine};
    try {
        if (mayTurn && !readsAsText(reading)) {
            const int turn = detectOrientationByOcr(
                bitonalPageView(page).convertToFormat(QImage::Format_Grayscale8));
            if (turn == 90 || turn == 180 || turn == 270) {
                TessivoCore::BitonalPage turned = turnedBitonal(page, turn);
                OcrPageResult turnedReading = reader.read(turned);
                if (turnedReading.ok && clearlyBetter(scoreOcrReadability(turnedReading),
                                                      scoreOcrReadability(reading))) {
                    out.readingTurn = turn;
                    out.turnedPage = std::move(turned);
                    out.turnedReading = std::move(turnedReading);
                }
            }
        }
        const bool turned = out.readingTurn != 0;
        const PageAsRead asRead{turned ? out.turnedPage : page,
                                turned ? out.turnedReading : reading, out.readingTurn};
        ReadInk ink;
        const int otherWays = readOtherWays(asRead, copies, reader, out, ink);
        out.unreadable = std::max(otherWays, scoreOcrReadability(asRead.reading)) == 0;
        readUncoveredInkForRedaction(asRead, ink, reader, out);
        readDarkBands(asRead, copies.darkBands, page.width, page.height, reader, out);
    } catch (const std::exception&) {
        out.unreadable = true;
    }
    return out;
}

}  // namespace Tessivo
