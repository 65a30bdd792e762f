#include "tests/core/writers/pdf_test_files.h"

#include "tests/support/run_command.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <regex>
#include <sstream>

namespace TessivoTest {

std::vector<std::uint8_t> make_grey_page(int width, int height, unsigned seed)
{
    std::vector<std::uint8_t> page(static_cast<std::size_t>(width) * height);
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int value = 150 + (x * 100) / std::max(width, 1);       // paper: 150..250
            if ((x / 23 + y / 17) % 5 == 0) value = 30 + (y % 60);  // blocks of ink
            if (y % 41 == 7 || x % 97 == 3) value = 90;             // thin lines
            if (random() % 53 == 0)
                value = static_cast<int>(random() % 256);  // dots either side of 128
            page[static_cast<std::size_t>(y) * width + x] = static_cast<std::uint8_t>(value);
        }
    }
    return page;
}

std::vector<std::uint8_t> threshold_to_pbm_rows(const std::vector<std::uint8_t>& page, int width,
                                                int height, int threshold)
{
    const int rowBytes = (width + 7) / 8;
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(rowBytes) * height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (page[static_cast<std::size_t>(y) * width + x] < threshold)
                rows[static_cast<std::size_t>(y) * rowBytes + x / 8] |= 0x80 >> (x % 8);
    return rows;
}

PbmImage read_pbm(const std::filesystem::path& path)
{
    PbmImage image;
    const std::string bytes = read_file_bytes(path);
    std::istringstream in(bytes);
    std::string magic;
    in >> magic >> image.width >> image.height;
    if (magic != "P4" || !in) return PbmImage{};
    in.get();  // the single white-space byte before the raster
    const auto size = static_cast<std::size_t>((image.width + 7) / 8) * image.height;
    const auto start = static_cast<std::size_t>(in.tellg());
    if (bytes.size() < start + size) return PbmImage{};
    image.rows.assign(bytes.begin() + start, bytes.begin() + start + size);
    // The bits past the width carry no pixels; extractors fill them either way.
    const int rowBytes = (image.width + 7) / 8;
    const auto lastByteMask =
        static_cast<std::uint8_t>(0xFF00 >> (image.width - 8 * (rowBytes - 1)));
    for (int y = 0; y < image.height; ++y)
        image.rows[static_cast<std::size_t>(y) * rowBytes + rowBytes - 1] &= lastByteMask;
    return image;
}

std::vector<PbmImage> extract_images(const std::filesystem::path& pdf)
{
    const std::filesystem::path folder = make_temp_dir("images");
    const CommandResult result =
        run_command({"pdfimages", pdf.string(), (folder / "img").string()});
    EXPECT_EQ(result.exit_code, 0) << result.errors;
    std::vector<std::string> names = folder_listing(folder);
    std::vector<PbmImage> images;
    for (const std::string& name : names) {
        EXPECT_TRUE(name.ends_with(".pbm")) << name;
        images.push_back(read_pbm(folder / name));
    }
    return images;
}

int qpdf_check(const std::filesystem::path& pdf, std::string& output)
{
    const CommandResult result = run_command({"qpdf", "--check", pdf.string()});
    output = result.output + result.errors;
    return result.exit_code;
}

PdfSkeleton read_skeleton(const std::string& file)
{
    PdfSkeleton skeleton;
    const std::size_t marker = file.rfind("startxref\n");
    if (marker == std::string::npos) return skeleton;
    skeleton.startxref = std::stoull(file.substr(marker + 10));
    if (file.compare(skeleton.startxref, 7, "xref\n0 ") != 0) return skeleton;
    std::size_t at = skeleton.startxref + 7;
    skeleton.size = std::stoi(file.substr(at));
    at = file.find('\n', at) + 1;
    if (file.compare(at, 20, "0000000000 65535 f \n") != 0) return skeleton;
    at += 20;
    skeleton.offsets.assign(static_cast<std::size_t>(skeleton.size), 0);
    for (int n = 1; n < skeleton.size; ++n, at += 20) {
        if (file.compare(at + 10, 10, " 00000 n \n") != 0) return skeleton;
        skeleton.offsets[static_cast<std::size_t>(n)] = std::stoull(file.substr(at, 10));
    }
    if (file.compare(at, 8, "trailer\n") != 0) return skeleton;
    skeleton.trailer = file.substr(at);
    skeleton.valid = true;
    return skeleton;
}

std::string object_text(const std::string& file, const PdfSkeleton& skeleton, int number)
{
    if (number < 1 || number >= skeleton.size) return {};
    const std::size_t start = skeleton.offsets[static_cast<std::size_t>(number)];
    const std::size_t end = file.find("endobj\n", start);
    if (end == std::string::npos) return {};
    return file.substr(start, end + 7 - start);
}

std::string stream_framing_faults(const std::string& file, const PdfSkeleton& skeleton)
{
    static const std::regex kLength("/Length (\\d+)");
    std::string faults;
    for (int n = 1; n < skeleton.size; ++n) {
        const std::size_t start = skeleton.offsets[static_cast<std::size_t>(n)];
        const std::size_t end = file.find("endobj\n", start);
        const std::size_t marker = file.find(">>\nstream\n", start);
        if (marker == std::string::npos || marker > end) continue;  // not a stream
        std::smatch length;
        const std::string dictionary = file.substr(start, marker - start);
        if (!std::regex_search(dictionary, length, kLength)) {
            faults += std::to_string(n) + ": no /Length\n";
            continue;
        }
        const std::size_t dataEnd = marker + 10 + std::stoull(length[1]);
        if (file.compare(dataEnd, 11, "\nendstream\n") != 0)
            faults += std::to_string(n) + ": /Length does not end before EOL + endstream\n";
    }
    return faults;
}

void fill_streamed_page(const HeldPage& held, TessivoCore::Export::PdfStreamedPage& page)
{
    page.pixels = held.pixels.data();
    page.width = held.width;
    page.height = held.height;
    page.dpi = held.dpi;
    page.threshold = held.threshold;
    page.words = held.words;
}

std::vector<std::string> folder_listing(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace TessivoTest
