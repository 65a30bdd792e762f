/*
 * Checks which OCR engine reads a page, what the caller gets when the chosen one cannot run, and
 * how words, transcript, warning and timings end up in an OcrPageResult. The page tests build
 * settings with settingsFor, send a drawn or generated page through recognizePage or, by way of
 * readBy, also through recognizeBitonalPage, and compare the fields. Generated model folders give
 * predictable output and controlled failures; real models serve to measure accuracy. Tests on the
 * fixture load the ONNX runtime first, while the two plain tests do their work in a process of
 * their own.
 */
#include "core/recognition/qt/ocr_dispatch.h"

#include "core/imaging/bit_packing.h"
#include "core/recognition/qt/neural_icr_engine_cache.h"
#include "platform/onnx_runtime/onnx_runtime_binding.h"
#include "tests/core/recognition/model_folder.h"
#include "tests/core/recognition/recognition_test_engine.h"
#include "tests/support/forked_child.h"
#include "tests/support/gui_application.h"
#include "tests/support/test_environment.h"
#include "tests/support/text_page.h"
#include "tests/support/word_accuracy.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>

namespace Tessivo {
namespace {

using TessivoTest::draw_text_page;
using TessivoTest::sample_lines;
using ::testing::StartsWith;

// fromStdString decodes UTF-8, so a folder name has to be UTF-8 to arrive unchanged in the
// settings.
QString path(const std::filesystem::path& folder)
{
    return QString::fromStdString(folder.string());
}

// Engine 0 is the operating system's OCR, 1 the neural engine and 2 the automatic choice. An empty
// modelDir stands for the default folder under XDG_DATA_HOME. The fallback is off unless a test
// asks for it, the opposite of what loadOcrSettings gives for an empty store.
OcrSettings settingsFor(int engine, const QString& modelDir, bool fallback = false, int icrMode = 1)
{
    OcrSettings settings;
    settings.engine = engine;
    settings.modelDir = modelDir;
    settings.allowWindowsFallback = fallback;
    // With device 1 the neural engine reports itself as CPU, which the expected engine name in the
    // transcript test depends on.
    settings.device = 1;
    settings.icrMode = icrMode;
    return settings;
}

// A template because the drawn words of a test page and the recognised words are different types;
// all it needs is a text member.
template <typename Word>
QStringList texts(const QList<Word>& words)
{
    QStringList list;
    for (const Word& word : words) list.append(word.text);
    return list;
}

// The page as recognizePage reads it and as recognizeBitonalPage reads its 1-bit page.
const char* const kRoutes[] = {"gray page", "1-bit page"};

// The route is told apart by its address, not by its characters, so callers must pass an element
// of kRoutes. An equal string from elsewhere could take the 1-bit branch.
OcrPageResult readBy(const char* route, const QImage& page, const OcrSettings& settings)
{
    if (route == kRoutes[0]) return recognizePage(page, settings, {});
    // The call passes no bytes per line, while QImage pads each row to a multiple of 4 bytes. The
    // page widths read this way, 1400 and 2480, are multiples of 4, so 8-bit rows have no padding
    // to skew the packed page.
    const TessivoCore::BitonalPage bitonal =
        TessivoCore::pack_bitonal_page(page.constBits(), page.width(), page.height(), 128, 300);
    return recognizeBitonalPage(bitonal, settings, {});
}

// White page with black blocks that the generated models read as one word "a..." each.
QImage blockPage()
{
    QImage page(600, 200, QImage::Format_Grayscale8);
    page.fill(255);
    // QRect::bottom() is top + height - 1, hence the inclusive loop: the blocks fill rows 50 to 69
    // and 130 to 149, columns 50 to 249. The exclusion rectangles further down are chosen to fit
    // these positions.
    for (const QRect& block : {QRect(50, 50, 200, 20), QRect(50, 130, 200, 20)})
        for (int y = block.top(); y <= block.bottom(); ++y)
            std::fill_n(page.scanLine(y) + block.left(), block.width(), 0);
    return page;
}

// The operating system's OCR reads in a worker process. In a child that may start no
// further process (an unprivileged user with RLIMIT_NPROC 0) that worker cannot start: the
// page fails with the reason instead of an exception leaving recognizePage.
TEST(OcrDispatch, AnOcrWorkerThatCannotStartFailsThePage)
{
    const QImage page = blockPage();
    // Dropping root and lowering the hard limit cannot be undone by an unprivileged process, so
    // both happen in a child and leave the test process as it was.
    TessivoTest::ForkedChild child(
        [&] {
            // Root is exempt from RLIMIT_NPROC, so the limit would not bite without this. The
            // group goes first, because after setuid the process no longer has the right to change
            // it.
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
                return std::string("cannot drop root");
            const rlimit none{0, 0};
            if (setrlimit(RLIMIT_NPROC, &none) != 0) return std::string("cannot set the limit");
            try {
                const OcrPageResult result = recognizePage(page, settingsFor(0, QString()), {});
                // The child can only hand back text, so the prefix tells the outcomes apart: a
                // page read, a page failed with its warning, or an escaped exception.
                return std::string(result.ok ? "ok|" : "failed|") + result.warning.toStdString();
            } catch (const std::exception& e) {
                return std::string("threw: ") + e.what();
            }
        },
        TessivoTest::ForkedChild::After::exit);
    EXPECT_THAT(child.report(), StartsWith("failed|Windows OCR failed: "));
    EXPECT_EQ(child.wait_for_exit(), 0);
}

// Only a process in which the runtime has not been loaded can show this, and the fixture of the
// other tests loads it. The body therefore runs only where in_fresh_process() returns true.
TEST(OcrDispatch, WithoutTheRuntimeTheNeuralEngineIsUnavailable)
{
    if (!TessivoTest::in_fresh_process()) return;
    ::unsetenv("TESSIVO_ORT_DIR");
    // The starting text shows that a failed check overwrites the message; the later call with
    // nullptr shows that the message is optional.
    QString message = QStringLiteral("untouched");
    EXPECT_FALSE(checkNeuralIcrModels(QString(), &message));
    EXPECT_THAT(message.toStdString(),
                StartsWith("libonnxruntime.so.1 not found or unusable. Searched:"));
    EXPECT_FALSE(checkNeuralIcrModels(QString(), nullptr));

    // The fallback is off, so the page fails and still names the engine that was asked for. Its
    // warning is the text of checkNeuralIcrModels behind a fixed prefix, and the elapsed time
    // stays 0 because nothing was read.
    const OcrPageResult result = recognizePage(blockPage(), settingsFor(1, QString()), {});
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.engineUsed, 1);
    EXPECT_EQ(result.engineName, QStringLiteral("Neural ICR"));
    EXPECT_EQ(result.warning, QStringLiteral("Neural ICR unavailable: ") + message);
    EXPECT_EQ(result.elapsedMs, 0.0);
}

// A fatal failure in SetUp makes GoogleTest skip the test body, so no test on this fixture runs
// without the runtime.
class OcrDispatchTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(TessivoTest::load_test_runtime()); }
};

