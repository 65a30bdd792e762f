/*
 * Reads the words of a 1-bit page and makes such pages from images. Isolated specks are first
 * removed from a copy, then the caller's engine or recognizeBitonalPage reads it. A standard
 * exception becomes the warning of an empty result, and a failed reading's warning is reworded to
 * name the page and its file.
 */
#include "core/pipeline/qt/page_recognition.h"

#include "core/imaging/bit_packing.h"
#include "core/imaging/cleanup/isolated_specks.h"
#include "core/recognition/qt/ocr_dispatch.h"

#include <cstdint>
#include <exception>
#include <optional>
#include <vector>

namespace Tessivo {
namespace {

// The page without its isolated specks, or nothing when it has too few to matter. Notes 1:
// the engines filter 1-bit pages themselves, but the system OCR only while the page reaches
// it as 1 bit (it is scaled to grey beyond 4080 pixels a side), and a stand-in engine never;
// filtering here gives every engine the same page.
std::optional<TessivoCore::BitonalPage> withoutIsolatedSpecks(const TessivoCore::BitonalPage& page,
                                                              int dpi)
{
    if (!page.holds_page()) return std::nullopt;
    std::vector<std::uint8_t> bytes = TessivoCore::unpack_bitonal_page(page);
    // With nothing removed the unpacked bytes are dropped and the caller's page is read itself,
    // which saves packing it again.
    if (TessivoCore::remove_isolated_specks(bytes, page.width, page.height, dpi).removed == 0)
        return std::nullopt;
    return TessivoCore::pack_bitonal_page(bytes.data(), page.width, page.height, 128, page.dpi);
}

OcrPageResult read(const TessivoCore::BitonalPage& page, const OcrSettings& settings,
                   const QList<QRect>& exclusions, const BitonalPageEngine& engine)
{
    // The page's own resolution stands in for the speck filter only; the engine gets the settings
    // unchanged.
    const int dpi = settings.dpiX > 0 ? settings.dpiX : page.dpi;
    const std::optional<TessivoCore::BitonalPage> cleaned = withoutIsolatedSpecks(page, dpi);
    // May refer into `cleaned`, which therefore has to live until the engine returns.
    const TessivoCore::BitonalPage& source = cleaned ? *cleaned : page;
    return engine ? engine(source, settings, exclusions)
                  : recognizeBitonalPage(source, settings, exclusions);
}

}  // namespace

OcrPageResult recognisePageOfFile(const TessivoCore::BitonalPage& page, const OcrSettings& settings,
                                  const QList<QRect>& exclusions, const PageOfFile& place,
                                  const BitonalPageEngine& engine)
{
    OcrPageResult result;
    try {
        result = read(page, settings, exclusions, engine);
    } catch (const std::exception& error) {
        result = OcrPageResult();
        result.warning = QString::fromUtf8(error.what());
    }
    // A warning that comes with a successful reading stays as the engine gave it.
    if (!result.ok && !result.warning.isEmpty()) result.warning = unreadPageText(place, result);
    return result;
}

QString unreadPageText(const PageOfFile& place, const OcrPageResult& result)
{
    QString why = result.warning;
    // The sentence below brings its own full stop, so "Out of time." is cut to "Out of time"
    // first.
    if (why.endsWith(QLatin1Char('.'))) why.chop(1);
    QString text = QStringLiteral("Page %1 of '%2' could not be read: %3.")
                       .arg(QString::number(place.number), place.file, why);
    if (result.timedOut)
        text += QStringLiteral(" Despeckle it, or leave it out if it is blank, and read it again.");
    return text;
}

TessivoCore::BitonalPage bitonalPageOfImage(const QImage& image, int dpi)
{
    const QImage gray = image.format() == QImage::Format_Grayscale8
                            ? image
                            : image.convertToFormat(QImage::Format_Grayscale8);
    if (gray.isNull()) return {};
    TessivoCore::BitonalPage page;
    page.width = gray.width();
    page.height = gray.height();
    // Rounded up to whole bytes: 17 pixels take (17 + 7) / 8 = 3. Adding in 64 bits keeps a width
    // near the int limit from overflowing.
    page.stride = (std::int64_t{page.width} + 7) / 8;
    page.dpi = dpi;
    page.rows.resize(std::size_t(page.stride) * std::size_t(page.height));
    // Packed row by row, because QImage pads its scan lines and the 1-bit rows have a stride of
    // their own.
    for (int y = 0; y < page.height; ++y)
        TessivoCore::pack_gray_to_1bit(gray.constScanLine(y), page.width, 1, 128, page.row(y),
                                       page.stride);
    return page;
}

}  // namespace Tessivo
