/*
 * Checks page preparation and whole-page reading on synthetic pages of black blocks, where sizes,
 * gray levels and line positions can be worked out by hand. The first tests call the detector's
 * preparation step directly and compare its pixels and peak heap with computed values. The others
 * build an engine from a folder of small test models with fixed confidences, read a page through
 * recognize_page and check the lines, counters, timings and errors in the result. The runtime has
 * to be loaded before an engine is built, which the fixture does before each test.
 */
#include "core/imaging/bit_packing.h"
#include "core/imaging/cleanup/isolated_specks.h"
#include "core/recognition/page_conditioning.h"
#include "tests/core/recognition/model_folder.h"
#include "tests/core/recognition/recognition_test_engine.h"
#include "tests/support/heap_meter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <latch>
#include <ostream>
#include <thread>
#include <vector>

namespace TessivoCore {
namespace {

// A white page with black blocks.
struct BlockPage {
    int width, height;
    // Rows lie one after the other without padding, so pixel (x, y) is at y * width + x and the
    // width is also the stride.
    std::vector<std::uint8_t> pixels;
    BlockPage(int w, int h, std::uint8_t background = 255)
        : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, background)
    {
    }
    // Nothing is clipped: the rectangle has to lie inside the page, or the writes leave the vector
    // or wrap into the next row. Returning the page lets calls be chained, and a later block
    // overwrites an earlier one.
    BlockPage& block(int x0, int y0, int w, int h, std::uint8_t value = 0)
    {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                pixels[static_cast<std::size_t>(y) * width + x] = value;
        return *this;
    }
    // The view points into `pixels`, so the page must outlive it and must not be reallocated
    // meanwhile.
    GrayView view() const { return {pixels.data(), width, height, width}; }
    BitonalPage packed() const { return pack_bitonal_page(pixels.data(), width, height, 128, 300); }
    std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

TEST(PrepareDetectorInput, EnlargesOnlyLowOrUnevenBitonalPagesAndSoftensThem)
{
    struct Case {
        const char* name;
        std::uint8_t background;
        int dpiX, dpiY;
        bool bitonal;
        float scaleX, scaleY;
    };
    // The scale brings a low resolution up to 300: 300 / 150 = 2 on both axes, and 300 / 100 = 3
    // on the y axis alone. 200 dpi is below 300 too but is left as it is.
    const Case cases[] = {
        {"gray photograph", 128, 100, 100, false, 1, 1},
        {"200 x 200 dpi", 255, 200, 200, true, 1, 1},
        {"150 x 150 dpi", 255, 150, 150, true, 2, 2},
        {"300 x 100 dpi", 255, 300, 100, true, 1, 3},
        {"resolutions out of range count as 300", 255, 30, 0, true, 1, 1},
    };
    for (const Case& c : cases) {
        // One black pixel leaves the page almost wholly background, so the background decides:
        // level 128 is not bitonal, level 255 is.
        const BlockPage page = BlockPage(60, 40, c.background).block(30, 20, 1, 1);
        const IcrPreparedPage prepared = prepare_detector_input(page.view(), c.dpiX, c.dpiY);
        EXPECT_EQ(prepared.bitonal, c.bitonal) << c.name;
        EXPECT_FLOAT_EQ(prepared.scaleX, c.scaleX) << c.name;
        EXPECT_FLOAT_EQ(prepared.scaleY, c.scaleY) << c.name;
        // For 300 x 100 dpi the 60 x 40 page becomes 60 x 120.
        EXPECT_EQ(prepared.view.width, static_cast<int>(60 * c.scaleX)) << c.name;
        EXPECT_EQ(prepared.view.height, static_cast<int>(40 * c.scaleY)) << c.name;
        EXPECT_EQ(prepared.resized, c.scaleX != 1 || c.scaleY != 1) << c.name;
        // A page that is not bitonal is passed through without a copy: the view points at the
        // caller's pixels, which therefore have to stay alive as long as the prepared page is
        // used.
        if (!c.bitonal) {
            EXPECT_EQ(prepared.view.data, page.pixels.data()) << c.name;
            EXPECT_TRUE(prepared.pixels.empty()) << c.name;
        }
    }
    // A lone black pixel keeps 0.62017^2 of its darkness; its side neighbours 0.62017 x 0.18991.
    const BlockPage page = BlockPage(60, 40).block(30, 20, 1, 1);
    const IcrPreparedPage prepared = prepare_detector_input(page.view(), 300, 300);
    const GrayView& v = prepared.view;
    // 255 x (1 - 0.3846) = 156.9, rounded to 157; the neighbour gives 255 x (1 - 0.1178) = 225.0.
    EXPECT_EQ(v.row(20)[30], 157);
    EXPECT_EQ(v.row(20)[31], 225);
    EXPECT_EQ(v.row(0)[0], 255);
    // The source holds nothing but 0 and 255. The share is 1 although the softened copy has grays
    // such as 157, so it describes the page before softening.
    EXPECT_NEAR(prepared.extremeShare, 1.0, 1e-9);
}

// The whole-plane [p, 1, p] / (1 + 2p) filter (sigma 0.65), edge pixels repeated.
std::vector<std::uint8_t> softenedByPlane(const BlockPage& page)
{
    const int W = page.width, H = page.height;
    // The exponent is 1 / (2 x 0.65^2) = 1.18343, which gives p = 0.3062, a centre weight of
    // 0.6202 and side weights of 0.1899.
    const float p = std::exp(-1.1834321f);
    // The three weights add up to 1, so flat areas keep their level and white stays 255.
    const float side = p / (1.0f + 2.0f * p), centre = 1.0f / (1.0f + 2.0f * p);
    // The horizontal pass is kept as floats so that rounding happens once, after the vertical
    // pass; rounding twice could shift a pixel by a level.
    std::vector<float> across(page.pixels.size());
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            across[std::size_t(y) * W + x] = side * page.at(x > 0 ? x - 1 : x, y) +
                                             centre * page.at(x, y) +
                                             side * page.at(x + 1 < W ? x + 1 : x, y);
    std::vector<std::uint8_t> out(page.pixels.size());
    // The vertical pass reads `across` and writes `out`, so no row is computed from one that is
    // already finished.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // Adding 0.5 turns the cast's truncation into rounding: 156.9 becomes 157.4 and then
            // 157.
            const float value = side * across[std::size_t(y > 0 ? y - 1 : y) * W + x] +
                                centre * across[std::size_t(y) * W + x] +
                                side * across[std::size_t(y + 1 < H ? y + 1 : y) * W + x] + 0.5f;
            out[std::size_t(y) * W + x] =
                static_cast<std::uint8_t>(std::clamp(static_cast<int>(value), 0, 255));
        }
    return out;
}

// Softening a bitonal page at 300 dpi takes its copy and a few rows, not a plane of floats
// four times the page's size, and gives the pixels of the whole-plane filter.
TEST(PrepareDetectorInput, SoftensInPlaceWithAFewRows)
{
    const int side = 1000;
    BlockPage page(side, side);
    // 25 slanting bars, the last one from x = 240 to 940. The first touches the top and left edges
    // and the block below covers the bottom rows, so the repeated edge pixels are tested with
    // black as well as white.
    for (int y = 0; y < side; y += 40) page.block(y / 4, y, 700, 12);
    page.block(0, side - 3, side, 3);
    const std::uint64_t pageBytes = std::uint64_t(side) * side;
    std::vector<std::uint8_t> softened;
    {
        const TessivoTest::HeapMeter meter;
        const IcrPreparedPage prepared = prepare_detector_input(page.view(), 300, 300);
        // The limit is 1.25 million bytes: room for the copy of one million and some rows, while a
        // float plane alone would take four million.
        EXPECT_LT(meter.peak_bytes(), pageBytes + pageBytes / 4);
        ASSERT_TRUE(prepared.bitonal);
        // The copy below reads pageBytes bytes in one run, so the view must have exactly this
        // size.
        ASSERT_EQ(prepared.view.width, side);
        ASSERT_EQ(prepared.view.height, side);
        // Copied after the peak was read, so this vector does not count towards the limit; it
        // outlives the prepared page for the comparison.
        softened.assign(prepared.view.data, prepared.view.data + pageBytes);
    }
    EXPECT_EQ(softened, softenedByPlane(page));
}

class PageRecognitionTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test goes on to build an
    // engine without the runtime.
    void SetUp() override { ASSERT_TRUE(TessivoTest::load_test_runtime()); }

