/*
 * Exercises the path from BMP bytes to recognised words. Qt images are saved as BMP in memory,
 * decoded into a SystemOcrBitmap and, in the reading test, passed to an engine's recognize().
 * Other tests steer the choice of language through LANG and TESSDATA_PREFIX, which belong to the
 * whole process, so a value set by one test reaches the next unless it is cleared or replaced.
 * Standard error is captured around several steps, because bad data and ordinary reading must both
 * leave it empty.
 */
#include "platform/ocr/system_ocr_engine.h"

#include "tests/support/gui_application.h"
#include "tests/support/test_environment.h"
#include "tests/support/text_page.h"

#include <gtest/gtest.h>
#include <leptonica/allheaders.h>

#include <QBuffer>
#include <QTransform>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

namespace TessivoCore {
namespace {

QByteArray bmpOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

std::unique_ptr<SystemOcrBitmap> decode(const QByteArray& bytes, std::string& error)
{
    return SystemOcrBitmap::decode_bmp(reinterpret_cast<const unsigned char*>(bytes.constData()),
                                       static_cast<std::size_t>(bytes.size()), error);
}

// Two lines of large print, optionally turned clockwise by `degrees`.
QImage textPage(int degrees)
{
    // Drawing text with Qt's fonts needs a QGuiApplication to exist first.
    TessivoTest::ensure_gui_application();
    const QImage page =
        TessivoTest::draw_text_page(
            QSize(1200, 400), {QStringLiteral("Annual report"), QStringLiteral("Public library")},
            QPoint(60, 150), 60, 150, QStringLiteral("Liberation Sans"))
            .image;
    return page.transformed(QTransform().rotate(degrees));
}

// Captures what the process writes to its standard error while alive.
class StderrCapture {
public:
    // Redirects descriptor 2 itself, so output printed by C libraries is caught too. The redirect
    // lasts until finish() puts the saved descriptor back; that call also closes the saved copy,
    // so make it once per capture.
    StderrCapture() : path_(TessivoTest::make_temp_dir("stderr") / "stderr.txt")
    {
        // Sends anything buffered earlier to the real stream, so that it cannot turn up in the
        // captured file.
        fflush(stderr);
        saved_ = dup(2);
        const int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 2);
        close(fd);
    }
    std::string finish()
    {
        // Has to come before the descriptor is restored, or text still buffered would go to the
        // real stream and be missing from the result.
        fflush(stderr);
        dup2(saved_, 2);
        close(saved_);
        return TessivoTest::read_file_bytes(path_);
    }

private:
    std::filesystem::path path_;
    int saved_ = -1;
};

TEST(SystemOcrBitmap, DecodesToBilevelGreyOrColourAndRefusesWhatIsNoBmp)
{
    QImage colour(40, 30, QImage::Format_RGB32);
    colour.fill(QColor(200, 30, 30));
    QImage bilevel(40, 30, QImage::Format_Mono);
    // Index 1 is white in Qt's default table for Format_Mono, so the page is white and the pixel
    // set to 0 below is its only ink.
    bilevel.fill(1);
    QImage grey(40, 30, QImage::Format_Grayscale8);
    grey.fill(90);
    std::string error;

    const auto greyBitmap = decode(bmpOf(grey), error);
    ASSERT_TRUE(greyBitmap) << error;
    EXPECT_EQ(greyBitmap->depth(), 8);
    EXPECT_EQ(greyBitmap->width(), 40);
    EXPECT_EQ(greyBitmap->height(), 30);
    const auto colourBitmap = decode(bmpOf(colour), error);
    ASSERT_TRUE(colourBitmap) << error;
    EXPECT_EQ(colourBitmap->depth(), 32);
    // Black and white stay 1 bpp with ink as 1, whichever palette entry is black.
    bilevel.setPixel(3, 2, 0);
    // The same picture with its indexes exchanged: inverting the bits makes the dot 1 and the
    // paper 0, and the table becomes white, black. For both images (3, 2) must decode to 1 and (0,
    // 0) to 0.
    QImage swapped = bilevel;
    swapped.invertPixels();
    swapped.setColorTable({bilevel.color(1), bilevel.color(0)});
    for (const QImage& oneBit : {bilevel, swapped}) {
        const auto bilevelBitmap = decode(bmpOf(oneBit), error);
        ASSERT_TRUE(bilevelBitmap) << error;
        ASSERT_EQ(bilevelBitmap->depth(), 1);
        const bool inkAt32 = QColor(oneBit.pixel(3, 2)) == Qt::black;
        l_uint32 at32 = 0;
        l_uint32 at00 = 0;
        pixGetPixel(bilevelBitmap->pix(), 3, 2, &at32);
        pixGetPixel(bilevelBitmap->pix(), 0, 0, &at00);
        EXPECT_EQ(at32, inkAt32 ? 1u : 0u);
        EXPECT_EQ(at00, inkAt32 ? 0u : 1u);
    }

    // A BMP's file header takes 14 bytes and its usual info header 40, so 40 bytes end inside the
    // headers, before any pixel.
    const QByteArray truncated = bmpOf(grey).left(40);
    const struct {
        const char* name;
        QByteArray bytes;
    } bad[] = {{"empty", QByteArray()},
               {"not a BMP", QByteArray("PNG and more bytes")},
               {"truncated BMP", truncated}};
    StderrCapture capture;
    for (const auto& c : bad) {
        // Without this, the message of the previous case would satisfy the check that an error is
        // reported.
        error.clear();
        EXPECT_FALSE(decode(c.bytes, error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
    EXPECT_EQ(capture.finish(), "");
}

TEST(SystemOcrEngine, ListsInstalledTextLanguagesAndStaysQuietOnBadData)
{
    const auto folder = TessivoTest::make_temp_dir("tessdata");
    // Created out of order and with contents that are no model: the list must go by file name,
    // sorted and without "osd" and "equ", whereas creating an engine from them must fail.
    for (const char* language : {"osd", "fra", "equ", "deu"}) {
        ASSERT_TRUE(TessivoTest::write_file_bytes(folder / (std::string(language) + ".traineddata"),
                                                  "not a model"));
    }
    ASSERT_EQ(setenv("TESSDATA_PREFIX", (folder.string() + "/").c_str(), 1), 0);
    ASSERT_EQ(setenv("LANG", "de_DE.UTF-8", 1), 0);

    StderrCapture capture;
    EXPECT_EQ(SystemOcrEngine::available_recognizer_languages(),
              (std::vector<std::string>{"deu", "fra"}));
    EXPECT_FALSE(SystemOcrEngine::try_create_from_user_profile_languages());
    EXPECT_FALSE(SystemOcrEngine::try_create_from_language("deu"));
    EXPECT_FALSE(SystemOcrEngine::try_create_from_language("osd"));
    EXPECT_EQ(capture.finish(), "");
    // Tests run later in the same process need the installed models again, not this folder.
    unsetenv("TESSDATA_PREFIX");
}

TEST(SystemOcrEngine, ThePreferredInstalledLanguageComesFromTheLocale)
{
    struct Case {
        const char* lang;
        bool engine;
    };
    // Relies on English being installed and German not. A locale without a model gives no engine
    // instead of falling back to English, and "C" names no language.
    const Case cases[] = {{"en_US.UTF-8", true}, {"de_DE.UTF-8", false}, {"C.UTF-8", false}};
    for (const auto& c : cases) {
        ASSERT_EQ(setenv("LANG", c.lang, 1), 0);
        const auto engine = SystemOcrEngine::try_create_from_user_profile_languages();
        EXPECT_EQ(engine != nullptr, c.engine) << c.lang;
        if (engine) {
            EXPECT_EQ(engine->language(), "eng");
        }
    }
    const auto installed = SystemOcrEngine::available_recognizer_languages();
    EXPECT_NE(std::find(installed.begin(), installed.end(), "eng"), installed.end());
    EXPECT_EQ(std::find(installed.begin(), installed.end(), "osd"), installed.end());
}

TEST(SystemOcrEngine, ReadsOnlyUprightText)
{
    struct Case {
        int degrees;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {0, {"Annual", "report", "Public", "library"}},
        {90, {}},
        {270, {}},
    };
    // One engine reads all three pages, the upright one first, so words left over from it would
    // show up in the turned ones.
    const auto engine = SystemOcrEngine::try_create_from_language("eng");
    ASSERT_TRUE(engine);
    StderrCapture capture;
    for (const auto& c : cases) {
        std::string error;
        const auto bitmap = decode(bmpOf(textPage(c.degrees)), error);
        ASSERT_TRUE(bitmap) << error;
        std::vector<SystemOcrLine> lines;
        // Finding no text still counts as success: for the turned pages recognize() must return
        // true and leave no words.
        ASSERT_TRUE(engine->recognize(*bitmap, lines, error)) << error;
        std::vector<std::string> words;
        for (const auto& line : lines) {
            for (const auto& word : line.words) words.push_back(word.text);
        }
        EXPECT_EQ(words, c.words) << c.degrees << " degrees";
        if (c.degrees == 0) {
            EXPECT_EQ(lines.size(), 2u);
        }
    }
    EXPECT_EQ(capture.finish(), "");
}

}  // namespace
}  // namespace TessivoCore