TEST_F(OcrDispatchTest, ChoosesTheEngineAndFallsBackWithTheReason)
{
    TessivoTest::ensure_gui_application();
    const auto page = draw_text_page(QSize(1400, 300), sample_lines(2), QPoint(60, 110), 50, 110);
    // This repeats how an empty modelDir is resolved, so that the expected warnings can name the
    // exact folder.
    const QString defaultFolder =
        QDir(QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"))).filePath("Tessivo/models");
    const QString noModels =
        QStringLiteral("Neural ICR models not installed in '%1' (run scripts/fetch-icr-models)");
    // The detector file exists but holds no model. The failure thus comes from loading it and
    // gives a different warning from that of models not installed.
    const auto brokenFolder = TessivoTest::make_print_model_folder("broken");
    std::filesystem::remove(brokenFolder / "ppocr_det.onnx");
    TessivoTest::write_file_bytes(brokenFolder / "ppocr_det.onnx", "not a model");
    // The models in this folder load, and the fault shows only once a page is read. The cases that
    // use it ask for icrMode 2 instead of the helper's default of 1.
    const auto failingFolder = TessivoTest::make_print_model_folder("failing");
    TessivoTest::add_handwriting_models(failingFolder, "hw_decoder_rank2");
    // Said once: the page's own error, with nothing in front that repeats it.
    const QString failing = QStringLiteral(
        "Neural ICR inference failed: handwriting decoder output is not float logits "
        "[batch, length, vocabulary]");

    struct Case {
        const char* name;
        OcrSettings settings;
        bool ok;
        int engineUsed;
        QString engineName;
        QString warning;  // start of it
    };
    // Engine 2 falls back by itself, engine 1 only when the settings allow it. After a fallback
    // the page is ok and names engine 0, and the warning keeps the reason with " - used Windows
    // OCR" at its end. Without one, engineUsed stays 1 and the reason stands alone.
    const Case cases[] = {
        {"operating-system engine", settingsFor(0, QString()), true, 0, "Windows OCR", ""},
        {"no models, no fallback", settingsFor(1, QString()), false, 1, "Neural ICR",
         "Neural ICR unavailable: " + noModels.arg(defaultFolder)},
        {"no models, automatic", settingsFor(2, QString()), true, 0, "Windows OCR",
         "Neural ICR unavailable: " + noModels.arg(defaultFolder) + " - used Windows OCR"},
        {"no models, fallback allowed", settingsFor(1, QString(), true), true, 0, "Windows OCR",
         "Neural ICR unavailable: " + noModels.arg(defaultFolder) + " - used Windows OCR"},
        {"broken detector", settingsFor(1, path(brokenFolder)), false, 1, "Neural ICR",
         "Neural ICR unavailable: Failed to load Neural ICR detector/recognizer: "},
        {"page fails, no fallback", settingsFor(1, path(failingFolder), false, 2), false, 1,
         "Neural ICR", failing},
        {"page fails, automatic", settingsFor(2, path(failingFolder), false, 2), true, 0,
         "Windows OCR", failing + " - used Windows OCR"},
    };
    for (const char* route : kRoutes) {
        for (const Case& c : cases) {
            const OcrPageResult result = readBy(route, page.image, c.settings);
            const std::string name = std::string(route) + ", " + c.name;
            EXPECT_EQ(result.ok, c.ok) << name;
            EXPECT_EQ(result.engineUsed, c.engineUsed) << name;
            EXPECT_EQ(result.engineName, c.engineName) << name;
            EXPECT_THAT(result.warning.toStdString(), StartsWith(c.warning.toStdString())) << name;
            // Each string starts with the empty string, so the check above proves nothing for a
            // case that expects no warning.
            if (c.warning.isEmpty()) {
                EXPECT_TRUE(result.warning.isEmpty()) << name;
            }
            if (c.ok) {
                EXPECT_GT(result.elapsedMs, 0.0) << name;
                EXPECT_GE(TessivoTest::word_accuracy(texts(page.words), texts(result.words)), 0.97)
                    << name;
            } else {
                // This also holds for the page that failed during inference: no partial words and
                // no partial time are reported.
                EXPECT_EQ(result.elapsedMs, 0.0) << name;
                EXPECT_TRUE(result.words.isEmpty()) << name;
            }
        }
    }
}

TEST_F(OcrDispatchTest, BuildsWordsTranscriptAndTimingsAndDropsExcludedWords)
{
    const OcrSettings settings =
        settingsFor(1, path(TessivoTest::make_print_model_folder("print")));
    OcrPageResult result = recognizePage(blockPage(), settings, {});
    ASSERT_TRUE(result.ok) << result.warning.toStdString();
    EXPECT_EQ(result.engineName,
              QStringLiteral("Neural ICR (CPU [onnxruntime %1])")
                  .arg(QString::fromStdString(TessivoCore::onnx_runtime_version())));
    EXPECT_TRUE(result.warning.isEmpty());
    ASSERT_EQ(result.words.size(), 2);
    // Each block is read as a line of its own, and the transcript joins the lines with a newline.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^a+\\na+$")).match(result.text).hasMatch())
        << result.text.toStdString();
    EXPECT_NEAR(result.words[0].confidence, 0.65, 0.01);
    EXPECT_FALSE(result.words[0].handwritten);
    EXPECT_TRUE(result.bitonalConditioned);
    // The durations differ from run to run, so only the shape of the text is fixed. The counts are
    // exact: no handwriting line was tried or accepted, and the two blocks gave 2 lines.
    EXPECT_TRUE(
        QRegularExpression(
            QStringLiteral(
                "^cond \\d+ \\| det \\d+ \\(infer \\d+\\) \\| crop \\d+ \\| rec \\d+ "
                "\\(infer \\d+\\) \\| hw \\d+ \\(infer \\d+\\) ms, hw accepted 0/0 \\| 2 lines$"))
            .match(result.stageTimings)
            .hasMatch())
        << result.stageTimings.toStdString();

    // The first block's word meets the exclusion (by its box rounded outwards).
    result = recognizePage(blockPage(), settings, {QRect(100, 55, 5, 5)});
    // The rectangle covers x 100 to 104 and y 55 to 59, inside the first block. The word left over
    // must be the one at y 130, and with a single line the transcript has no newline.
    ASSERT_EQ(result.words.size(), 1);
    EXPECT_GT(result.words[0].y, 100.0f);
    EXPECT_FALSE(result.text.contains(QLatin1Char('\n')));

    // A page whose words are all excluded was still read, so it is ok with an empty result and not
    // a failure.
    result = recognizePage(blockPage(), settings, {QRect(0, 0, 600, 200)});
    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(result.words.isEmpty());
    EXPECT_TRUE(result.text.isEmpty());

    // A page too small to read fails without a warning and reports engine 0, although engine 1 was
    // asked for. The same page also fails with engine 0.
    QImage tiny(10, 10, QImage::Format_Grayscale8);
    tiny.fill(255);
    result = recognizePage(tiny, settings, {});
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.warning.isEmpty());
    EXPECT_EQ(result.engineUsed, 0);
    EXPECT_FALSE(recognizePage(tiny, settingsFor(0, QString()), {}).ok);
}