    // Print engine reading every line as "a..." at `recognizer`'s confidence, with the
    // handwriting decoder `decoder` ("hello world" at its confidence) unless empty.
    static std::shared_ptr<NeuralIcrEngine> engine(const std::string& recognizer,
                                                   const std::string& decoder)
    {
        const auto folder = TessivoTest::make_print_model_folder(recognizer + decoder, recognizer);
        // The decoder has to be in the folder before the engine is created from it.
        if (!decoder.empty()) TessivoTest::add_handwriting_models(folder, decoder);
        return TessivoTest::create_folder_engine(folder);
    }

    // Mode 0 is automatic, 1 print only and 2 handwriting, as the table of modes further down uses
    // them. The request refers to the page's pixels, which live through the call.
    static NeuralIcrPageResult read(const NeuralIcrEngine& engine, const BlockPage& page, int mode)
    {
        NeuralIcrPageRequest request;
        request.image = page.view();
        request.dpiX = 300;
        request.mode = static_cast<std::uint8_t>(mode);
        return engine.recognize_page(request);
    }

    // Takes the 1-bit road through `bitonal` instead of `image`. It is fixed to print only, so its
    // results compare with gray reads in mode 1.
    static NeuralIcrPageResult read(const NeuralIcrEngine& engine, const BitonalPage& page)
    {
        NeuralIcrPageRequest request;
        request.bitonal = &page;
        request.dpiX = 300;
        request.mode = 1;
        return engine.recognize_page(request);
    }
};

