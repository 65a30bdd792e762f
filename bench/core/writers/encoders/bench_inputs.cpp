#include "bench/core/writers/encoders/bench_inputs.h"

#include "tests/support/text_page.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace TessivoBench {

const std::vector<GrayPage>& a4_text_pages(int count)
{
    static std::vector<GrayPage> pages;
    static const char* words[] = {"document", "imaging",   "archive",      "invoice",
                                  "scanned",  "Tessivo",   "1942.17",      "quarterly",
                                  "the",      "of",        "and",          "PAGE",
                                  "Group",    "binarised", "straightened", "clean"};
    while (int(pages.size()) < count) {
        const int seed = int(pages.size());
        QStringList lines;
        for (int line = 0, y = 300 + seed * 7; y < kA4Height - 300; y += 62, ++line) {
            QString text;
            for (int w = 0; w < 11; ++w)
                text += QString::fromLatin1(words[(line * 7 + w * 3 + seed) % 16]) + ' ';
            lines.append(text);
        }
        QImage image = TessivoTest::draw_text_page(QSize(kA4Width, kA4Height), lines,
                                                   QPoint(240, 300 + seed * 7), 42, 62)
                           .image;
        QPainter(&image).fillRect(240, 200, 2000, 6, Qt::black);
        GrayPage page{kA4Width, kA4Height,
                      std::vector<std::uint8_t>(std::size_t(kA4Width) * kA4Height)};
        for (int y = 0; y < kA4Height; ++y)
            std::memcpy(page.pixels.data() + std::size_t(y) * kA4Width, image.constScanLine(y),
                        kA4Width);
        pages.push_back(std::move(page));
    }
    return pages;
}

std::vector<std::uint8_t> pack_black_is_one(const GrayPage& page)
{
    const std::size_t rowBytes = (std::size_t(page.width) + 7) / 8;
    std::vector<std::uint8_t> packed(rowBytes * page.height, 0);
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x)
            if (page.pixels[std::size_t(y) * page.width + x] < 128)
                packed[y * rowBytes + x / 8] |= std::uint8_t(0x80 >> (x % 8));
    return packed;
}

std::vector<std::uint8_t> colour_image(int width, int height)
{
    std::vector<std::uint8_t> rgb(std::size_t(width) * height * 3);
    std::uint32_t noise = 7;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &rgb[(std::size_t(y) * width + x) * 3];
            noise = noise * 1664525 + 1013904223;
            const int grain = int(noise >> 29) - 4;
            const bool box = (x / 128 + y / 96) % 5 == 0;
            p[0] = std::uint8_t(std::clamp(255 * x / width + grain, 0, 255));
            p[1] = std::uint8_t(box ? 40 : std::clamp(255 * y / height + grain, 0, 255));
            p[2] = std::uint8_t(128 + 100 * std::sin(x * 0.02) * std::cos(y * 0.03));
        }
    return rgb;
}

const std::string& scratch_folder()
{
    static const std::string folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr ? tmp : "/tmp") + "/encoders_bench-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        std::atexit([] { std::filesystem::remove_all(scratch_folder()); });
        return pattern;
    }();
    return folder;
}

std::string run_capture(const std::string& commandLine)
{
    std::FILE* pipe = popen(commandLine.c_str(), "r");
    if (pipe == nullptr) return {};
    std::string output;
    char buffer[1 << 16];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, n);
    return pclose(pipe) == 0 ? output : std::string();
}

}  // namespace TessivoBench
