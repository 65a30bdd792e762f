#include "cli/run/pages/page_preparation.h"

#include "cli/run/pages/page_threshold.h"
#include "cli/run/pages/separator_barcode.h"
#include "core/imaging/adapters/page_cleanup_adapters.h"
#include "core/imaging/adapters/page_geometry_adapters.h"
#include "core/imaging/adapters/page_image_conversion.h"
#include "core/imaging/cleanup/blank_page_detection.h"
#include "core/imaging/cleanup/despeckle.h"
#include "core/recognition/ocr_dispatch.h"
#include "core/recognition/ocr_orientation.h"

#include <QTransform>

#include <exception>
#include <utility>

namespace Tessivo {
namespace {

// Quarter turns of the colour plane copy the pixels exactly (no smoothing).
QImage turnedClockwise(const QImage& image, int degrees)
{
    return image.transformed(QTransform().rotate(degrees), Qt::FastTransformation);
}

void applyGeometry(QImage& gray, QImage& colour, const CliRunSettings& settings, int dpi)
{
    if (settings.cropBorders) {
        gray = cleanPageBorders(gray, true);
        colour = QImage();
    } else if (settings.cleanBorders) {
        gray = cleanPageBorders(gray, false);
    }
    if (settings.removePunchHoles) gray = removePunchHoles(gray, dpi);
    if (settings.suppressBleed) gray = suppressBleedThrough(gray);
    if (settings.autoOrient) {
        const int turn = detectOrientationByOcr(gray);
        if (turn == 90 || turn == 180 || turn == 270) {
            gray = turn == 90 ? rotatePageRight(gray)
                              : (turn == 180 ? rotatePage180(gray) : rotatePageLeft(gray));
            if (!colour.isNull()) colour = turnedClockwise(colour, turn);
        }
    }
    if (settings.deskew) {
        gray = deskewPage(gray);
        colour = QImage();
    }
    if (settings.mrc && colour.isNull()) colour = gray.copy();
}

// The tone map is freed on return; only the 1-bit page stays.
void binarise(const QImage& gray, const PagePreparationContext& context, PreparedPage& out)
{
    const TessivoCore::GrayView view = grayViewOf(gray);
    try {
        const TessivoCore::Pipeline::ScanOutput scan =
            context.scanner.scan(view, out.dpi, context.parameters);
        const int threshold = chooseBinaryThreshold(context.settings.threshold, scan);
        out.bitonal = scan.to_binary(static_cast<std::uint8_t>(threshold));
        out.width = scan.width;
        out.height = scan.height;
    } catch (const std::exception&) {
        out.bitonal.clear();
    }
    if (out.bitonal.empty()) {
        out.width = gray.width();
        out.height = gray.height();
    }
}

bool isBlank(const PreparedPage& page)
{
    return isBlankPage(page.bitonal.empty() ? nullptr : page.bitonal.data(), page.width,
                       page.height, kBlankPageMaxInkRatio);
}

// The 0/255 page bytes packed to 1 bpp (ink = index 1, black).
QImage monoPage(const PreparedPage& page)
{
    QImage mono(page.width, page.height, QImage::Format_Mono);
    if (mono.isNull()) return mono;
    mono.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    mono.fill(0);
    for (int y = 0; y < page.height; ++y) {
        const std::uint8_t* in = page.bitonal.data() + static_cast<std::size_t>(y) * page.width;
        uchar* out = mono.scanLine(y);
        for (int x = 0; x < page.width; ++x) {
            if (in[x] == 0) out[x >> 3] |= static_cast<uchar>(0x80 >> (x & 7));
        }
    }
    return mono;
}

OcrPageResult recognise(const QImage& gray, const PreparedPage& page, int dpiY,
                        const OcrSettings& runOcr)
{
    OcrSettings ocr = runOcr;
    ocr.dpiX = page.dpi;
    ocr.dpiY = dpiY;
    try {
        if (ocr.engine == 1) return recognizePage(gray, ocr, {});
        // The operating system's OCR reads the 1-bit page.
        return recognizePage(page.bitonal.empty() ? QImage() : monoPage(page), ocr, {});
    } catch (const std::exception& error) {
        OcrPageResult failed;
        failed.warning = QString::fromUtf8(error.what());
        return failed;
    }
}

}  // namespace

PreparedPage preparePage(LoadedPage&& page, const PagePreparationContext& context)
{
    PreparedPage out;
    if (page.image.isNull()) return out;
    const CliRunSettings& settings = context.settings;
    out.dpi = page.dpi > 0 ? page.dpi : settings.dpi;
    const int dpiY = page.dpiY > 0 ? page.dpiY : 0;

    QImage gray = page.image.format() == QImage::Format_Grayscale8
                      ? std::move(page.image)
                      : page.image.convertToFormat(QImage::Format_Grayscale8);
    QImage colour;
    if (settings.mrc) colour = page.colorOriginal.isNull() ? gray.copy() : page.colorOriginal;
    page = LoadedPage();
    if (gray.isNull()) return out;

    applyGeometry(gray, colour, settings, out.dpi);
    binarise(gray, context, out);
    if (settings.despeckle > 0)
        TessivoCore::despeckle_gray(out.bitonal, out.width, out.height, settings.despeckle);

    if (settings.skipBlank && isBlank(out)) {
        out.fate = PreparedPage::Fate::Blank;
        return out;
    }
    if (settings.splitBarcode) {
        out.separatorValue =
            separatorValue(out.bitonal, out.width, out.height, gray, settings.barcodePrefix);
        if (!out.separatorValue.isEmpty() && settings.removeSeparator) {
            out.fate = PreparedPage::Fate::Separator;
            return out;
        }
    }
    out.fate = PreparedPage::Fate::Kept;
    if (settings.needOcr) {
        // The operating system's OCR reads the 1-bit page: the gray one can go before it.
        if (context.ocr.engine != 1) gray = QImage();
        out.ocr = recognise(gray, out, dpiY, context.ocr);
        out.recognised = true;
    }
    out.colour = std::move(colour);
    return out;
}

}  // namespace Tessivo
