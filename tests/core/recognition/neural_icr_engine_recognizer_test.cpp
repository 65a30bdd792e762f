#include "core/recognition/neural_icr_engine.h"
#include "core/recognition/recognizer_batch.h"
#include "tests/core/recognition/recognition_test_engine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace TessivoCore {
namespace {

TEST(RecognizerBatchWidth, AtLeast320AndAtMost4096)
{
    const struct {
        float aspect;
        int cpu, directML;
    } cases[] = {{2.5f, 320, 320},  {6.0f, 320, 320},    {7.0f, 352, 480},
                 {20.0f, 960, 960}, {21.0f, 1024, 1280}, {100.0f, 4096, 4096}};
    for (const auto& c : cases) {
        EXPECT_EQ(recognizer_batch_width(c.aspect, 48, false), c.cpu) << "aspect " << c.aspect;
        EXPECT_EQ(recognizer_batch_width(c.aspect, 48, true), c.directML) << "aspect " << c.aspect;
    }
}

// The lookup recognisers read one step per 8 input columns from gray level 8 g: classes
// 1..15 at 0.9 for g = class, at 0.6 for g = class + 16; white is blank. With 14 tokens,
// class 15 is the space.
const std::vector<std::string> kTokens = {"a", "b", "c", "d", "e", "f", "g",
                                          "h", "i", "j", "k", "l", "m", "n"};
constexpr int kBlank = 32;
constexpr int kSpace = 15;
int sure(int c)
{
    return c;
}
int unsure(int c)
{
    return c + 16;
}

// A crop of `scale` x 48 rows whose blocks of 8 x `scale` columns have the given levels.
IcrTextLine line_of(const std::vector<int>& levels, int scale = 1)
{
    IcrTextLine line;
    const int width = static_cast<int>(levels.size()) * 8 * scale;
    line.crop = GrayBuffer::zeros(width, 48 * scale);
    for (int y = 0; y < line.crop.height; ++y)
        for (int x = 0; x < width; ++x)
            line.crop.data[static_cast<std::size_t>(y) * width + x] = static_cast<std::uint8_t>(
                std::min(255, 8 * levels[static_cast<std::size_t>(x / (8 * scale))]));
    return line;
}

class LineRecogniserTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(TessivoTest::load_test_runtime()); }

    static std::vector<IcrTextLine> lines()
    {
        std::vector<IcrTextLine> lines;
        // 12 blocks: aspect 2.
        lines.push_back(line_of({sure(1), kBlank, sure(2), kBlank, sure(kSpace), sure(3), unsure(3),
                                 kBlank, unsure(4), kBlank, kBlank, kBlank}));
        // 18 blocks: aspect 3.
        lines.push_back(line_of({sure(14), sure(14), unsure(14), kBlank, sure(14), kBlank, kBlank,
                                 kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank,
                                 kBlank, kBlank, kBlank}));
        // 6 blocks at twice the size (aspect 1): shrunk to 48 rows; gap 48..70 becomes 24..35.
        lines.push_back(line_of({sure(1), kBlank, sure(2), kBlank, sure(3), sure(4)}, 2));
        lines.back().inkGaps = {{48, 70}};
        return lines;
    }
};

TEST_F(LineRecogniserTest, DecodesEveryLineInPlaceAcrossBatches)
{
    for (const char* model : {"rec_lookup_probabilities", "rec_lookup_logits"}) {
        auto engine = TessivoTest::make_test_engine("", TessivoTest::test_model(model), kTokens);
        std::vector<IcrTextLine> read = lines();
        double inferMs = 0;
        engine->run_recognizer(read, &inferMs);
        EXPECT_EQ(read[0].text, "ab cd") << model;
        EXPECT_NEAR(read[0].confidence, (0.9f * 4 + 0.6f) / 5, 1e-5f) << model;
        EXPECT_EQ(read[0].recWidth, 96) << model;
        ASSERT_EQ(read[0].words.size(), 2u) << model;
        EXPECT_EQ(read[0].words[1].text, "cd") << model;
        EXPECT_NEAR(read[0].words[1].confidence, 0.75f, 1e-5f) << model;
        EXPECT_EQ(read[1].text, "nn") << model;
        EXPECT_EQ(read[2].text, "ab cd") << model;
        EXPECT_EQ(read[2].recWidth, 48) << model;
        EXPECT_GT(inferMs, 0.0) << model;
    }
}

