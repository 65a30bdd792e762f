#include "core/recognition/neural_icr_engine_creation.h"
#include "platform/onnx_runtime/onnx_runtime_binding.h"
#include "tests/core/recognition/model_folder.h"
#include "tests/core/recognition/recognition_test_engine.h"
#include "tests/support/test_environment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace TessivoCore {
namespace {

using TessivoTest::add_handwriting_models;
using TessivoTest::make_print_model_folder;
using ::testing::HasSubstr;
using ::testing::StartsWith;

std::shared_ptr<NeuralIcrEngine> create(const std::filesystem::path& folder, std::string& error,
                                        int threads = 0, std::uint8_t device = 1)
{
    NeuralIcrConfig config;
    config.modelDir = folder.string();
    config.threads = threads;
    config.device = device;
    return create_neural_icr_engine(config, &error);
}

TEST(CreateNeuralIcrEngine, FailsWithoutTheRuntime)
{
    ::unsetenv("TESSIVO_ORT_DIR");
    std::string error;
    EXPECT_EQ(create(make_print_model_folder("print"), error), nullptr);
    EXPECT_THAT(error,
                StartsWith("ONNX Runtime unavailable: libonnxruntime.so.1 not found or unusable."));
}

class EngineCreationTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(TessivoTest::load_test_runtime()); }
};

TEST_F(EngineCreationTest, BuildsCpuEnginesWithTheirDeviceSummaryAndNotes)
{
    const std::string runtime = " [onnxruntime " + onnx_runtime_version() + "]";
    ASSERT_EQ(onnx_runtime_version(), "1.30.0");
    std::string error;
    const auto folder = make_print_model_folder("print");
    auto engine = create(folder, error, 4);
    ASSERT_NE(engine, nullptr) << error;
    EXPECT_EQ(engine->state().deviceSummary, "CPU x4 [onnxruntime 1.30.0]");
    EXPECT_EQ(engine->state().modelDir, folder.string());
    EXPECT_EQ(engine->state().dictionary.size(), 14u);
    EXPECT_EQ(engine->state().recHeight, 48);
    EXPECT_FALSE(engine->state().handwritingAvailable);
    EXPECT_EQ(engine->state().notes, "");

    // Automatic device: Linux has no DirectML, so each print model notes it and runs on the CPU.
    add_handwriting_models(folder, "hw_decoder_mixed",
                           "image_size=2000\nmax_new_tokens=2\nstd=0\nmean=abc\neos_token_id=5\n");
    engine = create(folder, error, 0, 0);
    ASSERT_NE(engine, nullptr) << error;
    EXPECT_EQ(engine->state().deviceSummary, "CPU + handwriting" + runtime);
    EXPECT_EQ(engine->state().notes,
              "DirectML unavailable for ppocr_det.onnx (OrtDmlApi unavailable); using CPU. "
              "DirectML unavailable for ppocr_rec.onnx (OrtDmlApi unavailable); using CPU. ");
    EXPECT_TRUE(engine->state().handwritingAvailable);
    EXPECT_EQ(engine->state().hwVocab.size(), 9u);
    EXPECT_EQ(engine->state().image_size, 1024);
    EXPECT_EQ(engine->state().max_new_tokens, 4);
    EXPECT_FLOAT_EQ(engine->state().std, 0.001f);
    EXPECT_FLOAT_EQ(engine->state().mean, 0.5f);
    EXPECT_EQ(engine->state().eos_token_id, 5);

    NeuralIcrConfig noHandwriting;
    noHandwriting.modelDir = folder.string();
    noHandwriting.device = 1;
    noHandwriting.threads = 6;
    noHandwriting.handwritingEnabled = false;
    engine = create_neural_icr_engine(noHandwriting, nullptr);
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->state().deviceSummary, "CPU x6" + runtime);
}

TEST_F(EngineCreationTest, RecognizerInputHeightUpToTheBoundIsTheModelsOwn)
{
    std::string error;
    const auto engine = create(make_print_model_folder("tall", "rec_fixed_height_128"), error);
    ASSERT_NE(engine, nullptr) << error;
    EXPECT_EQ(engine->state().recHeight, 128);
}