TEST_F(PageRecognitionTest, SmallPagesFailAndBlankPagesHaveNoWords)
{
    const auto reader = engine("rec_fixed_65", "");
    ASSERT_NE(reader, nullptr);
    // 15 is one pixel below the smallest accepted side, and the height of 500 does not make up for
    // it. The total time stays 0, unlike that of a page failing in a later stage.
    NeuralIcrPageResult result = read(*reader, BlockPage(15, 500), 0);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "Image too small for Neural ICR.");
    EXPECT_EQ(result.totalMs, 0.0);

    // Exactly the smallest accepted size. Finding no text is a success with an empty word list,
    // not an error.
    result = read(*reader, BlockPage(16, 16), 0);
    EXPECT_TRUE(result.ok) << result.error;
    EXPECT_TRUE(result.words.empty());
    EXPECT_TRUE(result.bitonalConditioned);
    EXPECT_EQ(result.deviceSummary, reader->state().deviceSummary);
}

// Pages read at once wait for their turn at conditioning and detection before they take
// a conditioned copy or a detector input, and 1-bit pages before they are unpacked: eight
// threads need less than two pages need one after the other.
TEST_F(PageRecognitionTest, ConcurrentPagesTakeTurnsBeforeConditioning)
{
    const int threads = 8;
    std::vector<BlockPage> pages;
    std::vector<BitonalPage> packed;
    for (int i = 0; i < threads; ++i) {
        // Each gray page takes 3200 x 3200 = 10.24 million bytes, so an extra copy per thread
        // would show clearly in the peak. The pages are made before a meter starts.
        pages.push_back(BlockPage(3200, 3200).block(200, 200 + 40 * i, 900, 30));
        packed.push_back(pages.back().packed());
    }
    // The runtime's arena and caches, before measuring; an engine of its own, so that the
    // measured one's first page still takes its detector buffers.
    const auto warm = engine("rec_fixed_65", "");
    ASSERT_NE(warm, nullptr);
    read(*warm, pages[0], 1);
    for (const bool bitonal : {false, true}) {
        // A fresh engine for each kind of page: its first read takes the detector buffers, so
        // `one` includes them. With a used engine `one` would be smaller and the limit of 2 x
        // `one` tighter.
        const auto reader = engine("rec_fixed_65", "");
        ASSERT_NE(reader, nullptr);
        const auto readPage = [&](std::size_t i) {
            return bitonal ? read(*reader, packed[i]) : read(*reader, pages[i], 1);
        };
        std::uint64_t one = 0;
        {
            const TessivoTest::HeapMeter meter;
            EXPECT_TRUE(readPage(0).ok);
            one = meter.peak_bytes();
        }
        std::uint64_t many = 0;
        {
            const TessivoTest::HeapMeter meter;
            // Holds the threads until all eight have arrived, so that they really compete; started
            // one by one, early pages might be finished before late ones begin.
            std::latch start(threads);
            std::vector<std::thread> readers;
            for (int i = 0; i < threads; ++i)
                readers.emplace_back([&, i] {
                    start.arrive_and_wait();
                    EXPECT_TRUE(readPage(std::size_t(i)).ok);
                });
            // All readers must be done before the peak is read, and a joinable std::thread may not
            // be destroyed.
            for (std::thread& thread : readers) thread.join();
            many = meter.peak_bytes();
        }
        EXPECT_LT(many, 2 * one) << (bitonal ? "1-bit pages" : "gray pages");
    }
}

