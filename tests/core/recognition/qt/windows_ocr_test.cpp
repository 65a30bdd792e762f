/*
 * Checks recognizeWithWindowsOcr by comparing what it reads with pages whose words and boxes are
 * known because the tests drew them. word_accuracy pairs drawn with recognised words, and the
 * pairs then let boxes be compared word by word. Other tests cover page sizes, 1-bit input,
 * scaling of large pages, exclusions, missing languages and the time limit. Some set environment
 * variables that hold for the whole process and must be removed again before later pages are read.
 */
#include "core/recognition/qt/windows_ocr.h"

#include "tests/support/gui_application.h"
#include "tests/support/test_environment.h"
#include "tests/support/text_page.h"
#include "tests/support/word_accuracy.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <thread>

namespace Tessivo {
namespace {

using TessivoTest::draw_text_page;
using TessivoTest::sample_lines;

// Two overloads, one for recognised and one for drawn words, bring both to the plain lists that
// word_accuracy compares.
QStringList wordTexts(const QList<OcrWordBox>& words)
{
    QStringList texts;
    for (const auto& w : words) texts.append(w.text);
    return texts;
}

QStringList wordTexts(const QList<TessivoTest::DrawnWord>& words)
{
    QStringList texts;
    for (const auto& w : words) texts.append(w.text);
    return texts;
}

QRectF boxOf(const OcrWordBox& word)
{
    return QRectF(word.x, word.y, word.width, word.height);
}

// The drawn box spans the font's ascent and descent, the recognised one only the ink: the
// ink must lie inside the drawn box (give or take a few pixels) and cover most of its width.
bool onDrawnWord(const QRect& drawn, const QRectF& read)
{
    // For a drawn box 100 pixels wide, ink that overlaps 70 of them passes and ink that overlaps
    // 55 does not. Taking the wider of the two boxes keeps an overly wide reading from passing on
    // overlap alone.
    const QRectF common = QRectF(drawn).intersected(read);
    return QRectF(drawn.adjusted(-4, -4, 4, 4)).contains(read) &&
           common.width() >= 0.6 * std::max<double>(drawn.width(), read.width());
}

TEST(WindowsOcr, ReadsAnUprightA4PageAt300DpiWithWordBoxesOnTheInk)
{
    TessivoTest::ensure_gui_application();
    const QStringList lines = sample_lines(14);
    const auto page = draw_text_page(QSize(2480, 3508), lines, QPoint(200, 300), 50, 110);

    const OcrPageResult result = recognizeWithWindowsOcr(page.image, {}, 300, 0);

    ASSERT_TRUE(result.ok) << result.warning.toStdString();
    EXPECT_TRUE(result.warning.isEmpty());
    // Each pair holds an index into the drawn words and one into the recognised words, so that
    // boxes can be compared even when a word was missed or added.
    QList<QPair<int, int>> pairs;
    const double accuracy =
        TessivoTest::word_accuracy(wordTexts(page.words), wordTexts(result.words), &pairs);
    EXPECT_GE(accuracy, 0.97) << result.text.toStdString();
    // The loops below check only paired words, so too few pairs would make them pass without
    // proving much.
    EXPECT_GE(pairs.size(), 0.97 * page.words.size());
    // Every box meets its word; the engine places a few single letters loosely ("a" can
    // come back 15 pixels early), the rest sit on the ink.
    int onInk = 0;
    for (const auto& [drawn, read] : pairs) {
        EXPECT_TRUE(QRectF(page.words[drawn].box).intersects(boxOf(result.words[read])))
            << page.words[drawn].text.toStdString();
        onInk += onDrawnWord(page.words[drawn].box, boxOf(result.words[read])) ? 1 : 0;
    }
    EXPECT_GE(onInk, 0.95 * pairs.size());
    for (const auto& word : result.words) {
        // This engine reports -1 for each word where the neural one gives a value such as 0.65, so
        // the number must not be read as a low confidence.
        EXPECT_EQ(word.confidence, -1.0f);
        EXPECT_FALSE(word.handwritten);
        EXPECT_EQ(word.text, word.text.trimmed());
    }
    // Each drawn line must come back as one line of the transcript, and splitting that at white
    // space must give the word list in the same order.
    EXPECT_EQ(result.text.split(QLatin1Char('\n')).size(), lines.size());
    EXPECT_EQ(result.text.split(QRegularExpression(QStringLiteral("\\s+"))),
              wordTexts(result.words));
}

TEST(WindowsOcr, RefusesPagesTooSmallToReadAndReadsBlankPagesAsEmpty)
{
    struct Case {
        const char* name;
        QImage image;
        bool ok;
    };
    QImage blankA4(2480, 3508, QImage::Format_Grayscale8);
    blankA4.fill(255);
    QImage tiny(16, 16, QImage::Format_RGB32);
    tiny.fill(Qt::white);
    QImage narrow(15, 400, QImage::Format_Grayscale8);
    narrow.fill(0);
    QImage low(400, 15, QImage::Format_Grayscale8);
    low.fill(0);
    // A side of 15 pixels is refused and 16 is accepted. A refused page is not ok but carries no
    // warning, so callers cannot count on a text to show. A blank page is ok and merely empty.
    const Case cases[] = {
        {"null image", QImage(), false},  {"15 pixels wide", narrow, false},
        {"15 pixels high", low, false},   {"16 x 16 reaches the service", tiny, true},
        {"blank A4 page", blankA4, true},
    };
    for (const auto& c : cases) {
        const OcrPageResult result = recognizeWithWindowsOcr(c.image, {}, 300, 0);
        EXPECT_EQ(result.ok, c.ok) << c.name;
        EXPECT_TRUE(result.words.isEmpty()) << c.name;
        EXPECT_TRUE(result.text.isEmpty()) << c.name;
        EXPECT_TRUE(result.warning.isEmpty()) << c.name;
        EXPECT_EQ(result.engineUsed, 0) << c.name;
        // The name is left empty at this level; results of recognizePage carry it.
        EXPECT_TRUE(result.engineName.isEmpty()) << c.name;
    }
}

// 1-bit pages reach the engine at 1 bpp; what it reads must not depend on that. The engine
// softens the strokes of a 1-bit page before it reads, so a box may move by a pixel or two.
TEST(WindowsOcr, ReadsA1BitPageAsTheSamePageInGrey)
{
    TessivoTest::ensure_gui_application();
    const auto page = draw_text_page(QSize(1700, 1100), sample_lines(6), QPoint(120, 150), 46, 100);
    const QImage grey = page.image.convertToFormat(QImage::Format_Grayscale8);
    // The copy shares its pixels with grey until scanLine detaches it, so grey itself does not
    // change.
    QImage twoLevel = grey;
    for (int y = 0; y < twoLevel.height(); ++y) {
        uchar* line = twoLevel.scanLine(y);
        // Reducing the grey page to black and white first gives both runs the same ink, so a
        // difference can only come from the pixel format.
        for (int x = 0; x < twoLevel.width(); ++x) line[x] = line[x] < 160 ? 0 : 255;
    }
    // The default conversion diffuses errors between pixels; a plain threshold keeps each black or
    // white pixel as it is.
    QImage mono = twoLevel.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    // Either palette order: the engine must see ink as ink.
    QImage monoInverted = mono;
    // Flipping the bits and swapping the two colours cancel out: the picture is the same, but a
    // reader that ignored the colour table would see a negative.
    monoInverted.invertPixels();
    monoInverted.setColorTable({mono.color(1), mono.color(0)});

    const OcrPageResult fromGrey = recognizeWithWindowsOcr(twoLevel, {}, 300, 0);
    ASSERT_TRUE(fromGrey.ok) << fromGrey.warning.toStdString();
    // Without a minimum, two nearly empty results would agree and prove nothing.
    ASSERT_GE(fromGrey.words.size(), 20);
    for (const QImage& oneBit : {mono, monoInverted}) {
        const OcrPageResult fromMono = recognizeWithWindowsOcr(oneBit, {}, 300, 0);
        ASSERT_TRUE(fromMono.ok) << fromMono.warning.toStdString();
        EXPECT_EQ(fromMono.text, fromGrey.text);
        // Fatal on purpose, because the loop below uses one index for both lists.
        ASSERT_EQ(fromMono.words.size(), fromGrey.words.size());
        for (qsizetype i = 0; i < fromGrey.words.size(); ++i) {
            const QRectF mono = boxOf(fromMono.words[i]), grey = boxOf(fromGrey.words[i]);
            EXPECT_LE(std::abs(mono.left() - grey.left()), 2.0) << i;
            EXPECT_LE(std::abs(mono.top() - grey.top()), 2.0) << i;
            EXPECT_LE(std::abs(mono.right() - grey.right()), 2.0) << i;
            EXPECT_LE(std::abs(mono.bottom() - grey.bottom()), 2.0) << i;
        }
    }
}

TEST(WindowsOcr, ScalesBoxesBackFromAPageLargerThanTheServiceReads)
{
    TessivoTest::ensure_gui_application();
    // Read at 4080 x 2448; words far from the origin show any error in the factors.
    const QStringList lines = {QStringLiteral("Invoice"),
                               QStringLiteral("Payment received with thanks"),
                               QStringLiteral("Archive")};
    // The scale is 4080 / 5000 = 0.816, so text drawn at x 3000 is read at 2448. A box not scaled
    // back would be 552 pixels off, far beyond the 4 pixels that onDrawnWord allows.
    const auto page = draw_text_page(QSize(5000, 3000), lines, QPoint(3000, 1200), 110, 800);

    const OcrPageResult result = recognizeWithWindowsOcr(page.image, {}, 300, 0);

    ASSERT_TRUE(result.ok) << result.warning.toStdString();
    QList<QPair<int, int>> pairs;
    // An accuracy of exactly 1 is asked for here, so that a missing pair cannot hide a misplaced
    // box.
    EXPECT_EQ(TessivoTest::word_accuracy(wordTexts(page.words), wordTexts(result.words), &pairs),
              1.0)
        << result.text.toStdString();
    for (const auto& [drawn, read] : pairs) {
        EXPECT_TRUE(onDrawnWord(page.words[drawn].box, boxOf(result.words[read])))
            << page.words[drawn].text.toStdString();
    }
}

TEST(WindowsOcr, DropsWordsInExclusionsAndLinesLeftEmpty)
{
    TessivoTest::ensure_gui_application();
    const QStringList lines = {QStringLiteral("Please keep this receipt"),
                               QStringLiteral("Confidential account number"),
                               QStringLiteral("Thank you for your order")};
    const auto page = draw_text_page(QSize(1400, 600), lines, QPoint(100, 150), 50, 150);
    // Starts as a null rectangle, which united() ignores, and grows to the box around the whole
    // line. Line numbers start at 0, so 1 is the second line.
    QRect secondLine;
    for (const auto& word : page.words) {
        if (word.line == 1) secondLine = secondLine.united(word.box);
    }
    const QRect firstWord = page.words.front().box;

    struct Case {
        const char* name;
        QList<QRect> exclusions;
        QString text;
    };
    // A rectangle of 3 x 3 pixels at its centre is enough to drop a whole word. A line that loses
    // all its words leaves no blank line in the transcript. The zero-width rectangle runs down the
    // full height at the left edge of the second line, yet covers no area and drops nothing.
    const Case cases[] = {
        {"a line covered",
         {secondLine.adjusted(-10, -10, 10, 10)},
         QStringLiteral("Please keep this receipt\nThank you for your order")},
        {"one word touched in its middle",
         {QRect(firstWord.center(), QSize(3, 3))},
         QStringLiteral(
             "keep this receipt\nConfidential account number\nThank you for your order")},
        {"zero-width rectangle drops nothing",
         {QRect(secondLine.left(), 0, 0, 600)},
         lines.join(QLatin1Char('\n'))},
    };
    for (const auto& c : cases) {
        const OcrPageResult result = recognizeWithWindowsOcr(page.image, c.exclusions, 300, 0);
        EXPECT_TRUE(result.ok) << c.name;
        EXPECT_EQ(result.text.toStdString(), c.text.toStdString()) << c.name;
        // The exclusions must act on the transcript and the word list alike.
        EXPECT_EQ(result.text.split(QRegularExpression(QStringLiteral("\\s+"))),
                  wordTexts(result.words))
            << c.name;
    }
}

TEST(WindowsOcr, SaysSoWhenNoOcrLanguageCanBeUsed)
{
    TessivoTest::ensure_gui_application();
    const auto page =
        draw_text_page(QSize(800, 200), {QStringLiteral("Hello world")}, QPoint(50, 100), 50, 60);
    // An empty folder and one with unreadable language files lead to different warnings: the first
    // finds no language at all, the second finds one and names it.
    const auto empty = TessivoTest::make_temp_dir("no-languages");
    const auto broken = TessivoTest::make_temp_dir("broken-language");
    ASSERT_TRUE(TessivoTest::write_file_bytes(broken / "eng.traineddata", "not a model"));
    ASSERT_TRUE(TessivoTest::write_file_bytes(broken / "osd.traineddata", "not a model"));

    struct Case {
        const char* name;
        std::string folder;
        QString warning;
    };
    const Case cases[] = {
        {"nothing installed", empty.string() + "/",
         QStringLiteral("Windows OCR unavailable: no OCR language installed")},
        {"unreadable language", broken.string() + "/",
         QStringLiteral("Windows OCR unavailable: the OCR language 'eng' could not be loaded")},
    };
    for (const auto& c : cases) {
        // Tesseract looks for its language files in the folder this variable names.
        ASSERT_EQ(setenv("TESSDATA_PREFIX", c.folder.c_str(), 1), 0);
        const OcrPageResult result = recognizeWithWindowsOcr(page.image, {}, 300, 0);
        EXPECT_FALSE(result.ok) << c.name;
        EXPECT_TRUE(result.words.isEmpty()) << c.name;
        EXPECT_EQ(result.warning.toStdString(), c.warning.toStdString()) << c.name;
    }
    // The variable holds for the whole process; left set, it would point later tests at the folder
    // with the unreadable files.
    unsetenv("TESSDATA_PREFIX");
}

// A page the engine does not finish within its limit fails with a warning naming the
// limit; the next page is read by a new worker. (The worker is made to hang on demand, in
// a thread of its own so that its worker starts with that demand.)
TEST(WindowsOcr, APageOverItsTimeLimitFailsAndTheNextPageIsRead)
{
    TessivoTest::ensure_gui_application();
    const auto page =
        draw_text_page(QSize(800, 200), {QStringLiteral("Hello world")}, QPoint(50, 100), 50, 60);
    // The thread fills both results by reference, and they are looked at only after join().
    OcrPageResult late;
    OcrPageResult next;
    std::thread reader([&] {
        // A fatal assertion in here leaves only the lambda, not the test; the checks after join()
        // still run.
        ASSERT_EQ(setenv("TESSIVO_OCR_WORKER_FAULT", "hang", 1), 0);
        late = recognizeWithWindowsOcr(page.image, {}, 300, 0, std::chrono::milliseconds(500));
        // Removed before the second call, so that the worker started for the next page does not
        // hang as well.
        unsetenv("TESSIVO_OCR_WORKER_FAULT");
        next = recognizeWithWindowsOcr(page.image, {}, 300, 0);
    });
    reader.join();

    EXPECT_FALSE(late.ok);
    EXPECT_TRUE(late.words.isEmpty());
    // The limit of 500 milliseconds appears in the warning as 0.5 s.
    EXPECT_EQ(late.warning.toStdString(),
              "Windows OCR failed: the page took longer than the 0.5 s time limit");
    // The flag lets callers tell a timeout from other failures without searching the warning text.
    EXPECT_TRUE(late.timedOut);
    EXPECT_TRUE(next.ok) << next.warning.toStdString();
    EXPECT_FALSE(next.timedOut);
    EXPECT_EQ(next.text, QStringLiteral("Hello world"));
    EXPECT_TRUE(next.warning.isEmpty());
}

}  // namespace
}  // namespace Tessivo
