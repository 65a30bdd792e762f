/*
 * Builds a uniform batch page in memory, deriving its image, byte map and bitonal plane from a
 * single tone so that they agree with each other.
 */
#include "tests/support/desktop/resident_page.h"

#include "core/imaging/qt/swap/page_swap_store.h"

#include <QColor>

#include <cstddef>

namespace TessivoTest {

Tessivo::BatchPage residentPage(Tessivo::PageSwapStore& store, int width, int height,
                                std::uint8_t tone)
{
    Tessivo::BatchPage page;
    page.swapId = ++store.lastSwapId;
    page.original = QImage(width, height, QImage::Format_Grayscale8);
    page.original.fill(QColor(tone, tone, tone));
    page.pageWidth = width;
    page.pageHeight = height;
    const auto n = static_cast<std::size_t>(width) * height;
    page.scanOutput.map.assign(n, tone);
    page.scanOutput.width = width;
    page.scanOutput.height = height;
    page.scanOutput.tLight = page.tLight = 90;
    page.scanOutput.tMedium = page.tMedium = 120;
    page.scanOutput.tDark = page.tDark = 150;
    // The cut is fixed at 128 and does not use the thresholds above: tone 127 gives 0, tone 128
    // gives 255.
    page.bitonal.assign(n, tone < 128 ? 0 : 255);
    page.bitonalImage = QImage(width, height, QImage::Format_Grayscale8);
    // Reads the plane's first byte, hence the need for at least one pixel.
    page.bitonalImage.fill(QColor::fromRgb(page.bitonal[0], page.bitonal[0], page.bitonal[0]));
    return page;
}

}  // namespace TessivoTest
