#include "tests/core/writers/test_pages.h"

#include "tests/support/gui_application.h"
#include "tests/support/text_page.h"

#include <QImage>
#include <QPainter>

#include <cstring>
#include <random>

// Fontconfig keeps its caches for the life of the process; LeakSanitizer would report
// them for every test that draws text.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

namespace TessivoTest {

GrayPage make_blank_page(int width, int height, std::uint8_t value)
{
    return {width, height, std::vector<std::uint8_t>(std::size_t(width) * height, value)};
}

GrayPage make_text_page(int width, int height, int pointSize)
{
    ensure_gui_application();
    const char* sentences[] = {
        "The quick brown fox jumps over the lazy dog. 0123456789",
        "Invoice 2026-117: scanned, deskewed and archived as Group 4.",
        "PACK MY BOX WITH FIVE DOZEN LIQUOR JUGS; sphinx of black quartz.",
    };
    const int lineStep = pointSize * 3 / 2;
    QStringList lines;
    for (int y = pointSize * 2; y < height - pointSize; y += lineStep)
        lines.append(QString::fromLatin1(sentences[lines.size() % 3]));
    QImage image = draw_text_page(QSize(width, height), lines, QPoint(pointSize, pointSize * 2),
                                  pointSize, lineStep)
                       .image;
    QPainter(&image).fillRect(width / 3, height - pointSize, width / 3, pointSize / 2, Qt::black);
    GrayPage page{width, height, std::vector<std::uint8_t>(std::size_t(width) * height)};
    for (int y = 0; y < height; ++y)
        std::memcpy(page.pixels.data() + std::size_t(y) * width, image.constScanLine(y),
                    std::size_t(width));
    return page;
}

GrayPage make_noise_page(int width, int height, int blackPercent, std::uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> percent(0, 99);
    GrayPage page = make_blank_page(width, height, 255);
    for (auto& p : page.pixels) p = percent(random) < blackPercent ? 20 : 230;
    return page;
}

GrayPage make_run_ladder_page(int width, int height, int maxRun, int step)
{
    GrayPage page = make_blank_page(width, height, 255);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = page.pixels.data() + std::size_t(y) * width;
        int x = (y * 7) % (step + 5);
        bool black = (y % 2) == 1;
        for (int run = y % step; x<width; run = run + step> maxRun ? y % 3 : run + step) {
            for (int i = 0; i < run && x < width; ++i, ++x) row[x] = black ? 0 : 255;
            black = !black;
        }
    }
    return page;
}

std::vector<std::uint8_t> pack_black_is_one(const GrayPage& page, int threshold)
{
    const std::size_t rowBytes = (std::size_t(page.width) + 7) / 8;
    std::vector<std::uint8_t> packed(rowBytes * page.height, 0);
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x)
            if (page.pixels[std::size_t(y) * page.width + x] < threshold)
                packed[y * rowBytes + x / 8] |= std::uint8_t(0x80 >> (x % 8));
    return packed;
}

}  // namespace TessivoTest
