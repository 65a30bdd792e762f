/*
 * Checks that readJpegGrayPage yields the same pixels as Qt's reader followed by a conversion to
 * grey, or a null image where the two would differ. One drawn page is encoded in several ways,
 * written to a temporary file and read back by path through both readers. A second test feeds in
 * files with one feature changed per row and expects a null page, then shows that the plain file
 * is accepted.
 */
#include "platform/image_decode/jpeg_gray_page.h"

#include "tests/support/gui_application.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <cstring>

namespace Tessivo {
namespace {

// A colour page of odd size (not a whole number of JPEG blocks or of the reader's bands)
// with gradients, a tinted block and dark strokes, so chroma and edges both matter.
QImage colourPage()
{
    QImage image(257, 131, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(250 - x / 3, 235 - y / 2, 200 + (x * y) % 50));
    QPainter painter(&image);
    painter.fillRect(30, 20, 60, 40, QColor(40, 90, 200));
    painter.setPen(QPen(Qt::black, 3));
    for (int k = 0; k < 6; ++k) painter.drawLine(110 + 20 * k, 15, 100 + 24 * k, 115);
    return image;
}

// One set of writer options. `name` also becomes the file's stem and the suffix of the test's
// name, where GoogleTest takes only letters, digits and underscores.
struct Encoding {
    const char* name;
    bool grey;
    bool progressive;
    bool optimised;
    bool colourProfile;
};

QByteArray encoded(const Encoding& encoding)
{
    QImage image = colourPage();
    if (encoding.grey) image = image.convertToFormat(QImage::Format_Grayscale8);
    // Only tags the image: setColorSpace leaves the pixel values as they are, so the profile is
    // the sole difference from the plain page.
    if (encoding.colourProfile) image.setColorSpace(QColorSpace::AdobeRgb);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpg");
    writer.setQuality(80);
    writer.setProgressiveScanWrite(encoding.progressive);
    writer.setOptimizedWrite(encoding.optimised);
    // EXPECT, since ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(writer.write(image)) << encoding.name;
    return buffer.data();
}

// An Exif block saying "turn a quarter clockwise" (orientation 6), right after the start
// of image.
QByteArray withExifOrientation(const QByteArray& jpeg)
{
    // The explicit length is needed because the block contains zero bytes, at which the
    // constructor would otherwise stop.
    const QByteArray tiff("II*\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0\x06\0\0\0\0\0\0\0", 26);
    const QByteArray body = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xFF\xE1", 2);
    // High byte first. A JPEG segment's length counts its own two bytes but not the marker: the
    // body is 6 + 26 = 32 bytes, so 34 is stored, as 0 and 34.
    segment += char((body.size() + 2) >> 8);
    segment += char((body.size() + 2) & 0xFF);
    return jpeg.left(2) + segment + body + jpeg.mid(2);
}

QString saved(const QByteArray& bytes, const char* name)
{
    const QString path = QString::fromStdString(
        (TessivoTest::make_temp_dir("jpeg") / (std::string(name) + ".jpg")).string());
    // Closed when it goes out of scope, so the bytes are flushed before the caller opens the path.
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

QImage qtGreyPage(const QString& path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    reader.setDecideFormatFromContent(true);
    return reader.read().convertToFormat(QImage::Format_Grayscale8);
}

bool samePixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.format() != b.format()) return false;
    // Compares `width` bytes per row, which fits formats of one byte per pixel, and leaves out the
    // padding QImage adds to reach a multiple of 4: 257 pixels sit in a 260-byte row whose last 3
    // bytes may differ.
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), std::size_t(a.width())) != 0)
            return false;
    return true;
}

class JpegGrayPageEquals : public testing::TestWithParam<Encoding> {};

TEST_P(JpegGrayPageEquals, QtReaderConvertedToGrey)
{
    TessivoTest::ensure_gui_application();
    const QString path = saved(encoded(GetParam()), GetParam().name);
    const QImage page = readJpegGrayPage(path, 100000000);
    ASSERT_FALSE(page.isNull());
    EXPECT_TRUE(samePixels(page, qtGreyPage(path)));
}

INSTANTIATE_TEST_SUITE_P(Encodings, JpegGrayPageEquals,
                         testing::Values(Encoding{"colour", false, false, false, false},
                                         Encoding{"grey", true, false, false, false},
                                         Encoding{"progressive", false, true, false, false},
                                         Encoding{"optimised_huffman", false, false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Files whose grey page Qt's reader makes otherwise (turned, converted through a profile,
// filled in) or not at all: the reader declines them and the decoder asks Qt.
TEST(JpegGrayPage, DeclinesWhatQtReadsOtherwise)
{
    TessivoTest::ensure_gui_application();
    const QByteArray plain = encoded({"plain", false, false, false, false});
    const struct {
        const char* name;
        QByteArray bytes;
        qint64 maxPixels;
    } rows[] = {
        {"exif_orientation", withExifOrientation(plain), 100000000},
        {"colour_profile", encoded({"profile", false, false, false, true}), 100000000},
        {"ends_early", plain.left(plain.size() / 2), 100000000},
        {"not_jpeg", QByteArray("\x89PNG\r\n\x1a\n", 8) + plain, 100000000},
        {"above_pixel_limit", plain, 257 * 131 - 1},
    };
    for (const auto& row : rows)
        EXPECT_TRUE(readJpegGrayPage(saved(row.bytes, row.name), row.maxPixels).isNull())
            << row.name;
    // The Exif turn is real: Qt's page is the plain one turned.
    EXPECT_EQ(qtGreyPage(saved(withExifOrientation(plain), "turned")).size(), QSize(131, 257));
    // The limit is inclusive: the page has 257 * 131 = 33667 pixels and passes at exactly that,
    // while the row above with 33666 is declined.
    EXPECT_FALSE(readJpegGrayPage(saved(plain, "plain"), 257 * 131).isNull());
}

}  // namespace
}  // namespace Tessivo