TEST_F(OcrDispatchTest, EnginesAreCachedPerCleanedFolderAndDeviceFailuresIncluded)
{
    const auto folder = TessivoTest::make_print_model_folder("cached");
    const QString name = path(folder);
    // The pair holds the engine and the error text, one of them empty. Equal pointers mean that
    // the cached engine was handed out again.
    const auto engine = acquireNeuralIcrEngine(name, 1);
    ASSERT_NE(engine.first, nullptr) << engine.second.toStdString();
    EXPECT_TRUE(engine.second.isEmpty());
    // Spellings of one folder share an engine, as the path is cleaned before the lookup. The
    // device is part of the key, so 0, 1 and 3 do not share theirs.
    EXPECT_EQ(acquireNeuralIcrEngine(name + "/", 1).first, engine.first);
    EXPECT_EQ(acquireNeuralIcrEngine(name + "/./", 1).first, engine.first);
    EXPECT_NE(acquireNeuralIcrEngine(name, 0).first, engine.first);
    EXPECT_NE(acquireNeuralIcrEngine(name, 3).first, acquireNeuralIcrEngine(name, 0).first);
    EXPECT_TRUE(checkNeuralIcrModels(name, nullptr));

    // A failed creation stays cached after the folder is repaired.
    const auto broken = TessivoTest::make_print_model_folder("repaired");
    std::filesystem::remove(broken / "ppocr_rec_dict.txt");
    TessivoTest::write_file_bytes(broken / "ppocr_rec_dict.txt", "");
    // This first request puts the failure in the cache; without it the repaired dictionary would
    // simply be read.
    const auto failed = acquireNeuralIcrEngine(path(broken), 1);
    EXPECT_EQ(failed.first, nullptr);
    EXPECT_EQ(failed.second,
              QStringLiteral("Failed to read recognizer dictionary ppocr_rec_dict.txt"));
    TessivoTest::write_file_bytes(broken / "ppocr_rec_dict.txt", "a\nb\n");
    EXPECT_EQ(acquireNeuralIcrEngine(path(broken), 1).second, failed.second);
}

