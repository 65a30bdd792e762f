#include "core/recognition/detector_strips.h"
#include "core/recognition/word_boxes.h"
#include "platform/onnx_runtime/process_environment.h"
#include "tests/core/recognition/recognition_test_engine.h"
#include "tests/support/gui_application.h"
#include "tests/support/page_reading.h"
#include "tests/support/text_page.h"
#include "tests/support/word_accuracy.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <string>

namespace TessivoCore {
namespace {

const QStringList kPageLines = {
    "The quarterly report was filed on Monday morning.",
    "Please return the signed contract before the end of May.",
    "Our office will be closed during the public holiday.",
    "The invoice lists twelve items and one shipping charge.",
    "A copy of this letter has been sent to your accountant.",
    "Questions about the order can be sent to our support team.",
    "Thank you for your patience while we review the claim.",
    "The meeting room on the second floor is booked until noon.",
};

TEST(RealModels, RenderedEnglishPageReadsInOrder)
{
    const std::string models = read_environment_variable("TESSIVO_TEST_MODELS_DIR");
    ASSERT_FALSE(models.empty()) << "TESSIVO_TEST_MODELS_DIR is not set: run through scripts/test";
    ASSERT_TRUE(TessivoTest::load_test_runtime());
    auto engine = TessivoTest::make_test_engine(
        models + "/ppocr_det.onnx", models + "/ppocr_rec.onnx",
        TessivoTest::read_dictionary(models + "/ppocr_rec_dict.txt"), 0);
    ASSERT_EQ(engine->state().recognizer.inputShape.size(), 4u);
    ASSERT_EQ(engine->state().recognizer.inputShape[2], 48);

    TessivoTest::ensure_gui_application();
    const QImage image =
        TessivoTest::draw_text_page(QSize(2480, 1500), kPageLines, QPoint(240, 240), 50, 140,
                                    QStringLiteral("Liberation Sans"))
            .image;
    const GrayView page{image.constBits(), image.width(), image.height(),
                        static_cast<int>(image.bytesPerLine())};

    const NeuralIcrPageResult result = TessivoTest::read_page(*engine, page, 300);
    ASSERT_EQ(result.lines.size(), static_cast<std::size_t>(kPageLines.size()));
    QStringList expected, read;
    for (int i = 0; i < kPageLines.size(); ++i) {
        const NeuralIcrLine& line = result.lines[static_cast<std::size_t>(i)];
        EXPECT_NEAR(line.y + line.height / 2, 240 - 18 + i * 140, 30) << line.text;
        expected += kPageLines[i].split(QLatin1Char(' '));
        for (const std::string& word : split_words(line.text))
            read.append(QString::fromStdString(word));
    }
    const double accuracy = TessivoTest::word_accuracy(expected, read);
    std::string readText;
    for (const NeuralIcrLine& line : result.lines) readText += line.text + "\n";
    EXPECT_GE(accuracy, 0.97) << readText;

    // Every word box lies on its line and inside the page.
    for (const NeuralIcrWord& word : result.words) {
        const NeuralIcrLine& line = result.lines[static_cast<std::size_t>(word.lineIndex)];
        EXPECT_GE(word.x, line.x - 20) << word.text;
        EXPECT_LE(word.x + word.width, line.x + line.width + 20) << word.text;
        EXPECT_GE(word.y, 0.0f);
        EXPECT_LE(word.y + word.height, static_cast<float>(image.height()));
    }
}

// A line of `pixelSize` whose ink is centred on row `centreY` of `page`; its ink box.
QRect draw_line_at(QImage& page, const QString& text, int pixelSize, int centreY)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(pixelSize);
    const QRect ink = QFontMetrics(font).tightBoundingRect(text);
    const int baseline = centreY - (ink.top() + ink.bottom()) / 2;
    QPainter painter(&page);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(100, baseline, text);
    return ink.translated(100, baseline);
}

TEST(RealModels, LinesAcrossDetectorStripSeamsComeBackWhole)
{
    const std::string models = read_environment_variable("TESSIVO_TEST_MODELS_DIR");
    ASSERT_FALSE(models.empty()) << "TESSIVO_TEST_MODELS_DIR is not set: run through scripts/test";
    ASSERT_TRUE(TessivoTest::load_test_runtime());
    const auto engine = TessivoTest::make_test_engine(models + "/ppocr_det.onnx", "", {}, 0);
    const NeuralIcrConfig& config = engine->state().config;

    // At 160 dpi the page is the detector's input itself, three strips tall with the least
    // overlap: a body line lies on the first seam, a heading on the second.
    TessivoTest::ensure_gui_application();
    QImage image(1312, 3 * config.detectorStripRows - 2 * config.detectorStripOverlap,
                 QImage::Format_Grayscale8);
    image.fill(255);
    const std::vector<int> starts = detector_strip_starts(
        image.height(), {config.detectorStripRows, image.width(), config.detectorStripOverlap});
    ASSERT_EQ(starts.size(), 3u);
    const auto seam = [&](std::size_t k) {
        return (starts[k - 1] + config.detectorStripRows + starts[k]) / 2;
    };
    const QRect drawn[] = {
        draw_line_at(image, QStringLiteral("Quarterly figures were filed on Monday."), 26, 200),
        draw_line_at(image, QStringLiteral("Please return the signed contract by May."), 26,
                     seam(1)),
        draw_line_at(image, QStringLiteral("Annual Report"), 72, seam(2)),
    };
    const GrayView page{image.constBits(), image.width(), image.height(),
                        static_cast<int>(image.bytesPerLine())};

    float scaleX = 0, scaleY = 0;
    double inferMs = 0;
    const std::vector<DetectedTextBox> boxes =
        engine->run_detector(page, 160, &scaleX, &scaleY, &inferMs);
    ASSERT_FLOAT_EQ(scaleY, 1.0f);
    ASSERT_EQ(boxes.size(), std::size(drawn));
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const DetectedTextBox& box = boxes[i];
        const QRect& ink = drawn[i];
        EXPECT_NEAR(box.centerY, ink.center().y(), 0.25 * ink.height()) << "line " << i;
        EXPECT_NEAR(box.centerX, ink.center().x(), 0.05 * ink.width()) << "line " << i;
        EXPECT_GE(box.width, 0.95 * ink.width()) << "line " << i;
        EXPECT_GE(box.height, 0.8 * ink.height()) << "line " << i;
        EXPECT_LE(box.height, 2 * ink.height()) << "line " << i;
    }
}

}  // namespace
}  // namespace TessivoCore