// A line with its box in whole pixels. The defaulted equality compares text and box together, and
// the stream operator lets GoogleTest print readable lines when two lists differ.
struct ReadLine {
    std::string text;
    int x, y, width, height;
    bool operator==(const ReadLine&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const ReadLine& line)
    {
        return out << '"' << line.text << "\" at " << line.x << ',' << line.y << ' ' << line.width
                   << 'x' << line.height;
    }
};

std::vector<ReadLine> read_lines(const NeuralIcrPageResult& result)
{
    std::vector<ReadLine> lines;
    for (const NeuralIcrLine& line : result.lines)
        lines.push_back({line.text, int(std::lround(line.x)), int(std::lround(line.y)),
                         int(std::lround(line.width)), int(std::lround(line.height))});
    return lines;
}

// A 1-bit page reads as its gray page read without its isolated specks; the specks near
// the lines stay part of them.
TEST_F(PageRecognitionTest, AOneBitPageReadsAsItsPageWithoutIsolatedSpecks)
{
    const auto reader = engine("rec_fixed_65", "");
    ASSERT_NE(reader, nullptr);
    BlockPage page(1200, 600);
    // Each line ends at x = 900 and its 3 x 3 speck starts at 905, a gap of five pixels, so these
    // three specks do not count as isolated.
    for (const int y : {100, 200, 300}) page.block(100, y, 800, 30).block(905, y + 20, 3, 3);
    int isolated = 0;
    // 8 rows of 58 specks make 464, each 15 pixels from the next and well below the last text
    // line.
    for (int y = 450; y < 600; y += 20)
        for (int x = 20; x < 1180; x += 20, ++isolated) page.block(x, y, 5, 5);
    BlockPage despeckled = page;
    // Cleans the copy in place and leaves `page` as drawn. The exact count also shows that the
    // specks beside the lines were kept; with them it would be 467.
    ASSERT_EQ(remove_isolated_specks(despeckled.pixels, page.width, page.height, 300).removed,
              isolated);

    const NeuralIcrPageResult expected = read(*reader, despeckled, 1);
    const NeuralIcrPageResult result = read(*reader, page.packed());
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_TRUE(result.bitonalConditioned);
    EXPECT_EQ(result.lines.size(), 3u);
    EXPECT_EQ(read_lines(result), read_lines(expected));
    EXPECT_EQ(result.words.size(), expected.words.size());

    // A default page has no pixels and ends in the same error as one that is too small.
    const NeuralIcrPageResult none = read(*reader, BitonalPage{});
    EXPECT_FALSE(none.ok);
    EXPECT_EQ(none.error, "Image too small for Neural ICR.");
}

