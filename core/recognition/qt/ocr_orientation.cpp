#include "core/recognition/qt/ocr_orientation.h"

#include "core/imaging/geometry/box_shrink.h"
#include "core/imaging/geometry/orientation_features.h"
#include "core/imaging/geometry/text_line_votes.h"
#include "core/imaging/qt/adapters/page_geometry_adapters.h"
#include "core/imaging/qt/adapters/page_image_conversion.h"
#include "core/recognition/qt/ocr_readability.h"
#include "core/recognition/qt/windows_ocr.h"

#include <algorithm>
#include <exception>
#include <vector>

namespace Tessivo {
namespace {

constexpr int kMinSide = 64;
constexpr int kMaxReadSide = 1150;
// A profile this many times stronger than the other decides horizontal or vertical lines.
constexpr double kClearProfileRatio = 1.45;
// Text lines voting one way (text_line_votes.h) at least this many, and this many times as
// many as the other way, settle which way up a way of reading stands.
constexpr int kMinDecisiveVotes = 8;
constexpr int kDecisiveRatio = 3;

QImage turned(const QImage& grey, int degrees)
{
    switch (degrees) {
        case 90:
            return rotatePageRight(grey);
        case 180:
            return rotatePage180(grey);
        case 270:
            return rotatePageLeft(grey);
        default:
            return grey;
    }
}

// `grey` shrunk to fit inside kMaxReadSide, with the page's stated resolution as before.
// Not Qt's smooth scaling: it goes through a 32-bit copy of the whole page (35 MB at A4
// 300 dpi), and a run checks several pages at once.
QImage fittedForReading(const QImage& grey)
{
    const auto [width, height] =
        TessivoCore::fitted_size(grey.width(), grey.height(), kMaxReadSide);
    if (width == grey.width() && height == grey.height()) return grey;
    QImage fitted(width, height, QImage::Format_Grayscale8);
    if (fitted.isNull()) return fitted;
    const TessivoCore::MutableGrayView target{fitted.bits(), width, height,
                                              static_cast<int>(fitted.bytesPerLine())};
    if (!TessivoCore::shrink_gray(grayViewOf(grey), target)) return {};
    fitted.setDotsPerMeterX(grey.dotsPerMeterX());
    fitted.setDotsPerMeterY(grey.dotsPerMeterY());
    return fitted;
}

// The larger of a way's two votes.
int strongest(const TessivoCore::TextLineVotes& votes)
{
    return std::max(votes.upright, votes.upsideDown);
}

// Lines that agree this clearly tell which way up a way of reading stands.
bool decisive(const TessivoCore::TextLineVotes& votes)
{
    const int weakest = std::min(votes.upright, votes.upsideDown);
    return strongest(votes) >= kMinDecisiveVotes && strongest(votes) >= kDecisiveRatio * weakest;
}

int readabilityOf(const QImage& page)
{
    // A reading that cannot even start counts as nothing readable: the detector never fails.
    try {
        return scoreOcrReadability(recognizeWithWindowsOcr(page, {}, 0, 0));
    } catch (const std::exception&) {
        return 0;
    }
}

}  // namespace

int detectOrientationByOcr(const QImage& page)
{
    if (page.isNull() || page.width() < kMinSide || page.height() < kMinSide) return 0;

    const QImage grey = fittedForReading(page.convertToFormat(QImage::Format_Grayscale8));

    double rowScore = 0.0;
    double columnScore = 0.0;
    if (!grey.isNull())
        TessivoCore::orientation_features(grayViewOf(grey), &rowScore, &columnScore);

    std::vector<int> candidates{0, 90, 180, 270};
    if (rowScore > kClearProfileRatio * columnScore) {
        candidates = {0, 180};
    } else if (columnScore > kClearProfileRatio * rowScore) {
        candidates = {90, 270};
    }

    // Notes 1: each candidate is read straightened. The engine's page layout gives up on
    // lines skewed by 5 degrees or more at this size: it read nothing of an upright page
    // skewed by 5.6 degrees, and noise read sideways then won the turn.
    // Notes 2: the readings are nearly all the test costs, more than the page's own
    // recognition: on 47 degraded scans, 140 of the full-cleanup job's 261 CPU seconds.
    // Their lines settle most pages first: read level, every upright text sheet of them voted
    // 16 to 29 lines upright against at most 5 upside down, turned over the reverse. Read
    // across its lines, a sheet gave at most 5 votes either way, but up to 23 with
    // show-through from its back: where both ways are decisive, all four are read. The
    // votes also overrule the profile, which took a faded sheet at 100 dpi for a turned one.
    // Straightened once a way, the sideways copy only where the level one leaves a doubt.
    const QImage level = deskewPage(grey);
    const TessivoCore::TextLineVotes levelVotes =
        level.isNull() ? TessivoCore::TextLineVotes()
                       : TessivoCore::text_line_votes(grayViewOf(level));
    const bool inDoubt = candidates != std::vector<int>{0, 180} || !decisive(levelVotes);
    const QImage sideways = inDoubt ? deskewPage(rotatePageRight(grey)) : QImage();
    const TessivoCore::TextLineVotes sidewaysVotes =
        sideways.isNull() ? TessivoCore::TextLineVotes()
                          : TessivoCore::text_line_votes(grayViewOf(sideways));
    candidates = turnsToRead(candidates, levelVotes, sidewaysVotes);

    std::vector<OrientationCandidate> scored;
    for (const int candidate : candidates) {
        const QImage reading =
            candidate % 180 == 0 ? turned(level, candidate) : turned(sideways, candidate - 90);
        scored.push_back({candidate, readabilityOf(reading)});
    }
    return pickOrientation(scored);
}

std::vector<int> turnsToRead(std::vector<int> candidates, const TessivoCore::TextLineVotes& level,
                             const TessivoCore::TextLineVotes& sideways)
{
    if (level.lines == 0 && sideways.lines == 0) return {};
    if (decisive(level) && 2 * strongest(sideways) <= strongest(level)) {
        candidates = {0, 180};
    } else if (candidates.size() == 4 && decisive(sideways) &&
               2 * strongest(level) <= strongest(sideways)) {
        candidates = {90, 270};
    }
    if (candidates == std::vector<int>{0, 180} && decisive(level) &&
        level.upright > level.upsideDown)
        return {};
    return candidates;
}

int pickOrientation(const std::vector<OrientationCandidate>& candidates)
{
    int best = 0;
    int bestScore = -1;
    int score0 = 0;
    for (const auto& candidate : candidates) {
        if (candidate.degrees == 0) score0 = candidate.score;
        if (candidate.score > bestScore) {
            bestScore = candidate.score;
            best = candidate.degrees;
        }
    }
    if (best == 0) return 0;
    const int bar = 6 + static_cast<int>(1.2 * score0);
    return bestScore >= 16 && bestScore > bar ? best : 0;
}

}  // namespace Tessivo