TEST_F(OcrDispatchTest, ReadsARenderedPageAt300DpiWithEachEngine)
{
    TessivoTest::ensure_gui_application();
    const QStringList lines = sample_lines(8);
    const auto page = draw_text_page(QSize(2480, 1200), lines, QPoint(200, 200), 50, 110);
    const QString realModels = path(TessivoTest::make_real_model_folder("real"));
    QString message;
    ASSERT_TRUE(checkNeuralIcrModels(realModels, &message)) << message.toStdString();

    for (const char* route : kRoutes) {
        for (const int engine : {1, 0, 2}) {
            // Handwriting mode and device are both 0 here, the values an empty settings store
            // gives, unlike in the other tests.
            OcrSettings settings = settingsFor(engine, realModels, false, 0);
            settings.device = 0;
            const OcrPageResult result = readBy(route, page.image, settings);
            const std::string name = std::string(route) + ", engine " + std::to_string(engine);
            ASSERT_TRUE(result.ok) << name << ": " << result.warning.toStdString();
            // With usable models the automatic choice must settle on the neural engine and give no
            // warning.
            EXPECT_EQ(result.engineUsed, engine == 0 ? 0 : 1) << name;
            EXPECT_TRUE(result.warning.isEmpty()) << name << ": " << result.warning.toStdString();
            EXPECT_GE(TessivoTest::word_accuracy(texts(page.words), texts(result.words)), 0.97)
                << name << ": " << result.text.toStdString();
            EXPECT_EQ(result.text.count(QLatin1Char('\n')), lines.size() - 1) << name;
        }
    }
}

}  // namespace
}  // namespace Tessivo