TEST_F(PageRecognitionTest, HandwrittenReadingsWinByTheRulesOfEachMode)
{
    struct Case {
        const char* name;
        const char* recognizer;  // printed confidence 0.65 or 0.9
        const char* decoder;     // handwritten confidence 0.45, 0.6 or 0.9
        int mode;
        int tried;
        bool handwritten;
    };
    // In automatic mode 0.6 loses to 0.65 and 0.9 beats it, while print at 0.9 is not even tried.
    // Handwriting mode tries confident print too and accepts 0.6 against 0.65 as well as a tie at
    // 0.9, but still refuses 0.45. Print only tries nothing.
    const Case cases[] = {
        {"0.6 against 0.65, automatic", "rec_fixed_65", "hw_decoder_p60", 0, 1, false},
        {"0.6 against 0.65, handwriting", "rec_fixed_65", "hw_decoder_p60", 2, 1, true},
        {"0.6 against 0.65, print only", "rec_fixed_65", "hw_decoder_p60", 1, 0, false},
        {"0.45 against 0.65, automatic", "rec_fixed_65", "hw_decoder_p45", 0, 1, false},
        {"0.45 against 0.65, handwriting", "rec_fixed_65", "hw_decoder_p45", 2, 1, false},
        {"0.9 against 0.65, automatic", "rec_fixed_65", "hw_decoder_p90", 0, 1, true},
        {"confident print is no candidate", "rec_fixed_90", "hw_decoder_p90", 0, 0, false},
        {"0.9 against 0.9, handwriting", "rec_fixed_90", "hw_decoder_p90", 2, 1, true},
    };
    const BlockPage page = BlockPage(400, 120).block(50, 50, 300, 20);
    for (const Case& c : cases) {
        const auto reader = engine(c.recognizer, c.decoder);
        ASSERT_NE(reader, nullptr) << c.name;
        const NeuralIcrPageResult result = read(*reader, page, c.mode);
        ASSERT_TRUE(result.ok) << c.name << ": " << result.error;
        EXPECT_EQ(result.handwritingTried, c.tried) << c.name;
        EXPECT_EQ(result.handwritingAccepted, c.handwritten ? 1 : 0) << c.name;
        ASSERT_EQ(result.lines.size(), 1u) << c.name;
        const NeuralIcrLine& line = result.lines[0];
        EXPECT_EQ(line.handwritten, c.handwritten) << c.name;
        // The flag tells that the line was given to the decoder, not that its reading won: 0.45 in
        // handwriting mode is a candidate yet stays printed.
        EXPECT_EQ(line.handwritingCandidate, c.tried == 1) << c.name;
        if (c.handwritten) {
            EXPECT_EQ(line.text, "hello world") << c.name;
            ASSERT_EQ(result.words.size(), 2u) << c.name;
            EXPECT_TRUE(result.words[0].handwritten) << c.name;
        } else {
            // MatchesRegex has to match the whole text, so a single character from the decoder
            // would fail it.
            EXPECT_THAT(line.text, ::testing::MatchesRegex("a+")) << c.name;
        }
        EXPECT_GT(result.detectInferMs, 0.0) << c.name;
        EXPECT_GT(result.recognizeInferMs, 0.0) << c.name;
        // Compares two truth values: decoder time is reported exactly when a line was tried.
        EXPECT_EQ(result.handwritingInferMs > 0.0, c.tried > 0) << c.name;
    }
}

TEST_F(PageRecognitionTest, AnAcceptedGroupIsEmittedWhereItsFirstLineStood)
{
    // At 0.9 against 0.65 the decoder wins in automatic mode, so each group is accepted.
    const auto reader = engine("rec_fixed_65", "hw_decoder_p90");
    ASSERT_NE(reader, nullptr);
    // Two blocks on one line (one group) and one on the next line.
    const BlockPage page =
        BlockPage(600, 200).block(50, 50, 200, 20).block(280, 50, 200, 20).block(50, 130, 200, 20);
    const NeuralIcrPageResult result = read(*reader, page, 0);
    ASSERT_TRUE(result.ok) << result.error;
    // Groups are counted, not blocks: three blocks make two groups.
    EXPECT_EQ(result.handwritingTried, 2);
    EXPECT_EQ(result.handwritingAccepted, 2);
    ASSERT_EQ(result.lines.size(), 2u);
    EXPECT_EQ(result.lines[0].text, "hello world");
    // The first block starts at x = 50 and ends at 250, the second ends at 480. A left edge below
    // 60 with a right edge beyond 470 is possible only for a box around both.
    EXPECT_LT(result.lines[0].x, 60.0f);
    EXPECT_GT(result.lines[0].x + result.lines[0].width, 470.0f);  // the group spans both blocks
    EXPECT_GT(result.lines[1].y, 100.0f);
}

TEST_F(PageRecognitionTest, AFailingStageFailsThePageWithItsReason)
{
    // The same engine serves both reads below, so the test also shows that a failed page does not
    // stop it from reading the next one.
    const auto reader = engine("rec_fixed_65", "hw_decoder_rank2");
    ASSERT_NE(reader, nullptr);
    const BlockPage page = BlockPage(400, 120).block(50, 50, 300, 20);
    const NeuralIcrPageResult result = read(*reader, page, 2);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error,
              "Neural ICR inference failed: handwriting decoder output is not float logits [batch, "
              "length, "
              "vocabulary]");
    // The print reading is not kept as a fallback: a failed page has neither words nor lines,
    // though its counter and total time remain.
    EXPECT_TRUE(result.words.empty());
    EXPECT_TRUE(result.lines.empty());
    EXPECT_EQ(result.handwritingTried, 1);
    EXPECT_GT(result.totalMs, 0.0);
    // Print only never runs the specialist.
    EXPECT_TRUE(read(*reader, page, 1).ok);
}

}  // namespace
}  // namespace TessivoCore
