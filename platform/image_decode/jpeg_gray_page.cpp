#include "platform/image_decode/jpeg_gray_page.h"

#include <QFile>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

namespace Tessivo {
namespace {

// Rows decoded in colour before they turn grey: 2500 px wide, 320 KB.
constexpr int kBandRows = 32;

// Bytes kept of each APP1 and APP2 marker: enough for their "Exif" and "ICC_PROFILE" tags.
constexpr unsigned kMarkerHead = 16;

struct ErrorTrap {
    jpeg_error_mgr manager;  // first: libjpeg hands this pointer back
    std::jmp_buf jump;
};

[[noreturn]] void leaveOnError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorTrap*>(info->err)->jump, 1);
}

void keepQuiet(j_common_ptr)
{
}

bool markerStartsWith(const jpeg_saved_marker_ptr marker, const char* tag, std::size_t length)
{
    return marker->data_length >= length && std::memcmp(marker->data, tag, length) == 0;
}

// Notes 1: Qt's reader turns an image by its Exif orientation and converts to grey
// through an embedded colour profile; such files stay with it, as do the colour spaces
// it converts in ways of its own (CMYK, YCCK, RGB-coded).
bool plainPage(const jpeg_decompress_struct& info, qint64 maxPixels)
{
    if (info.data_precision != 8) return false;
    const bool gray = info.jpeg_color_space == JCS_GRAYSCALE && info.num_components == 1;
    const bool ycc = info.jpeg_color_space == JCS_YCbCr && info.num_components == 3;
    if (!gray && !ycc) return false;
    if (info.image_width < 1 || info.image_height < 1 ||
        qint64(info.image_width) * qint64(info.image_height) > maxPixels)
        return false;
    for (jpeg_saved_marker_ptr marker = info.marker_list; marker; marker = marker->next) {
        if (marker->marker == JPEG_APP0 + 1 && markerStartsWith(marker, "Exif\0", 5)) return false;
        if (marker->marker == JPEG_APP0 + 2 && markerStartsWith(marker, "ICC_PROFILE\0", 12))
            return false;
    }
    return true;
}

// Rows [firstRow, firstRow + rows) of `page` from the first `rows` rows of `band`, by Qt's
// conversion of the image it would have read. False when memory runs out.
bool grayBand(const QImage& band, int rows, QImage& page, int firstRow)
{
    const QImage colour(band.constBits(), band.width(), rows, band.bytesPerLine(),
                        QImage::Format_RGB32);
    const QImage gray = colour.convertToFormat(QImage::Format_Grayscale8);
    if (gray.isNull()) return false;
    for (int y = 0; y < rows; ++y)
        std::memcpy(page.scanLine(firstRow + y), gray.constScanLine(y), std::size_t(page.width()));
    return true;
}

// Everything libjpeg does happens in here, where its errors jump back to: no object of this
// frame has a destructor. Colour rows come as Qt's RGB32 words (alpha 255), as libjpeg's
// RGB rows do through Qt's reader.
bool decode(std::FILE* file, qint64 maxPixels, QImage& page, QImage& band)
{
    jpeg_decompress_struct info;
    ErrorTrap trap;
    info.err = jpeg_std_error(&trap.manager);
    trap.manager.error_exit = leaveOnError;
    trap.manager.output_message = keepQuiet;
    if (setjmp(trap.jump) != 0) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_save_markers(&info, JPEG_APP0 + 1, kMarkerHead);
    jpeg_save_markers(&info, JPEG_APP0 + 2, kMarkerHead);
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || !plainPage(info, maxPixels)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    const bool gray = info.jpeg_color_space == JCS_GRAYSCALE;
    info.out_color_space =
        gray ? JCS_GRAYSCALE : (Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRA : JCS_EXT_ARGB);
    // Qt's reader at its default quality decodes this way too.
    info.dct_method = JDCT_ISLOW;
    info.do_fancy_upsampling = TRUE;
    jpeg_start_decompress(&info);
    const int width = int(info.output_width);
    const int height = int(info.output_height);
    page = QImage(width, height, QImage::Format_Grayscale8);
    if (!gray) band = QImage(width, kBandRows, QImage::Format_RGB32);
    bool whole = !page.isNull() && (gray || !band.isNull());
    while (whole && int(info.output_scanline) < height) {
        const int first = int(info.output_scanline);
        const int rows = std::min(kBandRows, height - first);
        for (int read = 0; whole && read < rows;) {
            JSAMPROW row = gray ? page.scanLine(first + read) : band.scanLine(read);
            const int got = int(jpeg_read_scanlines(&info, &row, 1));
            whole = got > 0;
            read += got;
        }
        if (whole && !gray) whole = grayBand(band, rows, page, first);
    }
    if (whole) jpeg_finish_decompress(&info);
    // A damaged stream decodes with warnings, filled in where data is missing.
    whole = whole && trap.manager.num_warnings == 0;
    jpeg_destroy_decompress(&info);
    return whole;
}

}  // namespace

QImage readJpegGrayPage(const QString& path, qint64 maxPixels)
{
    std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (file == nullptr) return {};
    QImage page;
    QImage band;
    const bool read = decode(file, maxPixels, page, band);
    std::fclose(file);
    return read ? page : QImage();
}

}  // namespace Tessivo