// One batch of every line (the test engine: one thread) against the other ways of reading
// the same lines.
TEST_F(LineRecogniserTest, EveryWayOfRunningTheLinesGivesTheSameReadings)
{
    const struct {
        const char* name;
        int threads;
        int batch;
    } cases[] = {{"batches of one line", 1, 1}, {"one run per line on lanes", 0, 6}};
    auto whole = TessivoTest::make_test_engine(
        "", TessivoTest::test_model("rec_lookup_probabilities"), kTokens);
    std::vector<IcrTextLine> a = lines();
    double inferMs = 0;
    whole->run_recognizer(a, &inferMs);
    for (const auto& c : cases) {
        auto state = std::make_unique<NeuralIcrEngineState>();
        std::string notes;
        state->recognizer = create_icr_session(TessivoTest::test_model("rec_lookup_probabilities"),
                                               false, 1, notes);
        state->dictionary = kTokens;
        state->config.threads = c.threads;
        state->config.recBatchSize = c.batch;
        const NeuralIcrEngine other(std::move(state));
        std::vector<IcrTextLine> b = lines();
        double otherMs = 0;
        other.run_recognizer(b, &otherMs);
        EXPECT_GT(otherMs, 0.0) << c.name;
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].text, b[i].text) << c.name << " " << i;
            EXPECT_EQ(a[i].recWidth, b[i].recWidth) << c.name << " " << i;
            EXPECT_FLOAT_EQ(a[i].confidence, b[i].confidence) << c.name << " " << i;
            ASSERT_EQ(a[i].words.size(), b[i].words.size()) << c.name << " " << i;
            for (std::size_t w = 0; w < a[i].words.size(); ++w) {
                EXPECT_FLOAT_EQ(a[i].words[w].left, b[i].words[w].left) << c.name;
                EXPECT_FLOAT_EQ(a[i].words[w].right, b[i].words[w].right) << c.name;
            }
        }
    }
}

TEST_F(LineRecogniserTest, PaddedCropReportsItsWidthInsideTheInput)
{
    auto engine = TessivoTest::make_test_engine(
        "", TessivoTest::test_model("rec_lookup_probabilities"), kTokens);
    std::vector<IcrTextLine> read(1);
    read[0].crop = GrayBuffer::zeros(100, 40);
    std::fill(read[0].crop.data.begin(), read[0].crop.data.end(), std::uint8_t{255});
    double inferMs = 0;
    engine->run_recognizer(read, &inferMs);
    EXPECT_EQ(read[0].recWidth, 120);  // ceil(2.5 x 48); the batch is 320 wide
    EXPECT_EQ(read[0].text, "");
    EXPECT_TRUE(read[0].words.empty());

    std::vector<IcrTextLine> none;
    engine->run_recognizer(none, &inferMs);
    EXPECT_TRUE(none.empty());
}

// The output's batch size and element type are checked: a model answering for fewer
// lines than it was given, or with doubles, leaves those lines empty instead of being
// read past its end.
TEST_F(LineRecogniserTest, OutputsOfTheWrongShapeOrTypeLeaveTheirGroupEmpty)
{
    for (const char* model : {"rec_first_line_only", "rec_double_scores"}) {
        auto state = std::make_unique<NeuralIcrEngineState>();
        std::string notes;
        state->recognizer = create_icr_session(TessivoTest::test_model(model), false, 1, notes);
        state->dictionary = kTokens;
        state->config.threads = 1;  // batches are made only with a configured thread count
        state->config.recBatchSize = 2;
        const NeuralIcrEngine engine(std::move(state));
        std::vector<IcrTextLine> read = lines();
        double inferMs = 0;
        engine.run_recognizer(read, &inferMs);
        // Groups by aspect: lines 2 and 0 together, then line 1 alone.
        EXPECT_EQ(read[0].text, "") << model;
        EXPECT_EQ(read[2].text, "") << model;
        EXPECT_EQ(read[0].confidence, 0.0f) << model;
        EXPECT_EQ(read[1].text, std::string(model) == "rec_first_line_only" ? "nn" : "") << model;
    }
}

}  // namespace
}  // namespace TessivoCore
