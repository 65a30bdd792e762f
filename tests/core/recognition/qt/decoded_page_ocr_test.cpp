/*
 * Writes one drawn text page as PNG, JPEG, TIFF and PDF, loads each file with the document decoder
 * and runs recognition on the result. Each file has to come back as one page whose resolution is
 * 300 dpi both in the page record and in the image itself. The words read are then compared with
 * the words drawn, so a format that loses the resolution or the text fails under its own name.
 */
#include "core/imaging/qt/decoder/document_decoder.h"
#include "core/recognition/qt/ocr_dispatch.h"
#include "tests/support/documents/test_tiff.h"
#include "tests/support/gui_application.h"
#include "tests/support/test_environment.h"
#include "tests/support/text_page.h"
#include "tests/support/word_accuracy.h"

#include <gtest/gtest.h>

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cstring>
#include <functional>

namespace Tessivo {
namespace {

constexpr int kDpi = 300;
// 300 / 0.0254 = 11811.02, rounded to the whole number QImage stores.
constexpr int kDotsPerMeter = 11811;  // 300 dpi

using Writer = std::function<bool(const QImage& page, const QString& path)>;

// 95 is Qt's quality from 0 to 100; it keeps JPEG losses small, while PNG is lossless at any
// value.
bool writeQt(const QImage& page, const QString& path, const char* format)
{
    return page.save(path, format, 95);
}

// Expects an image with one byte per pixel, since it copies `width` bytes from each row.
bool writeTiff(const QImage& page, const QString& path)
{
    TessivoTest::TestTiffFrame frame;
    frame.width = page.width();
    frame.height = page.height();
    frame.x_resolution = frame.y_resolution = kDpi;
    frame.pixels.resize(static_cast<std::size_t>(page.width()) * page.height());
    // Copied row by row because QImage pads its scan lines to four bytes, while the frame's rows
    // follow each other without gaps.
    for (int y = 0; y < page.height(); ++y)
        std::memcpy(frame.pixels.data() + static_cast<std::size_t>(y) * page.width(),
                    page.constScanLine(y), static_cast<std::size_t>(page.width()));
    return TessivoTest::write_test_tiff(path.toStdString(), {frame});
}

// One page of the image's size at 300 dpi, the image filling it.
bool writePdf(const QImage& page, const QString& path)
{
    QPdfWriter writer(path);
    writer.setResolution(kDpi);
    writer.setPageMargins(QMarginsF());
    // Points are 1/72 inch: 2480 pixels become 595.2 points and 1300 become 312. At the writer's
    // 300 dpi one painter unit is then one image pixel, and without margins the image starts at
    // the page corner.
    writer.setPageSize(QPageSize(QSizeF(page.width() * 72.0 / kDpi, page.height() * 72.0 / kDpi),
                                 QPageSize::Point));
    QPainter painter(&writer);
    painter.drawImage(QRect(0, 0, page.width(), page.height()), page);
    // Ending the painter completes the document before the caller opens it, and gives false if
    // painting never began.
    return painter.end();
}

// The operating system's OCR reads the resolution from the image it is given; the TIFF
// and PDF roads left Qt's default there (72 or 96 dpi), and a scanned page read that way
// lost nearly every word.
TEST(DecodedPageOcr, APageReadsAlikeFromEveryFileType)
{
    // Drawing text with Qt's fonts needs a GUI application, so this comes before the page is
    // drawn.
    TessivoTest::ensure_gui_application();
    const QStringList lines = TessivoTest::sample_lines(8);
    TessivoTest::DrawnPage drawn =
        TessivoTest::draw_text_page(QSize(2480, 1300), lines, QPoint(150, 150), 38, 130);
    // Set before any file is written, so that the image formats saved by Qt carry 300 dpi.
    drawn.image.setDotsPerMeterX(kDotsPerMeter);
    drawn.image.setDotsPerMeterY(kDotsPerMeter);
    QStringList expected;
    for (const TessivoTest::DrawnWord& word : drawn.words) expected.append(word.text);

    const struct {
        const char* name;
        Writer write;
    } cases[] = {
        {"page.png", [](const QImage& p, const QString& f) { return writeQt(p, f, "PNG"); }},
        {"page.jpg", [](const QImage& p, const QString& f) { return writeQt(p, f, "JPEG"); }},
        {"page.tif", writeTiff},
        {"page.pdf", writePdf},
    };
    const auto folder = TessivoTest::make_temp_dir("file-types");
    for (const auto& c : cases) {
        const QString path = QString::fromStdString((folder / c.name).string());
        ASSERT_TRUE(c.write(drawn.image, path)) << c.name;
        LoadedPage page;
        // Moves the delivered page out, since it has to outlive the callback.
        const auto keep = [&](LoadedPage&& delivered, int, int) {
            page = std::move(delivered);
            return true;
        };
        ASSERT_EQ(loadDocumentPages(path, kDpi, keep, nullptr, false), 1) << c.name;
        // Both places matter: the page's dpi goes into the settings below, and the image carries
        // its own resolution into recognition.
        EXPECT_EQ(page.dpi, kDpi) << c.name;
        EXPECT_EQ(page.image.dotsPerMeterX(), kDotsPerMeter) << c.name;
        EXPECT_EQ(page.image.dotsPerMeterY(), kDotsPerMeter) << c.name;

        OcrSettings settings;
        settings.dpiX = page.dpi;
        const OcrPageResult result = recognizePage(page.image, settings, {});
        ASSERT_TRUE(result.ok) << c.name << ": " << result.warning.toStdString();
        QStringList read;
        for (const OcrWordBox& word : result.words) read.append(word.text);
        // The 5 percent margin allows for a few misread words, but not for the loss of most of the
        // page.
        EXPECT_GE(TessivoTest::word_accuracy(expected, read), 0.95)
            << c.name << ": " << read.join(' ').toStdString();
    }
}

}  // namespace
}  // namespace Tessivo
