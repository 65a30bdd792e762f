#include "tests/core/writers/libtiff_oracle.h"

#include <tiffio.h>

namespace TessivoTest {

std::vector<std::uint8_t> libtiff_g4_strip(const GrayPage& page, int threshold,
                                           const std::filesystem::path& folder)
{
    const std::string path = (folder / "libtiff_g4.tif").string();
    std::vector<std::uint8_t> packed = pack_black_is_one(page, threshold);
    TIFF* out = TIFFOpen(path.c_str(), "w");
    if (out == nullptr) return {};
    TIFFSetField(out, TIFFTAG_IMAGEWIDTH, std::uint32_t(page.width));
    TIFFSetField(out, TIFFTAG_IMAGELENGTH, std::uint32_t(page.height));
    TIFFSetField(out, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(out, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(out, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
    TIFFSetField(out, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(out, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB);
    TIFFSetField(out, TIFFTAG_ROWSPERSTRIP, std::uint32_t(page.height));
    const bool written = TIFFWriteEncodedStrip(out, 0, packed.data(), tmsize_t(packed.size())) >= 0;
    TIFFClose(out);
    if (!written) return {};

    TIFF* in = TIFFOpen(path.c_str(), "r");
    if (in == nullptr) return {};
    std::vector<std::uint8_t> strip;
    const toff_t* counts = nullptr;
    if (TIFFGetField(in, TIFFTAG_STRIPBYTECOUNTS, &counts) && counts != nullptr) {
        strip.resize(counts[0]);
        if (TIFFReadRawStrip(in, 0, strip.data(), tmsize_t(strip.size())) != tmsize_t(strip.size()))
            strip.clear();
    }
    TIFFClose(in);
    return strip;
}

std::vector<DecodedTiffPage> libtiff_decode_pages(const std::filesystem::path& file)
{
    std::vector<DecodedTiffPage> pages;
    TIFF* in = TIFFOpen(file.string().c_str(), "r");
    if (in == nullptr) return pages;
    do {
        DecodedTiffPage page;
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        TIFFGetField(in, TIFFTAG_IMAGEWIDTH, &width);
        TIFFGetField(in, TIFFTAG_IMAGELENGTH, &height);
        page.width = int(width);
        page.height = int(height);
        const tmsize_t size = TIFFStripSize(in);
        page.packed.resize(std::size_t(size));
        page.ok = TIFFNumberOfStrips(in) == 1 &&
                  TIFFReadEncodedStrip(in, 0, page.packed.data(), size) == size;
        pages.push_back(std::move(page));
    } while (TIFFReadDirectory(in));
    TIFFClose(in);
    return pages;
}

}  // namespace TessivoTest