TEST_F(EngineCreationTest, HandwritingThatDoesNotFitIsDisabledWithANote)
{
    struct Case {
        const char* name;
        const char* decoder;
        const char* encoder;  // empty: a file that is not a model
        bool shortVocabulary;
        const char* notes;
    };
    const Case cases[] = {
        {"decoder with a third input", "hw_decoder_three_inputs", "hw_encoder", false,
         "Handwriting specialist disabled (unexpected model signature). "},
        {"vocabulary of 4 lines", "hw_decoder_mixed", "hw_encoder", true,
         "Handwriting specialist disabled (unexpected model signature). "},
        {"encoder that is not a model", "hw_decoder_mixed", "", false,
         "Handwriting specialist disabled: "},
        {"inputs in the other order", "hw_decoder_swapped_inputs", "hw_encoder", false, ""},
    };
    for (const Case& c : cases) {
        const auto folder = make_print_model_folder(c.name);
        add_handwriting_models(folder, c.decoder, "", *c.encoder ? c.encoder : "hw_encoder");
        if (!*c.encoder) {
            std::filesystem::remove(folder / "hw_trocr_encoder.onnx");
            TessivoTest::write_file_bytes(folder / "hw_trocr_encoder.onnx", "not a model");
        }
        if (c.shortVocabulary)
            TessivoTest::write_file_bytes(folder / "hw_trocr_vocab.txt", "a\nb\nc\nd\n");
        std::string error;
        const auto engine = create(folder, error);
        ASSERT_NE(engine, nullptr) << c.name << ": " << error;
        EXPECT_THAT(engine->state().notes, StartsWith(c.notes)) << c.name;
        EXPECT_EQ(engine->state().handwritingAvailable, std::string(c.notes).empty()) << c.name;
        EXPECT_THAT(engine->state().deviceSummary, StartsWith("CPU")) << c.name;
    }
}

TEST_F(EngineCreationTest, BrokenFoldersFailWithTheirReason)
{
    struct Case {
        const char* name;
        void (*spoil)(const std::filesystem::path&);
        std::string error;  // the start of it
    };
    const Case cases[] = {
        {"only handwriting files",
         [](const std::filesystem::path& f) {
             for (const char* name : {"ppocr_det.onnx", "ppocr_rec.onnx", "ppocr_rec_dict.txt"})
                 std::filesystem::remove(f / name);
             TessivoTest::add_handwriting_models(f, "hw_decoder_mixed");
         },
         "(missing: ppocr_det.onnx, ppocr_rec.onnx, ppocr_rec_dict.txt). Run "
         "scripts/fetch-icr-models to "
         "download them."},
        {"recogniser missing",
         [](const std::filesystem::path& f) { std::filesystem::remove(f / "ppocr_rec.onnx"); },
         "(missing: ppocr_rec.onnx). Run"},
        {"detector not a model",
         [](const std::filesystem::path& f) {
             std::filesystem::remove(f / "ppocr_det.onnx");
             TessivoTest::write_file_bytes(f / "ppocr_det.onnx", "not a model");
         },
         "Failed to load Neural ICR detector/recognizer: "},
        {"recogniser without inputs",
         [](const std::filesystem::path& f) {
             std::filesystem::remove(f / "ppocr_rec.onnx");
             TessivoTest::link_model(f, "ppocr_rec.onnx", TessivoTest::test_model("no_inputs"));
         },
         "Neural ICR model files have unexpected inputs/outputs."},
        {"empty dictionary",
         [](const std::filesystem::path& f) {
             TessivoTest::write_file_bytes(f / "ppocr_rec_dict.txt", "");
         },
         "Failed to read recognizer dictionary ppocr_rec_dict.txt"},
        {"dictionary of more empty lines than any model has classes",
         [](const std::filesystem::path& f) {
             TessivoTest::write_file_bytes(f / "ppocr_rec_dict.txt", std::string(300000, '\n'));
         },
         "Failed to read recognizer dictionary ppocr_rec_dict.txt"},
        {"recogniser asking for lines 65536 pixels high",
         [](const std::filesystem::path& f) {
             std::filesystem::remove(f / "ppocr_rec.onnx");
             TessivoTest::link_model(f, "ppocr_rec.onnx",
                                     TessivoTest::test_model("rec_fixed_height_65536"));
         },
         "Neural ICR recognizer ppocr_rec.onnx declares an input height of 65536 pixels; at "
         "most 128 are supported."},
    };
    for (const Case& c : cases) {
        const auto folder = make_print_model_folder(c.name);
        c.spoil(folder);
        std::string error;
        EXPECT_EQ(create(folder, error), nullptr) << c.name;
        EXPECT_THAT(error, HasSubstr(c.error)) << c.name;
        if (c.error[0] == '(') {
            EXPECT_THAT(
                error, StartsWith("Neural ICR models not installed in '" + folder.string() + "' "));
        }
        NeuralIcrConfig config;
        config.modelDir = folder.string();
        EXPECT_EQ(create_neural_icr_engine(config, nullptr), nullptr) << c.name;
    }
}

}  // namespace
}  // namespace TessivoCore
