/*
 * Draws scan sheets into a temporary folder for command line tests and reads the results back in a
 * form they can compare. TIFF pages are unpacked to one byte per pixel, 0 for black and 255 for
 * white, and the ink counts work on those bytes. Text is recovered by running pdftotext or
 * tesseract. SetUp has to run first, because the sheets are written under the folder it makes.
 */
#include "tests/cli/end_to_end/cli_run_fixture.h"

#include "tests/support/gui_application.h"
#include "tests/support/test_environment.h"

#include <tiffio.h>

#include <QString>

#include <regex>

namespace TessivoTest {

ScanSheet smallSheet(const QStringList& lines, unsigned seed)
{
    ScanSheet sheet;
    sheet.dpi = 150;
    sheet.heightInches = 4.0;
    sheet.lines = lines;
    sheet.seed = seed;
    return sheet;
}

// Counts pixels darker than 128 in a rectangle clipped to the page: x = -5 with w = 20 covers
// columns 0 to 14, and a rectangle wholly outside gives 0.
std::int64_t TiffPage::ink(int x, int y, int w, int h) const
{
    std::int64_t count = 0;
    for (int row = std::max(0, y); row < std::min(height, y + h); ++row)
        for (int column = std::max(0, x); column < std::min(width, x + w); ++column)
            count += pixels[std::size_t(row) * std::size_t(width) + std::size_t(column)] < 128;
    return count;
}

// Leaves out a twentieth of each side: a 1000 x 1000 page is measured over 900 x 900 = 810000
// pixels, so 1215 dark ones make 0.0015.
double TiffPage::innerInkRatio() const
{
    const int mx = width / 20, my = height / 20;
    const int w = width - 2 * mx, h = height - 2 * my;
    return double(ink(mx, my, w, h)) / (double(w) * h);
}

// Expects pages of one bit per pixel. A file that cannot be opened gives an empty list, so callers
// should check the page count.
std::vector<TiffPage> readTiffPages(const std::filesystem::path& path)
{
    std::vector<TiffPage> pages;
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    if (tiff == nullptr) return pages;
    // TIFFOpen has already read the first directory, so the loop handles a page before it asks for
    // the next.
    do {
        TiffPage page;
        std::uint32_t width = 0, height = 0;
        std::uint16_t photometric = PHOTOMETRIC_MINISWHITE;
        float dpi = 0;
        TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
        TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
        TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
        TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &dpi);
        page.width = int(width);
        page.height = int(height);
        page.dpi = dpi;
        page.pixels.resize(std::size_t(width) * height);
        std::vector<std::uint8_t> row(std::size_t(TIFFScanlineSize(tiff)));
        for (std::uint32_t y = 0; y < height; ++y) {
            if (TIFFReadScanline(tiff, row.data(), y, 0) < 0) break;
            for (std::uint32_t x = 0; x < width; ++x) {
                // The leftmost pixel is the highest bit: x = 10 is in byte 1, shifted right by 5.
                const bool bit = (row[x >> 3] >> (7 - (x & 7))) & 1;
                const bool black = photometric == PHOTOMETRIC_MINISWHITE ? bit : !bit;
                page.pixels[std::size_t(y) * width + x] = black ? 0 : 255;
            }
        }
        pages.push_back(std::move(page));
    } while (TIFFReadDirectory(tiff));
    TIFFClose(tiff);
    return pages;
}

// A failed pdftotext also returns an empty string, so a test that some text is absent should first
// make sure the PDF was readable.
std::string pdfText(const std::filesystem::path& pdf)
{
    const CommandResult result = run_command({"pdftotext", pdf.string(), "-"});
    return result.exit_code == 0 ? result.output : std::string();
}

// Reads each of red, green and blue as its own gray picture, so text that is faint in one channel
// can still be found in another. `scratch` is overwritten for each channel.
std::string readColourChannels(const QImage& image, const std::filesystem::path& scratch)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    std::string seen;
    for (int channel = 0; channel < 3; ++channel) {
        QImage gray(rgb.size(), QImage::Format_Grayscale8);
        for (int y = 0; y < rgb.height(); ++y)
            for (int x = 0; x < rgb.width(); ++x)
                gray.scanLine(y)[x] = rgb.constScanLine(y)[3 * x + channel];
        EXPECT_TRUE(gray.save(QString::fromStdString(scratch.string()), "PNG"));
        // One thread: on a busy machine Tesseract's threads only wait for each other.
        const CommandResult read =
            run_command({"env", "OMP_THREAD_LIMIT=1", "tesseract", scratch.string(), "-"});
        EXPECT_EQ(read.exit_code, 0) << read.errors;
        seen += read.output;
    }
    return seen;
}

std::string withoutTimes(const std::string& output)
{
    // The closing \b stops "3 sheets" from matching as "3 s"; "12.5 ms" becomes "# ms".
    static const std::regex times(R"(\d+(\.\d+)? (ms|s|pages/s)\b)");
    return std::regex_replace(output, times, "# $2");
}

void CliRun::SetUp()
{
    ensure_gui_application();
    folder_ = make_temp_dir("run");
    ASSERT_FALSE(folder_.empty());
}

void CliRun::writeSheet(const std::string& relative, const ScanSheet& sheet) const
{
    const std::filesystem::path file = path(relative);
    std::filesystem::create_directories(file.parent_path());
    // A failed assertion here returns only from this helper; the calling test carries on.
    ASSERT_TRUE(drawScanSheet(sheet).save(QString::fromStdString(file.string()))) << relative;
}

}  // namespace TessivoTest
