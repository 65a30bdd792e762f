#include "core/recognition/icr_model_inventory.h"
#include "core/recognition/handwriting_settings.h"
#include "core/recognition/model_text_files.h"
#include "tests/support/heap_meter.h"
#include "tests/support/test_environment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace TessivoCore {
namespace {

using TessivoTest::make_temp_dir;
using TessivoTest::write_file_bytes;
using ::testing::ElementsAre;

void set_or_unset(const char* name, const char* value)
{
    if (value != nullptr)
        ::setenv(name, value, 1);
    else
        ::unsetenv(name);
}

TEST(DefaultModelsDirectory, FollowsConfiguredThenEnvironmentThenDataFolders)
{
    struct Case {
        const char* name;
        const char* configured;
        const char* modelsDir;
        const char* localAppData;
        const char* xdgDataHome;
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"configured wins", "/opt/m", "/env/m", "/l", "/x", "/h", "/opt/m"},
        {"TESSIVO_MODELS_DIR", "", "/env/m", "/l", "/x", "/h", "/env/m"},
        {"LOCALAPPDATA", "", "", "/l", "/x", "/h", "/l/Tessivo/models"},
        {"XDG_DATA_HOME", "", nullptr, nullptr, "/x/", "/h", "/x/Tessivo/models"},
        {"home data folder", "", nullptr, "", "", "/h", "/h/.local/share/Tessivo/models"},
        {"nothing set", "", nullptr, nullptr, nullptr, nullptr, "models"},
    };
    for (const Case& c : cases) {
        set_or_unset("TESSIVO_MODELS_DIR", c.modelsDir);
        set_or_unset("LOCALAPPDATA", c.localAppData);
        set_or_unset("XDG_DATA_HOME", c.xdgDataHome);
        set_or_unset("HOME", c.home);
        EXPECT_EQ(default_models_directory(c.configured), c.expected) << c.name;
    }
}

TEST(InspectModelDirectory, ListsMissingFilesInOrderAndNeedsRegularFiles)
{
    const auto onlyHandwriting = make_temp_dir("hw_only");
    for (const char* name :
         {"hw_trocr_encoder.onnx", "hw_trocr_decoder.onnx", "hw_trocr_vocab.txt"})
        write_file_bytes(onlyHandwriting / name, "x");
    IcrModelInventory inventory = inspect_model_directory(onlyHandwriting.string());
    EXPECT_EQ(inventory.modelDir, onlyHandwriting.string());
    EXPECT_THAT(inventory.missingFiles,
                ElementsAre("ppocr_det.onnx", "ppocr_rec.onnx", "ppocr_rec_dict.txt"));
    EXPECT_TRUE(inventory.hasHandwriting);
    EXPECT_FALSE(inventory.hasDetector);

    const auto partial = make_temp_dir("partial");
    for (const char* name :
         {"ppocr_rec_dict.txt", "hw_trocr_encoder.onnx", "hw_trocr_decoder.onnx"})
        write_file_bytes(partial / name, "x");
    std::filesystem::create_directory(partial / "ppocr_det.onnx");  // a folder is not a model
    std::filesystem::create_symlink(partial / "ppocr_rec_dict.txt", partial / "hw_trocr.ini");
    inventory = inspect_model_directory(partial.string());
    EXPECT_THAT(inventory.missingFiles,
                ElementsAre("ppocr_det.onnx", "ppocr_rec.onnx", "hw_trocr_vocab.txt"));
    EXPECT_TRUE(inventory.hasDictionary);
    EXPECT_FALSE(inventory.hasHandwriting);

    ::setenv("TESSIVO_MODELS_DIR", partial.c_str(), 1);
    EXPECT_EQ(inspect_model_directory("").modelDir, partial.string());
}

TEST(ReadDictionaryFile, KeepsEmptyEntriesDropsOneTrailingBreakAndTheByteOrderMark)
{
    struct Case {
        const char* name;
        std::string bytes;
        bool ok;
        std::vector<std::string> entries;
    };
    const std::vector<Case> cases = {
        {"CRLF lines and an empty entry", "a\r\n\r\nb\n", true, {"a", "", "b"}},
        {"byte order mark and one break", "\xEF\xBB\xBF\n", true, {""}},
        {"no final break", "\xEF\xBB\xBFx\ny", true, {"x", "y"}},
        {"only a byte order mark", "\xEF\xBB\xBF", false, {"old"}},
        {"empty file", "", false, {"old"}},
    };
    const auto folder = make_temp_dir("dictionaries");
    for (const Case& c : cases) {
        const auto path = folder / "dict.txt";
        ASSERT_TRUE(write_file_bytes(path, c.bytes));
        std::vector<std::string> dictionary = {"old"};
        EXPECT_EQ(read_dictionary_file(dictionary, path.string()), c.ok) << c.name;
        EXPECT_EQ(dictionary, c.entries) << c.name;
    }
    std::vector<std::string> dictionary = {"old"};
    EXPECT_FALSE(read_dictionary_file(dictionary, (folder / "absent.txt").string()));
    EXPECT_THAT(dictionary, ElementsAre("old"));
}

