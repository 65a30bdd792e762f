#include "core/recognition/neural_icr_engine.h"

#include "core/imaging/bit_packing.h"
#include "core/imaging/cleanup/isolated_specks.h"
#include "core/recognition/column_ink_profile.h"
#include "core/recognition/page_conditioning.h"
#include "core/recognition/perspective_crop.h"
#include "core/recognition/word_boxes.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <exception>
#include <semaphore>

namespace TessivoCore {
namespace {

using Clock = std::chrono::steady_clock;
using Quad = std::array<IcrPoint, 4>;

constexpr int kMinPageSide = 16;

double ms_since(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

int corrected_dpi(int dpi, int fallback)
{
    return dpi >= 50 && dpi <= 2400 ? dpi : fallback;
}

float distance(const IcrPoint& a, const IcrPoint& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

struct Bounds {
    float minX, minY, maxX, maxY;
    float height() const { return maxY - minY; }
    float centreY() const { return (minY + maxY) / 2; }
};

Bounds bounds_of(const Quad& quad)
{
    Bounds b{quad[0].x, quad[0].y, quad[0].x, quad[0].y};
    for (const IcrPoint& p : quad) {
        b.minX = std::min(b.minX, p.x);
        b.minY = std::min(b.minY, p.y);
        b.maxX = std::max(b.maxX, p.x);
        b.maxY = std::max(b.maxY, p.y);
    }
    return b;
}

// Cuts `quad` (prepared-page pixels) into `line.crop` of the rounded, clamped size; false
// when no full crop could be made.
bool cut_crop(const GrayView& page, const Quad& quad, float width, float height, IcrTextLine& line)
{
    const int w = std::clamp(static_cast<int>(std::lround(width)), 1, 8192);
    const int h = std::clamp(static_cast<int>(std::lround(height)), 1, 1024);
    float corners[8];
    for (std::size_t i = 0; i < 4; ++i) {
        corners[2 * i] = quad[i].x;
        corners[2 * i + 1] = quad[i].y;
    }
    line.quad = quad;
    line.crop = warp_text_box(page, corners, w, h, line.toPage.data());
    return line.crop.width > 0 && line.crop.height > 0 &&
           line.crop.data.size() >= static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
}

// Notes 1: the detector's boxes end at the last ink column, and a line's closing full
// stop, small and apart from the last letter, often lies partly outside: the recogniser
// then drops it ("days." read as "days" on the benchmark pages, the only words lost
// there). The crop reaches kLineEndPad line heights of page beyond either end.
constexpr float kLineEndPad = 0.15f;

// Moves the ends of `quad` (corners in crop order) outwards along its reading direction
// and widens `width` to match.
void extend_line_ends(Quad& quad, float& width, float height)
{
    const float along = distance(quad[0], quad[1]);
    if (!(along > 0.0f)) return;
    const float pad = kLineEndPad * height;
    const float ux = (quad[1].x - quad[0].x) / along, uy = (quad[1].y - quad[0].y) / along;
    for (const std::size_t i : {std::size_t{0}, std::size_t{3}})
        quad[i] = {quad[i].x - pad * ux, quad[i].y - pad * uy};
    for (const std::size_t i : {std::size_t{1}, std::size_t{2}})
        quad[i] = {quad[i].x + pad * ux, quad[i].y + pad * uy};
    width += 2 * pad;
}

std::vector<IcrTextLine> cut_lines(const GrayView& page, const std::vector<DetectedTextBox>& boxes,
                                   float detectorScaleX, float detectorScaleY)
{
    std::vector<IcrTextLine> lines;
    lines.reserve(boxes.size());
    for (const DetectedTextBox& box : boxes) {
        const float ux = box.axisX, uy = box.axisY, nx = -box.axisY, ny = box.axisX;
        const float hw = box.width / 2, hh = box.height / 2;
        const float signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        Quad quad;
        for (std::size_t i = 0; i < 4; ++i) {
            const float a = signs[i][0] * hw, b = signs[i][1] * hh;
            quad[i] = {(box.centerX + a * ux + b * nx) / detectorScaleX,
                       (box.centerY + a * uy + b * ny) / detectorScaleY};
        }
        float width = std::max(distance(quad[0], quad[1]), distance(quad[3], quad[2]));
        float height = std::max(distance(quad[1], quad[2]), distance(quad[0], quad[3]));
        if (width < 4 || height < 4) continue;
        if (height >= 1.5f * width) {
            quad = {quad[1], quad[2], quad[3], quad[0]};
            std::swap(width, height);
        }
        extend_line_ends(quad, width, height);
        IcrTextLine line;
        line.detectorScore = box.score;
        if (!cut_crop(page, quad, width, height, line)) continue;
        line.inkGaps = ColumnInkProfile(line.crop).segments();
        lines.push_back(std::move(line));
    }
    return lines;
}

std::size_t utf8_characters(const std::string& text)
{
    std::size_t count = 0;
    for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

// The handwriting candidates of one page: line groups read poorly (or every group in
// handwriting mode), each with the lines it covers.
struct CandidateSet {
    std::vector<IcrTextLine> candidates;
    std::vector<std::vector<std::size_t>> groupLines;
    std::vector<int> lineCandidate;  // per line, its candidate or -1
};

CandidateSet make_candidates(const std::vector<IcrTextLine>& lines, const GrayView& page,
                             bool everyGroup, float threshold)
{
    CandidateSet set;
    set.lineCandidate.assign(lines.size(), -1);
    for (std::size_t first = 0; first < lines.size();) {
        Bounds group = bounds_of(lines[first].quad);
        std::size_t last = first;
        while (last + 1 < lines.size()) {
            const Bounds previous = bounds_of(lines[last].quad);
            const Bounds next = bounds_of(lines[last + 1].quad);
            const float smaller = std::min(previous.height(), next.height());
            const float larger = std::max(previous.height(), next.height());
            const float gap = next.minX - previous.maxX;
            if (!(std::abs(next.centreY() - previous.centreY()) < smaller / 2 &&
                  gap <= 2 * larger && gap >= -smaller / 2))
                break;
            group = {std::min(group.minX, next.minX), std::min(group.minY, next.minY),
                     std::max(group.maxX, next.maxX), std::max(group.maxY, next.maxY)};
            ++last;
        }

        double weighted = 0.0, weights = 0.0;
        bool doubtful = false;
        std::string text;
        for (std::size_t i = first; i <= last; ++i) {
            const IcrTextLine& line = lines[i];
            const double weight =
                static_cast<double>(std::max<std::size_t>(1, utf8_characters(line.text)));
            const double confidence = line.text.empty() ? 0.0 : line.confidence;
            weighted += weight * confidence;
            weights += weight;
            if (line.text.empty() || line.confidence < threshold) doubtful = true;
            if (!line.text.empty()) text += (text.empty() ? "" : " ") + line.text;
        }

        const float width = group.maxX - group.minX, height = group.maxY - group.minY;
        if ((everyGroup || doubtful) && width >= 8 && height >= 8) {
            IcrTextLine candidate;
            bool made = false;
            if (first == last) {
                candidate.quad = lines[first].quad;
                candidate.crop = lines[first].crop;
                candidate.toPage = lines[first].toPage;
                made = !candidate.crop.empty();
            } else {
                const Quad rectangle = {
                    IcrPoint{group.minX, group.minY}, IcrPoint{group.maxX, group.minY},
                    IcrPoint{group.maxX, group.maxY}, IcrPoint{group.minX, group.maxY}};
                made = cut_crop(page, rectangle, width, height, candidate);
            }
            if (made) {
                candidate.text = text;
                candidate.confidence = static_cast<float>(weighted / weights);
                std::vector<std::size_t> covered;
                for (std::size_t i = first; i <= last; ++i) {
                    set.lineCandidate[i] = static_cast<int>(set.candidates.size());
                    covered.push_back(i);
                }
                set.candidates.push_back(std::move(candidate));
                set.groupLines.push_back(std::move(covered));
            }
        }
        first = last + 1;
    }
    return set;
}

// One of the engine's detection slots, held from construction until release() or the end
// of its scope.
class DetectionSlot {
public:
    explicit DetectionSlot(std::counting_semaphore<>& slots) : slots_(&slots) { slots.acquire(); }
    ~DetectionSlot() { release(); }
    DetectionSlot(const DetectionSlot&) = delete;
    DetectionSlot& operator=(const DetectionSlot&) = delete;
    void release()
    {
        if (slots_ != nullptr) slots_->release();
        slots_ = nullptr;
    }

private:
    std::counting_semaphore<>* slots_;
};

// A 1-bit page as gray bytes, without its isolated specks.
GrayBuffer unpacked_for_reading(const BitonalPage& page, int dpi)
{
    std::vector<std::uint8_t> bytes = unpack_bitonal_page(page);
    remove_isolated_specks(bytes, page.width, page.height, dpi);
    return GrayBuffer{std::move(bytes), page.width, page.height};
}

bool accepted(const IcrTextLine& candidate, bool handwritingMode)
{
    if (!candidate.hwDone || candidate.hwText.empty() || candidate.hwConfidence < 0.5f)
        return false;
    return handwritingMode ? candidate.hwConfidence + 0.08f >= candidate.confidence
                           : candidate.hwConfidence > candidate.confidence;
}

}  // namespace

NeuralIcrPageResult NeuralIcrEngine::recognize_page(const NeuralIcrPageRequest& request) const
{
    NeuralIcrPageResult result;
    result.deviceSummary = state_->deviceSummary;
    const Clock::time_point total = Clock::now();
    const BitonalPage* bitonal = request.bitonal;
    const bool readable =
        bitonal != nullptr ? bitonal->holds_page() : request.image.data != nullptr;
    // Outside its turn at detection only the size of a 1-bit page is read.
    const GrayView image = bitonal != nullptr
                               ? GrayView{nullptr, bitonal->width, bitonal->height, bitonal->width}
                               : request.image;
    if (!readable || image.width < kMinPageSide || image.height < kMinPageSide) {
        result.error = "Image too small for Neural ICR.";
        return result;
    }
    const int dpiX = corrected_dpi(request.dpiX, 300);
    const int dpiY = corrected_dpi(request.dpiY, dpiX);

    try {
        DetectionSlot slot(state_->detectionSlots);
        Clock::time_point stage = Clock::now();
        GrayBuffer unpacked;
        if (bitonal != nullptr) unpacked = unpacked_for_reading(*bitonal, dpiX);
        IcrPreparedPage prepared =
            prepare_detector_input(bitonal != nullptr ? unpacked.view() : image, dpiX, dpiY);
        if (!prepared.pixels.empty()) unpacked = GrayBuffer();
        result.bitonalConditioned = prepared.bitonal;
        result.scaleX = prepared.scaleX;
        result.scaleY = prepared.scaleY;
        result.conditionMs = ms_since(stage);

        stage = Clock::now();
        float detectorScaleX = 1.0f, detectorScaleY = 1.0f;
        const std::vector<DetectedTextBox> boxes =
            run_detector(prepared.view, static_cast<float>(dpiX) * prepared.scaleX, &detectorScaleX,
                         &detectorScaleY, &result.detectInferMs);
        result.detectMs = ms_since(stage);

        stage = Clock::now();
        std::vector<IcrTextLine> lines =
            cut_lines(prepared.view, boxes, detectorScaleX, detectorScaleY);
        result.cropMs = ms_since(stage);
        const bool handwritingPass = state_->handwritingAvailable && request.mode != 1;
        if (!handwritingPass) {
            prepared.pixels = GrayBuffer();
            prepared.view = GrayView{};
        }
        slot.release();

        stage = Clock::now();
        run_recognizer(lines, &result.recognizeInferMs);
        result.recognizeMs = ms_since(stage);

        stage = Clock::now();
        CandidateSet set;
        set.lineCandidate.assign(lines.size(), -1);
        if (handwritingPass) {
            set = make_candidates(lines, prepared.view, request.mode == 2,
                                  state_->config.handwritingThreshold);
            result.handwritingTried = static_cast<std::int32_t>(set.candidates.size());
            std::vector<IcrTextLine*> pointers;
            for (IcrTextLine& candidate : set.candidates) pointers.push_back(&candidate);
            run_handwriting_specialist(pointers, &result.handwritingInferMs);
        }
        result.handwritingMs = ms_since(stage);

        std::vector<bool> taken(set.candidates.size());
        for (std::size_t c = 0; c < set.candidates.size(); ++c) {
            taken[c] = accepted(set.candidates[c], request.mode == 2);
            result.handwritingAccepted += taken[c] ? 1 : 0;
        }
        WordBoxContext context{1.0f / prepared.scaleX, 1.0f / prepared.scaleY, result, *this,
                               image};
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const int c = set.lineCandidate[i];
            if (c >= 0 && taken[static_cast<std::size_t>(c)]) {
                if (set.groupLines[static_cast<std::size_t>(c)].front() == i)
                    build_word_boxes(context, set.candidates[static_cast<std::size_t>(c)], true,
                                     true);
            } else {
                build_word_boxes(context, lines[i], false, c >= 0);
            }
        }
        result.ok = true;
    } catch (const std::exception& e) {
        result.ok = false;
        result.error = std::string("Neural ICR inference failed: ") + e.what();
        result.words.clear();
        result.lines.clear();
    } catch (...) {
        result.ok = false;
        result.error = "Neural ICR inference failed (unknown error).";
        result.words.clear();
        result.lines.clear();
    }
    result.totalMs = ms_since(total);
    return result;
}

}  // namespace TessivoCore