// A dictionary or vocabulary beyond 4 MiB or 262144 lines is refused before its lines are
// made (200 MB of empty lines took 4.5 GB); up to the bounds it is read whole.
TEST(ReadDictionaryFile, SizeAndEntriesAreBounded)
{
    constexpr std::size_t kBytes = 4 * 1024 * 1024;
    constexpr std::size_t kLines = 262144;
    const struct {
        const char* name;
        std::string bytes;
        std::size_t lines;  // 0: refused
    } cases[] = {
        {"262144 empty lines", std::string(kLines, '\n'), kLines},
        {"262145 empty lines", std::string(kLines + 1, '\n'), 0},
        {"4 MiB in one line", std::string(kBytes, 'a'), 1},
        {"a byte more", std::string(kBytes + 1, 'a'), 0},
    };
    const auto folder = make_temp_dir("bounds");
    for (const auto& c : cases) {
        const auto path = folder / "lines.txt";
        ASSERT_TRUE(write_file_bytes(path, c.bytes));
        std::vector<std::string> dictionary = {"old"};
        const TessivoTest::HeapMeter meter;
        EXPECT_EQ(read_dictionary_file(dictionary, path.string()), c.lines > 0) << c.name;
        if (c.lines == 0) {
            EXPECT_LT(meter.peak_bytes(), kBytes * 3 / 2) << c.name;
        }
        EXPECT_EQ(dictionary.size(), c.lines > 0 ? c.lines : 1) << c.name;
        std::vector<std::string> vocabulary;
        read_text_lines(vocabulary, path.string());
        EXPECT_EQ(vocabulary.size(), c.lines) << c.name;
    }
}

TEST(ReadKeyValueFile, SkipsCommentsSectionsAndLinesWithoutEquals)
{
    const auto path = make_temp_dir("ini") / "hw_trocr.ini";
    ASSERT_TRUE(write_file_bytes(
        path, "[model]\r\n# note\n; note\n\nimage_size=256\r\nno equals\nmean = 0.4\nk=a=b"));
    using Pair = std::pair<std::string, std::string>;
    EXPECT_THAT(read_key_value_file(path.string()),
                ElementsAre(Pair{"image_size", "256"}, Pair{"mean ", " 0.4"}, Pair{"k", "a=b"}));
    EXPECT_TRUE(read_key_value_file(path.string() + ".absent").empty());
}

TEST(HandwritingSettings, ClampsAndIgnoresValuesThatAreNotNumbers)
{
    NeuralIcrEngineState state;
    apply_handwriting_settings(state, {{"image_size", "2000"},
                                       {"max_new_tokens", "2"},
                                       {"std", "0"},
                                       {"mean", "abc"},
                                       {"eos_token_id", "5"},
                                       {"Pad_token_id", "7"},
                                       {"decoder_start_token_id", " 9 tokens"}});
    EXPECT_EQ(state.image_size, 1024);
    EXPECT_EQ(state.max_new_tokens, 4);
    EXPECT_FLOAT_EQ(state.std, 0.001f);
    EXPECT_FLOAT_EQ(state.mean, 0.5f);
    EXPECT_EQ(state.eos_token_id, 5);
    EXPECT_EQ(state.pad_token_id, 1);  // keys are case-sensitive
    EXPECT_EQ(state.decoder_start_token_id, 9);

    apply_handwriting_settings(state, {{"image_size", "12"},
                                       {"max_new_tokens", "999"},
                                       {"mean", "0.25"},
                                       {"mean", "x"},
                                       {"image_size", "99999999999"},
                                       {"std", "+0.7"},
                                       {"eos_token_id", "99999999999999999999"}});
    EXPECT_EQ(state.image_size, 64);  // the too-large value does not fit and is ignored
    EXPECT_EQ(state.max_new_tokens, 256);
    EXPECT_FLOAT_EQ(state.mean, 0.25f);
    EXPECT_FLOAT_EQ(state.std, 0.7f);
    EXPECT_EQ(state.eos_token_id, 5);
}

}  // namespace
}  // namespace TessivoCore
